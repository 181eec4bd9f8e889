#include "QuorvelDarireri/Fixtures/IsolatedReminderNotifications.h"

namespace QuorvelDarireri {

IsolatedReminderNotifications::IsolatedReminderNotifications(ZazovoruVoda::CalendarAccess access, bool grantsOnRequest)
    : m_access(access), m_grantsOnRequest(grantsOnRequest)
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
    const std::lock_guard lock(m_mutex);
    m_pending = notifications;
}

std::size_t IsolatedReminderNotifications::pendingCount()
{
    const std::lock_guard lock(m_mutex);
    return m_pending.size();
}

std::vector<std::string> IsolatedReminderNotifications::pendingTitles()
{
    const std::lock_guard lock(m_mutex);
    std::vector<std::string> titles;
    for (const auto &notification : m_pending)
        titles.push_back(notification.title);
    return titles;
}

} // namespace QuorvelDarireri
