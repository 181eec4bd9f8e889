/*
 * Keeps a set of planned reminder notifications in memory and hands each one to the notification
 * center when its due instant arrives. A new plan is merged into m_pending under m_mutex, then a
 * queued call runs rearm, which delivers what is due and sets one timer for the earliest entry
 * left. The timer's timeout leads back to rearm, so the cycle goes on until nothing is pending.
 * The outcome of each delivery comes back through the delivered signal.
 */
#include "QuorvelDarireri/Calendar/LocalReminderNotificationProvider.h"

#include "ZazovoruVoda/Calendar/ReminderNotificationPlan.h"

#include <QPointer>
#include <algorithm>
#include <set>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

LocalReminderNotificationProvider::LocalReminderNotificationProvider(UserNotificationCenter &center,
                                                                     Environment environment, QObject *parent)
    : QObject(parent), m_center(center), m_environment(std::move(environment))
{
    // Single shot, because rearm works out a fresh wait after each timeout.
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &LocalReminderNotificationProvider::rearm);
}

LocalReminderNotificationProvider::~LocalReminderNotificationProvider() = default;

Date LocalReminderNotificationProvider::now() const
{
    return ZazovoruVoda::nowOn(m_environment.clock);
}

CalendarAccess LocalReminderNotificationProvider::authorizationStatus()
{
    // Permission is read from whether the notification server answers at this moment, so the
    // result can change between calls.
    return m_center.serverAnswersNow() ? CalendarAccess::granted : CalendarAccess::denied;
}

bool LocalReminderNotificationProvider::requestAuthorization()
{
    // Nothing is prompted here; the current status is simply read again.
    return authorizationStatus() == CalendarAccess::granted;
}

UserNotificationRequest LocalReminderNotificationProvider::request(const ReminderNotification &notification)
{
    UserNotificationRequest request;
    request.identifier = QString::fromStdString(notification.id);
    request.title = QString::fromStdString(notification.title);
    request.body = QString::fromStdString(notification.notes);
    request.threadIdentifier = QString::fromLatin1(kThreadIdentifier);
    // The reminder ID is what follows the prefix in the notification ID. An ID no longer than the
    // prefix gives an empty reminderID.
    const std::string reminderID = notification.id.size() >= ReminderNotificationPlan::prefix.size()
                                       ? notification.id.substr(ReminderNotificationPlan::prefix.size())
                                       : std::string();
    request.userInfo.insert(QStringLiteral("quorvelRoute"), QStringLiteral("calendar"));
    request.userInfo.insert(QStringLiteral("reminderID"), QString::fromStdString(reminderID));
    return request;
}

void LocalReminderNotificationProvider::replaceSchedule(const std::vector<ReminderNotification> &notifications)
{
    {
        const std::lock_guard lock(m_mutex);
        std::set<std::string> kept;
        for (const auto &notification : notifications)
            kept.insert(notification.id);
        // Only entries carrying the plan's prefix can be dropped here. With prefixed A and B
        // pending and a new plan of B and C, A is erased, B is overwritten and C is added.
        std::erase_if(m_pending, [&](const auto &entry) {
            return entry.first.starts_with(ReminderNotificationPlan::prefix) && !kept.contains(entry.first);
        });
        // A planned identifier already pending is renewed: its content and instant may have changed.
        for (const auto &notification : notifications)
            m_pending.insert_or_assign(notification.id, notification);
    }
    // Called after the lock's scope ends, as rearm takes the same mutex.
    rearmSoon();
}

void LocalReminderNotificationProvider::rearmSoon()
{
    // The queued call runs rearm in the thread this object lives in, where its QTimer has to be
    // started and stopped, whichever thread replaced the schedule.
    QPointer<LocalReminderNotificationProvider> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                self->rearm();
        },
        Qt::QueuedConnection);
}

std::vector<ReminderNotification> LocalReminderNotificationProvider::pending() const
{
    std::vector<std::pair<Date, ReminderNotification>> sorted;
    {
        const std::lock_guard lock(m_mutex);
        // An entry without an instant is still listed, sorted by a default Date, until rearm
        // discards it.
        for (const auto &[id, notification] : m_pending)
            sorted.emplace_back(notification.due.date().value_or(Date{}), notification);
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<ReminderNotification> list;
    list.reserve(sorted.size());
    for (auto &entry : sorted)
        list.push_back(std::move(entry.second));
    return list;
}

void LocalReminderNotificationProvider::rearm()
{
    // Read once, so every entry is judged against the same moment.
    const Date current = now();
    std::vector<ReminderNotification> due;
    std::optional<Date> next;
    {
        const std::lock_guard lock(m_mutex);
        for (auto it = m_pending.begin(); it != m_pending.end();) {
            const auto instant = it->second.due.date();
            if (!instant) {
                // A due that names no instant never rings.
                it = m_pending.erase(it);
                continue;
            }
            if (*instant <= current) {
                // Due entries leave m_pending before delivery, so a failed one is reported through
                // delivered but not tried again.
                due.push_back(std::move(it->second));
                it = m_pending.erase(it);
                continue;
            }
            if (!next || *instant < *next)
                next = *instant;
            ++it;
        }
    }
    // Dereferencing is valid because only entries with an instant reach this list. Overdue
    // reminders go out oldest first.
    std::stable_sort(due.begin(), due.end(),
                     [](const auto &a, const auto &b) { return *a.due.date() < *b.due.date(); });
    // Delivery happens outside the lock, so code reacting to delivered can call pending or
    // replaceSchedule, which lock m_mutex themselves.
    for (const auto &notification : due) {
        const QString identifier = QString::fromStdString(notification.id);
        QPointer<LocalReminderNotificationProvider> self(this);
        // The reply may arrive after this object is gone, hence the guarded pointer.
        m_center.add(request(notification), [self, identifier](const std::optional<QString> &error) {
            if (self)
                Q_EMIT self->delivered(identifier, error);
        });
    }
    if (!next) {
        m_timer.stop();
        return;
    }
    const double seconds = next->secondsSinceReferenceDate - current.secondsSinceReferenceDate;
    // An instant 2.5 seconds away gives 2500 and starts the timer with 2501. A wait beyond the
    // maximum is cut short; that timeout finds the entry not yet due and rearm waits again.
    const double milliseconds = std::clamp(seconds * 1000.0, 0.0, double(kMaximumWaitMilliseconds));
    // Rounded up so the timer never fires a moment before the instant and has to wait again.
    m_timer.start(int(milliseconds) + 1);
}

} // namespace QuorvelDarireri
