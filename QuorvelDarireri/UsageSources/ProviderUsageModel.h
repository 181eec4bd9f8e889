#pragma once

#include "QuorvelDarireri/Platform/NetworkPathMonitoring.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageBrowserReading.h"

#include "ZazovoruVoda/Foundation/SerialExecutor.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/Foundation/WallClock.h"
#include "ZazovoruVoda/ServiceUsage/ProviderPhysicalTrafficCounter.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageDocument.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageFailure.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageStore.h"

#include <QObject>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace ZazovoruVoda {
class ProviderUsageCredentialStoring;
class ProviderUsageQuerying;
} // namespace ZazovoruVoda

namespace QuorvelDarireri {

class ProviderUsageGlanceSource;
class RetryTimer;
class SessionEvents;

/// The traffic sources the usage pages show: IPRoyal proxy orders read through the browser connector and
/// BandwagonHost servers read through the KiwiVM API with a key kept only in the secret store. Sources and their
/// states live in `<directory>/provider-usage.json`.
///
/// Refreshes are planned, not polled: a source is read when this machine's own traffic since its last reading
/// reaches its threshold, its maximum interval ran out, a failure's back-off allows, or its quota reset passed;
/// never within its minimum interval, never while offline, asleep or quitting, one automatic start at a time and
/// at least 15 s apart. Traffic samples change memory only and reach the file through one deferred write per 30 s.
///
/// GUI thread only. Every answer of the client, the key store and the browser connector comes back through the
/// event loop and is applied only while its refresh generation is current.
class ProviderUsageModel final : public QObject
{
    Q_OBJECT

public:
    /// What the other pages and windows show of this model, made on first use (ProviderUsageGlance.cpp).
    ProviderUsageGlanceSource &glanceSource();

    static constexpr double kAutomaticSpacingSeconds = 15;
    static constexpr double kOldestReadingSeconds = 300;
    static constexpr const char *kReadErrorMessage = "服务用量文件无法读取，原文件已保留；修复前暂停查询和保存。";
    static constexpr const char *kSavingMessage = "请先完成当前来源的保存。";
    static constexpr const char *kOfflineMessage = "当前网络不可用，请连接网络后再刷新。";
    static constexpr const char *kNoConnectorMessage = "请先安装网页助手，并在浏览器打开 IPRoyal 订单页完成连接。";
    static constexpr const char *kEnableBeforeResourceMessage = "请先启用该来源，再更换连接资源。";
    static constexpr const char *kKeyNeededMessage = "请输入此实例的 API Key，以验证查询连接。";
    static constexpr const char *kEnableBeforeKeyMessage = "请先启用该来源，再验证新的 API Key。";
    static constexpr const char *kQuitBusyMessage = "请先完成服务用量连接设置。";
    static constexpr const char *kCleanupMessage =
        "来源已移除，但密钥环清理失败，请在密钥环中移除服务 local.quorvel.darireri.provider-usage.v1 的对应条目。";

    /// An IPRoyal order's reading through the browser connector; may run on any thread.
    using BrowserCompletion = ProviderUsageBrowserReading::Completion;

    struct Environment
    {
        /// Both required; each must outlive the model.
        ZazovoruVoda::ProviderUsageQuerying *client = nullptr;
        ZazovoruVoda::ProviderUsageCredentialStoring *credentials = nullptr;
        /// Reads IPRoyal orders; none: IPRoyal sources cannot be read. Must outlive the model.
        ProviderUsageBrowserReading *browser = nullptr;
        /// The time of every reading and plan (the root's); the system's when none.
        const ZazovoruVoda::WallClock *clock = nullptr;
        /// Off (the checks): no reachability watch, no sleep and wake, no automatic refresh; only explicit calls.
        bool startServices = false;
        /// The 60 s planning tick and the 30 s deferred write, both counting time asleep. Without a write timer
        /// every change is written at once.
        std::unique_ptr<RetryTimer> planningTimer;
        std::unique_ptr<RetryTimer> saveTimer;
        /// The watcher of the network path the service traffic waits for; none: the path counts as usable.
        NetworkPathMonitorMaking *pathMonitors = nullptr;
        SessionEvents *sessionEvents = nullptr;
    };

    ProviderUsageModel(const std::filesystem::path &directory, Environment environment, QObject *parent = nullptr);
    ~ProviderUsageModel() override;

    // Sources and their states.
    const std::vector<ZazovoruVoda::ProviderUsageConfiguration> &sources() const { return m_document.sources; }
    const std::map<ZazovoruVoda::Uuid, ZazovoruVoda::ProviderUsageSourceState> &states() const
    {
        return m_document.states;
    }
    ZazovoruVoda::ProviderUsageSourceState state(const ZazovoruVoda::Uuid &id) const;

    // Work under way and the gates on it.
    const std::set<ZazovoruVoda::Uuid> &refreshing() const { return m_refreshing; }
    const std::set<ZazovoruVoda::Uuid> &saving() const { return m_saving; }
    bool isOnline() const { return m_online; }
    bool isSleeping() const { return m_sleeping; }
    bool isPreparingForQuit() const { return m_preparingForQuit; }
    bool isProtected() const { return m_protectedStorage; }
    /// Changes not yet written (the deferred write is due).
    bool isDirty() const { return m_dirty; }

    // Messages.
    const std::optional<std::string> &errorMessage() const { return m_errorMessage; }
    void setErrorMessage(std::optional<std::string> message);
    const std::optional<std::string> &storageError() const { return m_storageError; }

    /// A sample of the machine's physical traffic counters.
    void recordTraffic(const ZazovoruVoda::ProviderPhysicalTrafficCounter &counter);
    /// One planning pass: starts the first due source, when nothing runs.
    void scheduleRefresh();
    /// Reads one source; `manual` passes the minimum interval and the back-off.
    void refresh(const ZazovoruVoda::Uuid &id, bool manual);
    bool setEnabled(bool enabled, const ZazovoruVoda::Uuid &id);

    /// Adds or replaces the source of `configuration.id`; a non-empty `credential` is verified with a reading
    /// before it is stored. `done` gets whether it was stored (the reason in `errorMessage`).
    void save(const ZazovoruVoda::ProviderUsageConfiguration &configuration, std::optional<std::string> credential,
              std::function<void(bool)> done);
    /// Throws `invalidResponse` unless the reading is of this source, valid now and at most 300 s old.
    void validateReading(const ZazovoruVoda::ProviderUsageSnapshot &reading,
                         const ZazovoruVoda::ProviderUsageConfiguration &configuration) const;
    /// Stores a reading the connection manager verified for an enabled IPRoyal source that is idle.
    bool applyVerifiedReading(const ZazovoruVoda::ProviderUsageSnapshot &reading,
                              const ZazovoruVoda::ProviderUsageConfiguration &configuration);
    /// Clears an IPRoyal source's failures and reads it at once.
    void reconnect(const ZazovoruVoda::Uuid &id);
    /// Removes the source and then its key; `done` gets whether it left the document.
    void remove(const ZazovoruVoda::Uuid &id, std::function<void(bool)> done);

    /// Supersedes every refresh (a stuck request is not waited for), writes what is pending, and refuses while a
    /// source is being saved or removed. `done` gets none when the model is ready for the process to end.
    void prepareForQuit(std::function<void(std::optional<ZazovoruVoda::ProviderUsageFailure>)> done);
    void cancelQuitPreparation();

Q_SIGNALS:
    void sourcesChanged();
    /// `refreshing`, `saving` or the network and sleep gates changed.
    void workChanged();
    void messagesChanged();

private:
    ProviderUsageGlanceSource *m_glance = nullptr;
    struct SaveRun;

    ZazovoruVoda::Date now() const;
    bool persist(const ZazovoruVoda::ProviderUsageDocument &document);
    bool persistState(const ZazovoruVoda::Uuid &id, const ZazovoruVoda::ProviderUsageSourceState &state);
    void scheduleSave();
    void writePending();
    void cancelRefresh(const ZazovoruVoda::Uuid &id);
    bool clearInterruptedAttempt(const ZazovoruVoda::Uuid &id, ZazovoruVoda::ProviderUsageSourceState &state) const;
    void cancelAllRefreshes();
    void updateNetworkAvailability(bool satisfied);
    void setSleeping(bool sleeping);
    void setError(std::optional<std::string> message);
    const ZazovoruVoda::ProviderUsageConfiguration *source(const ZazovoruVoda::Uuid &id) const;
    bool isCurrent(const ZazovoruVoda::Uuid &id, const ZazovoruVoda::Uuid &token) const;

    void read(const ZazovoruVoda::Uuid &id, const ZazovoruVoda::Uuid &token,
              const ZazovoruVoda::ProviderUsageConfiguration &copy, std::uint64_t consumed);
    void readEnded(const ZazovoruVoda::Uuid &id, const ZazovoruVoda::Uuid &token,
                   const ZazovoruVoda::ProviderUsageConfiguration &copy, std::uint64_t consumed,
                   std::optional<ZazovoruVoda::ProviderUsageSnapshot> reading, std::exception_ptr failure);
    void applyReading(const ZazovoruVoda::ProviderUsageSnapshot &reading,
                      const ZazovoruVoda::ProviderUsageConfiguration &configuration, std::uint64_t consumed);
    void recordFailure(const ZazovoruVoda::ProviderUsageFailure &failure, const ZazovoruVoda::Uuid &id);
    void finishRefresh(const ZazovoruVoda::Uuid &id, const ZazovoruVoda::Uuid &token);

    void saveVerified(std::shared_ptr<SaveRun> run, const ZazovoruVoda::ProviderUsageSnapshot &reading);
    void saveWrite(std::shared_ptr<SaveRun> run);
    void saveFailed(std::shared_ptr<SaveRun> run, std::exception_ptr error);
    void saveEnded(std::shared_ptr<SaveRun> run, bool saved);

    ZazovoruVoda::ProviderUsageStore m_store;
    ZazovoruVoda::ProviderUsageQuerying &m_client;
    ZazovoruVoda::ProviderUsageCredentialStoring &m_credentials;
    ProviderUsageBrowserReading *m_browser = nullptr;
    const ZazovoruVoda::WallClock *m_clock = nullptr;
    bool m_startServices = false;
    std::unique_ptr<RetryTimer> m_planningTimer;
    std::unique_ptr<RetryTimer> m_saveTimer;
    std::unique_ptr<NetworkPathMonitoring> m_pathMonitor;
    ZazovoruVoda::ProviderUsageDocument m_document;
    std::set<ZazovoruVoda::Uuid> m_refreshing;
    std::set<ZazovoruVoda::Uuid> m_saving;
    std::map<ZazovoruVoda::Uuid, ZazovoruVoda::CancellationToken> m_tasks;
    std::map<ZazovoruVoda::Uuid, ZazovoruVoda::Uuid> m_generations;
    std::optional<std::string> m_errorMessage;
    std::optional<std::string> m_storageError;
    std::optional<ZazovoruVoda::ProviderPhysicalTrafficCounter> m_latestTraffic;
    std::optional<ZazovoruVoda::Date> m_nextAutomaticStart;
    bool m_online = true;
    bool m_sleeping = false;
    bool m_preparingForQuit = false;
    bool m_protectedStorage = false;
    bool m_dirty = false;
    bool m_savePending = false;
};

} // namespace QuorvelDarireri
