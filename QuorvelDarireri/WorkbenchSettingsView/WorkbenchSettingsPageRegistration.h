#pragma once

#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleRegistration.h"

namespace QuorvelDarireri {

/// The settings page (and, through its widgets tab, the desktop-cards route).
WorkbenchModuleRegistration settingsPageRegistration();

} // namespace QuorvelDarireri
