/*
 * Answers the calendar and notification interfaces from constants, so the home fixture gets the
 * same result on every run. Reads return empty lists at once, and the refused permission requests
 * and reminder changes leave their trace in atomic counters that can be read from another thread.
 */
#include "QuorvelDarireri/Checks/HomeResizeFixtureFakes.h"

#include "ZazovoruVoda/Calendar/ReminderError.h"

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

CalendarAccess HomeResizeCalendar::authorizationStatus(bool)
{
    return CalendarAccess::notDetermined;
}

bool HomeResizeCalendar::requestAccess(bool)
{
    // Rises per call, so two requests read as 2 although both get the same refusal.
    ++permissionRequests;
    return false;
}

std::vector<CalendarEventItem> HomeResizeCalendar::events(const DateInterval &)
{
    return {};
}

std::vector<CalendarSourceDescriptor> HomeResizeCalendar::calendarSources()
{
    return {};
}

std::vector<CalendarSourceDescriptor> HomeResizeCalendar::writableEventCalendars()
{
    return {};
}

CalendarEventItem HomeResizeCalendar::createEvent(const CalendarEventItem &, const Calendar &)
{
    throw ReminderError::unavailable("此来源不支持创建日程。");
}

std::vector<ReminderItem> HomeResizeCalendar::reminders()
{
    return {};
}

std::vector<ReminderCalendar> HomeResizeCalendar::writableReminderCalendars()
{
    return {};
}

ReminderItem HomeResizeCalendar::saveReminder(const ReminderItem &, bool)
{
    // Counted before the throw, which would otherwise skip it; the attempt stays visible even when
    // the caller catches the error.
    ++writes;
    throw ReminderError::unavailable("Isolated resize fixture");
}

void HomeResizeCalendar::deleteReminder(const ReminderItem &)
{
    ++writes;
    throw ReminderError::unavailable("Isolated resize fixture");
}

CalendarAccess HomeResizeNotifications::authorizationStatus()
{
    return CalendarAccess::notDetermined;
}

bool HomeResizeNotifications::requestAuthorization()
{
    ++permissionRequests;
    return false;
}

void HomeResizeNotifications::replaceSchedule(const std::vector<ReminderNotification> &) {}

} // namespace QuorvelDarireri
