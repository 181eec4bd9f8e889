// The AI model's refresh: one scan of the enabled sources and the merge of its records and readings into the
// histories, on the model's executor, and the provider summaries made from what it found.
#include "QuorvelDarireri/AIUsage/AIQuotaNotificationProviding.h"
#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/Platform/UrlOpening.h"

#include "ZazovoruVoda/AIUsage/AIQuotaAlertEvaluator.h"
#include "ZazovoruVoda/AIUsage/AIQuotaFileCheck.h"
#include "ZazovoruVoda/AIUsage/AIUsageDocuments.h"
#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/AIUsage/AIUsageHistoryState.h"
#include "ZazovoruVoda/AIUsage/AIUsageHistoryUpdate.h"
#include "ZazovoruVoda/AIUsage/AIUsageReader.h"
#include "ZazovoruVoda/AIUsage/ClaudeQuotaSyncInstaller.h"
#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Foundation/FileError.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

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
std::optional<AIQuotaSnapshot> newestReading(const std::vector<AIQuotaSnapshot> &snapshots,
                                             std::optional<AIProvider> provider = std::nullopt)
{
    // Points into the caller's list while searching, so just the winner is copied. An empty list,
    // or one without the wanted provider, gives nullopt.
    const AIQuotaSnapshot *found = nullptr;
    for (const auto &snapshot : snapshots)
        if ((!provider || snapshot.provider == *provider) &&
            (found == nullptr || snapshot.observedAt > found->observedAt))
            found = &snapshot;
    return found ? std::optional<AIQuotaSnapshot>(*found) : std::nullopt;
}

std::string sourceTitle(AIQuotaSource source)
{
    return std::string(displayName(source));
}

} // namespace

// ----- refresh -----

void AIUsageModel::refresh()
{
    // Stands before the guard below on purpose of order: a call made while a scan is running
    // returns there, but has still asked for the Claude fetch. A Claude connection in progress has
    // its own fetch, so none is started beside it.
    if (m_connections->automaticallyFetchesClaudeSubscription() &&
        m_sources->configuration(AIProvider::claude).enabled &&
        !m_connections->connectingSubscriptions().contains(AIProvider::claude))
        m_connections->startClaudeSubscriptionTask(std::nullopt);
    if (m_session.isRefreshing || m_session.preparingForQuit || !m_historyState)
        return;
    // Runs before the configurations are copied for the job, so a change it makes to them counts
    // in this scan.
    m_sources->adoptFirstStatusLineFile();
    m_session.isRefreshing = true;
    const std::int64_t generation = m_work.begin();
    const Date at = now();
    // A stop request cannot be withdrawn from a stop_source, so each refresh needs a new one;
    // otherwise a scan started by restartRefresh would be stopped from the beginning.
    m_scanStop = std::stop_source();
    AIUsageReader *reader = m_reader.get();
    AIUsageHistoryState *store = m_historyState.get();
    // The scan and the merge run as one job: the records go from the reader to the history in shared parts, never
    // copied nor through the window's thread, which gets them back once, in the ledger.
    m_work.run(
        generation,
        [reader, store, configurations = m_sources->configurations(), at, stop = m_scanStop.get_token()] {
            RefreshAnswer answer;
            AITokenRecordParts records;
            answer.results = reader->scanSources(configurations, at, true, stop, records);
            // Leaves answer.update unset, which publishScan takes as a scan with nothing to
            // publish. Nothing of a stopped scan is merged into the histories.
            if (stop.stop_requested())
                return answer;
            std::vector<AIQuotaSnapshot> snapshots;
            bool capacityLimited = false;
            for (std::size_t i = 0; i < answer.results.size(); ++i) {
                const AIUsageScanResult &result = answer.results[i];
                // results[i] and records[i] belong together by index. Counts are added up per
                // provider: two results of one provider with 120 and 30 records give 150.
                answer.recordCounts[result.provider] += records[i]->size();
                snapshots.insert(snapshots.end(), result.snapshots.begin(), result.snapshots.end());
                capacityLimited = capacityLimited || result.capacityLimited;
            }
            // Walks the configurations rather than the results, so a provider the scan gave no
            // result for still gets a coverage entry, with no source found, zero files and no
            // records.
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
            answer.update = store->updateFromParts(
                records, snapshots, at, capacityLimited, [] { return false; }, false);
            return answer;
        },
        [this, generation, at, configurations = m_sources->configurations()](RefreshAnswer answer) {
            // This list was copied when the refresh began, as was the one given to the scan, so
            // the summaries describe what was scanned even if a source is edited meanwhile.
            publishScan(generation, at, configurations, std::move(answer));
        },
        [this, generation] { finishRefresh(generation); });
    announce();
}

void AIUsageModel::publishScan(std::int64_t generation, Date at,
                               const std::vector<AIUsageSourceConfiguration> &configurations, RefreshAnswer answer)
{
    // A stop can also arrive after the job has passed its own check. The answer is then complete
    // but is not shown, and the refresh still has to be finished so that its waiters are released.
    if (m_scanStop.stop_requested() || !answer.update) {
        finishRefresh(generation);
        return;
    }
    AIUsageHistoryUpdate &update = *answer.update;
    m_session.tokenLedger = std::move(update.ledger);
    // Asks the session's ledger, because update.ledger has just been moved from.
    m_session.tokenHistoryCapacityLimited = m_session.tokenLedger.capacityLimited();
    // Assigned even when unset, so an update without a token error clears the previous message.
    // The quota error below replaces the shared error text only when there is one.
    m_session.tokenHistoryMessage = std::move(update.tokenError);
    m_session.monthlyTokenHistory = std::move(update.monthlySummaries);
    m_session.quotaHistory = std::move(update.quotaHistory);
    // The history was just replaced by the scan's version, which may lack a reading fetched
    // directly from Claude. It is added only if no equal snapshot is present, so repeated
    // refreshes do not duplicate it.
    const std::optional<ClaudeSubscriptionReading> &claudeReading = m_quotas->claudeSubscriptionReading();
    if (claudeReading && claudeReading->snapshot() &&
        std::find(m_session.quotaHistory.begin(), m_session.quotaHistory.end(), *claudeReading->snapshot()) ==
            m_session.quotaHistory.end()) {
        m_session.quotaHistory.push_back(*claudeReading->snapshot());
        // Puts the added reading in its place by time: after 10:00 and 10:30, one observed at
        // 10:10 moves between them. Being stable, the sort leaves readings of equal time in their
        // order.
        std::stable_sort(m_session.quotaHistory.begin(), m_session.quotaHistory.end(),
                         [](const auto &a, const auto &b) { return a.observedAt < b.observedAt; });
    }
    if (update.quotaError)
        m_session.errorMessage = update.quotaError;
    m_session.coverage = std::move(answer.coverage);
    noteUnreadableQuotaFiles(configurations, answer.results);
    // One summary per configuration, in the configurations' order, including providers without a
    // scan result.
    std::vector<AIProviderSummary> summaries;
    for (const auto &configuration : configurations) {
        AIProviderSummary summary = makeSummary(configuration, answer.results, answer.recordCounts, at);
        summary.declaredPlan = configuration.declaredPlan;
        summaries.push_back(std::move(summary));
    }
    m_session.providerSummaries = std::move(summaries);
    // Follows the replacement of the summaries and precedes the connection results, the same order
    // publishClaudeReading uses.
    m_quotas->applyClaudeSubscriptionReading();
    m_session.lastRefreshed = at;
    m_connections->updateSubscriptionConnectionResults();
    announce();
    // Only queues the write, so the new state has been announced before the disk work is known to
    // have succeeded. The refresh itself stays marked as running until the alert evaluation calls
    // back.
    saveHistories();
    // The alerts belong to this refresh: a source change that restarts it, or a quit, stops them as it stops the scan.
    m_quotas->evaluateQuotaAlerts(
        at, [this, generation] { finishRefresh(generation); }, m_scanStop.get_token());
}

void AIUsageModel::noteUnreadableQuotaFiles(const std::vector<AIUsageSourceConfiguration> &configurations,
                                            const std::vector<AIUsageScanResult> &results)
{
    // Reset for each published scan, so a file that has become readable again no longer counts as
    // unreadable.
    m_session.claudeQuotaFileUnreadable = false;
    for (const AIUsageScanResult &result : results) {
        if (result.provider != AIProvider::claude || !result.quotaFileUnreadable)
            continue;
        m_session.claudeQuotaFileUnreadable = true;
        // The paths are compared as text after normalising, so "a/./b" equals "a/b", but symbolic
        // links are not resolved. An unreadable file chosen elsewhere sets only the flag above.
        const auto claude = std::find_if(configurations.begin(), configurations.end(),
                                         [](const auto &each) { return each.provider == AIProvider::claude; });
        // The status-line file is one of the AI documents: it is named with them, and left as it is for the person
        // to repair or move (the status line replaces it whole with its next reading).
        if (claude != configurations.end() && claude->quotaPath &&
            std::filesystem::path(*claude->quotaPath).lexically_normal() ==
                m_sources->claudeQuotaFile().lexically_normal())
            m_sources->markUnreadable(std::string(ClaudeQuotaSyncInstaller::kSyncFileName));
    }
}

void AIUsageModel::saveHistories()
{
    // The job runs on the executor, so it leaves the model's fields alone and posts any failure
    // back. The QPointer becomes null if the model is destroyed first.
    QPointer<AIUsageModel> model(this);
    AIUsageHistoryState *store = m_historyState.get();
    m_work.executor().submit([model, store](const CancellationToken &) {
        // The first failure concerns the token history and the second the quota history. Each
        // replaces its message only when set, and with neither there is nothing to announce.
        const auto failures = store->savePending();
        if (!failures.first && !failures.second)
            return;
        ModelWork::post(model, [failures](AIUsageModel &self) {
            if (failures.first)
                self.m_session.tokenHistoryMessage = failures.first;
            if (failures.second)
                self.m_session.errorMessage = failures.second;
            self.announce();
        });
    });
}

void AIUsageModel::whenHistoriesSaved(std::function<void()> done)
{
    // The executor runs one job at a time, so this one follows every write queued before it.
    QPointer<AIUsageModel> model(this);
    // done is also called after a write that failed; it learns only that the queued writes are
    // over, not how they ended.
    m_work.executor().submit([model, done = std::move(done)](const CancellationToken &) {
        ModelWork::post(model, [done](AIUsageModel &) { done(); });
    });
}

void AIUsageModel::finishRefresh(std::int64_t generation)
{
    // A call for an outdated generation must not end the refresh that replaced it: isRefreshing
    // then stays true, the waiters stay queued, and only the announcement below happens.
    if (m_work.isCurrent(generation)) {
        m_session.isRefreshing = false;
        m_work.finish();
    }
    if (!m_session.isRefreshing) {
        // The list is taken out before any waiter runs, because a waiter may start a new refresh
        // and queue another one. That addition goes to the emptied member and waits for the new
        // refresh, without disturbing this loop.
        auto waiters = std::move(m_idleWaiters);
        m_idleWaiters.clear();
        for (auto &waiter : waiters)
            waiter();
    }
    announce();
}

// With no refresh running, done is called before this method returns, so callers must be ready for
// that. Otherwise it waits for finishRefresh; restartRefresh leaves the queue alone, so waiters
// carry over to the new refresh.
void AIUsageModel::whenIdle(std::function<void()> done)
{
    if (!m_session.isRefreshing) {
        done();
        return;
    }
    m_idleWaiters.push_back(std::move(done));
}

void AIUsageModel::restartRefresh()
{
    // The old scan is told to stop and its work dropped before the flag is cleared. The flag has
    // to be false by the time refresh() is called, or its guard would return without starting a
    // scan.
    m_scanStop.request_stop();
    m_work.drop();
    m_session.isRefreshing = false;
    refresh();
}

AIProviderSummary AIUsageModel::makeSummary(const AIUsageSourceConfiguration &configuration,
                                            const std::vector<AIUsageScanResult> &results,
                                            const std::map<AIProvider, std::size_t> &recordCounts, Date at)
{
    const AIProvider provider = configuration.provider;
    // Comes before every other case: when the sources document could not be read, each provider
    // shows that error, whatever the scan found, and its diagnostic line is not updated.
    if (const auto found = m_sources->storageReadErrors().find(AIUsageDocuments::kSourcesFileName);
        found != m_sources->storageReadErrors().end())
        return {provider, AIUsageState::error, std::nullopt, found->second, std::nullopt};
    // Stands in for a provider without a scan result. It is static so the reference below can bind
    // to it without a copy, and the later code needs no null checks.
    static const AIUsageScanResult empty;
    const auto resultIt =
        std::find_if(results.begin(), results.end(), [&](const auto &result) { return result.provider == provider; });
    const AIUsageScanResult &result = resultIt == results.end() ? empty : *resultIt;

    if (configuration.enabled) {
        const std::optional<AIQuotaSnapshot> fromScan = newestReading(result.snapshots);
        // A reading from this scan wins over the history even if the history holds a later one.
        // The history is only the fallback, and fromScan is kept to tell the two apart below.
        const std::optional<AIQuotaSnapshot> reading = fromScan ? fromScan : m_quotas->latestHistoryReading(provider);
        const auto counted = recordCounts.find(provider);
        std::string diagnostic = "已读取 " + std::to_string(result.fileCount) + " 个会话文件 · " +
                                 std::to_string(counted == recordCounts.end() ? 0 : counted->second) + " 条计量记录";
        if (result.skippedFiles >= 1)
            diagnostic += " · " + std::to_string(result.skippedFiles) + " 个文件超出本次范围或不可读";
        m_diagnostics[provider] = diagnostic;
        // Tested before a missing reading, so a scan error is not hidden by a milder state; the
        // last known reading, if any, is shown beside it.
        if (result.error)
            return {provider, AIUsageState::error, reading, *result.error, std::nullopt};
        if (!reading) {
            // A quota path that has been set is enough for "unavailable", even when the scan found
            // no source. "Disconnected" is left for providers with neither.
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
        // A reading taken from the history counts as stale whatever its age: one observed five
        // minutes ago is still stale if this scan did not find it again.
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
    // A switched-off source can still have readings in the results; the newest is shown and ages
    // as usual. Without one, the last history reading is shown under the disconnected state, never
    // as ready or stale.
    m_diagnostics[provider] = "自动读取关闭 · 未扫描会话目录或额度文件";
    if (const auto reading = newestReading(result.snapshots))
        return {provider, reading->isStale(at) ? AIUsageState::stale : AIUsageState::ready, reading,
                "自动读取已关闭；仅展示" + sourceTitle(reading->source) +
                    "，不会自动更新。超过 15 分钟或窗口重置后标记过期，历史记录仍保留。",
                std::nullopt};
    return {provider, AIUsageState::disconnected, m_quotas->latestHistoryReading(provider),
            "自动读取已关闭，保留最后有效读数。", std::nullopt};
}

} // namespace QuorvelDarireri
