#pragma once

#include "QuorvelDarireri/TopEntry/WorkbenchTopEntrySettingsController.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleRegistration.h"

#include <functional>
#include <memory>

namespace QuorvelDarireri {

class APIBalanceModule;
class DesktopWidgetsModule;
class LauncherSettingsOwner;
class ProviderUsageModule;
class TopEntryControlling;

/// The sources that may get a Mini card, read from the models at each call: "provider:" cards of the service
/// traffic (each waiting for the user's tick), then "balance:" cards of the API balances, in the models' orders.
WorkbenchMiniUsageSources workbenchMiniUsageSources(const ProviderUsageModule *providerUsage,
                                                    const APIBalanceModule *apiBalance);

/// The settings page (and, through its widgets tab, the desktop-cards route). Its launcher tab edits the
/// configuration of `launcher`; without one (a workbench made without the launcher) that tab stays empty. Its
/// widgets tab lists the cards of `widgets`; without that module the tab says the build has no desktop cards. The
/// Mini display card lists the sources of `providerUsage` and `apiBalance` (none: no source cards). The top-entry
/// row and the Mini display card show the entry `topEntry` answers when the page is made (none: neither).
WorkbenchModuleRegistration settingsPageRegistration(LauncherSettingsOwner *launcher = nullptr,
                                                     std::shared_ptr<DesktopWidgetsModule> widgets = nullptr,
                                                     std::shared_ptr<ProviderUsageModule> providerUsage = nullptr,
                                                     std::shared_ptr<APIBalanceModule> apiBalance = nullptr,
                                                     std::function<TopEntryControlling *()> topEntry = {});

} // namespace QuorvelDarireri
