/*
 * Stands in for the calendar provider where no service exists: the status is fixed at
 * `restricted`, and reads, writes and access requests throw `ReminderError::unavailable` with one
 * shared message.
 */
#include "QuorvelDarireri/Calendar/UnavailableCalendarProvider.h"

#include "ZazovoruVoda/Calendar/ReminderError.h"

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

CalendarAccess UnavailableCalendarProvider::authorizationStatus(bool)
{
    return CalendarAccess::restricted;
}

bool UnavailableCalendarProvider::requestAccess(bool)
{
    throw ReminderError::unavailable(kMessage);
}

std::vector<CalendarEventItem> UnavailableCalendarProvider::events(const DateInterval &)
{
    throw ReminderError::unavailable(kMessage);
}

std::vector<ReminderItem> UnavailableCalendarProvider::reminders()
{
    throw ReminderError::unavailable(kMessage);
}

// The question for writable lists gets an empty vector instead of an exception, so a caller
// filling a chooser needs no catch here.
std::vector<ReminderCalendar> UnavailableCalendarProvider::writableReminderCalendars()
{
    return {};
}

ReminderItem UnavailableCalendarProvider::saveReminder(const ReminderItem &, bool)
{
    throw ReminderError::unavailable(kMessage);
}

void UnavailableCalendarProvider::deleteReminder(const ReminderItem &)
{
    throw ReminderError::unavailable(kMessage);
}

} // namespace QuorvelDarireri
