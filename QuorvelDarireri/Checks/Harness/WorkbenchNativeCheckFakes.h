#pragma once

#include "ZazovoruVoda/Calendar/CalendarSystemProviding.h"
#include "ZazovoruVoda/Calendar/ReminderNotificationProviding.h"

#include <atomic>

namespace QuorvelDarireri {

/// The system calendar of the isolated check stacks (the workbench native suite, the home switches): nothing to
/// show, nothing granted, nothing written, and every attempt to ask, read or write counted, so the run's end can
/// prove none was made. The calendar model calls it on its worker.
class WorkbenchCheckCalendar final : public ZazovoruVoda::CalendarSystemProviding
{
public:
    std::atomic<int> permissionRequests = 0;
    std::atomic<int> reads = 0;
    std::atomic<int> writes = 0;

    ZazovoruVoda::CalendarAccess authorizationStatus(bool reminders) override;
    bool requestAccess(bool reminders) override;
    std::vector<ZazovoruVoda::CalendarEventItem> events(const ZazovoruVoda::DateInterval &interval) override;
    std::vector<ZazovoruVoda::CalendarEventItem> events(const ZazovoruVoda::DateInterval &interval,
                                                        const ZazovoruVoda::Calendar &calendar) override;
    std::vector<ZazovoruVoda::CalendarSourceDescriptor> calendarSources() override;
    std::vector<ZazovoruVoda::CalendarSourceDescriptor> writableEventCalendars() override;
    ZazovoruVoda::CalendarEventItem createEvent(const ZazovoruVoda::CalendarEventItem &event,
                                                const ZazovoruVoda::Calendar &calendar) override;
    std::vector<ZazovoruVoda::ReminderItem> reminders() override;
    std::vector<ZazovoruVoda::ReminderCalendar> writableReminderCalendars() override;
    ZazovoruVoda::ReminderItem saveReminder(const ZazovoruVoda::ReminderItem &reminder, bool creating) override;
    void deleteReminder(const ZazovoruVoda::ReminderItem &reminder) override;
};

/// The check stacks' notification permission: never granted, every request counted; the schedule goes nowhere.
class WorkbenchCheckNotifications final : public ZazovoruVoda::ReminderNotificationProviding
{
public:
    std::atomic<int> permissionRequests = 0;

    ZazovoruVoda::CalendarAccess authorizationStatus() override;
    bool requestAuthorization() override;
    void replaceSchedule(const std::vector<ZazovoruVoda::ReminderNotification> &notifications) override;
};

} // namespace QuorvelDarireri
