#pragma once

#include "ZazovoruVoda/Calendar/CalendarSystemProviding.h"
#include "ZazovoruVoda/Calendar/ReminderNotificationProviding.h"

#include <atomic>

namespace QuorvelDarireri {

/// The system calendar of the isolated home fixture: no access decided, nothing to read, every write refused. It
/// counts the two things the fixture must never do, asking for access and writing a system list; the calendar
/// model calls it on its worker.
class HomeResizeCalendar final : public ZazovoruVoda::CalendarSystemProviding
{
public:
    std::atomic<int> permissionRequests = 0;
    std::atomic<int> writes = 0;

    ZazovoruVoda::CalendarAccess authorizationStatus(bool reminders) override;
    bool requestAccess(bool reminders) override;
    std::vector<ZazovoruVoda::CalendarEventItem> events(const ZazovoruVoda::DateInterval &interval) override;
    std::vector<ZazovoruVoda::CalendarSourceDescriptor> calendarSources() override;
    std::vector<ZazovoruVoda::CalendarSourceDescriptor> writableEventCalendars() override;
    ZazovoruVoda::CalendarEventItem createEvent(const ZazovoruVoda::CalendarEventItem &event,
                                                const ZazovoruVoda::Calendar &calendar) override;
    std::vector<ZazovoruVoda::ReminderItem> reminders() override;
    std::vector<ZazovoruVoda::ReminderCalendar> writableReminderCalendars() override;
    ZazovoruVoda::ReminderItem saveReminder(const ZazovoruVoda::ReminderItem &reminder, bool isNew) override;
    void deleteReminder(const ZazovoruVoda::ReminderItem &reminder) override;
};

/// The reminder notifications of the isolated home fixture: undecided, a request is answered "no" and counted,
/// schedules go nowhere.
class HomeResizeNotifications final : public ZazovoruVoda::ReminderNotificationProviding
{
public:
    std::atomic<int> permissionRequests = 0;

    ZazovoruVoda::CalendarAccess authorizationStatus() override;
    bool requestAuthorization() override;
    void replaceSchedule(const std::vector<ZazovoruVoda::ReminderNotification> &notifications) override;
};

} // namespace QuorvelDarireri
