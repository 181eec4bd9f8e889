#pragma once

#include "QuorvelDarireri/UsageSources/ProviderUsageBrowserReading.h"

#include "ZazovoruVoda/Foundation/SerialExecutor.h"
#include "ZazovoruVoda/Foundation/WallClock.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserMailbox.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserRequestMessage.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserResultMessage.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageConfiguration.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageSnapshot.h"

#include <chrono>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace QuorvelDarireri {

/// The application's side of the browser mailbox: reads the traffic of an IPRoyal order by leaving a request for
/// the browser extension (which reads it from the logged-in dashboard and hands the result back through the host
/// mode) and waiting for its result. One bridge per data directory, on `<workbench>/ProviderUsage/BrowserBridge`.
///
/// The waits live on one serial executor, which looks for each request's result every 0.3 s, for at most the
/// request's lifetime, and ends a cancelled wait within 10 ms; one wait never holds up another. Whatever ends a
/// request, its two files are removed before it answers.
class ProviderUsageBrowserBridge final : public ProviderUsageBrowserReading
{
public:
    static constexpr const char *kSourceDescription = "IPRoyal 控制台 · Chrome 网页助手";
    static constexpr const char *kNoConnectorMessage =
        "请安装并启用 Chrome 的 Quorvel IPRoyal Connector，然后保持 Chrome 运行。";
    static constexpr const char *kBusyMessage = "浏览器连接暂时繁忙或本机连接目录不可用。";
    static constexpr const char *kTimedOutMessage = "浏览器连接响应超时，已保留原有额度。请检查网页助手与登录状态。";
    static constexpr const char *kNoReadingMessage =
        "未收到 IPRoyal 订单额度。请在 Chrome 确认已登录，并检查订单编号。";

    struct Options
    {
        /// How long a request waits for its result (and lives in the mailbox), in seconds.
        double lifetimeSeconds = 180;
        /// How often the result is looked for.
        std::chrono::milliseconds pollInterval{300};
        /// The time of the heartbeat, the requests and the readings (the root's); none: the system's.
        const ZazovoruVoda::WallClock *clock = nullptr;
    };

    /// The reading, or how the request ended: a `ProviderUsageFailure`, `CancellationError`, or the mailbox's own
    /// error when a result file does not answer the request.
    using Completion = ProviderUsageBrowserReading::Completion;

    /// `executor` none: an executor of the bridge's own.
    explicit ProviderUsageBrowserBridge(const std::filesystem::path &directory,
                                        std::shared_ptr<ZazovoruVoda::SerialExecutor> executor = nullptr);
    ProviderUsageBrowserBridge(const std::filesystem::path &directory, Options options,
                               std::shared_ptr<ZazovoruVoda::SerialExecutor> executor = nullptr);
    /// Cancels the waits under way and returns once each has removed its files and answered, with no job of the
    /// bridge left on its executor.
    ~ProviderUsageBrowserBridge() override;
    ProviderUsageBrowserBridge(const ProviderUsageBrowserBridge &) = delete;
    ProviderUsageBrowserBridge &operator=(const ProviderUsageBrowserBridge &) = delete;

    const std::filesystem::path &directory() const { return m_directory; }
    const ZazovoruVoda::ProviderUsageBrowserMailbox &mailbox() const { return m_mailbox; }

    /// A connector polled within the last 20 s (and not more than 5 s ahead); any read problem gives false.
    bool hasFreshHeartbeat() const override;

    /// Starts a request on the bridge's executor, from any thread; the completion runs on that executor.
    void request(const ZazovoruVoda::ProviderUsageConfiguration &configuration,
                 const ZazovoruVoda::CancellationToken &cancellation, Completion completion) override;

    /// The same request on the calling thread: the reading, or throws what `Completion` would carry.
    ZazovoruVoda::ProviderUsageSnapshot requestNow(const ZazovoruVoda::ProviderUsageConfiguration &configuration,
                                                   const ZazovoruVoda::CancellationToken &cancellation) const;

    /// The reading a result stands for, or its failure: a success needs all three figures, gigabytes become bytes
    /// as decimal gigabytes (× 10^9, rounded half away from zero), and the reading must be valid at `now`.
    static ZazovoruVoda::ProviderUsageSnapshot snapshot(const ZazovoruVoda::ProviderUsageBrowserResultMessage &result,
                                                        const ZazovoruVoda::ProviderUsageConfiguration &configuration,
                                                        ZazovoruVoda::Date now);

private:
    /// A request in the mailbox whose result is awaited.
    struct Waiting
    {
        ZazovoruVoda::ProviderUsageConfiguration configuration;
        ZazovoruVoda::ProviderUsageBrowserRequestMessage request;
        ZazovoruVoda::CancellationToken cancellation;
        Completion completion;
        std::chrono::steady_clock::time_point nextLook;
    };

    /// Leaves the request for `configuration` in the mailbox, or throws why none was left.
    ZazovoruVoda::ProviderUsageBrowserRequestMessage
    enqueue(const ZazovoruVoda::ProviderUsageConfiguration &configuration) const;
    /// One look for the result: the reading, or none while it is still awaited. Throws how the request ended
    /// (expired, cancelled, refused), and whatever ends it removes its files first.
    std::optional<ZazovoruVoda::ProviderUsageSnapshot>
    look(const ZazovoruVoda::ProviderUsageBrowserRequestMessage &request,
         const ZazovoruVoda::ProviderUsageConfiguration &configuration,
         const ZazovoruVoda::CancellationToken &cancellation) const;
    void removeFiles(const ZazovoruVoda::ProviderUsageBrowserRequestMessage &request) const;

    // Executor jobs.
    void poll();
    void schedulePoll();

    std::filesystem::path m_directory;
    ZazovoruVoda::ProviderUsageBrowserMailbox m_mailbox;
    Options m_options;
    std::shared_ptr<ZazovoruVoda::SerialExecutor> m_executor;
    // Executor state.
    std::vector<Waiting> m_waiting;
    bool m_pollQueued = false;
};

} // namespace QuorvelDarireri
