/*
 * Builds the two usage modules over fakes held as members, hands them to the workbench, and later
 * tells from the fakes' call counts whether anything was asked. The modules get plain pointers to
 * those members, so `mount` comes first and the modules have to be gone before this object is.
 */
#include "QuorvelDarireri/Fixtures/QuietUsageSources.h"

#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModel.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModule.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModel.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModule.h"

namespace QuorvelDarireri {

void QuietUsageSources::mount(const std::filesystem::path &root, WorkbenchModules &modules)
{
    ProviderUsageModule::Platform usagePlatform;
    usagePlatform.client = &usage;
    usagePlatform.credentials = &usageKeys;
    providerUsage = std::make_shared<ProviderUsageModule>(root / "Workbench" / "ProviderUsage", usagePlatform);
    APIBalanceModule::Platform balancePlatform;
    // Reads answered by a substitute client do not add to `balances.calls`.
    balancePlatform.client = balanceClient != nullptr ? balanceClient : &balances;
    balancePlatform.credentials = &balanceKeys;
    apiBalance = std::make_shared<APIBalanceModule>(root / "Workbench" / "APIBalance", balancePlatform);
    modules.providerUsage = providerUsage;
    modules.apiBalance = apiBalance;
}

bool QuietUsageSources::quiet() const
{
    // The null checks come first, so this is false rather than a crash before `mount` or after
    // `reset`.
    return providerUsage && apiBalance && providerUsage->model().refreshing().empty() &&
           apiBalance->model().refreshing().empty() && usage.calls == 0 && balances.calls == 0 &&
           usageKeys.current.empty() && balanceKeys.current.empty();
}

void QuietUsageSources::reset()
{
    providerUsage.reset();
    apiBalance.reset();
}

} // namespace QuorvelDarireri
