// The Claude membership fetch and connection: one fetch through the Claude client at a time (a check joins a running
// one, a login replaces it), whose answer the quotas part checks and publishes; and connecting the subscription,
// where one connection at a time waits for that fetch and its outcome is recorded only when the fetch was still the
// current one. A member login can be abandoned while it waits.
#include "QuorvelDarireri/AIUsage/AIUsageConnectionsModel.h"
#include "QuorvelDarireri/AIUsage/AIUsageModel.h"

#include "ZazovoruVoda/AIUsage/ClaudeSubscriptionProviding.h"

#include <QPointer>
#include <utility>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

constexpr const char *kNoReading = "Claude 额度连接已取消，请重试。";
constexpr const char *kReadingNotLive = "Claude 返回的额度读数已过期，请稍后重新检测。";
constexpr const char *kSourceNotSaved = "Claude 额度来源无法保存。";
bool isLogin(ClaudeConnectionAction action)
{
    return action == ClaudeConnectionAction::signIn || action == ClaudeConnectionAction::signInSeparately;
}

} // namespace

void AIUsageConnectionsModel::startClaudeSubscriptionTask(std::optional<ClaudeConnectionAction> action)
{
    if (m_session.preparingForQuit)
        return;
    const bool login = action && *action != ClaudeConnectionAction::check;
    if (!login && m_session.isRefreshingClaudeSubscription)
        return; // the running reading answers for this one too
    // A login replaces the running fetch, whose run of the client stops with it.
    cancelClaudeFetchRequest();
    const std::int64_t generation = ++m_session.claudeSubscriptionGeneration;
    m_session.isRefreshingClaudeSubscription = true;
    // Connections waiting for the fetch this one replaces end as cancelled.
    releaseClaudeFetchWaiters();
    QPointer<AIUsageConnectionsModel> model(this);
    auto answer = [model, generation](ClaudeSubscriptionReading reading) {
        // The reader answers on its own executor; the model is touched on the GUI thread only.
        ModelWork::post(model, [generation, reading = std::move(reading)](AIUsageConnectionsModel &self) {
            if (generation != self.m_session.claudeSubscriptionGeneration)
                return;
            self.m_claudeFetchRequest.reset();
            if (!self.m_session.preparingForQuit)
                self.m_owner.quotas().storeClaudeReading(reading);
        });
    };
    ClaudeSubscriptionProviding &reader = *m_session.claudeSubscription;
    if (!action)
        m_claudeFetchRequest = reader.reading(answer);
    else if (*action == ClaudeConnectionAction::check)
        m_claudeFetchRequest = reader.refresh(answer);
    else if (*action == ClaudeConnectionAction::signIn)
        m_claudeFetchRequest = reader.signIn(answer);
    else if (*action == ClaudeConnectionAction::signInSeparately)
        m_claudeFetchRequest = reader.signInSeparately(answer);
    else
        m_claudeFetchRequest = reader.useLocalLogin(answer);
}

void AIUsageConnectionsModel::cancelClaudeFetchRequest()
{
    if (const auto request = std::exchange(m_claudeFetchRequest, std::nullopt))
        m_session.claudeSubscription->cancel(*request);
}

void AIUsageConnectionsModel::cancelClaudeSubscriptionFetch()
{
    cancelClaudeFetchRequest();
    ++m_session.claudeSubscriptionGeneration;
    m_session.isRefreshingClaudeSubscription = false;
    m_session.announce();
    releaseClaudeFetchWaiters();
}

void AIUsageConnectionsModel::stopForQuit()
{
    cancelClaudeFetchRequest();
    ++m_session.claudeSubscriptionGeneration;
    m_session.isRefreshingClaudeSubscription = false;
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
    if (!m_owner.sources().configuration(AIProvider::claude).enabled) {
        m_session.errorMessage = AIUsageModel::kEnableSourceFirst;
        m_session.announce();
        answer(AISubscriptionConnectionResult::failed(AIUsageModel::kEnableSourceFirst));
        return;
    }
    if (m_session.preparingForQuit || !m_connectingSubscriptions.insert(AIProvider::claude).second) {
        answer(AISubscriptionConnectionResult::waiting(AIUsageModel::kClaudeAlreadyConnecting));
        return;
    }
    const bool login = isLogin(action);
    m_session.errorMessage.reset();
    // A check joins a running fetch; a login stops it (its waiters end as cancelled) and starts its own.
    startClaudeSubscriptionTask(action);
    if (login)
        m_isConnectingClaudeSubscriptionAccount = true;
    const std::int64_t generation = m_session.claudeSubscriptionGeneration;
    // The fetch answers through the event loop, so the waiter is in place before any answer is applied.
    m_claudeFetchWaiters.push_back(
        [this, generation, login, done = std::move(done)] { finishClaudeConnection(generation, login, done); });
    m_session.announce();
}

void AIUsageConnectionsModel::finishClaudeConnection(std::int64_t generation, bool login,
                                                     const std::function<void(AISubscriptionConnectionResult)> &done)
{
    const auto end = [&](const AISubscriptionConnectionResult &result) {
        m_connectingSubscriptions.erase(AIProvider::claude);
        if (login)
            m_isConnectingClaudeSubscriptionAccount = false;
        m_session.announce();
        if (done)
            done(result);
    };
    const auto recorded = [&](const AISubscriptionConnectionResult &result) {
        m_subscriptionConnectionResults.insert_or_assign(AIProvider::claude, result);
        m_session.claudeQuotaSyncMessage = result.message;
        if (result.kind == AISubscriptionConnectionResult::Kind::failed)
            m_session.errorMessage = result.message;
        end(result);
    };
    if (m_session.preparingForQuit || generation != m_session.claudeSubscriptionGeneration)
        return end(AISubscriptionConnectionResult::failed(AIUsageModel::kClaudeConnectionCancelled));
    const std::optional<ClaudeSubscriptionReading> &claudeReading = m_owner.quotas().claudeSubscriptionReading();
    if (!claudeReading)
        return recorded(AISubscriptionConnectionResult::failed(kNoReading));
    const ClaudeSubscriptionReading &reading = *claudeReading;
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
        m_owner.sources().updateConfiguration(AIProvider::claude, [](AIUsageSourceConfiguration &claude) {
            claude.enabled = true;
            claude.manualSnapshot.reset();
            claude.manualNote.reset();
        });
    if (!saved)
        return end(AISubscriptionConnectionResult::failed(m_session.errorMessage.value_or(kSourceNotSaved)));
    m_owner.quotas().applyClaudeSubscriptionReading();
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
    m_session.claudeQuotaSyncMessage = AIUsageModel::kClaudeLoginCancelled;
    // The connection waiting for the login ends as cancelled and records nothing, so this line stays.
    cancelClaudeSubscriptionFetch();
}

} // namespace QuorvelDarireri
