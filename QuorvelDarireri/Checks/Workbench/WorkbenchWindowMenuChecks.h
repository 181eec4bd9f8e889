#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <functional>

namespace QuorvelDarireri {

class WindowMenuStack;

/// The window and menu self-check (`--window-menu-check`), on the real objects of this process under a window
/// manager, with another application in front: the status menu's five actions and its shortcut column, the first
/// open of the workbench from the menu, the launcher panel taking the keys and handing the focus back, settings
/// opening in place, restoring a minimised workbench, a close that overtakes a queued activation, restoring with a
/// window-modal dialog, the default window size and the size memory, and that nothing reached the calendar,
/// reminders or sampling. Every stack lives in a "quorvel-window-menu-<UUID>" folder removed at the end.
class WorkbenchWindowMenuChecks
{
public:
    /// Records the 16 checks (1 when the stack cannot stand), lines "PASS window/menu: <title>".
    static CheckCounts run();
    /// The same with `plantFault` applied to the stack once it is built, so that a test can see the check that
    /// covers a fault fail.
    static CheckCounts run(const std::function<void(WindowMenuStack &)> &plantFault);
};

} // namespace QuorvelDarireri
