/*
 * Keeps a reminder schedule in memory and lets a test park one clearing call halfway. A
 * replacement swaps the stored schedule at once or, when it is empty and the hold is armed, waits
 * on a condition variable until the release posts a verdict. The wait gives up the mutex, so the
 * accessors and the release can run on other threads meanwhile.
 */
#include "ZazovoruVoda/Fixtures/FakeReminderNotifications.h"

#include "ZazovoruVoda/Calendar/ReminderNotificationPlan.h"

#include <utility>

namespace ZazovoruVoda {

FakeReminderNotifications::FakeReminderNotifications(CalendarAccess access, bool grantsOnRequest,
                                                     std::exception_ptr heldClearFailure)
    : access(access), grantsOnRequest(grantsOnRequest), m_heldClearFailure(std::move(heldClearFailure))
{
}

CalendarAccess FakeReminderNotifications::authorizationStatus()
{
    return access;
}

bool FakeReminderNotifications::requestAuthorization()
{
    ++permissionRequests;
    {
        const std::lock_guard lock(m_mutex);
        if (failure)
            throw *failure;
    }
    const bool granted = grantsOnRequest;
    access = granted ? CalendarAccess::granted : CalendarAccess::denied;
    return granted;
}

void FakeReminderNotifications::takeLocked(const std::vector<ReminderNotification> &notifications)
{
    // Identifiers without the prefix stay, so other pending notifications survive: one such
    // identifier and three old reminders, replaced by a schedule of two, leave three identifiers.
    std::erase_if(pendingIdentifiers,
                  [](const std::string &id) { return id.starts_with(ReminderNotificationPlan::prefix); });
    for (const auto &notification : notifications)
        pendingIdentifiers.push_back(notification.id);
    schedule = notifications;
}

void FakeReminderNotifications::replaceSchedule(const std::vector<ReminderNotification> &notifications)
{
    if (!notifications.empty())
        ++nonemptyDeliveries;
    std::unique_lock lock(m_mutex);
    ++replacements;
    // Checked before anything is taken, so a failed call leaves the schedule and the identifiers
    // as they were, though it has been counted.
    if (failure)
        throw *failure;
    // While one clear waits, a second one is taken at once, since there is room for a single
    // verdict.
    if (!m_holdClear || !notifications.empty() || m_holding) {
        takeLocked(notifications);
        return;
    }
    m_clearEntered = true;
    m_holding = true;
    m_resume.reset();
    m_resumed.wait(lock, [this] { return m_resume.has_value(); });
    const bool failing = *m_resume;
    m_resume.reset();
    m_holding = false;
    if (failing) {
        if (m_heldClearFailure)
            std::rethrow_exception(m_heldClearFailure);
        throw ReminderError::unavailable("通知清除失败");
    }
    takeLocked({});
}

void FakeReminderNotifications::armClearHold()
{
    const std::lock_guard lock(m_mutex);
    m_clearEntered = false;
    m_holdClear = true;
}

void FakeReminderNotifications::releaseClear(bool failing)
{
    {
        const std::lock_guard lock(m_mutex);
        m_holdClear = false;
        // With no clear waiting, a release only disarms the hold. A verdict already posted stands,
        // so a second release before the waiter wakes cannot change it.
        if (!m_holding || m_resume)
            return;
        m_resume = failing;
    }
    m_resumed.notify_all();
}

std::size_t FakeReminderNotifications::pendingCount() const
{
    const std::lock_guard lock(m_mutex);
    return schedule.size();
}

std::vector<std::string> FakeReminderNotifications::pendingTitles() const
{
    const std::lock_guard lock(m_mutex);
    std::vector<std::string> titles;
    for (const auto &notification : schedule)
        titles.push_back(notification.title);
    return titles;
}

bool FakeReminderNotifications::clearEntered() const
{
    const std::lock_guard lock(m_mutex);
    return m_clearEntered;
}

bool FakeReminderNotifications::holdClear() const
{
    const std::lock_guard lock(m_mutex);
    return m_holdClear;
}

bool FakeReminderNotifications::holding() const
{
    const std::lock_guard lock(m_mutex);
    return m_holding;
}

} // namespace ZazovoruVoda
