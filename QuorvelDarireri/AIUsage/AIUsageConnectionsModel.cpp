// The source switches and local connections: turning a source on or off with what that ends, the sessions folder,
// connecting a local subscription with its short wait for a first live reading, the follow-up that keeps watching
// afterwards, and the outcome each connection leaves.
#include "QuorvelDarireri/AIUsage/AIUsageConnectionsModel.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"

#include "ZazovoruVoda/AIUsage/AIProviderDisplayName.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>
#include <algorithm>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

constexpr const char *kAlreadyConnecting = "正在检查本机来源，请稍候。";
constexpr const char *kConnectionCancelled = "来源连接已取消。";
constexpr const char *kLocalSaveFailed = "本机来源无法保存，请检查设置文件后重试。";
constexpr const char *kWaitingForCodex = "本机来源已启用，等待 Codex 提供真实额度。下一次正常使用后会自动更新。";
constexpr std::chrono::milliseconds kConnectionPass{100};
constexpr std::chrono::milliseconds kFollowupTick{1000};
// 120 ticks of one second watch for about two minutes. With a refresh at counters 0, 5, 10 up to
// 115, that makes 24 refreshes.
constexpr int kFollowupTicks = 120;
constexpr int kFollowupRefreshEvery = 5;

/// Whether this user may list and enter `folder`, as the system decides it (not by the permission bits alone).
bool isReadableFolder(const std::string &folder)
{
    const QFileInfo info(QString::fromStdString(folder));
    return info.isReadable() && info.isExecutable();
}

std::string name(AIProvider provider)
{
    return std::string(displayName(provider));
}

/// The wait's pace without a timer from the caller: a precise timer of the GUI thread's event loop.
class EventLoopTimer final : public RetryTimer
{
public:
    explicit EventLoopTimer(std::chrono::milliseconds interval)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(interval);
        // Capturing `this` without a context object works because the timer is a member: the
        // connection ends with it.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_tick)
                m_tick();
        });
    }
    void start(std::function<void()> tick) override
    {
        m_tick = std::move(tick);
        m_timer.start();
    }
    void stop() override
    {
        m_timer.stop();
        m_tick = nullptr;
    }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::function<void()> m_tick;
};

/// A timer stopped from inside its own tick is let go on a later turn of the event loop, not under its caller.
void releaseLater(QObject *context, std::unique_ptr<RetryTimer> timer)
{
    if (!timer)
        return;
    timer->stop();
    // Shared, so that the queued closure can be copied. The timer is destroyed with the last copy,
    // once the call has run or has been discarded with its context.
    std::shared_ptr<RetryTimer> held(std::move(timer));
    QMetaObject::invokeMethod(
        context, [held] {}, Qt::QueuedConnection);
}

} // namespace

AIUsageConnectionsModel::AIUsageConnectionsModel(AIUsageModel &owner, AIUsageSession &session, Settings settings)
    : m_owner(owner), m_session(session), m_settings(std::move(settings))
{
}

AIUsageConnectionsModel::~AIUsageConnectionsModel() = default;

std::unique_ptr<RetryTimer> AIUsageConnectionsModel::makeTimer(std::chrono::milliseconds interval)
{
    // Timers supplied through the settings take the place of the event loop's, so the caller can
    // set the pace of both the wait and the follow-up.
    if (m_settings.retryTimers != nullptr)
        return m_settings.retryTimers->makeTimer(interval);
    return std::make_unique<EventLoopTimer>(interval);
}

std::optional<std::int64_t> AIUsageConnectionsModel::subscriptionEpoch(AIProvider provider) const
{
    // Empty until the provider is first switched off. connectionPass compares the optionals
    // themselves, so empty equals empty and a connection begun before any switch-off carries on.
    const auto found = m_subscriptionEpochs.find(provider);
    return found == m_subscriptionEpochs.end() ? std::nullopt : std::optional<std::int64_t>(found->second);
}

bool AIUsageConnectionsModel::requireEnabled(AIProvider provider)
{
    if (m_owner.sources().configuration(provider).enabled)
        return true;
    // The refusal is published here, so callers, the preview model among them, just return.
    m_session.errorMessage = AIUsageModel::kEnableSourceFirst;
    m_session.announce();
    return false;
}

// ----- switches -----

bool AIUsageConnectionsModel::setEnabled(bool enabled, AIProvider provider)
{
    // When the change is refused, nothing below runs: a running connection, preview or follow-up
    // goes on as before.
    if (!m_owner.sources().updateConfiguration(
            provider, [enabled](AIUsageSourceConfiguration &stored) { stored.enabled = enabled; }))
        return false;
    if (enabled)
        return true;
    // A new epoch ends a connection still waiting for this provider at its next pass.
    m_subscriptionEpochs[provider] = ++m_lastSubscriptionEpoch;
    // An import's preview survives the switch-off, as it may be confirmed with the source off. A
    // preview still loading has no `connectionPreview` yet, so it counts as a folder or file and
    // is cancelled.
    if (m_owner.previews().pendingConnection() && m_owner.previews().pendingConnection()->provider == provider &&
        !(m_owner.previews().connectionPreview() && m_owner.previews().connectionPreview()->singleImport))
        m_owner.previews().cancelConnectionPreview();
    cancelSubscriptionFollowup(provider);
    // updateSubscriptionConnectionResults only rewrites existing entries, so an old outcome does
    // not come back when the source is switched on again.
    m_subscriptionConnectionResults.erase(provider);
    if (provider == AIProvider::claude) {
        cancelClaudeSubscriptionFetch();
        m_session.claudeSubscriptionReading.reset();
        m_session.claudeLoginRemedy.reset();
    }
    m_session.announce();
    return true;
}

bool AIUsageConnectionsModel::enableClaudeSubscriptionSource()
{
    // Unlike setEnabled, this also drops the manual reading and its note along with switching the
    // source on.
    return m_owner.sources().updateConfiguration(AIProvider::claude, [](AIUsageSourceConfiguration &claude) {
        claude.enabled = true;
        claude.manualSnapshot.reset();
        claude.manualNote.reset();
    });
}

bool AIUsageConnectionsModel::chooseSessionsFolder(const QUrl &folder, AIProvider provider)
{
    if (!requireEnabled(provider))
        return false;
    // Dot and dot-dot parts go before the folder is looked at, as the path will be stored.
    const QString local = folder.isLocalFile() ? QDir::cleanPath(folder.toLocalFile()) : QString();
    // The cleaning is textual: "/a/b/../c" becomes "/a/c". A URL that is not a local file has
    // become an empty string and meets the refusal below.
    const std::string standardized = local.toStdString();
    std::error_code error;
    // The error_code overload reports a failed lookup as "not a directory" instead of throwing.
    if (local.isEmpty() || !std::filesystem::is_directory(standardized, error) || !isReadableFolder(standardized)) {
        m_session.errorMessage = "请选择可读取的 " + name(provider) + " 会话文件夹。";
        m_session.announce();
        return false;
    }
    if (!m_owner.sources().updateConfiguration(
            provider, [&](AIUsageSourceConfiguration &stored) { stored.sessionsPath = standardized; }))
        return false;
    m_session.errorMessage.reset();
    m_session.announce();
    return true;
}

// ----- connecting a local subscription -----

std::optional<AISubscriptionConnectionResult>
AIUsageConnectionsModel::subscriptionReadyResult(AIProvider provider) const
{
    if (const auto message = subscriptionReadyMessage(provider))
        return AISubscriptionConnectionResult::ready(*message);
    return std::nullopt;
}

// Claude goes to its own connection. For another provider the folder is checked, the settings are
// stored and a waiting result is entered; then connectionPass runs at once and every 100 ms until
// a live reading, an error, a cancellation or the deadline ends the wait. `done` may be called
// before this returns, by a refusal or by that first pass.
void AIUsageConnectionsModel::connectLocalSubscription(AIProvider provider,
                                                       std::function<void(AISubscriptionConnectionResult)> done)
{
    // Refers to `done` itself, so it must not be used once `done` has been moved into a
    // connection.
    const auto answer = [&done](const AISubscriptionConnectionResult &result) {
        if (done)
            done(result);
    };
    if (!m_owner.sources().configuration(provider).enabled) {
        m_session.errorMessage = AIUsageModel::kEnableSourceFirst;
        m_session.announce();
        answer(AISubscriptionConnectionResult::failed(AIUsageModel::kEnableSourceFirst));
        return;
    }
    // Noted at the start, so a switch-off at any later moment gives the provider a different epoch
    // and ends the wait.
    const std::optional<std::int64_t> epoch = subscriptionEpoch(provider);
    if (provider == AIProvider::claude) {
        connectClaudeSubscription(ClaudeConnectionAction::check, std::move(done));
        return;
    }
    // The insertion fails when a connection for this provider is under way; the second caller is
    // told to wait and the first connection is left alone.
    if (!m_connectingSubscriptions.insert(provider).second) {
        answer(AISubscriptionConnectionResult::waiting(kAlreadyConnecting));
        return;
    }
    // The mark for a fresh reading: connectionPass disregards refreshes that finished earlier than
    // this.
    const Date start = m_session.now();
    m_session.errorMessage.reset();
    // The new connection asks for refreshes itself, so an earlier follow-up must not go on beside
    // it.
    cancelSubscriptionFollowup(provider);

    const std::string folder = m_owner.sources().configuration(provider).sessionsPath;
    std::error_code error;
    std::optional<AISubscriptionConnectionResult> refusal;
    // A missing folder and an unreadable one get different advice. Both are tested before the
    // settings are touched, so a refusal here stores nothing.
    if (folder.empty() || !std::filesystem::is_directory(folder, error))
        refusal = AISubscriptionConnectionResult::authorizationRequired(
            "未找到 " + name(provider) +
            " 本机会话目录。可选择实际会话文件夹恢复；若尚未使用官方客户端，请先安装并完成登录。");
    else if (!isReadableFolder(folder))
        refusal = AISubscriptionConnectionResult::authorizationRequired(
            "无法读取 " + name(provider) + " 本机来源。请在系统文件选择窗口中授权实际会话目录后重试。");
    // The quota file and manual reading are dropped because for Codex subscriptionReadyMessage
    // accepts only a local session reading. `errorMessage` was cleared above, so a text found
    // after a refused change is newer than that; without one the general message is used.
    if (!refusal && !m_owner.sources().updateConfiguration(provider, [](AIUsageSourceConfiguration &stored) {
            stored.enabled = true;
            stored.quotaPath.reset();
            stored.manualSnapshot.reset();
            stored.manualNote.reset();
        }))
        refusal = AISubscriptionConnectionResult::failed(m_session.errorMessage.value_or(kLocalSaveFailed));
    if (refusal) {
        // Without this each later attempt would be answered as already connecting.
        m_connectingSubscriptions.erase(provider);
        answer(recordConnectionResult(*refusal, provider));
        return;
    }

    // The entry has to exist during the wait, since updateSubscriptionConnectionResults changes
    // only providers that have one.
    m_subscriptionConnectionResults.insert_or_assign(provider,
                                                     AISubscriptionConnectionResult::waiting(kWaitingForCodex));
    m_session.announce();
    auto connection = std::make_unique<LocalConnection>();
    connection->epoch = epoch;
    connection->start = start;
    connection->deadline = m_session.now().addingSeconds(m_settings.connectionWaitSeconds);
    // Passes come every 100 ms but refreshes at most once a second, the first of them one second
    // from now.
    connection->nextRefresh = m_session.now().addingSeconds(1);
    connection->done = std::move(done);
    connection->timer = makeTimer(kConnectionPass);
    // Taken before the move into the map; the timer itself stays where it is, as only the pointers
    // to it move.
    RetryTimer &timer = *connection->timer;
    m_localConnections[provider] = std::move(connection);
    // A tick that comes after the model is gone finds a null pointer and does nothing.
    QPointer<AIUsageConnectionsModel> model(this);
    timer.start([model, provider] {
        if (model)
            model->connectionPass(provider);
    });
    // The first pass runs at once: a wait of 0 makes exactly this one.
    connectionPass(provider);
}

void AIUsageConnectionsModel::cancelLocalSubscriptionConnection(AIProvider provider)
{
    // Claude's connection waits for the Claude fetch, which its caller's cancellation stops; the connection then
    // ends as cancelled and records nothing.
    if (provider == AIProvider::claude && m_connectingSubscriptions.contains(AIProvider::claude)) {
        cancelClaudeSubscriptionFetch();
        return;
    }
    // Only marks the connection. Its next pass ends it and calls `done`, so `done` does not run
    // inside this call.
    if (const auto found = m_localConnections.find(provider); found != m_localConnections.end())
        found->second->cancelled = true;
}

void AIUsageConnectionsModel::connectionPass(AIProvider provider)
{
    // A tick may still arrive after the connection has ended.
    const auto found = m_localConnections.find(provider);
    if (found == m_localConnections.end())
        return;
    LocalConnection &connection = *found->second;
    const AISubscriptionConnectionResult cancelled = AISubscriptionConnectionResult::failed(kConnectionCancelled);
    // Tested before any reading, so a switch-off wins even when one is ready. Nothing is recorded,
    // because setEnabled has erased the result and recording would bring an entry back.
    if (subscriptionEpoch(provider) != connection.epoch) {
        endLocalConnection(provider, std::nullopt, cancelled);
        return;
    }
    // A model never refreshed counts as refreshed in the distant past.
    const bool freshRefresh =
        !m_session.isRefreshing && m_session.lastRefreshed && *m_session.lastRefreshed >= connection.start;
    // Only a refresh finished since the start is believed. With a start at 10:00:05, a ready state
    // or an error from 10:00:03 is ignored, so an old error does not end a new connection.
    if (freshRefresh) {
        if (const auto ready = subscriptionReadyResult(provider)) {
            // This destroys what `connection` refers to, hence the immediate return here and at
            // the other ends.
            endLocalConnection(provider, ready, *ready);
            return;
        }
        const auto summary = std::find_if(m_session.providerSummaries.begin(), m_session.providerSummaries.end(),
                                          [provider](const auto &s) { return s.provider == provider; });
        if (summary != m_session.providerSummaries.end() && summary->state == AIUsageState::error) {
            const auto failed = AISubscriptionConnectionResult::failed(summary->detail);
            endLocalConnection(provider, failed, failed);
            return;
        }
    }
    const Date at = m_session.now();
    // Comes after the check for a fresh reading, so a connection that became ready before its
    // cancellation was noticed still ends as ready.
    if (at >= connection.deadline || connection.cancelled || m_session.preparingForQuit) {
        // The end step.
        if (connection.cancelled || m_session.preparingForQuit) {
            // Records nothing: the waiting entry made at the start stays, and only the caller
            // hears of the cancellation.
            endLocalConnection(provider, std::nullopt, cancelled);
            return;
        }
        if (freshRefresh)
            if (const auto ready = subscriptionReadyResult(provider)) {
                endLocalConnection(provider, ready, *ready);
                return;
            }
        const auto waiting = AISubscriptionConnectionResult::waiting(kWaitingForCodex);
        // Running out of time is no failure. The caller is told to wait, and the follow-up goes on
        // looking for a reading.
        endLocalConnection(provider, waiting, waiting);
        startSubscriptionFollowup(provider);
        return;
    }
    // No refresh is requested while one runs. The next is counted from this pass, so a delayed
    // pass does not lead to several in quick succession.
    if (!m_session.isRefreshing && at >= connection.nextRefresh) {
        connection.nextRefresh = at.addingSeconds(1);
        m_owner.refresh();
    }
}

// The provider must have an entry in `m_localConnections`; connectionPass has looked it up.
// `recorded` is what the model keeps and shows, `returned` what the caller hears; a cancellation
// has only the second.
void AIUsageConnectionsModel::endLocalConnection(AIProvider provider,
                                                 const std::optional<AISubscriptionConnectionResult> &recorded,
                                                 const AISubscriptionConnectionResult &returned)
{
    const auto found = m_localConnections.find(provider);
    // Taken out of the map and of the connecting set before anyone is told, so that `done` may
    // start a new connection at once without being refused as already connecting.
    std::unique_ptr<LocalConnection> connection = std::move(found->second);
    m_localConnections.erase(found);
    m_connectingSubscriptions.erase(provider);
    // This often runs inside that timer's own tick, where destroying it would pull it from under
    // its caller.
    releaseLater(this, std::move(connection->timer));
    if (recorded)
        recordConnectionResult(*recorded, provider);
    else
        m_session.announce();
    // Last, when all state of this connection is gone, because the callback may call back into the
    // model.
    if (connection->done)
        connection->done(returned);
}

// ----- the follow-up -----

bool AIUsageConnectionsModel::hasSubscriptionFollowup(AIProvider provider) const
{
    const auto found = m_subscriptionFollowups.find(provider);
    // A follow-up that has finished keeps its entry with a stopped timer, so finding the entry is
    // not enough.
    return found != m_subscriptionFollowups.end() && found->second->timer && found->second->timer->isActive();
}

void AIUsageConnectionsModel::startSubscriptionFollowup(AIProvider provider)
{
    if (!m_settings.followsConnections || m_session.preparingForQuit)
        return;
    // Keeps at most one follow-up per provider; the count starts again from 0.
    cancelSubscriptionFollowup(provider);
    auto followup = std::make_unique<SubscriptionFollowup>();
    followup->timer = makeTimer(kFollowupTick);
    RetryTimer &timer = *followup->timer;
    m_subscriptionFollowups[provider] = std::move(followup);
    QPointer<AIUsageConnectionsModel> model(this);
    timer.start([model, provider] {
        if (model)
            model->followupTick(provider);
    });
}

void AIUsageConnectionsModel::cancelSubscriptionFollowup(AIProvider provider)
{
    const auto found = m_subscriptionFollowups.find(provider);
    if (found == m_subscriptionFollowups.end())
        return;
    // The timer stops now but is destroyed on a later turn, which allows a cancellation from
    // within its own tick.
    releaseLater(this, std::move(found->second->timer));
    m_subscriptionFollowups.erase(found);
}

void AIUsageConnectionsModel::followupTick(AIProvider provider)
{
    const auto found = m_subscriptionFollowups.find(provider);
    if (found == m_subscriptionFollowups.end())
        return;
    SubscriptionFollowup &followup = *found->second;
    const auto end = [&] {
        // The entry stays until a new connection, a switch-off or a quit replaces or cancels it; its timer stops.
        followup.timer->stop();
    };
    // Checked before a refresh is asked for, so a tick that finds the source off, a quit under way
    // or a live reading costs none.
    if (!m_owner.sources().configuration(provider).enabled || m_session.preparingForQuit ||
        subscriptionReadyResult(provider)) {
        end();
        return;
    }
    // True for counter 0 as well, so the first tick refreshes at once, then every fifth one does.
    if (followup.counter % kFollowupRefreshEvery == 0)
        m_owner.refresh();
    if (followup.counter == kFollowupTicks - 1) {
        end();
        return;
    }
    ++followup.counter;
}

// ----- connection results -----

AISubscriptionConnectionResult
AIUsageConnectionsModel::recordConnectionResult(const AISubscriptionConnectionResult &result, AIProvider provider)
{
    m_subscriptionConnectionResults.insert_or_assign(provider, result);
    // Keeps the two messages apart: a refusal or failure fills `errorMessage` and, for Claude,
    // clears the sync message; ready or waiting does the reverse. The user therefore does not see
    // an old success beside a new error.
    switch (result.kind) {
    case AISubscriptionConnectionResult::Kind::authorizationRequired:
    case AISubscriptionConnectionResult::Kind::failed:
        m_session.errorMessage = result.message;
        if (provider == AIProvider::claude)
            m_session.claudeQuotaSyncMessage.reset();
        break;
    case AISubscriptionConnectionResult::Kind::ready:
    case AISubscriptionConnectionResult::Kind::waiting:
        m_session.errorMessage.reset();
        if (provider == AIProvider::claude)
            m_session.claudeQuotaSyncMessage = result.message;
        break;
    }
    m_session.announce();
    return result;
}

std::optional<std::string> AIUsageConnectionsModel::subscriptionReadyMessage(AIProvider provider) const
{
    if (!m_owner.sources().configuration(provider).enabled)
        return std::nullopt;
    // The provider's first summary decides. If it is not ready, has no snapshot or a stale one,
    // the answer is empty and no later summary is tried.
    for (const auto &summary : m_session.providerSummaries) {
        if (summary.provider != provider)
            continue;
        if (summary.state != AIUsageState::ready || !summary.snapshot || summary.snapshot->isStale(m_session.now()))
            return std::nullopt;
        const AIQuotaSource source = summary.snapshot->source;
        // A current snapshot is not enough; it must come from the provider's own live source. A
        // Codex reading from anything but the local session does not count as connected.
        const bool own = provider == AIProvider::codex
                             ? source == AIQuotaSource::localSession
                             : source == AIQuotaSource::claudeStatusLine || source == AIQuotaSource::claudeCLI;
        if (!own)
            return std::nullopt;
        return name(provider) + " 订阅额度已连接。";
    }
    return std::nullopt;
}

// Brings the recorded outcomes in line with the latest summaries. It adds no entry, so a provider
// that was never connected gets no result, and a disabled one is passed over.
void AIUsageConnectionsModel::updateSubscriptionConnectionResults()
{
    for (auto &[provider, result] : m_subscriptionConnectionResults) {
        if (!m_owner.sources().configuration(provider).enabled)
            continue;
        const std::optional<ClaudeSubscriptionReading> &claudeReading = m_owner.quotas().claudeSubscriptionReading();
        // Goes before the summary, so a failed or missing login shows even while an earlier
        // snapshot is still valid.
        if (provider == AIProvider::claude && claudeReading &&
            (claudeReading->kind() == ClaudeSubscriptionReading::Kind::loginRequired ||
             claudeReading->kind() == ClaudeSubscriptionReading::Kind::failed)) {
            result = AISubscriptionConnectionResult::failed(claudeReading->message());
            continue;
        }
        if (const auto message = subscriptionReadyMessage(provider)) {
            result = AISubscriptionConnectionResult::ready(*message);
            // The live reading is there: nothing is left to watch for.
            cancelSubscriptionFollowup(provider);
            if (provider == AIProvider::claude)
                m_session.claudeQuotaSyncMessage = *message;
            continue;
        }
        const auto summary = std::find_if(m_session.providerSummaries.begin(), m_session.providerSummaries.end(),
                                          [p = provider](const auto &s) { return s.provider == p; });
        // Only a result that said ready falls back to waiting, for instance when its snapshot has
        // gone stale. Without an error in the summary, one that is waiting, failed or in need of
        // authorization keeps its message.
        if (summary != m_session.providerSummaries.end() && summary->state == AIUsageState::error)
            result = AISubscriptionConnectionResult::failed(summary->detail);
        else if (result.kind == AISubscriptionConnectionResult::Kind::ready)
            result = AISubscriptionConnectionResult::waiting(
                provider == AIProvider::claude
                    ? "尚未取得当前有效的 Claude 额度；保留最后读数并等待官方来源更新。"
                    : "本机来源已启用，等待 Codex 提供真实额度。下一次正常使用后会自动更新。");
    }
}

} // namespace QuorvelDarireri
