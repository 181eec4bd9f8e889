#pragma once

#include "QuorvelDarireri/Platform/UserNotificationCenter.h"

#include "ZazovoruVoda/Calendar/ReminderNotificationProviding.h"
#include "ZazovoruVoda/Foundation/WallClock.h"

#include <QObject>
#include <QTimer>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// The reminder schedule over the desktop's notification service. The service shows notifications at once and keeps
/// no pending ones, so the schedule lives here: each planned notification waits in this process and is handed to
/// the service when its due instant (in the due's own zone) has come. A notification whose instant passed while the
/// machine slept is delivered as soon as `rearm()` runs after the wake; a changed clock is caught the same way.
///
/// The three provider calls may come from any thread (the calendar model's worker); delivery happens on the thread
/// this object lives on.
class LocalReminderNotificationProvider final : public QObject, public ZazovoruVoda::ReminderNotificationProviding
{
    Q_OBJECT

public:
    struct Environment
    {
        /// The time deliveries are judged by (the root's; read on the worker too); the system's when none.
        const ZazovoruVoda::WallClock *clock = nullptr;
    };

    /// The thread identifier every reminder notification carries.
    static constexpr const char *kThreadIdentifier = "quorvel-reminders";
    /// The longest a single wait lasts, so that a clock set forwards is noticed even without a report of it.
    static constexpr int kMaximumWaitMilliseconds = 60 * 60 * 1000;

    LocalReminderNotificationProvider(UserNotificationCenter &center, Environment environment,
                                      QObject *parent = nullptr);
    ~LocalReminderNotificationProvider() override;

    /// `granted` while the notification service answers (the centre's `serverAnswersNow`, asked on the calling
    /// thread: the calendar's worker), else `denied`. Never prompts.
    ZazovoruVoda::CalendarAccess authorizationStatus() override;
    /// The desktop asks no permission: allowed exactly when the service answers.
    bool requestAuthorization() override;
    /// Makes the pending reminder notifications exactly `notifications`; others of this program are not touched.
    void replaceSchedule(const std::vector<ZazovoruVoda::ReminderNotification> &notifications) override;

    /// The request a notification becomes: identifier, title, body and the user information the router reads back.
    static UserNotificationRequest request(const ZazovoruVoda::ReminderNotification &notification);

    /// The notifications waiting, earliest first.
    std::vector<ZazovoruVoda::ReminderNotification> pending() const;
    /// Delivers every pending notification whose instant has come and waits for the next one. Run it after a wake,
    /// a clock change or a time-zone change.
    void rearm();

Q_SIGNALS:
    /// A notification was handed to the service (`error` set when the service refused it).
    void delivered(const QString &identifier, const std::optional<QString> &error);

private:
    ZazovoruVoda::Date now() const;
    void rearmSoon();

    UserNotificationCenter &m_center;
    Environment m_environment;
    mutable std::mutex m_mutex;
    /// By identifier; guarded by `m_mutex`.
    std::map<std::string, ZazovoruVoda::ReminderNotification> m_pending;
    QTimer m_timer;
};

} // namespace QuorvelDarireri
