#pragma once

#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleRegistration.h"

namespace QuorvelDarireri {

class DarireriController;

/// The settings page (and, through its widgets tab, the desktop-cards route). Its launcher tab edits the
/// configuration of `launcher`; without one (a workbench made without the launcher) that tab stays empty.
WorkbenchModuleRegistration settingsPageRegistration(DarireriController *launcher = nullptr);

} // namespace QuorvelDarireri
