/*
 * Recognises horizontal steps in two separate ways, chosen by whether the event carries a phase.
 * Phased events add up in `totalX` and `totalY`, lock to an axis and step once; phase-less events
 * add up in `wheelTotalX`, which a pause, a reversal or a vertical event clears. Both record their
 * step time in `lastWheelTurn`, so a swipe also silences the wheel for a moment.
 */
#include "QuorvelDarireri/Launcher/HorizontalNavigationGesture.h"

#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

void HorizontalNavigationGesture::resetGesture()
{
    axis.reset();
    totalX = 0;
    totalY = 0;
    turned = false;
    wheelTotalX = 0;
    lastWheelTimestamp.reset();
}

bool HorizontalNavigationGesture::handleScroll(unsigned phase, unsigned momentumPhase, bool precise, double deltaX,
                                               double deltaY, double timestampSeconds,
                                               const std::function<void(int)> &step)
{
    // Momentum after a swipe never steps; swallowing its horizontal part keeps it from scrolling a list sideways.
    if (momentumPhase != phaseNone)
        return std::abs(deltaX) > kDominance * std::abs(deltaY);

    const double factor = precise ? 1.0 : kLineScale;
    const double sx = factor * deltaX;
    const double sy = factor * deltaY;

    if (phase != phaseNone) {
        // Starts afresh even when the previous gesture got no end event, so its travel and its
        // `turned` mark cannot leak into this one.
        if (phase & (phaseBegan | phaseMayBegin))
            resetGesture();
        if (phase & phaseCancelled) {
            const bool wasHorizontal = axis == Axis::horizontal;
            resetGesture();
            return wasHorizontal;
        }
        totalX += sx;
        totalY += sy;
        // Totals of 12 and 5 lock horizontally (12 > 6.25); 12 and 10 lock neither way (12 < 12.5)
        // and wait for more travel.
        if (!axis && std::max(std::abs(totalX), std::abs(totalY)) >= kAxisLockDistance) {
            if (std::abs(totalX) > kDominance * std::abs(totalY))
                axis = Axis::horizontal;
            else if (std::abs(totalY) > kDominance * std::abs(totalX))
                axis = Axis::vertical;
        }
        if (axis != Axis::horizontal) {
            if (phase & phaseEnded)
                resetGesture();
            return false;
        }
        // Dominance is tested again, since a locked gesture may have curved: 36 across and 30 down
        // makes no step (36 < 37.5).
        if (!turned && std::abs(totalX) >= kStepDistance && std::abs(totalX) > kDominance * std::abs(totalY)) {
            turned = true;
            lastWheelTurn = timestampSeconds;
            if (step)
                step(totalX < 0 ? +1 : -1);
        }
        const bool consumed = std::abs(sx) >= std::abs(sy);
        if (phase & phaseEnded)
            resetGesture();
        return consumed;
    }

    if (lastWheelTimestamp &&
        (*lastWheelTimestamp > timestampSeconds || timestampSeconds - *lastWheelTimestamp > kBurstGapSeconds))
        wheelTotalX = 0;
    lastWheelTimestamp = timestampSeconds;
    if (!(std::abs(sx) > kDominance * std::abs(sy))) {
        wheelTotalX = 0;
        return false;
    }
    if (timestampSeconds - lastWheelTurn < kStepPauseSeconds)
        return true;
    if (wheelTotalX != 0 && (wheelTotalX < 0) != (sx < 0))
        wheelTotalX = 0;
    wheelTotalX += sx;
    if (std::abs(wheelTotalX) >= kStepDistance) {
        // Travel past the threshold is dropped: four lines at once make 48 points and one step,
        // with no 12 carried over.
        const int direction = wheelTotalX < 0 ? +1 : -1;
        wheelTotalX = 0;
        lastWheelTurn = timestampSeconds;
        if (step)
            step(direction);
    }
    return true;
}

} // namespace QuorvelDarireri
