#pragma once

#include <functional>
#include <limits>
#include <optional>

namespace QuorvelDarireri {

/// Turns a stream of scroll events into horizontal steps: at most one step per phased (trackpad) gesture, after
/// 36 points of mostly horizontal travel, and one step per 36 points of phase-less wheel travel, at most once per
/// 0.45 s. One instance is shared by the keys view and every application grid, so that one swipe turns one page
/// wherever it started, even when the content is rebuilt under the fingers. Main thread only.
class HorizontalNavigationGesture
{
public:
    /// Phase bits of a scroll event (the same values for the phase and the momentum phase).
    enum Phase : unsigned {
        phaseNone = 0,
        phaseBegan = 0x1,
        phaseStationary = 0x2,
        phaseChanged = 0x4,
        phaseEnded = 0x8,
        phaseCancelled = 0x10,
        phaseMayBegin = 0x20,
    };

    enum class Axis { horizontal, vertical };

    /// One scroll event: `precise` says the deltas are points (a trackpad) rather than lines (a wheel);
    /// `timestampSeconds` is the event's time. `step` receives +1 (forward: the travel went left) or -1. True
    /// when the event was consumed and must not scroll anything else.
    bool handleScroll(unsigned phase, unsigned momentumPhase, bool precise, double deltaX, double deltaY,
                      double timestampSeconds, const std::function<void(int)> &step);

    std::optional<Axis> axis;
    /// Scaled deltas accumulated in the current phased gesture.
    double totalX = 0;
    double totalY = 0;
    /// The current phased gesture already made its step.
    bool turned = false;
    /// Scaled x accumulated over the current phase-less burst.
    double wheelTotalX = 0;
    /// Time of the last phase-less event, seconds.
    std::optional<double> lastWheelTimestamp;
    /// Time of the last step, phased or not, seconds.
    double lastWheelTurn = -std::numeric_limits<double>::infinity();

    /// Points of travel that make a step.
    static constexpr double kStepDistance = 36;
    /// Travel after which a phased gesture locks to an axis.
    static constexpr double kAxisLockDistance = 12;
    /// How much one axis must exceed the other to count as dominant.
    static constexpr double kDominance = 1.25;
    /// Points per line of a line-based wheel.
    static constexpr double kLineScale = 12;
    /// A pause longer than this starts a new wheel burst.
    static constexpr double kBurstGapSeconds = 0.18;
    /// No wheel travel counts for this long after a step.
    static constexpr double kStepPauseSeconds = 0.45;

private:
    void resetGesture();
};

} // namespace QuorvelDarireri
