#pragma once

#include "ZazovoruVoda/Calendar/CalendarSystemProviding.h"
#include "ZazovoruVoda/Calendar/ReminderError.h"
#include "ZazovoruVoda/Calendar/ReminderNotificationProviding.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace QuorvelDarireri {

/// The system store of an isolated calendar check run: nothing to read, every write refused, every permission
/// request counted. The model calls it on its worker thread, hence the atomic counter.
class IsolatedCalendarSystem final : public ZazovoruVoda::CalendarSystemProviding
{
public:
    using CalendarSystemProviding::events;

    std::atomic<int> permissionRequests = 0;

    ZazovoruVoda::CalendarAccess authorizationStatus(bool) override
    {
        return ZazovoruVoda::CalendarAccess::notDetermined;
    }
    bool requestAccess(bool) override
    {
        ++permissionRequests;
        return false;
    }
    std::vector<ZazovoruVoda::CalendarEventItem> events(const ZazovoruVoda::DateInterval &) override { return {}; }
    std::vector<ZazovoruVoda::ReminderItem> reminders() override { return {}; }
    std::vector<ZazovoruVoda::ReminderCalendar> writableReminderCalendars() override { return {}; }
    ZazovoruVoda::ReminderItem saveReminder(const ZazovoruVoda::ReminderItem &, bool) override
    {
        throw ZazovoruVoda::ReminderError::unavailable("隔离验证禁止系统写入");
    }
    void deleteReminder(const ZazovoruVoda::ReminderItem &) override
    {
        throw ZazovoruVoda::ReminderError::unavailable("隔离验证禁止系统删除");
    }
};

/// The notification provider of an isolated calendar check run: never authorized, every request counted, the
/// schedule it was handed kept for the checks to count.
class IsolatedReminderNotifier final : public ZazovoruVoda::ReminderNotificationProviding
{
public:
    std::atomic<int> permissionRequests = 0;

    ZazovoruVoda::CalendarAccess authorizationStatus() override { return ZazovoruVoda::CalendarAccess::notDetermined; }
    bool requestAuthorization() override
    {
        ++permissionRequests;
        return false;
    }
    void replaceSchedule(const std::vector<ZazovoruVoda::ReminderNotification> &notifications) override
    {
        const std::lock_guard lock(m_mutex);
        m_pending = notifications;
    }
    std::size_t pendingCount()
    {
        const std::lock_guard lock(m_mutex);
        return m_pending.size();
    }

private:
    std::mutex m_mutex;
    std::vector<ZazovoruVoda::ReminderNotification> m_pending;
};

} // namespace QuorvelDarireri
