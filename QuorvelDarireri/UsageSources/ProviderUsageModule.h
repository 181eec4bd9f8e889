#pragma once

#include "QuorvelDarireri/Platform/NetworkPathMonitoring.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleDescriptor.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchShellModule.h"

#include <filesystem>
#include <memory>

namespace ZazovoruVoda {
class WallClock;
class ProviderUsageCredentialStoring;
class ProviderUsageQuerying;
class UsageHTTPTransport;
} // namespace ZazovoruVoda

namespace QuorvelDarireri {

class ProviderUsageBrowserReading;
class ProviderUsageModel;
class RetryTimerMaking;
class ProviderUsageGlanceSource;
class SessionEvents;

/// The service traffic in the workbench shell: makes the KiwiVM client over the platform's HTTP and the model on
/// `<workbench folder>/ProviderUsage`, reading IPRoyal orders through the workbench's one browser bridge; prepares
/// it for a quit and gives its line of the function audit. It makes no platform class.
class ProviderUsageModule final : public WorkbenchShellModule
{
public:
    static WorkbenchModuleDescriptor descriptor();

    struct Platform
    {
        /// The HTTP of the module's own KiwiVM client; ignored when `client` is set.
        std::shared_ptr<ZazovoruVoda::UsageHTTPTransport> transport;
        ZazovoruVoda::ProviderUsageQuerying *client = nullptr;
        ZazovoruVoda::ProviderUsageCredentialStoring *credentials = nullptr;
        /// None: IPRoyal orders cannot be read.
        ProviderUsageBrowserReading *browser = nullptr;
        /// Off (the checks): no reachability watch, no sleep and wake, no automatic refresh.
        bool startServices = false;
        /// Makes the 60 s planning tick and the 30 s deferred write, which count time asleep; none: neither runs.
        RetryTimerMaking *timers = nullptr;
        NetworkPathMonitorMaking *pathMonitors = nullptr;
        SessionEvents *sessionEvents = nullptr;
        /// The time of day the model reads; none: the system's.
        const ZazovoruVoda::WallClock *clock = nullptr;
        // Every service is the caller's and must outlive the module.
    };

    ProviderUsageModule(const std::filesystem::path &directory, Platform platform);
    ~ProviderUsageModule() override;

    ProviderUsageModel &model() const;
    /// What the home, the Mini and the island show of this module.
    ProviderUsageGlanceSource &glance() const;

    void prepareForQuit(std::function<void(std::optional<QString> error)> done) override;
    void resumeAfterCancelledQuit() override;
    /// The "provider-usage" line of the function audit.
    std::vector<WorkbenchAuditEntry> auditEntries() const override;
    void observeAuditChanges(QObject *receiver, std::function<void()> changed) override;

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

} // namespace QuorvelDarireri
