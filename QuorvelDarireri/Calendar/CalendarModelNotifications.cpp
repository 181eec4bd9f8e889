// The calendar model's schedule of local reminder notifications and its pause around a quit.

#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Calendar/CalendarModelJobs.h"

#include "ZazovoruVoda/Calendar/ReminderNotificationPlan.h"
#include "ZazovoruVoda/Calendar/ReminderNotificationProviding.h"

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

// Keeps one replacement of the notification schedule at a time on the worker and folds requests
// that arrive meanwhile into a single rerun. A request raises a flag; a pass lowers it, builds the
// plan, sends it to the worker, and its continuation checks the flag again to run once more or to
// release the in-flight mark. Quitting sets a suspended flag that turns new requests away, and a
// cancelled quit lowers it and asks for a fresh plan.
void CalendarModel::scheduleNotificationRefresh()
{
    if (m_notificationsSuspendedForQuit)
        return;
    m_notificationsNeedRefresh = true;
    if (m_notificationPassInFlight)
        return;
    m_notificationPassCancelled = false;
    runNotificationPass();
}

void CalendarModel::runNotificationPass()
{
    // Lowered before the plan is built, so a request that comes while the worker is busy raises it
    // again and is not lost.
    m_notificationsNeedRefresh = false;
    // When this is false the plan stays empty but is still sent, which takes away what was
    // scheduled before.
    const bool enabled = m_preferences.notificationsEnabled && m_notificationAccess == CalendarAccess::granted;
    std::vector<ReminderNotification> plan;
    if (enabled)
        // One more than kept tells whether the plan had to be cut, without planning every reminder.
        plan =
            ReminderNotificationPlan::pending(m_localReminders, now(), std::int64_t(kMaximumPendingNotifications) + 1);
    const bool cut = plan.size() > kMaximumPendingNotifications;
    if (cut)
        plan.resize(kMaximumPendingNotifications);

    m_notificationPassInFlight = true;
    auto notifier = m_notifier;
    onWorker(
        [notifier, plan = std::move(plan)]() {
            return Outcome<bool>::capture([&] {
                notifier->replaceSchedule(plan);
                return true;
            });
        },
        [this, enabled, cut](Outcome<bool> outcome) {
            if (outcome.ok())
                m_notificationMessage =
                    enabled && cut ? std::optional<std::string>(kTooManyNotifications) : std::nullopt;
            else
                m_notificationMessage = "提醒已保存，但通知安排失败：" + outcome.error;
            publish();
            if (m_notificationsNeedRefresh && !m_notificationPassCancelled && !m_notificationsSuspendedForQuit) {
                // The in-flight mark stays set between the two passes, so a request arriving now
                // only raises the flag.
                runNotificationPass();
                return;
            }
            m_notificationPassInFlight = false;
        });
}

void CalendarModel::freezeNotificationsForQuit()
{
    // Unlike suspendNotificationsForQuit(), this stops further passes but leaves the existing
    // schedule in place.
    m_notificationsSuspendedForQuit = true;
    m_notificationsNeedRefresh = false;
    if (m_notificationPassInFlight)
        m_notificationPassCancelled = true;
}

void CalendarModel::suspendNotificationsForQuit(std::function<void(std::optional<std::string>)> done)
{
    m_notificationsSuspendedForQuit = true;
    m_notificationsNeedRefresh = false;
    if (m_notificationPassInFlight)
        m_notificationPassCancelled = true;
    // The worker runs jobs in order: this removal runs after the pass in flight, so no pass can add requests again
    // after it.
    auto notifier = m_notifier;
    onWorker(
        [notifier]() {
            return Outcome<bool>::capture([&] {
                notifier->replaceSchedule({});
                return true;
            });
        },
        [done = std::move(done)](Outcome<bool> outcome) {
            done(outcome.ok() ? std::nullopt : std::optional(outcome.error));
        });
}

void CalendarModel::resumeNotificationsAfterCancelledQuit()
{
    if (!m_notificationsSuspendedForQuit)
        return;
    m_notificationsSuspendedForQuit = false;
    m_notificationsNeedRefresh = true;
    // A pass still in flight may now rerun from its continuation. Either way the new plan is
    // submitted after the removal queued by the suspension, so it is the one that stays.
    m_notificationPassCancelled = false;
    if (!m_notificationPassInFlight)
        runNotificationPass();
}

} // namespace QuorvelDarireri
