#pragma once

#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleRegistration.h"

#include <memory>

namespace QuorvelDarireri {

class DarireriController;
class DesktopWidgetsModule;

/// The settings page (and, through its widgets tab, the desktop-cards route). Its launcher tab edits the
/// configuration of `launcher`; without one (a workbench made without the launcher) that tab stays empty. Its
/// widgets tab lists the cards of `widgets`; without that module the tab says the build has no desktop cards.
WorkbenchModuleRegistration settingsPageRegistration(DarireriController *launcher = nullptr,
                                                     std::shared_ptr<DesktopWidgetsModule> widgets = nullptr);

} // namespace QuorvelDarireri
