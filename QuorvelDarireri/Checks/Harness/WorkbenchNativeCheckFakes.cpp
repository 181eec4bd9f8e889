/*
 * Answers calendar and notification calls with fixed values and reaches no system service. Access
 * stays undetermined, requests are refused, lists come back empty, and creating, saving or
 * deleting an item throws. The counters are atomic, so a check can read them while a worker makes
 * the calls.
 */
#include "QuorvelDarireri/Checks/Harness/WorkbenchNativeCheckFakes.h"

#include "ZazovoruVoda/Calendar/ReminderError.h"

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

CalendarAccess WorkbenchCheckCalendar::authorizationStatus(bool)
{
    return CalendarAccess::notDetermined;
}

bool WorkbenchCheckCalendar::requestAccess(bool)
{
    ++permissionRequests;
    return false;
}

std::vector<CalendarEventItem> WorkbenchCheckCalendar::events(const DateInterval &)
{
    ++reads;
    return {};
}

std::vector<CalendarEventItem> WorkbenchCheckCalendar::events(const DateInterval &, const Calendar &)
{
    ++reads;
    return {};
}

std::vector<CalendarSourceDescriptor> WorkbenchCheckCalendar::calendarSources()
{
    return {};
}

std::vector<CalendarSourceDescriptor> WorkbenchCheckCalendar::writableEventCalendars()
{
    return {};
}

// The signature demands an event, so there is no empty value to return; the refusal has to be an
// exception.
CalendarEventItem WorkbenchCheckCalendar::createEvent(const CalendarEventItem &, const Calendar &)
{
    throw ReminderError::unavailable("此来源不支持创建日程。");
}

std::vector<ReminderItem> WorkbenchCheckCalendar::reminders()
{
    ++reads;
    return {};
}

std::vector<ReminderCalendar> WorkbenchCheckCalendar::writableReminderCalendars()
{
    return {};
}

// Counts before throwing, so the attempt stays visible in `writes` even if the caller swallows the
// exception.
ReminderItem WorkbenchCheckCalendar::saveReminder(const ReminderItem &, bool)
{
    ++writes;
    throw ReminderError::unavailable("Isolated fixture");
}

void WorkbenchCheckCalendar::deleteReminder(const ReminderItem &)
{
    ++writes;
    throw ReminderError::unavailable("Isolated fixture");
}

// A refused request leaves no trace here: the answer stays undetermined rather than turning to
// denied.
CalendarAccess WorkbenchCheckNotifications::authorizationStatus()
{
    return CalendarAccess::notDetermined;
}

bool WorkbenchCheckNotifications::requestAuthorization()
{
    ++permissionRequests;
    return false;
}

void WorkbenchCheckNotifications::replaceSchedule(const std::vector<ReminderNotification> &) {}

} // namespace QuorvelDarireri
