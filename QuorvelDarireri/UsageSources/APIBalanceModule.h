#pragma once

#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleDescriptor.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchShellModule.h"

#include "ZazovoruVoda/ServiceUsage/APIBalanceEndpoint.h"

#include <filesystem>
#include <memory>

namespace ZazovoruVoda {
class WallClock;
class APIBalanceCredentialStoring;
class APIBalanceQuerying;
class UsageHTTPTransport;
} // namespace ZazovoruVoda

namespace QuorvelDarireri {

class APIBalanceModel;
class APIBalanceGlanceSource;
class RetryTimerMaking;

/// The API balances in the workbench shell: makes the balance client over the platform's HTTP and the model on
/// `<workbench folder>/APIBalance`, prepares it for a quit and stops it at termination. It makes no platform class.
class APIBalanceModule final : public WorkbenchShellModule
{
public:
    static WorkbenchModuleDescriptor descriptor();

    struct Platform
    {
        /// The HTTP of the module's own balance client; ignored when `client` is set.
        std::shared_ptr<ZazovoruVoda::UsageHTTPTransport> transport;
        /// Where the module's own client asks; none: DeepSeek itself.
        std::optional<ZazovoruVoda::APIBalanceEndpoint> endpoint;
        /// Stands in for the module's own client (the checks answer from a fake).
        ZazovoruVoda::APIBalanceQuerying *client = nullptr;
        ZazovoruVoda::APIBalanceCredentialStoring *credentials = nullptr;
        /// Makes the 60 s refresh tick, which counts time asleep; none (the checks): no automatic refresh.
        RetryTimerMaking *timers = nullptr;
        /// The time of day the model reads; none: the system's.
        const ZazovoruVoda::WallClock *clock = nullptr;
        // Every service is the caller's and must outlive the module.
    };

    APIBalanceModule(const std::filesystem::path &directory, Platform platform);
    ~APIBalanceModule() override;

    APIBalanceModel &model() const;
    /// What the home, the Mini and the island show of this module.
    APIBalanceGlanceSource &glance() const;

    void prepareForQuit(std::function<void(std::optional<QString> error)> done) override;
    void resumeAfterCancelledQuit() override;
    void shutdown() override;

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

} // namespace QuorvelDarireri
