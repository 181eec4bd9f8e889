/*
 * Keeps the last notification schedule in memory and can park a clearing call on a condition
 * variable until another thread releases it. Arming sets a flag, the next empty schedule blocks in
 * `replaceSchedule`, and `releaseClear` passes the outcome through `m_resume`. The flags, the
 * outcome and the schedule share one mutex, so the getters can watch a held clear from outside.
 */
#include "QuorvelDarireri/Fixtures/IsolatedReminderNotifications.h"

#include "ZazovoruVoda/Calendar/ReminderError.h"

#include <utility>

namespace QuorvelDarireri {

IsolatedReminderNotifications::IsolatedReminderNotifications(ZazovoruVoda::CalendarAccess access, bool grantsOnRequest,
                                                             std::exception_ptr heldClearFailure)
    : m_access(access), m_grantsOnRequest(grantsOnRequest), m_heldClearFailure(std::move(heldClearFailure))
{
}

ZazovoruVoda::CalendarAccess IsolatedReminderNotifications::authorizationStatus()
{
    return m_access;
}

bool IsolatedReminderNotifications::requestAuthorization()
{
    ++permissionRequests;
    return m_grantsOnRequest;
}

void IsolatedReminderNotifications::replaceSchedule(
    const std::vector<ZazovoruVoda::ReminderNotification> &notifications)
{
    if (!notifications.empty())
        ++nonemptyDeliveries;
    std::unique_lock lock(m_mutex);
    ++m_replacements;
    // A second clear arriving while one is held does not wait; it is stored at once like any other
    // schedule.
    if (!m_holdClear || !notifications.empty() || m_holding) {
        m_pending = notifications;
        return;
    }
    m_clearEntered = true;
    m_holding = true;
    m_resume.reset();
    // Waiting gives up the mutex, which `releaseClear` and the getters need; the predicate keeps a
    // spurious wake-up from ending the hold.
    m_resumed.wait(lock, [this] { return m_resume.has_value(); });
    const bool failing = *m_resume;
    // The outcome is consumed and the hold ended before any throw, so a failed clear leaves the
    // object ready for another hold.
    m_resume.reset();
    m_holding = false;
    if (failing) {
        if (m_heldClearFailure)
            std::rethrow_exception(m_heldClearFailure);
        throw ZazovoruVoda::ReminderError::unavailable("通知清除失败");
    }
    m_pending.clear();
}

void IsolatedReminderNotifications::armClearHold()
{
    const std::lock_guard lock(m_mutex);
    m_clearEntered = false;
    m_holdClear = true;
}

void IsolatedReminderNotifications::releaseClear(bool failing)
{
    {
        const std::lock_guard lock(m_mutex);
        m_holdClear = false;
        // With nothing held, the release merely disarms. A second release before the waiter wakes
        // keeps the first answer: failing, then normal, still fails.
        if (!m_holding || m_resume)
            return;
        m_resume = failing;
    }
    m_resumed.notify_all();
}

std::size_t IsolatedReminderNotifications::pendingCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_pending.size();
}

std::vector<std::string> IsolatedReminderNotifications::pendingTitles() const
{
    const std::lock_guard lock(m_mutex);
    std::vector<std::string> titles;
    for (const auto &notification : m_pending)
        titles.push_back(notification.title);
    return titles;
}

int IsolatedReminderNotifications::replacements() const
{
    const std::lock_guard lock(m_mutex);
    return m_replacements;
}

bool IsolatedReminderNotifications::clearEntered() const
{
    const std::lock_guard lock(m_mutex);
    return m_clearEntered;
}

bool IsolatedReminderNotifications::holdClear() const
{
    const std::lock_guard lock(m_mutex);
    return m_holdClear;
}

bool IsolatedReminderNotifications::holding() const
{
    const std::lock_guard lock(m_mutex);
    return m_holding;
}

} // namespace QuorvelDarireri
