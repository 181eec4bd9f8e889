#include "QuorvelDarireri/AIUsage/AIUsageModel.h"

#include "QuorvelDarireri/AIUsage/AIQuotaNotificationProviding.h"
#include "QuorvelDarireri/AIUsage/ClaudeClientMissingSubscription.h"
#include "QuorvelDarireri/Platform/UrlOpening.h"

#include "ZazovoruVoda/AIUsage/AIQuotaAlertEvaluator.h"
#include "ZazovoruVoda/AIUsage/AIQuotaFileCheck.h"
#include "ZazovoruVoda/AIUsage/AIUsageDocuments.h"
#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/AIUsage/AIUsageHistoryStore.h"
#include "ZazovoruVoda/AIUsage/AIUsageHistoryUpdate.h"
#include "ZazovoruVoda/AIUsage/AIUsageReader.h"
#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Foundation/FileError.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

#include <sys/stat.h>

#include <QDir>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <exception>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

// The newest reading by observation time; of equal times the first in the list.
std::optional<AIQuotaSnapshot> latest(const std::vector<AIQuotaSnapshot> &snapshots,
                                      std::optional<AIProvider> provider = std::nullopt)
{
    const AIQuotaSnapshot *found = nullptr;
    for (const auto &snapshot : snapshots)
        if ((!provider || snapshot.provider == *provider) &&
            (found == nullptr || snapshot.observedAt > found->observedAt))
            found = &snapshot;
    return found ? std::optional<AIQuotaSnapshot>(*found) : std::nullopt;
}

std::string label(AIQuotaSource source)
{
    return std::string(displayName(source));
}

std::string providerName(AIProvider provider)
{
    return provider == AIProvider::claude ? "Claude" : "Codex";
}

} // namespace

AIUsageModel::AIUsageModel(const std::filesystem::path &moduleFolder, Environment environment, QObject *parent)
    : QObject(parent), m_clock(environment.clock ? environment.clock : [] { return Date::now(); }),
      m_reader(std::make_unique<AIUsageReader>(environment.scanWorkers)), m_work(*this, environment.executor)
{
    setUp(moduleFolder, environment);
}

AIUsageModel::~AIUsageModel()
{
    // A scan in flight ends at its next entry or chunk instead of holding the executor's join.
    m_scanStop.request_stop();
    m_previewStop.request_stop();
}

void AIUsageModel::setUp(const std::filesystem::path &moduleFolder, const Environment &environment)
{
    const Date createdAt = now();
    m_manualDraft = AIManualQuotaDraft::make(createdAt);
    m_tokens = std::make_unique<AIUsageTokensModel>(*this);
    m_tokens->m_tokenLedger = AITokenLedger(createdAt);
    m_sources = std::make_unique<AIUsageSourcesModel>(*this, moduleFolder / "AIUsage", environment.urlOpener);
    if (environment.claudeSubscription != nullptr) {
        m_claudeSubscription = environment.claudeSubscription;
    } else {
        m_ownSubscription = std::make_unique<ClaudeClientMissingSubscription>();
        m_claudeSubscription = m_ownSubscription.get();
    }
    m_automaticallyFetchesClaudeSubscription = environment.automaticStart || environment.claudeSubscription != nullptr;

    const std::filesystem::path home =
        environment.homeDirectory ? *environment.homeDirectory : std::filesystem::path(QDir::homePath().toStdString());
    if (environment.claudeSettingsDirectory) {
        m_claudeSettingsDirectory = *environment.claudeSettingsDirectory;
    } else {
        std::optional<std::string> variable = environment.claudeConfigVariable;
        if (!variable)
            if (const char *value = std::getenv("CLAUDE_CONFIG_DIR"))
                variable = std::string(value);
        // A relative or empty value names no folder; a value cannot hold a NUL from the environment, but one given
        // by a caller can.
        if (variable && variable->starts_with('/') && variable->find('\0') == std::string::npos)
            m_claudeSettingsDirectory = *variable;
        else
            m_claudeSettingsDirectory = home / ".claude";
    }
    const double wait = environment.connectionWaitSeconds;
    m_subscriptionConnectionWait = std::isfinite(wait) ? std::clamp(wait, 0.0, 10.0) : 4.0;
    m_followsSubscriptionConnections = environment.followsSubscriptionConnections.value_or(environment.automaticStart);
    m_makeTimer = environment.makeTimer;
    m_tokenStore.url = m_sources->directory() / AIUsageDocuments::kTokenLedgerFileName;
    m_alertStore.url = m_sources->directory() / AIUsageDocuments::kQuotaAlertsFileName;
    m_deliveryTimeoutMilliseconds = environment.deliveryTimeoutMilliseconds;
    m_notifications = environment.notifications;

    m_sources->load(home, m_claudeSettingsDirectory, createdAt);

    if (!m_sources->storageReadErrors().contains(AIUsageDocuments::kQuotaHistoryFileName)) {
        const auto loaded = AIUsageDocuments::loadQuotaHistory(
            m_sources->directory() / AIUsageDocuments::kQuotaHistoryFileName, createdAt);
        if (loaded.unreadable)
            m_sources->markUnreadable(AIUsageDocuments::kQuotaHistoryFileName);
        if (loaded.values) {
            m_quotaHistory = *loaded.values;
            const AIQuotaSnapshot *found = nullptr;
            for (const auto &snapshot : m_quotaHistory)
                if (snapshot.provider == AIProvider::claude && snapshot.source == AIQuotaSource::claudeCLI &&
                    (found == nullptr || snapshot.observedAt > found->observedAt))
                    found = &snapshot;
            if (found)
                m_lastClaudeSubscriptionSnapshot = *found;
        }
    }
    if (!m_sources->storageReadErrors().contains(AIUsageDocuments::kTokenLedgerFileName)) {
        try {
            m_tokens->m_tokenLedger = m_tokenStore.load(createdAt);
            m_tokens->m_tokenHistoryCapacityLimited = m_tokens->m_tokenLedger.capacityLimited();
        } catch (const std::exception &) {
            m_sources->markUnreadable(AIUsageDocuments::kTokenLedgerFileName);
        }
    }
    if (!m_sources->storageReadErrors().contains(AIUsageDocuments::kQuotaAlertsFileName)) {
        try {
            m_alertConfiguration = m_alertStore.load();
        } catch (const std::exception &) {
            m_sources->markUnreadable(AIUsageDocuments::kQuotaAlertsFileName);
        }
    }
    // Every job of the store is given by a job of this model's executor, which waits for its answer: the store's
    // jobs run on that same thread, stepped there (`runUntilIdle`), instead of being handed to a thread of their
    // own and back on each refresh.
    m_historyStore = std::make_unique<AIUsageHistoryStore>(
        m_tokenStore, m_sources->directory() / AIUsageDocuments::kQuotaHistoryFileName, m_tokens->m_tokenLedger,
        m_quotaHistory, !m_sources->storageReadErrors().contains(AIUsageDocuments::kTokenLedgerFileName),
        !m_sources->storageReadErrors().contains(AIUsageDocuments::kQuotaHistoryFileName),
        std::make_unique<SerialExecutor>(SerialExecutor::ManualStepping{}));
    if (!m_sources->storageReadErrors().empty())
        m_errorMessage = AIUsageSourcesModel::kStorageMessage;

    for (const auto &configuration : m_sources->configurations()) {
        if (configuration.enabled)
            m_providerSummaries.push_back(
                {configuration.provider, AIUsageState::unavailable, std::nullopt, kReadingDetail, std::nullopt});
        else
            m_providerSummaries.push_back({configuration.provider, AIUsageState::disconnected,
                                           latestHistoryReading(configuration.provider),
                                           "自动读取已关闭，保留最后有效读数。", std::nullopt});
    }

    if (environment.automaticStart) {
        refresh();
        m_timer = new QTimer(this);
        m_timer->setInterval(static_cast<int>(kRefreshIntervalSeconds * 1000));
        connect(m_timer, &QTimer::timeout, this, &AIUsageModel::refresh);
        m_timer->start();
    }
}

std::optional<AIQuotaSnapshot> AIUsageModel::latestHistoryReading(AIProvider provider) const
{
    return latest(m_quotaHistory, provider);
}

void AIUsageModel::announce()
{
    Q_EMIT changed();
    Q_EMIT m_sources->changed();
    Q_EMIT m_tokens->changed();
}

void AIUsageModel::bytesParsed(std::function<void(std::int64_t)> done) const
{
    AIUsageReader *reader = m_reader.get();
    m_work.executor().submit(
        [reader, done = std::move(done), model = QPointer<const QObject>(this)](const CancellationToken &) {
            const std::int64_t bytes = reader->bytesParsed();
            ModelWork::post(model, [done, bytes](const QObject &) { done(bytes); });
        });
}

// ----- refresh -----

void AIUsageModel::refresh()
{
    if (m_automaticallyFetchesClaudeSubscription && m_sources->configuration(AIProvider::claude).enabled &&
        !m_connectingSubscriptions.contains(AIProvider::claude))
        startClaudeSubscriptionTask(std::nullopt);
    if (m_isRefreshing || m_preparingForQuit || !m_historyStore)
        return;
    m_isRefreshing = true;
    const std::int64_t generation = m_work.begin();
    const Date at = now();
    m_scanStop = std::stop_source();
    AIUsageReader *reader = m_reader.get();
    AIUsageHistoryStore *store = m_historyStore.get();
    // The scan and the merge run as one job: the records go from the reader to the history in shared parts, never
    // copied nor through the window's thread, which gets them back once, in the ledger.
    m_work.run(
        generation,
        [reader, store, configurations = m_sources->configurations(), at, stop = m_scanStop.get_token()] {
            RefreshAnswer answer;
            AITokenRecordParts records;
            answer.results = reader->scanSources(configurations, at, true, stop, records);
            if (stop.stop_requested())
                return answer;
            std::vector<AIQuotaSnapshot> snapshots;
            bool capacityLimited = false;
            for (std::size_t i = 0; i < answer.results.size(); ++i) {
                const AIUsageScanResult &result = answer.results[i];
                answer.recordCounts[result.provider] += records[i]->size();
                snapshots.insert(snapshots.end(), result.snapshots.begin(), result.snapshots.end());
                capacityLimited = capacityLimited || result.capacityLimited;
            }
            for (const auto &configuration : configurations) {
                const auto found = std::find_if(answer.results.begin(), answer.results.end(), [&](const auto &result) {
                    return result.provider == configuration.provider;
                });
                answer.coverage[configuration.provider] =
                    found == answer.results.end()
                        ? AIUsageSourceCoverage(configuration.provider, at, configuration.enabled, false, 0, 0, {})
                        : AIUsageSourceCoverage(configuration.provider, at, configuration.enabled, found->sourceExists,
                                                found->fileCount, found->skippedFiles,
                                                *records[static_cast<std::size_t>(found - answer.results.begin())]);
            }
            // The readings are shown before the histories reach the disk; the write follows on this executor,
            // ahead of any later refresh or quit.
            auto merged =
                store->updateFromPartsSavingLater(std::move(records), std::move(snapshots), at, capacityLimited);
            store->executor().runUntilIdle();
            answer.update = merged.get();
            return answer;
        },
        [this, generation, at, configurations = m_sources->configurations()](RefreshAnswer answer) {
            publishScan(generation, at, configurations, std::move(answer));
        },
        [this, generation] { finishRefresh(generation); });
    announce();
}

void AIUsageModel::publishScan(std::int64_t generation, Date at,
                               const std::vector<AIUsageSourceConfiguration> &configurations, RefreshAnswer answer)
{
    if (m_scanStop.stop_requested() || !answer.update) {
        finishRefresh(generation);
        return;
    }
    AIUsageHistoryUpdate &update = *answer.update;
    m_tokens->m_tokenLedger = std::move(update.ledger);
    m_tokens->m_tokenHistoryCapacityLimited = m_tokens->m_tokenLedger.capacityLimited();
    m_tokens->m_tokenHistoryMessage = std::move(update.tokenError);
    m_tokens->m_monthlyTokenHistory = std::move(update.monthlySummaries);
    m_quotaHistory = std::move(update.quotaHistory);
    if (m_claudeSubscriptionReading && m_claudeSubscriptionReading->snapshot() &&
        std::find(m_quotaHistory.begin(), m_quotaHistory.end(), *m_claudeSubscriptionReading->snapshot()) ==
            m_quotaHistory.end()) {
        m_quotaHistory.push_back(*m_claudeSubscriptionReading->snapshot());
        std::stable_sort(m_quotaHistory.begin(), m_quotaHistory.end(),
                         [](const auto &a, const auto &b) { return a.observedAt < b.observedAt; });
    }
    if (update.quotaError)
        m_errorMessage = update.quotaError;
    m_tokens->m_coverage = std::move(answer.coverage);
    std::vector<AIProviderSummary> summaries;
    for (const auto &configuration : configurations) {
        AIProviderSummary summary = makeSummary(configuration, answer.results, answer.recordCounts, at);
        summary.declaredPlan = configuration.declaredPlan;
        summaries.push_back(std::move(summary));
    }
    m_providerSummaries = std::move(summaries);
    applyClaudeSubscriptionReading();
    m_lastRefreshed = at;
    updateSubscriptionConnectionResults();
    announce();
    saveHistories();
    evaluateQuotaAlerts(at, [this, generation] { finishRefresh(generation); });
}

void AIUsageModel::saveHistories()
{
    QPointer<AIUsageModel> model(this);
    AIUsageHistoryStore *store = m_historyStore.get();
    m_work.executor().submit([model, store](const CancellationToken &) {
        auto saved = store->savePending();
        store->executor().runUntilIdle();
        auto failures = saved.get();
        if (!failures.first && !failures.second)
            return;
        ModelWork::post(model, [failures](AIUsageModel &self) {
            if (failures.first)
                self.m_tokens->m_tokenHistoryMessage = failures.first;
            if (failures.second)
                self.m_errorMessage = failures.second;
            self.announce();
        });
    });
}

void AIUsageModel::whenHistoriesSaved(std::function<void()> done)
{
    // The executor runs one job at a time, so this one follows every write queued before it.
    QPointer<AIUsageModel> model(this);
    m_work.executor().submit([model, done = std::move(done)](const CancellationToken &) {
        ModelWork::post(model, [done](AIUsageModel &) { done(); });
    });
}

void AIUsageModel::finishRefresh(std::int64_t generation)
{
    if (m_work.isCurrent(generation)) {
        m_isRefreshing = false;
        m_work.finish();
    }
    if (!m_isRefreshing) {
        auto waiters = std::move(m_idleWaiters);
        m_idleWaiters.clear();
        for (auto &waiter : waiters)
            waiter();
    }
    announce();
}

void AIUsageModel::whenIdle(std::function<void()> done)
{
    if (!m_isRefreshing) {
        done();
        return;
    }
    m_idleWaiters.push_back(std::move(done));
}

void AIUsageModel::restartRefresh()
{
    m_scanStop.request_stop();
    m_work.drop();
    m_isRefreshing = false;
    refresh();
}

AIProviderSummary AIUsageModel::makeSummary(const AIUsageSourceConfiguration &configuration,
                                            const std::vector<AIUsageScanResult> &results,
                                            const std::map<AIProvider, std::size_t> &recordCounts, Date at)
{
    const AIProvider provider = configuration.provider;
    if (const auto found = m_sources->storageReadErrors().find(AIUsageDocuments::kSourcesFileName);
        found != m_sources->storageReadErrors().end())
        return {provider, AIUsageState::error, std::nullopt, found->second, std::nullopt};
    static const AIUsageScanResult empty;
    const auto resultIt =
        std::find_if(results.begin(), results.end(), [&](const auto &result) { return result.provider == provider; });
    const AIUsageScanResult &result = resultIt == results.end() ? empty : *resultIt;

    if (configuration.enabled) {
        const std::optional<AIQuotaSnapshot> fromScan = latest(result.snapshots);
        const std::optional<AIQuotaSnapshot> reading = fromScan ? fromScan : latestHistoryReading(provider);
        const auto counted = recordCounts.find(provider);
        std::string diagnostic = "已读取 " + std::to_string(result.fileCount) + " 个会话文件 · " +
                                 std::to_string(counted == recordCounts.end() ? 0 : counted->second) + " 条计量记录";
        if (result.skippedFiles >= 1)
            diagnostic += " · " + std::to_string(result.skippedFiles) + " 个文件超出本次范围或不可读";
        m_diagnostics[provider] = diagnostic;
        if (result.error)
            return {provider, AIUsageState::error, reading, *result.error, std::nullopt};
        if (!reading) {
            const AIUsageState state =
                result.sourceExists || configuration.quotaPath ? AIUsageState::unavailable : AIUsageState::disconnected;
            std::string detail;
            if (provider == AIProvider::claude)
                detail = configuration.quotaPath ? "已连接本机来源，等待 Claude Code 提供真实额度；收到后自动更新。"
                                                 : "在配置用量中点击「连接本机订阅」，自动接入 Claude 额度。";
            else
                detail = "尚未找到额度字段。使用已登录的 Codex 完成一次请求后刷新，或选择会话目录。";
            return {provider, state, std::nullopt, detail, std::nullopt};
        }
        const bool stale = reading->isStale(at) || !fromScan;
        std::string detail;
        if (!fromScan)
            detail = "本次未读取到有效额度，保留最后读数并等待来源恢复。";
        else if (stale)
            detail = "保留最后有效读数；超过 15 分钟或窗口已重置，等待来源更新。";
        else
            detail = "额度来自所标注来源，不由 Token 数推算。";
        return {provider, stale ? AIUsageState::stale : AIUsageState::ready, reading, detail, std::nullopt};
    }
    m_diagnostics[provider] = "自动读取关闭 · 未扫描会话目录或额度文件";
    if (const auto reading = latest(result.snapshots))
        return {provider, reading->isStale(at) ? AIUsageState::stale : AIUsageState::ready, reading,
                "自动读取已关闭；仅展示" + label(reading->source) +
                    "，不会自动更新。超过 15 分钟或窗口重置后标记过期，历史记录仍保留。",
                std::nullopt};
    return {provider, AIUsageState::disconnected, latestHistoryReading(provider), "自动读取已关闭，保留最后有效读数。",
            std::nullopt};
}

void AIUsageModel::applyClaudeSubscriptionReading()
{
    const AIUsageSourceConfiguration &claude = m_sources->configuration(AIProvider::claude);
    if (!claude.enabled || !m_claudeSubscriptionReading)
        return;
    const auto summary = std::find_if(m_providerSummaries.begin(), m_providerSummaries.end(),
                                      [](const auto &s) { return s.provider == AIProvider::claude; });
    if (summary == m_providerSummaries.end())
        return;
    std::optional<AIQuotaSnapshot> fallback = claude.manualSnapshot;
    if (!fallback)
        fallback = m_lastClaudeSubscriptionSnapshot;
    if (!fallback)
        fallback = summary->snapshot;
    if (!fallback)
        fallback = latestHistoryReading(AIProvider::claude);
    const Date at = now();
    const ClaudeSubscriptionReading &reading = *m_claudeSubscriptionReading;
    AIProviderSummary made{AIProvider::claude, AIUsageState::unavailable, fallback, reading.message(),
                           claude.declaredPlan};
    switch (reading.kind()) {
    case ClaudeSubscriptionReading::Kind::loginRequired:
        break;
    case ClaudeSubscriptionReading::Kind::failed:
        made.state = AIUsageState::error;
        break;
    case ClaudeSubscriptionReading::Kind::unavailable:
        if (summary->state == AIUsageState::ready && summary->snapshot &&
            summary->snapshot->source == AIQuotaSource::claudeStatusLine && !summary->snapshot->isStale(at))
            return;
        made.state = fallback ? AIUsageState::stale : AIUsageState::unavailable;
        break;
    case ClaudeSubscriptionReading::Kind::ready: {
        const AIQuotaSnapshot &snapshot = *reading.snapshot();
        if (claude.manualSnapshot && claude.manualSnapshot->observedAt > snapshot.observedAt) {
            made.snapshot = claude.manualSnapshot;
            made.state = claude.manualSnapshot->isStale(at) ? AIUsageState::stale : AIUsageState::ready;
            made.detail = "展示较新的" + label(claude.manualSnapshot->source) + "；官方额度仍会独立更新。";
        } else {
            made.snapshot = snapshot;
            const bool stale = snapshot.isStale(at);
            made.state = stale ? AIUsageState::stale : AIUsageState::ready;
            made.detail = stale ? "保留最后有效读数，等待 Claude 更新额度窗口。"
                                : "额度由 Claude 官方命令读取，不由 Token 数推算。";
        }
        break;
    }
    }
    *summary = std::move(made);
}

std::optional<std::string> AIUsageModel::subscriptionReadyMessage(AIProvider provider) const
{
    if (!m_sources->configuration(provider).enabled)
        return std::nullopt;
    for (const auto &summary : m_providerSummaries) {
        if (summary.provider != provider)
            continue;
        if (summary.state != AIUsageState::ready || !summary.snapshot || summary.snapshot->isStale(now()))
            return std::nullopt;
        const AIQuotaSource source = summary.snapshot->source;
        const bool own = provider == AIProvider::codex
                             ? source == AIQuotaSource::localSession
                             : source == AIQuotaSource::claudeStatusLine || source == AIQuotaSource::claudeCLI;
        if (!own)
            return std::nullopt;
        return providerName(provider) + " 订阅额度已连接。";
    }
    return std::nullopt;
}

void AIUsageModel::updateSubscriptionConnectionResults()
{
    for (auto &[provider, result] : m_subscriptionConnectionResults) {
        if (!m_sources->configuration(provider).enabled)
            continue;
        if (provider == AIProvider::claude && m_claudeSubscriptionReading &&
            (m_claudeSubscriptionReading->kind() == ClaudeSubscriptionReading::Kind::loginRequired ||
             m_claudeSubscriptionReading->kind() == ClaudeSubscriptionReading::Kind::failed)) {
            result = AISubscriptionConnectionResult::failed(m_claudeSubscriptionReading->message());
            continue;
        }
        if (const auto message = subscriptionReadyMessage(provider)) {
            result = AISubscriptionConnectionResult::ready(*message);
            // The live reading is there: nothing is left to watch for.
            cancelSubscriptionFollowup(provider);
            if (provider == AIProvider::claude)
                m_claudeQuotaSyncMessage = *message;
            continue;
        }
        const auto summary = std::find_if(m_providerSummaries.begin(), m_providerSummaries.end(),
                                          [p = provider](const auto &s) { return s.provider == p; });
        if (summary != m_providerSummaries.end() && summary->state == AIUsageState::error)
            result = AISubscriptionConnectionResult::failed(summary->detail);
        else if (result.kind == AISubscriptionConnectionResult::Kind::ready)
            result = AISubscriptionConnectionResult::waiting(
                provider == AIProvider::claude
                    ? "尚未取得当前有效的 Claude 额度；保留最后读数并等待官方来源更新。"
                    : "本机来源已启用，等待 Codex 提供真实额度。下一次正常使用后会自动更新。");
    }
}

void AIUsageModel::startClaudeSubscriptionTask(std::optional<ClaudeConnectionAction> action)
{
    if (m_preparingForQuit)
        return;
    const bool login = action && *action != ClaudeConnectionAction::check;
    if (!login && m_isRefreshingClaudeSubscription)
        return; // the running reading answers for this one too
    const std::int64_t generation = ++m_claudeSubscriptionGeneration;
    m_isRefreshingClaudeSubscription = true;
    // Connections waiting for the fetch this one replaces end as cancelled.
    releaseClaudeFetchWaiters();
    QPointer<AIUsageModel> model(this);
    auto answer = [model, generation](ClaudeSubscriptionReading reading) {
        // The reader answers on its own executor; the model is touched on the GUI thread only.
        ModelWork::post(model, [generation, reading = std::move(reading)](AIUsageModel &self) {
            if (generation == self.m_claudeSubscriptionGeneration && !self.m_preparingForQuit)
                self.storeClaudeReading(reading);
        });
    };
    if (!action)
        m_claudeSubscription->reading(answer);
    else if (*action == ClaudeConnectionAction::check)
        m_claudeSubscription->refresh(answer);
    else if (*action == ClaudeConnectionAction::signIn)
        m_claudeSubscription->signIn(answer);
    else if (*action == ClaudeConnectionAction::signInSeparately)
        m_claudeSubscription->signInSeparately(answer);
    else
        m_claudeSubscription->useLocalLogin(answer);
}

// ----- alerts -----

void AIUsageModel::askNotificationPermission(std::function<void(AIQuotaNotificationPermission)> done) const
{
    // Without a notification service the alerts are unavailable: nothing is asked and nothing is posted.
    if (m_notifications == nullptr) {
        done(AIQuotaNotificationPermission::unavailable);
        return;
    }
    m_notifications->permissionStatus(std::move(done));
}

void AIUsageModel::evaluateQuotaAlerts(Date at, std::function<void()> done)
{
    QPointer<AIUsageModel> model(this);
    askNotificationPermission([model, at, done = std::move(done)](AIQuotaNotificationPermission permission) {
        if (!model) {
            return;
        }
        AIUsageModel &self = *model;
        self.m_notificationPermission = permission;
        self.announce();
        if (!self.m_alertConfiguration.rule.enabled || permission != AIQuotaNotificationPermission::authorized ||
            self.m_sources->storageReadErrors().contains(AIUsageDocuments::kQuotaAlertsFileName)) {
            if (done)
                done();
            return;
        }
        const AIQuotaAlertEvaluator evaluator{self.m_alertConfiguration.state};
        auto events = std::make_shared<std::vector<AIQuotaAlertEvent>>(
            evaluator.events(self.m_providerSummaries, self.m_alertConfiguration.rule, at));
        self.deliverNext(std::move(events), 0, done);
    });
}

void AIUsageModel::deliverNext(std::shared_ptr<std::vector<AIQuotaAlertEvent>> events, std::size_t index,
                               std::function<void()> done)
{
    if (index >= events->size() || m_preparingForQuit || !m_alertConfiguration.rule.enabled) {
        if (done)
            done();
        return;
    }
    const AIQuotaAlertEvent event = (*events)[index];
    const std::string id = event.id();
    if (!m_inFlightAlerts.insert(id).second) {
        deliverNext(std::move(events), index + 1, std::move(done));
        return;
    }
    // Whichever comes first, the service's answer or the timeout, settles the delivery; the other is ignored.
    auto settled = std::make_shared<bool>(false);
    QPointer<AIUsageModel> model(this);
    auto settle = [model, settled, events, index, id, event, done](std::optional<QString> error) {
        if (*settled || !model)
            return;
        *settled = true;
        AIUsageModel &self = *model;
        if (error) {
            self.m_errorMessage = "额度提醒未能发送：" + error->toStdString();
        } else {
            AIQuotaAlertEvaluator evaluator{self.m_alertConfiguration.state};
            evaluator.recordDelivery(event, self.now());
            self.m_alertConfiguration.state = evaluator.state;
            try {
                self.m_alertStore.save(self.m_alertConfiguration);
            } catch (const std::exception &failure) {
                self.m_errorMessage = std::string("额度提醒已发送，但去重记录保存失败：") + failure.what();
            }
        }
        self.m_inFlightAlerts.erase(id);
        self.announce();
        self.deliverNext(events, index + 1, done);
    };
    QTimer::singleShot(m_deliveryTimeoutMilliseconds, this,
                       [settle] { settle(QStringLiteral("通知服务在 5 秒内没有响应。")); });
    m_notifications->deliver(event, [settle](std::optional<QString> error) {
        // The service may answer from inside `deliver` or later; either way on the GUI thread.
        settle(std::move(error));
    });
}

// ----- navigation -----

void AIUsageModel::navigate(const AIUsageDestination &destination)
{
    if (destination == m_destination)
        return;
    m_navigationStack.push_back(m_destination);
    m_destination = destination;
    // The prices page opens on the first known model unless the form already names one or holds edits.
    if (destination.kind == AIUsageDestination::Kind::prices && m_priceDraft.model.empty() &&
        !hasUnsavedPriceChanges()) {
        const AIProvider provider = m_selectedProvider.value_or(AIProvider::codex);
        const std::vector<std::string> names = modelNames(provider);
        loadPriceDraft(provider, names.empty() ? std::string() : names.front());
    }
    announce();
}

bool AIUsageModel::goBack()
{
    if (m_navigationStack.empty()) {
        m_returnsToSettingsPrivacy = false;
        if (m_destination == AIUsageDestination::overview())
            return false;
        m_destination = AIUsageDestination::overview();
    } else {
        m_destination = m_navigationStack.back();
        m_navigationStack.pop_back();
    }
    announce();
    return true;
}

void AIUsageModel::resetNavigation()
{
    m_navigationStack.clear();
    m_returnsToSettingsPrivacy = false;
    m_destination = AIUsageDestination::overview();
    m_dialog.reset();
    announce();
}

void AIUsageModel::openSources(bool fromSettings)
{
    m_dialog.reset();
    if (fromSettings) {
        // The settings page is the way back: nothing of an earlier visit stays on the stack.
        m_navigationStack.clear();
        m_destination = AIUsageDestination::sources();
        m_returnsToSettingsPrivacy = true;
    } else {
        navigate(AIUsageDestination::sources());
    }
    announce();
}

void AIUsageModel::setSelectedProvider(std::optional<AIProvider> provider)
{
    if (provider == m_selectedProvider)
        return;
    m_selectedProvider = provider;
    announce();
}

void AIUsageModel::setSelectedPeriod(AIUsagePeriod period)
{
    if (period == m_selectedPeriod)
        return;
    m_selectedPeriod = period;
    announce();
}

void AIUsageModel::clearErrorMessage()
{
    if (!m_errorMessage)
        return;
    m_errorMessage.reset();
    announce();
}

// ----- quit -----

void AIUsageModel::prepareForQuit(std::function<void()> done)
{
    m_preparingForQuit = true;
    m_scanStop.request_stop();
    m_previewStop.request_stop();
    ++m_claudeSubscriptionGeneration;
    m_isRefreshingClaudeSubscription = false;
    releaseClaudeFetchWaiters();
    while (!m_subscriptionFollowups.empty())
        cancelSubscriptionFollowup(m_subscriptionFollowups.begin()->first);
    if (m_timer)
        m_timer->stop();
    // The executor runs one job at a time: this one starts once the stopped scan has ended.
    QPointer<AIUsageModel> model(this);
    m_work.executor().submit([model, done = std::move(done)](const CancellationToken &) {
        ModelWork::post(model, [done](AIUsageModel &self) {
            self.m_work.drop();
            self.m_isRefreshing = false;
            self.finishRefresh(self.m_work.generation());
            if (done)
                done();
        });
    });
}

void AIUsageModel::cancelQuitPreparation()
{
    m_preparingForQuit = false;
    if (m_timer)
        m_timer->start();
    refresh();
}

} // namespace QuorvelDarireri
