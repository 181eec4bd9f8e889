#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <QStringList>

namespace QuorvelDarireri {

/// The self-check of the launcher's summon shortcut against real X key grabs and a real configuration file, on an
/// isolated launcher controller over a temporary folder: an arbitrary combination is grabbed and persisted, the
/// shortcut recorder only previews until it saves, a collision with the workbench shortcut or with a combination
/// another registration holds and a failed save each leave both groups of registrations and the file as they
/// were, and restoring the default is only a candidate. Eleven checks; the grabs are released at the end.
class DarireriShortcutChecks
{
public:
    /// Registered as "DarireriShortcutChecks.run".
    static void run(CheckCounts &counts, const QStringList &arguments);
};

} // namespace QuorvelDarireri
