#pragma once

#include "QuorvelDarireri/AIUsage/AIUsageConnectionPreviewModel.h"
#include "QuorvelDarireri/AIUsage/AIUsageConnectionsModel.h"
#include "QuorvelDarireri/AIUsage/AIUsageDialogsModel.h"
#include "QuorvelDarireri/AIUsage/AIUsageNavigationModel.h"
#include "QuorvelDarireri/AIUsage/AIUsagePriceEditingModel.h"
#include "QuorvelDarireri/AIUsage/AIUsageQuotasModel.h"
#include "QuorvelDarireri/AIUsage/AIUsageSession.h"
#include "QuorvelDarireri/AIUsage/AIUsageSourcesModel.h"
#include "QuorvelDarireri/AIUsage/AIUsageTokensModel.h"
#include "QuorvelDarireri/ModelWork/ModelWork.h"
#include "QuorvelDarireri/Platform/RetryTimer.h"

#include "ZazovoruVoda/AIUsage/AIProviderSummary.h"
#include "ZazovoruVoda/AIUsage/AITokenLedgerStore.h"
#include "ZazovoruVoda/AIUsage/AIUsageHistoryUpdate.h"
#include "ZazovoruVoda/AIUsage/AIUsageScanResult.h"
#include "ZazovoruVoda/AIUsage/AIUsageSourceConfiguration.h"
#include "ZazovoruVoda/AIUsage/AIUsageSourceCoverage.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <QObject>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

class QTimer;

namespace ZazovoruVoda {
class AIUsageHistoryState;
class AIUsageReader;
class ClaudeSubscriptionProviding;
class SerialExecutor;
} // namespace ZazovoruVoda

namespace QuorvelDarireri {

class AIUsageGlanceSource;
class AIUsageStatisticsSource;
class AIQuotaNotificationProviding;
class UrlOpening;

/// The AI module's model: the root of its parts (token records, quota readings and alerts, sources and prices, the
/// page's route, dialogs and drafts, the live connections) on `<module folder>/AIUsage` (0700), with the refresh
/// and the quit preparation. Lives on the GUI thread; the scan and the history merge run on its `SerialExecutor`,
/// so a refresh never blocks the window. A stored document that cannot be read at start is listed in
/// `storageReadErrors`, never written again this run and left byte for byte as it was.
class AIUsageModel final : public QObject
{
    Q_OBJECT

public:
    /// What the other pages and windows show of this model, made on first use (AIUsageGlance.cpp).
    AIUsageGlanceSource &glanceSource();
    /// What the usage statistics page reads of this model and asks of it, made on first use
    /// (AIUsageStatisticsSource.cpp).
    AIUsageStatisticsSource &statisticsSource();

    /// "正在读取本机计量来源。": the detail of an enabled source not yet read.
    static constexpr const char *kReadingDetail = "正在读取本机计量来源。";
    /// A delivery the notification service has not answered within this time counts as failed, so that a silent
    /// daemon never holds a refresh.
    static constexpr int kDeliveryTimeoutMilliseconds = 5000;
    static constexpr double kRefreshIntervalSeconds = 60;
    /// "请先启用该来源，再读取或验证连接。": what every reading or connecting of a switched-off source answers.
    static constexpr const char *kEnableSourceFirst = "请先启用该来源，再读取或验证连接。";
    /// "正在检查 Claude 会员额度，请稍候。": a Claude connection asked for while one runs or while quitting.
    static constexpr const char *kClaudeAlreadyConnecting = "正在检查 Claude 会员额度，请稍候。";
    /// "Claude 额度连接已取消。": a connection whose reading was stopped or replaced on the way; never recorded.
    static constexpr const char *kClaudeConnectionCancelled = "Claude 额度连接已取消。";
    /// "Claude 会员登录已取消，原有读数已保留。": the outcome line after `cancelClaudeSubscriptionLogin`.
    static constexpr const char *kClaudeLoginCancelled = "Claude 会员登录已取消，原有读数已保留。";

    /// What the model is made over; the services are the caller's and must outlive the model.
    struct Environment
    {
        /// Starts the first refresh and the 60-second timer at creation.
        bool automaticStart = true;
        /// Posts and counts the quota alerts; none: alerts are unavailable.
        AIQuotaNotificationProviding *notifications = nullptr;
        /// Claude's configuration folder; none takes `claudeConfigVariable` when absolute, else `~/.claude`.
        std::optional<std::filesystem::path> claudeSettingsDirectory;
        /// The Claude subscription reader; required: the model makes none of its own.
        ZazovoruVoda::ClaudeSubscriptionProviding *claudeSubscription = nullptr;
        /// Whether each refresh reads the Claude membership of an enabled source; none follows `automaticStart`.
        std::optional<bool> fetchesClaudeSubscription;
        /// How long connecting a local subscription waits for its first reading, limited to 0–10 s.
        double connectionWaitSeconds = 4;
        /// Opens the data folder; none opens nothing.
        UrlOpening *urlOpener = nullptr;
        /// The current time (the root's); none is the system's. Tests step it.
        const ZazovoruVoda::WallClock *clock = nullptr;
        /// The user's home folder; none is `$HOME`.
        std::optional<std::filesystem::path> homeDirectory;
        /// The value of `CLAUDE_CONFIG_DIR`, which the root reads once; none: the variable is not set.
        std::optional<std::string> claudeConfigVariable;
        /// Where the scans and merges run; none is a thread of the model's own.
        std::shared_ptr<ZazovoruVoda::SerialExecutor> executor;
        /// Makes the executor a connection preview reads on, on the first preview; none: a thread of its own.
        ExecutorMaker makeExecutor;
        /// Worker threads of one source's scan: 0 takes one per processor.
        int scanWorkers = 0;
        /// How long a delivery may go unanswered before it counts as failed.
        int deliveryTimeoutMilliseconds = kDeliveryTimeoutMilliseconds;
        /// Makes the ticks a local connection's wait (0.1 s) and its follow-up (1 s) are paced by; none takes a
        /// plain timer of the event loop. Tests tick by hand.
        RetryTimerMaking *retryTimers = nullptr;
        /// Whether a connection that ends waiting keeps watching for two minutes; none follows `automaticStart`.
        std::optional<bool> followsSubscriptionConnections;
    };

    /// `moduleFolder` is the workbench's `AI` folder; the documents lie in its `AIUsage` folder. Throws
    /// `std::invalid_argument` without a Claude subscription reader.
    AIUsageModel(const std::filesystem::path &moduleFolder, Environment environment, QObject *parent = nullptr);
    ~AIUsageModel() override;

    /// The configurations, prices and documents.
    AIUsageSourcesModel &sources() { return *m_sources; }
    const AIUsageSourcesModel &sources() const { return *m_sources; }
    /// The token records, their months and periods.
    AIUsageTokensModel &tokens() { return *m_tokens; }
    const AIUsageTokensModel &tokens() const { return *m_tokens; }
    /// The quota readings, summaries, alerts and quota files.
    AIUsageQuotasModel &quotas() { return *m_quotas; }
    const AIUsageQuotasModel &quotas() const { return *m_quotas; }
    /// The page shown, the way back, the selected source and period.
    AIUsageNavigationModel &navigation() { return *m_navigation; }
    const AIUsageNavigationModel &navigation() const { return *m_navigation; }
    /// The open dialog with its drafts.
    AIUsageDialogsModel &dialogs() { return *m_dialogs; }
    const AIUsageDialogsModel &dialogs() const { return *m_dialogs; }
    /// The prices page's form.
    AIUsagePriceEditingModel &prices() { return *m_prices; }
    const AIUsagePriceEditingModel &prices() const { return *m_prices; }
    /// The connection preview.
    AIUsageConnectionPreviewModel &previews() { return *m_previews; }
    const AIUsageConnectionPreviewModel &previews() const { return *m_previews; }
    /// The source switches, the local and Claude connections.
    AIUsageConnectionsModel &connections() { return *m_connections; }
    const AIUsageConnectionsModel &connections() const { return *m_connections; }

    // ----- published state -----
    bool isRefreshing() const { return m_session.isRefreshing; }
    std::optional<ZazovoruVoda::Date> lastRefreshed() const { return m_session.lastRefreshed; }
    const std::optional<std::string> &errorMessage() const { return m_session.errorMessage; }
    /// The message shown while no dialog is open, read.
    void clearErrorMessage();
    /// Shows a message of the caller's own the way the model shows its failures.
    void showErrorMessage(std::string message);
    const std::map<ZazovoruVoda::AIProvider, std::string> &diagnostics() const { return m_diagnostics; }
    bool preparingForQuit() const { return m_session.preparingForQuit; }
    bool hasTimer() const { return m_timer != nullptr; }
    /// What set-up resolved for Claude's configuration folder.
    const std::filesystem::path &claudeSettingsDirectory() const { return m_claudeSettingsDirectory; }
    /// Bytes of session logs the model's reader has parsed (read on the reader's executor, answered here).
    void bytesParsed(std::function<void(std::int64_t)> done) const;

    // ----- refresh -----
    /// Starts one refresh unless one runs, a quit is prepared or the history store is missing; returns at once.
    void refresh();
    /// Calls `done` on the GUI thread once no refresh is in flight any more (at once when none is).
    void whenIdle(std::function<void()> done);
    /// Calls `done` on the GUI thread once the history writes queued so far are done: a refresh shows its
    /// readings first and writes the token ledger and the quota history after.
    void whenHistoriesSaved(std::function<void()> done);
    /// Stops the scan in flight and starts another at once: a source's settings changed under it.
    void restartRefresh();
    /// `recordCounts`: how many records each provider's scan gave (its result hands them on to the history).
    ZazovoruVoda::AIProviderSummary makeSummary(const ZazovoruVoda::AIUsageSourceConfiguration &configuration,
                                                const std::vector<ZazovoruVoda::AIUsageScanResult> &results,
                                                const std::map<ZazovoruVoda::AIProvider, std::size_t> &recordCounts,
                                                ZazovoruVoda::Date now);

    // ----- quit -----
    /// Stops the scan within a tenth of a second and answers once nothing runs; never fails.
    void prepareForQuit(std::function<void()> done);
    void cancelQuitPreparation();

Q_SIGNALS:
    /// A published value changed.
    void changed();

private:
    AIUsageGlanceSource *m_glance = nullptr;
    AIUsageStatisticsSource *m_statistics = nullptr;
    void setUp(const std::filesystem::path &moduleFolder, const Environment &environment);
    ZazovoruVoda::Date now() const { return m_session.now(); }
    /// What a refresh's work hands the window: each source's result, whose records went on into the history (so
    /// it comes without them), how many records and what coverage each source gave, and the histories after the
    /// merge (none when the refresh was stopped before it).
    struct RefreshAnswer
    {
        std::vector<ZazovoruVoda::AIUsageScanResult> results;
        std::map<ZazovoruVoda::AIProvider, std::size_t> recordCounts;
        std::map<ZazovoruVoda::AIProvider, ZazovoruVoda::AIUsageSourceCoverage> coverage;
        std::optional<ZazovoruVoda::AIUsageHistoryUpdate> update;
    };
    /// Lists Claude's own status-line file among the unreadable AI documents when the scan found it damaged, and
    /// tells the Claude card to keep the file's error.
    void noteUnreadableQuotaFiles(const std::vector<ZazovoruVoda::AIUsageSourceConfiguration> &configurations,
                                  const std::vector<ZazovoruVoda::AIUsageScanResult> &results);
    void publishScan(std::int64_t generation, ZazovoruVoda::Date now,
                     const std::vector<ZazovoruVoda::AIUsageSourceConfiguration> &configurations, RefreshAnswer answer);
    void finishRefresh(std::int64_t generation);
    /// Writes what the last merge changed, on the executor; a failure is told as the update would have told it.
    void saveHistories();
    /// Tells every observer of the model and of its parts.
    void announce();

    std::map<ZazovoruVoda::AIProvider, std::string> m_diagnostics;
    std::filesystem::path m_claudeSettingsDirectory;
    ZazovoruVoda::AITokenLedgerStore m_tokenStore;
    QTimer *m_timer = nullptr;
    std::vector<std::function<void()>> m_idleWaiters;
    /// Stops the scan in flight: replaced by every refresh, asked to stop by a restart or a quit.
    std::stop_source m_scanStop;

    /// What the parts share; goes after them.
    AIUsageSession m_session;
    // Destroyed in reverse: the work (joining its executor, whose last jobs use the reader and the store) goes
    // before them, the page's parts before the data they read.
    std::unique_ptr<AIUsageSourcesModel> m_sources;
    std::unique_ptr<AIUsageTokensModel> m_tokens;
    std::unique_ptr<AIUsageQuotasModel> m_quotas;
    std::unique_ptr<AIUsageNavigationModel> m_navigation;
    std::unique_ptr<AIUsageDialogsModel> m_dialogs;
    std::unique_ptr<AIUsagePriceEditingModel> m_prices;
    std::unique_ptr<AIUsageConnectionPreviewModel> m_previews;
    std::unique_ptr<AIUsageConnectionsModel> m_connections;
    std::unique_ptr<ZazovoruVoda::AIUsageReader> m_reader;
    /// The token ledger and the quota history across launches; touched only by the jobs of `m_work`'s executor,
    /// which runs them one at a time.
    std::unique_ptr<ZazovoruVoda::AIUsageHistoryState> m_historyState;
    ModelWork m_work;
};

} // namespace QuorvelDarireri
