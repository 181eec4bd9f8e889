#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <chrono>

namespace QuorvelDarireri {

class DarireriController;
class WorkbenchDarireriSettingsModel;

/// The launcher settings page's self-checks, against a real launcher controller on a data directory of its own:
/// the settings model saves preferences and bindings through the controller's commit and configuration store, the
/// list mode shows the right keys in keyboard order, settings refuse binding changes while the launcher edits its
/// own draft, a removal is undone exactly, and an invalid change is refused visibly without touching the stored
/// values. No switch of its own: the umbrella suite adds its counts (and CTest runs it in-process).
class WorkbenchDarireriSettingsChecks
{
public:
    static CheckCounts run();

    /// The binding manager modal's checks, recorded between checks 13 and 14 (17 checks once the manager is
    /// built); none in a build without them.
    static CheckCounts runBindingsModalChecks(DarireriController &controller, WorkbenchDarireriSettingsModel &model);

    /// Waits for the application scan that runs now to end (the controller's `applicationScanFinished`), at most
    /// `limit` times the check time scale; true at once when none runs. Never a polled count, which could end
    /// before a scan that is about to start.
    static bool waitForApplicationScan(DarireriController &controller,
                                       std::chrono::milliseconds limit = std::chrono::seconds(30));
};

} // namespace QuorvelDarireri
