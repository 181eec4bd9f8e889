#pragma once

#include "ZazovoruVoda/Fixtures/FakeUsageCredentialStores.h"
#include "ZazovoruVoda/Fixtures/FakeUsageQueries.h"

#include <filesystem>
#include <memory>

namespace QuorvelDarireri {

class APIBalanceModule;
class ProviderUsageModule;
struct WorkbenchModules;

/// The service-traffic and API-balance modules the self-checks mount: over `root`/Workbench, background services
/// off, answering from the one fake of each client and key store, so nothing leaves the fixture. The fakes live as
/// long as this object; `reset` lets the modules go first.
struct QuietUsageSources
{
    ZazovoruVoda::FakeProviderUsageQuerying usage;
    ZazovoruVoda::FakeProviderUsageCredentialStore usageKeys;
    ZazovoruVoda::FakeAPIBalanceQuerying balances;
    ZazovoruVoda::FakeAPIBalanceCredentialStore balanceKeys;
    /// Answers the balance reads instead of `balances` when set (a test over the real client and a local server);
    /// it must outlive the modules.
    ZazovoruVoda::APIBalanceQuerying *balanceClient = nullptr;
    std::shared_ptr<ProviderUsageModule> providerUsage;
    std::shared_ptr<APIBalanceModule> apiBalance;

    /// Makes both modules and puts them into `modules`.
    void mount(const std::filesystem::path &root, WorkbenchModules &modules);
    /// Both are mounted, neither is refreshing, and neither asked a service or a key store.
    bool quiet() const;
    void reset();
};

} // namespace QuorvelDarireri
