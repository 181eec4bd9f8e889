#pragma once

#include "ZazovoruVoda/Calendar/CalendarSystemProviding.h"

#include <atomic>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// The system calendar of an isolated check stack: nothing to show, nothing granted, every write refused, and every
/// attempt to ask, read or write counted, so the run's end can prove none was made. The calendar model calls it on
/// its worker, hence the atomic counters.
class IsolatedCalendarSystem final : public ZazovoruVoda::CalendarSystemProviding
{
public:
    /// `access` is what the store reports for both kinds; a refused save or delete carries its sentence.
    explicit IsolatedCalendarSystem(ZazovoruVoda::CalendarAccess access = ZazovoruVoda::CalendarAccess::notDetermined,
                                    std::string saveRefusal = "隔离验证禁止系统写入",
                                    std::string deleteRefusal = "隔离验证禁止系统删除");

    std::atomic<int> permissionRequests = 0;
    std::atomic<int> reads = 0;
    std::atomic<int> writes = 0;

    ZazovoruVoda::CalendarAccess authorizationStatus(bool reminders) override;
    bool requestAccess(bool reminders) override;
    std::vector<ZazovoruVoda::CalendarEventItem> events(const ZazovoruVoda::DateInterval &interval) override;
    std::vector<ZazovoruVoda::CalendarEventItem> events(const ZazovoruVoda::DateInterval &interval,
                                                        const ZazovoruVoda::Calendar &calendar) override;
    std::vector<ZazovoruVoda::ReminderItem> reminders() override;
    std::vector<ZazovoruVoda::ReminderCalendar> writableReminderCalendars() override;
    ZazovoruVoda::ReminderItem saveReminder(const ZazovoruVoda::ReminderItem &reminder, bool creating) override;
    void deleteReminder(const ZazovoruVoda::ReminderItem &reminder) override;

private:
    ZazovoruVoda::CalendarAccess m_access;
    std::string m_saveRefusal;
    std::string m_deleteRefusal;
};

} // namespace QuorvelDarireri
