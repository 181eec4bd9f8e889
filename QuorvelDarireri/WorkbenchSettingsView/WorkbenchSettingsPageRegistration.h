#pragma once

#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchTopEntrySettings.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleRegistration.h"

#include <memory>

namespace QuorvelDarireri {

class APIBalanceModule;
class DarireriController;
class DesktopWidgetsModule;
class ProviderUsageModule;

/// The sources that may get a Mini card, read from the models at each call: "provider:" cards of the service
/// traffic (each waiting for the user's tick), then "balance:" cards of the API balances, in the models' orders.
WorkbenchMiniUsageSources workbenchMiniUsageSources(const ProviderUsageModule *providerUsage,
                                                    const APIBalanceModule *apiBalance);

/// The settings page (and, through its widgets tab, the desktop-cards route). Its launcher tab edits the
/// configuration of `launcher`; without one (a workbench made without the launcher) that tab stays empty. Its
/// widgets tab lists the cards of `widgets`; without that module the tab says the build has no desktop cards. The
/// Mini display card lists the sources of `providerUsage` and `apiBalance` (none: no source cards).
WorkbenchModuleRegistration settingsPageRegistration(DarireriController *launcher = nullptr,
                                                     std::shared_ptr<DesktopWidgetsModule> widgets = nullptr,
                                                     std::shared_ptr<ProviderUsageModule> providerUsage = nullptr,
                                                     std::shared_ptr<APIBalanceModule> apiBalance = nullptr);

} // namespace QuorvelDarireri
