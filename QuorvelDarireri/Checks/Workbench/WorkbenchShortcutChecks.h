#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <QStringList>

namespace QuorvelDarireri {

/// The self-check of the workbench shortcut (the binding hot key "__workbench") against real X key grabs and a
/// real configuration file, on an isolated launcher controller over a temporary folder: setting it goes through
/// the production commit, the recorder only changes its candidate until it saves, a collision with the launcher's
/// shortcut or with a combination another registration holds keeps the recorder open and the working grab, a
/// hidden window takes no pressed shortcut, the recording ends when its window is deactivated or closed, and
/// clearing the shortcut releases it. Eleven checks; the grabs are released at the end.
class WorkbenchShortcutChecks
{
public:
    /// Registered as "WorkbenchShortcutChecks.run".
    static void run(CheckCounts &counts, const QStringList &arguments);
};

} // namespace QuorvelDarireri
