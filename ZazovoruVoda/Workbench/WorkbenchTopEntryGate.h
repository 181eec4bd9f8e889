#pragma once

#include "ZazovoruVoda/Workbench/ScreenRect.h"

#include <optional>

namespace ZazovoruVoda {

/// A point in global screen coordinates, y up, like `ScreenRect`.
struct ScreenPoint
{
    double x = 0;
    double y = 0;

    friend bool operator==(const ScreenPoint &, const ScreenPoint &) = default;
};

/// Turns the stream of pointer samples into one opening of the top-edge entry: the pointer must rest 0.12 s in an
/// entry region with no button held, and must leave every region before the entry can open again. A new gate is
/// disarmed, so a pointer already resting in the region at start opens nothing.
struct WorkbenchTopEntryGate
{
    static constexpr double dwell = 0.12;

    /// The pointer has been outside every region since the last firing or disarming.
    bool armed = false;
    /// Monotonic seconds at which the running dwell began.
    std::optional<double> enteredAt;

    /// One sample: whether the pointer is in a region, whether the entry may proceed (no button held and nothing
    /// holding it back, such as a menu or a modal window), and monotonic seconds. True exactly when the entry
    /// should open now.
    bool update(bool inRegion, bool buttonsUp, double now);
    void reset();
    bool isPending() const { return armed && enteredAt.has_value(); }

    /// The entry rectangle of one screen: centred at the top, as wide as the notch plus 20 (200 without one),
    /// kept between 180 and 300 and within the screen, and 8 points taller than the top inset (0 to 80).
    static ScreenRect entryRegion(const ScreenRect &screenFrame, double notchWidth, bool hasNotch, double topInset);
    /// Edges included; a point or rectangle with a non-finite coordinate never matches.
    static bool contains(const ScreenPoint &point, const ScreenRect &rect);

    friend bool operator==(const WorkbenchTopEntryGate &, const WorkbenchTopEntryGate &) = default;
};

} // namespace ZazovoruVoda
