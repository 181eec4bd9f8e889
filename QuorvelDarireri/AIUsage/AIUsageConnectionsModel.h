#pragma once

#include "QuorvelDarireri/AIUsage/AIUsageSession.h"
#include "QuorvelDarireri/Platform/RetryTimer.h"

#include "ZazovoruVoda/AIUsage/AISubscriptionConnectionResult.h"
#include "ZazovoruVoda/AIUsage/ClaudeConnectionAction.h"
#include "ZazovoruVoda/AIUsage/ClaudeSubscriptionReading.h"
#include "ZazovoruVoda/Foundation/AIProvider.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QUrl;

namespace ZazovoruVoda {
class ClaudeSubscriptionProviding;
} // namespace ZazovoruVoda

namespace QuorvelDarireri {

class AIUsageModel;

/// The sources' switches and live connections: turning a source on or off with what that ends, the sessions folder,
/// a local subscription's short wait for its first live reading and the follow-up that keeps watching, and the
/// Claude membership fetch with its connections and logins (its readings are the quotas part's). Part of an
/// `AIUsageModel`, on the GUI thread; the Claude reader is the caller's, and a refusal sets the model's `errorMessage`.
class AIUsageConnectionsModel final : public QObject
{
    Q_OBJECT

public:
    /// What set-up resolved: how long a local connection waits (0–10 s), whether a connection
    /// that ends waiting keeps watching, whether each refresh reads the Claude membership, and how ticks are made
    /// (none: plain timers of the event loop).
    struct Settings
    {
        double connectionWaitSeconds = 4;
        bool followsConnections = false;
        bool fetchesClaudeSubscription = false;
        RetryTimerMaking *retryTimers = nullptr;
    };

    AIUsageConnectionsModel(AIUsageModel &owner, AIUsageSession &session, Settings settings);
    ~AIUsageConnectionsModel() override;

    double subscriptionConnectionWait() const { return m_settings.connectionWaitSeconds; }
    bool followsSubscriptionConnections() const { return m_settings.followsConnections; }
    bool automaticallyFetchesClaudeSubscription() const { return m_settings.fetchesClaudeSubscription; }

    // ----- published state -----
    const std::map<ZazovoruVoda::AIProvider, ZazovoruVoda::AISubscriptionConnectionResult> &
    subscriptionConnectionResults() const
    {
        return m_subscriptionConnectionResults;
    }
    /// Providers whose local connection is running.
    const std::set<ZazovoruVoda::AIProvider> &connectingSubscriptions() const { return m_connectingSubscriptions; }
    const std::optional<std::string> &claudeQuotaSyncMessage() const { return m_session.claudeQuotaSyncMessage; }
    bool isRefreshingClaudeSubscription() const { return m_session.isRefreshingClaudeSubscription; }
    /// A member login (`signIn` or `signInSeparately`) started by `connectClaudeSubscription` runs; the dialog
    /// offers "取消连接" meanwhile.
    bool isConnectingClaudeSubscriptionAccount() const { return m_isConnectingClaudeSubscriptionAccount; }

    // ----- switches -----
    /// Turns a source on or off, writing `sources.json` and refreshing even when nothing changed. Switching off
    /// also ends the provider's live connection state: a waiting connection, the preview of a source (not of an
    /// import), the follow-up, the connection result and, for Claude, the subscription reading and its remedy.
    bool setEnabled(bool enabled, ZazovoruVoda::AIProvider provider);
    bool setSourceEnabled(ZazovoruVoda::AIProvider provider, bool enabled) { return setEnabled(enabled, provider); }
    /// Turns the Claude source on and removes its manual reading and note.
    bool enableClaudeSubscriptionSource();
    /// Sets the folder whose session logs are read: a `file:` URL of an existing, readable folder of an enabled
    /// source. False with `errorMessage` set, and nothing written, otherwise.
    bool chooseSessionsFolder(const QUrl &folder, ZazovoruVoda::AIProvider provider);
    /// Sets `errorMessage` and answers false for a switched-off source.
    bool requireEnabled(ZazovoruVoda::AIProvider provider);

    // ----- connection results -----
    ZazovoruVoda::AISubscriptionConnectionResult
    recordConnectionResult(const ZazovoruVoda::AISubscriptionConnectionResult &result,
                           ZazovoruVoda::AIProvider provider);
    /// "Codex 订阅额度已连接。" or "Claude 订阅额度已连接。" when the provider's fresh reading came from its own
    /// source.
    std::optional<std::string> subscriptionReadyMessage(ZazovoruVoda::AIProvider provider) const;
    /// `ready` when the provider's summary holds a fresh reading of its own live source, else none.
    std::optional<ZazovoruVoda::AISubscriptionConnectionResult>
    subscriptionReadyResult(ZazovoruVoda::AIProvider provider) const;
    void updateSubscriptionConnectionResults();

    // ----- local subscriptions -----
    /// Switches the source to its local session logs and waits up to `subscriptionConnectionWait` for a first live
    /// reading; `done` gets the outcome (on the GUI thread, possibly before this returns). Claude is read through
    /// `connectClaudeSubscription(check)`. A connection still waiting at its deadline answers `waiting` and leaves a
    /// follow-up watching for two minutes.
    void connectLocalSubscription(ZazovoruVoda::AIProvider provider,
                                  std::function<void(ZazovoruVoda::AISubscriptionConnectionResult)> done = {});
    /// Ends the provider's running local connection at its next pass as cancelled; for Claude it stops the Claude
    /// fetch the connection waits for, and the connection ends as cancelled at once.
    void cancelLocalSubscriptionConnection(ZazovoruVoda::AIProvider provider);
    /// Watches the provider once a second for at most 120 s, refreshing every fifth second, until its live reading
    /// shows; replaces an earlier follow-up. Nothing without follow-ups or while a quit is prepared.
    void startSubscriptionFollowup(ZazovoruVoda::AIProvider provider);
    /// A follow-up of the provider is still watching.
    bool hasSubscriptionFollowup(ZazovoruVoda::AIProvider provider) const;

    // ----- the Claude membership -----
    /// Starts the Claude membership reading (none: the automatic one); joins a running one for none and `check`.
    void startClaudeSubscriptionTask(std::optional<ZazovoruVoda::ClaudeConnectionAction> action);
    /// Connects the Claude subscription of an enabled source: reads the membership with `action` (`check` joins a
    /// running reading, the logins replace it), and for a valid reading saves the source on without its manual
    /// reading. `done` gets the outcome, which is recorded unless the connection was refused before it started or
    /// cancelled on the way.
    void connectClaudeSubscription(ZazovoruVoda::ClaudeConnectionAction action,
                                   std::function<void(ZazovoruVoda::AISubscriptionConnectionResult)> done = {});
    /// Stops a running Claude subscription reading: the reader's query or sign-in is cancelled with it, so it
    /// records nothing and switches no login, and its late answers are dropped.
    void cancelClaudeSubscriptionFetch();
    /// "取消连接": stops a running member login; its connection ends as cancelled without recording anything, the
    /// outcome line tells the login was cancelled, and the stored reading, summaries and settings stay. Nothing
    /// while no member login runs.
    void cancelClaudeSubscriptionLogin();
    /// Runs the connections waiting for the Claude fetch: once the quotas part has applied its reading, or once it
    /// was stopped or replaced (a waiter then finds another generation and ends as cancelled).
    void releaseClaudeFetchWaiters();
    /// Ends every follow-up and the Claude reading in flight: the program prepares to quit.
    void stopForQuit();
    // "更改目录" of the Claude dialog and the Codex card is `AIUsageFileChoices::chooseSessionsFolder`: the
    // folder dialog opens at the stored folder and the chosen one is shown in the connection preview, from which
    // closing or confirming returns to the Claude dialog. The folder a connection asked for is taken with
    // `chooseSessionsFolder(url, provider)` (see `UsageSubscriptionAuthorization`).

Q_SIGNALS:
    /// A published value of the AI model changed.
    void changed();

private:
    /// A local connection waiting for its first live reading.
    struct LocalConnection
    {
        std::optional<std::int64_t> epoch;
        ZazovoruVoda::Date start;
        ZazovoruVoda::Date deadline;
        ZazovoruVoda::Date nextRefresh;
        bool cancelled = false;
        std::unique_ptr<RetryTimer> timer;
        std::function<void(ZazovoruVoda::AISubscriptionConnectionResult)> done;
    };
    struct SubscriptionFollowup
    {
        int counter = 0;
        std::unique_ptr<RetryTimer> timer;
    };
    std::unique_ptr<RetryTimer> makeTimer(std::chrono::milliseconds interval);
    std::optional<std::int64_t> subscriptionEpoch(ZazovoruVoda::AIProvider provider) const;
    void connectionPass(ZazovoruVoda::AIProvider provider);
    void endLocalConnection(ZazovoruVoda::AIProvider provider,
                            const std::optional<ZazovoruVoda::AISubscriptionConnectionResult> &recorded,
                            const ZazovoruVoda::AISubscriptionConnectionResult &returned);
    void followupTick(ZazovoruVoda::AIProvider provider);
    void cancelSubscriptionFollowup(ZazovoruVoda::AIProvider provider);

    /// Ends the Claude connection started at `generation`: stale, recorded or refused.
    void finishClaudeConnection(std::int64_t generation, bool login,
                                const std::function<void(ZazovoruVoda::AISubscriptionConnectionResult)> &done);

    AIUsageModel &m_owner;
    AIUsageSession &m_session;
    Settings m_settings;
    std::map<ZazovoruVoda::AIProvider, ZazovoruVoda::AISubscriptionConnectionResult> m_subscriptionConnectionResults;
    std::set<ZazovoruVoda::AIProvider> m_connectingSubscriptions;
    bool m_isConnectingClaudeSubscriptionAccount = false;
    std::vector<std::function<void()>> m_claudeFetchWaiters;
    /// The reader's request of the running Claude fetch, which stopping the fetch cancels.
    std::optional<std::uint64_t> m_claudeFetchRequest;
    void cancelClaudeFetchRequest();
    std::map<ZazovoruVoda::AIProvider, std::int64_t> m_subscriptionEpochs;
    std::int64_t m_lastSubscriptionEpoch = 0;
    std::map<ZazovoruVoda::AIProvider, std::unique_ptr<LocalConnection>> m_localConnections;
    std::map<ZazovoruVoda::AIProvider, std::unique_ptr<SubscriptionFollowup>> m_subscriptionFollowups;
};

} // namespace QuorvelDarireri
