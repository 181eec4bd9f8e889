#pragma once

#include "ZazovoruVoda/Calendar/CalendarSystemProviding.h"

namespace QuorvelDarireri {

/// The system calendar of a machine without a calendar service: access is `restricted`, nothing is read, every
/// request says why. The calendar module then runs on its local reminders alone.
class UnavailableCalendarProvider final : public ZazovoruVoda::CalendarSystemProviding
{
public:
    static constexpr const char *kMessage = "未找到系统日历服务，无法读取系统日历和提醒。";

    using CalendarSystemProviding::events;

    ZazovoruVoda::CalendarAccess authorizationStatus(bool reminders) override;
    bool requestAccess(bool reminders) override;
    std::vector<ZazovoruVoda::CalendarEventItem> events(const ZazovoruVoda::DateInterval &interval) override;
    std::vector<ZazovoruVoda::ReminderItem> reminders() override;
    std::vector<ZazovoruVoda::ReminderCalendar> writableReminderCalendars() override;
    ZazovoruVoda::ReminderItem saveReminder(const ZazovoruVoda::ReminderItem &reminder, bool creating) override;
    void deleteReminder(const ZazovoruVoda::ReminderItem &reminder) override;
};

} // namespace QuorvelDarireri
