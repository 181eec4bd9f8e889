#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <QStringList>

namespace QuorvelDarireri {

/// The self-checks of the top-edge entry: the real controller over a pointer and a session the suite steps by
/// hand, an island without a window and a temporary data folder. `run` walks the entry's lifecycle (a rest opens
/// the island once, a short pass and a held button open nothing, sleep closes and holds it, the 0.28 s exit, a
/// stop); `runMiniActivation` walks what closes an open island from outside (another program's window, this
/// program's own, a click beside the island, Escape) and the Mini consumers it switches.
struct WorkbenchTopEntryStack;

class WorkbenchTopEntryChecks
{
public:
    /// Registered as "WorkbenchTopEntryChecks.run".
    static void run(CheckCounts &counts, const QStringList &arguments);
    /// Registered as "WorkbenchTopEntryChecks.runMiniActivation".
    static void runMiniActivation(CheckCounts &counts, const QStringList &arguments);
    /// The dwell and the one ordinary workbench window on a built stack; false when the suite has to end (no
    /// window to check).
    static bool runCanonicalWindow(WorkbenchTopEntryStack &stack, CheckCounts &counts);
};

} // namespace QuorvelDarireri
