#include "QuorvelDarireri/DesignKit/WorkbenchOutlinedText.h"

#include <QEasingCurve>
#include <algorithm>
#include <cmath>
#include <initializer_list>

// The light's cycle as numbers: where each moment of the 10-second cycle stands and when the next frame that looks
// different falls. Nothing here touches a widget.
namespace QuorvelDarireri {

namespace WorkbenchOutlinedTextCycleParts {

struct Key
{
    qreal time;
    qreal value;
};

qreal linearKeyframes(std::initializer_list<Key> keys, qreal t)
{
    const Key *previous = keys.begin();
    for (const Key *key = keys.begin(); key != keys.end(); ++key) {
        if (t <= key->time) {
            if (key == keys.begin() || key->time <= previous->time)
                return key->value;
            const qreal f = (t - previous->time) / (key->time - previous->time);
            return previous->value + (key->value - previous->value) * f;
        }
        previous = key;
    }
    return previous->value;
}

qreal easedKeyframes(std::initializer_list<Key> keys, qreal t)
{
    static const QEasingCurve curve(QEasingCurve::InOutQuad);
    const Key *previous = keys.begin();
    for (const Key *key = keys.begin(); key != keys.end(); ++key) {
        if (t <= key->time) {
            if (key == keys.begin() || key->time <= previous->time)
                return key->value;
            const qreal f = curve.valueForProgress((t - previous->time) / (key->time - previous->time));
            return previous->value + (key->value - previous->value) * f;
        }
        previous = key;
    }
    return previous->value;
}

} // namespace WorkbenchOutlinedTextCycleParts

using namespace WorkbenchOutlinedTextCycleParts;
WorkbenchOutlinedText::Frame WorkbenchOutlinedText::frameAt(qreal t)
{
    t = std::clamp<qreal>(t, 0, 1);
    Frame frame;
    frame.strokeEnd = linearKeyframes({{0, 0}, {0.08, 0}, {0.44, 1}, {1, 1}}, t);
    frame.strokeStart = linearKeyframes({{0, 0}, {0.13, 0}, {0.49, 1}, {1, 1}}, t);
    frame.lightOpacity = linearKeyframes({{0, 0}, {0.07, 0}, {0.14, 0.7}, {0.42, 0.7}, {0.5, 0}, {1, 0}}, t);
    frame.outlineOpacity = easedKeyframes({{0, 0.86}, {0.08, 0.86}, {0.28, 0.97}, {0.54, 0.86}, {1, 0.86}}, t);
    return frame;
}

bool WorkbenchOutlinedText::looksAlike(int shownTime, int time)
{
    const auto lit = [](const Frame &frame) { return frame.lightOpacity > 0 && frame.strokeEnd > frame.strokeStart; };
    const auto step = [](const Frame &frame) { return qRound(frame.outlineOpacity / outlineOpacityStep); };
    const Frame shown = frameAt(qreal(shownTime) / cycleMs);
    const Frame next = frameAt(qreal(time) / cycleMs);
    // A light on screen or to come moves with every frame; without one only the outline's step can change.
    return !lit(shown) && !lit(next) && step(shown) == step(next);
}

int WorkbenchOutlinedText::frameTimeAt(int time)
{
    const int movingStartMs = qRound(movingStart * cycleMs);
    const int movingEndMs = qRound(movingEnd * cycleMs);
    if (time < movingStartMs)
        return 0;
    if (time >= movingEndMs)
        return movingEndMs;
    return movingStartMs + (time - movingStartMs) / frameMs * frameMs;
}

int WorkbenchOutlinedText::nextFrameTime(int shownTime, int time)
{
    const int movingStartMs = qRound(movingStart * cycleMs);
    const int movingEndMs = qRound(movingEnd * cycleMs);
    // The frames fall on the moving part's grid (its start, every `frameMs` after it, and its end), so every cycle
    // draws the same frames and their pictures can be kept; a late tick catches up at the next point of the grid.
    // The timer sleeps through the frames that would look as the one on screen: the light has not reached the
    // outline yet, or has left it and only the last of the outline's breath is drawn in steps too small to show.
    for (int cycle = 0; cycle < 2; ++cycle) {
        const int offset = cycle * cycleMs;
        if (cycle == 0 && time >= movingEndMs)
            continue;
        int candidate = cycle == 0 && time >= movingStartMs ? frameTimeAt(time) + frameMs : movingStartMs;
        for (;; candidate += frameMs) {
            const int at = std::min(candidate, movingEndMs);
            if (!looksAlike(shownTime, at))
                return at + offset - time;
            if (at == movingEndMs)
                break;
        }
    }
    // A cycle that looks the same throughout (it cannot, but the timer must not stop) wakes at the next one.
    return cycleMs + movingStartMs - time;
}

} // namespace QuorvelDarireri
