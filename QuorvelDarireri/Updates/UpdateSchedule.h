#pragma once

#include "QuorvelDarireri/Platform/NetworkPathMonitoring.h"

#include "ZazovoruVoda/Foundation/WallClock.h"
#include "ZazovoruVoda/Updates/UpdateScheduleRules.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

namespace QuorvelDarireri {

class SessionEvents;
class UserDefaults;

/// The user's update policy and the history of background checks, kept in the user defaults, and the triggers
/// that ask whether a silent check is due: a one-minute timer, the program becoming active, waking, the network
/// coming back. The controller installs the one trigger callback and asks `isDue` before it checks; the end of
/// every check reports back through `recordSuccess` or `recordFailure`. Main thread only.
class UpdateSchedule : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *kModeKey = "UpdatePolicyMode";
    static constexpr const char *kLastSuccessKey = "UpdateLastSuccess";
    static constexpr const char *kRetryAfterKey = "UpdateRetryAfter";
    static constexpr const char *kRetryCountKey = "UpdateRetryCount";
    static constexpr const char *kRetryOnReconnectKey = "UpdateRetryOnReconnect";
    static constexpr const char *kReconnectUsedKey = "UpdateReconnectUsed";
    static constexpr int kTimerMilliseconds = 60 * 1000;

    /// Called when a trigger fires; the argument says whether the network came back.
    using Trigger = std::function<void(bool reconnect)>;

    /// What the triggers listen to. Without a session, sleep and wake never arrive; without a monitor maker the
    /// schedule never goes online.
    struct Sources
    {
        SessionEvents *session = nullptr;
        NetworkPathMonitorMaking *monitors = nullptr;
        /// Connects `becameActive` to the application's becoming active (one of its windows taking the focus), for
        /// as long as `receiver` lives; none: the program's activation is never heard.
        std::function<void(QObject *receiver, std::function<void()> becameActive)> activations{};
    };

    /// Reads the policy: a stored raw value is the user's confirmed choice; otherwise `fallback` (never `install`)
    /// unconfirmed. A schedule that does not monitor the network counts as always online and starts nothing. Dates
    /// its records on `clock` (the system's when none).
    UpdateSchedule(UserDefaults &defaults, ZazovoruVoda::UpdateMode fallback, bool monitorsNetwork,
                   const ZazovoruVoda::WallClock *clock, Sources sources, QObject *parent = nullptr);
    ~UpdateSchedule() override;

    ZazovoruVoda::UpdateMode mode() const { return m_mode; }
    bool confirmed() const { return m_confirmed; }
    bool online() const { return m_online; }
    bool started() const { return bool(m_trigger); }

    void setMode(ZazovoruVoda::UpdateMode mode);
    std::optional<ZazovoruVoda::Date> lastSuccess() const;
    /// Whether a background check may start now; spending the one reconnection retry is stored at once.
    bool isDue(bool reconnect);
    void recordSuccess();
    void recordFailure(bool retryOnReconnect);

    /// Installs the triggers once; a second call, or one on a schedule that does not monitor, changes nothing.
    void start(Trigger trigger);

public Q_SLOTS:
    /// The program became active (heard through `Sources::activations` once started).
    void applicationBecameActive();
    /// The minute timer's tick.
    void timerFired();

private:
    ZazovoruVoda::UpdateRetryRecord record() const;
    void willSleep();
    void didWake();
    void restartPathMonitor(bool reconnecting);
    void pathChanged(NetworkPathMonitoring *monitor, bool satisfied);

    UserDefaults &m_defaults;
    const ZazovoruVoda::WallClock *m_clock = nullptr;
    bool m_monitorsNetwork;
    bool m_online;
    Sources m_sources;
    ZazovoruVoda::UpdateMode m_mode;
    bool m_confirmed = false;
    Trigger m_trigger;
    QTimer m_timer;
    std::unique_ptr<NetworkPathMonitoring> m_monitor;
    /// Whether the current monitor's next satisfied report after an offline one is a reconnection.
    bool m_armed = false;
};

} // namespace QuorvelDarireri
