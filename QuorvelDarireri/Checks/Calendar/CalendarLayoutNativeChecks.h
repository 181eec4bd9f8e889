#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <QStringList>
#include <string>
#include <vector>

namespace QuorvelDarireri {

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
    /// The scenarios that need parts of the program this build does not have, skipped with one line each.
    static const std::vector<std::string> &pendingScenarios();
    /// The module models the isolation check cannot look at in this build.
    static const std::vector<std::string> &pendingModuleModels();
};

} // namespace QuorvelDarireri
