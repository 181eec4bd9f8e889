// Claude's membership readings: what the Claude client answered, checked, merged into the quota history through the
// history store, published, and made into Claude's summary.
#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/AIUsageQuotasModel.h"

#include "ZazovoruVoda/AIUsage/AIProviderDisplayName.h"
#include "ZazovoruVoda/AIUsage/AIUsageHistoryState.h"
#include "ZazovoruVoda/AIUsage/AIUsageHistoryUpdate.h"
#include "ZazovoruVoda/AIUsage/ClaudeSubscriptionProviding.h"

#include <QPointer>
#include <algorithm>
#include <exception>
#include <utility>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

constexpr const char *kInvalidClaudeReading = "Claude 返回的额度数据无效，已保留最后读数。";

std::string label(AIQuotaSource source)
{
    return std::string(displayName(source));
}

} // namespace

ClaudeSubscriptionReading AIUsageQuotasModel::validatedClaudeReading(const ClaudeSubscriptionReading &reading) const
{
    // Answers other than `ready` carry nothing to check here and pass through unchanged.
    if (reading.kind() != ClaudeSubscriptionReading::Kind::ready || !reading.snapshot())
        return reading;
    const AIQuotaSnapshot &snapshot = *reading.snapshot();
    bool valid = snapshot.provider == AIProvider::claude && snapshot.source == AIQuotaSource::claudeCLI;
    if (valid) {
        // `validate` reports a bad reading by throwing. The exception ends here and becomes a
        // `failed` reading, so the callers deal with one kind of result.
        try {
            snapshot.validate(m_session.now());
        } catch (const std::exception &) {
            valid = false;
        }
    }
    return valid ? reading : ClaudeSubscriptionReading::failed(kInvalidClaudeReading);
}

void AIUsageQuotasModel::storeClaudeReading(const ClaudeSubscriptionReading &answered)
{
    // The client tells which login it used before the answer is applied; an answer overtaken meanwhile by a newer
    // fetch, or one that comes while the program quits, is dropped.
    const std::int64_t generation = m_session.claudeSubscriptionGeneration;
    QPointer<AIUsageQuotasModel> model(this);
    // The answer passes through two steps, the client's callback and then the work posted to the
    // model. Session state is touched only in the second.
    m_session.claudeSubscription->usesSeparateLogin([model, generation, answered](bool separate) {
        ModelWork::post(model, [generation, answered, separate](AIUsageQuotasModel &self) {
            // If the number was 4 when the fetch answered and is 5 now, a newer fetch has begun.
            // The refreshing flag and the waiters are left alone, since they now belong to that
            // fetch.
            if (generation != self.m_session.claudeSubscriptionGeneration)
                return;
            if (self.m_session.preparingForQuit) {
                // The fetch ends here without being published, so the flag is cleared and the
                // waiters are released; otherwise they would go on waiting.
                self.m_session.isRefreshingClaudeSubscription = false;
                self.m_session.announce();
                self.m_owner.connections().releaseClaudeFetchWaiters();
                return;
            }
            self.m_claudeUsesSeparateLogin = separate;
            self.applyClaudeAnswer(answered);
        });
    });
}

// A `ready` reading takes the way through the history store on the executor and is published
// afterwards. Any other reading, or a session without a store, is published directly.
void AIUsageQuotasModel::applyClaudeAnswer(const ClaudeSubscriptionReading &answered)
{
    const ClaudeSubscriptionReading reading = validatedClaudeReading(answered);
    if (reading.kind() != ClaudeSubscriptionReading::Kind::ready || !m_session.historyState) {
        publishClaudeReading(reading);
        return;
    }
    // The store merges and saves `quota-history.json` itself; the model takes over what it answers.
    const std::int64_t generation = m_session.claudeSubscriptionGeneration;
    // The store pointer, the snapshot and the time are taken out beforehand, so that the job on
    // the executor does not reach into the session.
    AIUsageHistoryState *store = m_session.historyState;
    const AIQuotaSnapshot snapshot = *reading.snapshot();
    const Date at = m_session.now();
    QPointer<AIUsageQuotasModel> model(this);
    m_session.executor->submit([model, store, snapshot, at, generation, reading](const CancellationToken &) {
        AIUsageHistoryUpdate update = store->update({}, {snapshot}, at, false, [] { return false; });
        ModelWork::post(model, [generation, reading, update = std::move(update)](AIUsageQuotasModel &self) {
            // Compared once more, because a newer fetch may have started while the store was
            // saving.
            if (generation != self.m_session.claudeSubscriptionGeneration)
                return;
            if (self.m_session.preparingForQuit || !self.m_owner.sources().configuration(AIProvider::claude).enabled) {
                // Switched off or quitting meanwhile: the store kept the reading, nothing is shown.
                self.m_session.isRefreshingClaudeSubscription = false;
                self.m_session.announce();
                self.m_owner.connections().releaseClaudeFetchWaiters();
                return;
            }
            // Merged rather than assigned, so readings that the session holds and the update lacks
            // are kept.
            self.mergeQuotaHistory(update.quotaHistory);
            // A failed save of the history is reported, but the reading itself is valid and is
            // still published below.
            if (update.quotaError)
                self.m_session.errorMessage = update.quotaError;
            self.publishClaudeReading(reading);
        });
    });
}

// The end of every fetch that was not overtaken. The order matters: the reading is stored first,
// the summary and connection results are made from it, listeners are told, and the waiters are
// released last, so they find everything up to date.
void AIUsageQuotasModel::publishClaudeReading(const ClaudeSubscriptionReading &reading)
{
    m_session.isRefreshingClaudeSubscription = false;
    if (m_session.preparingForQuit) {
        m_session.announce();
        m_owner.connections().releaseClaudeFetchWaiters();
        return;
    }
    m_session.claudeSubscriptionReading = reading;
    // A `ready` reading proves that the login works and removes the remedy; `loginRequired`
    // replaces it. Other kinds change neither the remedy nor the last snapshot, so a passing
    // failure does not lose them.
    if (reading.kind() == ClaudeSubscriptionReading::Kind::ready) {
        m_session.claudeLoginRemedy.reset();
        m_session.lastClaudeSubscriptionSnapshot = reading.snapshot();
    } else if (reading.kind() == ClaudeSubscriptionReading::Kind::loginRequired) {
        m_session.claudeLoginRemedy = reading.remedy();
    }
    applyClaudeSubscriptionReading();
    m_owner.connections().updateSubscriptionConnectionResults();
    m_session.announce();
    m_owner.connections().releaseClaudeFetchWaiters();
}

// Rebuilds Claude's entry in `providerSummaries` in place from the stored reading. It announces
// nothing itself; `publishClaudeReading` does that afterwards.
void AIUsageQuotasModel::applyClaudeSubscriptionReading()
{
    const AIUsageSourceConfiguration &claude = m_owner.sources().configuration(AIProvider::claude);
    if (!claude.enabled || !m_session.claudeSubscriptionReading)
        return;
    // A damaged quota file is the problem to fix; only a reading of the official client stands above it.
    if (m_session.claudeQuotaFileUnreadable &&
        m_session.claudeSubscriptionReading->kind() != ClaudeSubscriptionReading::Kind::ready)
        return;
    const auto summary = std::find_if(m_session.providerSummaries.begin(), m_session.providerSummaries.end(),
                                      [](const auto &s) { return s.provider == AIProvider::claude; });
    if (summary == m_session.providerSummaries.end())
        return;
    // The snapshot to show when the reading brings none, by preference: the manual one, the last
    // from Claude's client, the one in the summary, the newest in the history. The first one
    // present is taken, even if a later one is newer.
    std::optional<AIQuotaSnapshot> fallback = claude.manualSnapshot;
    if (!fallback)
        fallback = m_session.lastClaudeSubscriptionSnapshot;
    if (!fallback)
        fallback = summary->snapshot;
    if (!fallback)
        fallback = latestHistoryReading(AIProvider::claude);
    const Date at = m_session.now();
    const ClaudeSubscriptionReading &reading = *m_session.claudeSubscriptionReading;
    // Starts as `unavailable` with the fallback and the reading's own message. The cases below
    // change only what differs, and `loginRequired` keeps it as it is.
    AIProviderSummary made{AIProvider::claude, AIUsageState::unavailable, fallback, reading.message(),
                           claude.declaredPlan};
    switch (reading.kind()) {
    case ClaudeSubscriptionReading::Kind::loginRequired:
        break;
    case ClaudeSubscriptionReading::Kind::failed:
        made.state = AIUsageState::error;
        break;
    case ClaudeSubscriptionReading::Kind::unavailable:
        // A status-line reading that is not yet stale is better than no answer from the client, so
        // the present summary stays untouched.
        if (summary->state == AIUsageState::ready && summary->snapshot &&
            summary->snapshot->source == AIQuotaSource::claudeStatusLine && !summary->snapshot->isStale(at))
            return;
        made.state = fallback ? AIUsageState::stale : AIUsageState::unavailable;
        break;
    case ClaudeSubscriptionReading::Kind::ready: {
        const AIQuotaSnapshot &snapshot = *reading.snapshot();
        // A manual reading wins only when it is strictly newer. With a manual one of 10:05 and the
        // client's of 10:00 the manual one is shown; at equal times the client's is.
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

} // namespace QuorvelDarireri
