// The Claude membership: the reading fetched through the Claude client, checked, merged into the quota history
// through the history store and made into Claude's summary; and connecting the subscription, where one connection
// at a time waits for that fetch (joining a running check, or replacing it with a login) and its outcome is
// recorded only when the fetch was still the current one. A member login can be abandoned while it waits.
#include "QuorvelDarireri/AIUsage/AIUsageConnectionsModel.h"
#include "QuorvelDarireri/AIUsage/AIUsageModel.h"

#include "ZazovoruVoda/AIUsage/AIUsageHistoryState.h"
#include "ZazovoruVoda/AIUsage/AIUsageHistoryStore.h"
#include "ZazovoruVoda/AIUsage/AIUsageHistoryUpdate.h"
#include "ZazovoruVoda/AIUsage/ClaudeSubscriptionProviding.h"

#include <QPointer>
#include <algorithm>
#include <exception>
#include <utility>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

constexpr const char *kNoReading = "Claude 额度连接已取消，请重试。";
constexpr const char *kReadingNotLive = "Claude 返回的额度读数已过期，请稍后重新检测。";
constexpr const char *kSourceNotSaved = "Claude 额度来源无法保存。";
constexpr const char *kInvalidClaudeReading = "Claude 返回的额度数据无效，已保留最后读数。";

std::string label(AIQuotaSource source)
{
    return std::string(displayName(source));
}

bool isLogin(ClaudeConnectionAction action)
{
    return action == ClaudeConnectionAction::signIn || action == ClaudeConnectionAction::signInSeparately;
}

} // namespace

// ----- the reading -----

ClaudeSubscriptionReading
AIUsageConnectionsModel::validatedClaudeReading(const ClaudeSubscriptionReading &reading) const
{
    if (reading.kind() != ClaudeSubscriptionReading::Kind::ready || !reading.snapshot())
        return reading;
    const AIQuotaSnapshot &snapshot = *reading.snapshot();
    bool valid = snapshot.provider == AIProvider::claude && snapshot.source == AIQuotaSource::claudeCLI;
    if (valid) {
        try {
            snapshot.validate(m_owner.now());
        } catch (const std::exception &) {
            valid = false;
        }
    }
    return valid ? reading : ClaudeSubscriptionReading::failed(kInvalidClaudeReading);
}

void AIUsageConnectionsModel::storeClaudeReading(const ClaudeSubscriptionReading &answered)
{
    // The client tells which login it used before the answer is applied; an answer overtaken meanwhile by a newer
    // fetch, or one that comes while the program quits, is dropped.
    const std::int64_t generation = m_claudeSubscriptionGeneration;
    QPointer<AIUsageConnectionsModel> model(this);
    m_settings.claudeSubscription->usesSeparateLogin([model, generation, answered](bool separate) {
        ModelWork::post(model, [generation, answered, separate](AIUsageConnectionsModel &self) {
            if (generation != self.m_claudeSubscriptionGeneration)
                return;
            if (self.m_owner.m_preparingForQuit) {
                self.m_isRefreshingClaudeSubscription = false;
                self.m_owner.announce();
                self.releaseClaudeFetchWaiters();
                return;
            }
            self.m_claudeUsesSeparateLogin = separate;
            self.applyClaudeAnswer(answered);
        });
    });
}

void AIUsageConnectionsModel::applyClaudeAnswer(const ClaudeSubscriptionReading &answered)
{
    const ClaudeSubscriptionReading reading = validatedClaudeReading(answered);
    if (reading.kind() != ClaudeSubscriptionReading::Kind::ready || !m_owner.m_historyStore) {
        publishClaudeReading(reading);
        return;
    }
    // The store merges and saves `quota-history.json` itself; the model takes over what it answers.
    const std::int64_t generation = m_claudeSubscriptionGeneration;
    AIUsageHistoryStore *store = m_owner.m_historyStore.get();
    const AIQuotaSnapshot snapshot = *reading.snapshot();
    const Date at = m_owner.now();
    QPointer<AIUsageConnectionsModel> model(this);
    m_owner.m_work.executor().submit([model, store, snapshot, at, generation, reading](const CancellationToken &) {
        auto merged = store->update({}, {snapshot}, at, false);
        store->executor().runUntilIdle();
        AIUsageHistoryUpdate update = merged.get();
        ModelWork::post(model, [generation, reading, update = std::move(update)](AIUsageConnectionsModel &self) {
            if (generation != self.m_claudeSubscriptionGeneration)
                return;
            if (self.m_owner.m_preparingForQuit || !self.m_owner.sources().configuration(AIProvider::claude).enabled) {
                // Switched off or quitting meanwhile: the store kept the reading, nothing is shown.
                self.m_isRefreshingClaudeSubscription = false;
                self.m_owner.announce();
                self.releaseClaudeFetchWaiters();
                return;
            }
            self.m_owner.m_quotas->mergeQuotaHistory(update.quotaHistory);
            if (update.quotaError)
                self.m_owner.m_errorMessage = update.quotaError;
            self.publishClaudeReading(reading);
        });
    });
}

void AIUsageConnectionsModel::publishClaudeReading(const ClaudeSubscriptionReading &reading)
{
    m_isRefreshingClaudeSubscription = false;
    if (m_owner.m_preparingForQuit) {
        m_owner.announce();
        releaseClaudeFetchWaiters();
        return;
    }
    m_claudeSubscriptionReading = reading;
    if (reading.kind() == ClaudeSubscriptionReading::Kind::ready) {
        m_claudeLoginRemedy.reset();
        m_owner.m_quotas->m_lastClaudeSubscriptionSnapshot = reading.snapshot();
    } else if (reading.kind() == ClaudeSubscriptionReading::Kind::loginRequired) {
        m_claudeLoginRemedy = reading.remedy();
    }
    applyClaudeSubscriptionReading();
    updateSubscriptionConnectionResults();
    m_owner.announce();
    releaseClaudeFetchWaiters();
}

void AIUsageConnectionsModel::applyClaudeSubscriptionReading()
{
    const AIUsageSourceConfiguration &claude = m_owner.m_sources->configuration(AIProvider::claude);
    if (!claude.enabled || !m_claudeSubscriptionReading)
        return;
    const auto summary =
        std::find_if(m_owner.m_quotas->m_providerSummaries.begin(), m_owner.m_quotas->m_providerSummaries.end(),
                     [](const auto &s) { return s.provider == AIProvider::claude; });
    if (summary == m_owner.m_quotas->m_providerSummaries.end())
        return;
    std::optional<AIQuotaSnapshot> fallback = claude.manualSnapshot;
    if (!fallback)
        fallback = m_owner.m_quotas->m_lastClaudeSubscriptionSnapshot;
    if (!fallback)
        fallback = summary->snapshot;
    if (!fallback)
        fallback = m_owner.m_quotas->latestHistoryReading(AIProvider::claude);
    const Date at = m_owner.now();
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

void AIUsageConnectionsModel::startClaudeSubscriptionTask(std::optional<ClaudeConnectionAction> action)
{
    if (m_owner.m_preparingForQuit)
        return;
    const bool login = action && *action != ClaudeConnectionAction::check;
    if (!login && m_isRefreshingClaudeSubscription)
        return; // the running reading answers for this one too
    const std::int64_t generation = ++m_claudeSubscriptionGeneration;
    m_isRefreshingClaudeSubscription = true;
    // Connections waiting for the fetch this one replaces end as cancelled.
    releaseClaudeFetchWaiters();
    QPointer<AIUsageConnectionsModel> model(this);
    auto answer = [model, generation](ClaudeSubscriptionReading reading) {
        // The reader answers on its own executor; the model is touched on the GUI thread only.
        ModelWork::post(model, [generation, reading = std::move(reading)](AIUsageConnectionsModel &self) {
            if (generation == self.m_claudeSubscriptionGeneration && !self.m_owner.m_preparingForQuit)
                self.storeClaudeReading(reading);
        });
    };
    if (!action)
        m_settings.claudeSubscription->reading(answer);
    else if (*action == ClaudeConnectionAction::check)
        m_settings.claudeSubscription->refresh(answer);
    else if (*action == ClaudeConnectionAction::signIn)
        m_settings.claudeSubscription->signIn(answer);
    else if (*action == ClaudeConnectionAction::signInSeparately)
        m_settings.claudeSubscription->signInSeparately(answer);
    else
        m_settings.claudeSubscription->useLocalLogin(answer);
}

void AIUsageConnectionsModel::cancelClaudeSubscriptionFetch()
{
    ++m_claudeSubscriptionGeneration;
    m_isRefreshingClaudeSubscription = false;
    m_owner.announce();
    releaseClaudeFetchWaiters();
}

void AIUsageConnectionsModel::stopForQuit()
{
    ++m_claudeSubscriptionGeneration;
    m_isRefreshingClaudeSubscription = false;
    releaseClaudeFetchWaiters();
    while (!m_subscriptionFollowups.empty())
        cancelSubscriptionFollowup(m_subscriptionFollowups.begin()->first);
}

// ----- connecting -----

void AIUsageConnectionsModel::connectClaudeSubscription(ClaudeConnectionAction action,
                                                        std::function<void(AISubscriptionConnectionResult)> done)
{
    const auto answer = [&done](const AISubscriptionConnectionResult &result) {
        if (done)
            done(result);
    };
    if (!m_owner.m_sources->configuration(AIProvider::claude).enabled) {
        m_owner.m_errorMessage = AIUsageModel::kEnableSourceFirst;
        m_owner.announce();
        answer(AISubscriptionConnectionResult::failed(AIUsageModel::kEnableSourceFirst));
        return;
    }
    if (m_owner.m_preparingForQuit || !m_connectingSubscriptions.insert(AIProvider::claude).second) {
        answer(AISubscriptionConnectionResult::waiting(AIUsageModel::kClaudeAlreadyConnecting));
        return;
    }
    const bool login = isLogin(action);
    m_owner.m_errorMessage.reset();
    // A check joins a running fetch; a login stops it (its waiters end as cancelled) and starts its own.
    startClaudeSubscriptionTask(action);
    if (login)
        m_isConnectingClaudeSubscriptionAccount = true;
    const std::int64_t generation = m_claudeSubscriptionGeneration;
    // The fetch answers through the event loop, so the waiter is in place before any answer is applied.
    m_claudeFetchWaiters.push_back(
        [this, generation, login, done = std::move(done)] { finishClaudeConnection(generation, login, done); });
    m_owner.announce();
}

void AIUsageConnectionsModel::finishClaudeConnection(std::int64_t generation, bool login,
                                                     const std::function<void(AISubscriptionConnectionResult)> &done)
{
    const auto end = [&](const AISubscriptionConnectionResult &result) {
        m_connectingSubscriptions.erase(AIProvider::claude);
        if (login)
            m_isConnectingClaudeSubscriptionAccount = false;
        m_owner.announce();
        if (done)
            done(result);
    };
    const auto recorded = [&](const AISubscriptionConnectionResult &result) {
        m_subscriptionConnectionResults.insert_or_assign(AIProvider::claude, result);
        m_claudeQuotaSyncMessage = result.message;
        if (result.kind == AISubscriptionConnectionResult::Kind::failed)
            m_owner.m_errorMessage = result.message;
        end(result);
    };
    if (m_owner.m_preparingForQuit || generation != m_claudeSubscriptionGeneration)
        return end(AISubscriptionConnectionResult::failed(AIUsageModel::kClaudeConnectionCancelled));
    if (!m_claudeSubscriptionReading)
        return recorded(AISubscriptionConnectionResult::failed(kNoReading));
    const ClaudeSubscriptionReading &reading = *m_claudeSubscriptionReading;
    switch (reading.kind()) {
    case ClaudeSubscriptionReading::Kind::loginRequired:
    case ClaudeSubscriptionReading::Kind::failed:
        return recorded(AISubscriptionConnectionResult::failed(reading.message()));
    case ClaudeSubscriptionReading::Kind::unavailable:
        // Without the client a live status-line reading still connects the source.
        if (const auto ready = subscriptionReadyResult(AIProvider::claude))
            return recorded(*ready);
        return recorded(AISubscriptionConnectionResult::failed(reading.message()));
    case ClaudeSubscriptionReading::Kind::ready:
        break;
    }
    // The source is on already; saving it again drops the hand-entered reading the live one replaces. Claude stays
    // in `connectingSubscriptions` meanwhile, so the refresh the save starts does not start a second fetch.
    const bool saved =
        m_owner.m_sources->updateConfiguration(AIProvider::claude, [](AIUsageSourceConfiguration &claude) {
            claude.enabled = true;
            claude.manualSnapshot.reset();
            claude.manualNote.reset();
        });
    if (!saved)
        return end(AISubscriptionConnectionResult::failed(m_owner.m_errorMessage.value_or(kSourceNotSaved)));
    applyClaudeSubscriptionReading();
    if (const auto ready = subscriptionReadyResult(AIProvider::claude))
        return recorded(*ready);
    recorded(AISubscriptionConnectionResult::failed(kReadingNotLive));
}

void AIUsageConnectionsModel::releaseClaudeFetchWaiters()
{
    std::vector<std::function<void()>> waiters = std::exchange(m_claudeFetchWaiters, {});
    for (const auto &waiter : waiters)
        waiter();
}

void AIUsageConnectionsModel::cancelClaudeSubscriptionLogin()
{
    if (!m_isConnectingClaudeSubscriptionAccount)
        return;
    m_isConnectingClaudeSubscriptionAccount = false;
    m_claudeQuotaSyncMessage = AIUsageModel::kClaudeLoginCancelled;
    // The connection waiting for the login ends as cancelled and records nothing, so this line stays.
    cancelClaudeSubscriptionFetch();
}

} // namespace QuorvelDarireri
