// Connecting the Claude subscription: one connection at a time waits for the model's Claude fetch (joining a
// running check, or replacing it with a login), and its outcome is recorded only when that fetch was still the
// current one. A member login can be abandoned from the dialog while it waits.
#include "QuorvelDarireri/AIUsage/AIUsageModel.h"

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

void AIUsageModel::connectClaudeSubscription(ClaudeConnectionAction action,
                                             std::function<void(AISubscriptionConnectionResult)> done)
{
    const auto answer = [&done](const AISubscriptionConnectionResult &result) {
        if (done)
            done(result);
    };
    if (!m_sources->configuration(AIProvider::claude).enabled) {
        m_errorMessage = kEnableSourceFirst;
        announce();
        answer(AISubscriptionConnectionResult::failed(kEnableSourceFirst));
        return;
    }
    if (m_preparingForQuit || !m_connectingSubscriptions.insert(AIProvider::claude).second) {
        answer(AISubscriptionConnectionResult::waiting(kClaudeAlreadyConnecting));
        return;
    }
    const bool login = isLogin(action);
    m_errorMessage.reset();
    // A check joins a running fetch; a login stops it (its waiters end as cancelled) and starts its own.
    startClaudeSubscriptionTask(action);
    if (login)
        m_isConnectingClaudeSubscriptionAccount = true;
    const std::int64_t generation = m_claudeSubscriptionGeneration;
    // The fetch answers through the event loop, so the waiter is in place before any answer is applied.
    m_claudeFetchWaiters.push_back(
        [this, generation, login, done = std::move(done)] { finishClaudeConnection(generation, login, done); });
    announce();
}

void AIUsageModel::finishClaudeConnection(std::int64_t generation, bool login,
                                          const std::function<void(AISubscriptionConnectionResult)> &done)
{
    const auto end = [&](const AISubscriptionConnectionResult &result) {
        m_connectingSubscriptions.erase(AIProvider::claude);
        if (login)
            m_isConnectingClaudeSubscriptionAccount = false;
        announce();
        if (done)
            done(result);
    };
    const auto recorded = [&](const AISubscriptionConnectionResult &result) {
        m_subscriptionConnectionResults.insert_or_assign(AIProvider::claude, result);
        m_claudeQuotaSyncMessage = result.message;
        if (result.kind == AISubscriptionConnectionResult::Kind::failed)
            m_errorMessage = result.message;
        end(result);
    };
    if (m_preparingForQuit || generation != m_claudeSubscriptionGeneration)
        return end(AISubscriptionConnectionResult::failed(kClaudeConnectionCancelled));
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
    const bool saved = m_sources->updateConfiguration(AIProvider::claude, [](AIUsageSourceConfiguration &claude) {
        claude.enabled = true;
        claude.manualSnapshot.reset();
        claude.manualNote.reset();
    });
    if (!saved)
        return end(AISubscriptionConnectionResult::failed(m_errorMessage.value_or(kSourceNotSaved)));
    applyClaudeSubscriptionReading();
    if (const auto ready = subscriptionReadyResult(AIProvider::claude))
        return recorded(*ready);
    recorded(AISubscriptionConnectionResult::failed(kReadingNotLive));
}

void AIUsageModel::releaseClaudeFetchWaiters()
{
    std::vector<std::function<void()>> waiters = std::exchange(m_claudeFetchWaiters, {});
    for (const auto &waiter : waiters)
        waiter();
}

void AIUsageModel::cancelClaudeSubscriptionLogin()
{
    if (!m_isConnectingClaudeSubscriptionAccount)
        return;
    m_isConnectingClaudeSubscriptionAccount = false;
    m_claudeQuotaSyncMessage = kClaudeLoginCancelled;
    // The connection waiting for the login ends as cancelled and records nothing, so this line stays.
    cancelClaudeSubscriptionFetch();
}

} // namespace QuorvelDarireri
