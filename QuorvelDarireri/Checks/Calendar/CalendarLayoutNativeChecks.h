#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <QStringList>
#include <functional>

namespace QuorvelDarireri {

struct CalendarLayoutRun;

/// The self-check of the calendar page: an isolated launcher and workbench stack over a temporary folder with fake
/// system calendar and notification providers, the production workbench window on the calendar route, and the real
/// page driven through its identifiers: the new-entry entry points, the month layout at several window sizes in
/// both appearances, the seven-day coverage, source filtering with completion and undo, the seven-day list's own
/// scrolling viewport and the window manager's full screen and back, the run's isolation, the calendar list of a
/// hundred sources, a new entry without calendar access, the permission page with its settings routing, and the
/// event form's fit at three sizes in both appearances with one event saved through it.
class CalendarLayoutNativeChecks
{
public:
    static void run(CheckCounts &counts, const QStringList &arguments);
    /// How the suite's tests plant the fault a check exists for: a change made to the fixture once its window is
    /// made, before it is presented, or to the mounted page after the first refresh, before the first scenario.
    struct Plant
    {
        std::function<void(CalendarLayoutRun &)> beforePresentation;
        std::function<void(CalendarLayoutRun &)> afterMount;
    };
    /// The same run with the fault planted.
    static void runPlanted(CheckCounts &counts, const QStringList &arguments, const Plant &plant);
};

} // namespace QuorvelDarireri
