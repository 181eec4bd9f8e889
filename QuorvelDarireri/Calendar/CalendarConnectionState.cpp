/*
 * Combines the user's choice to connect a source with the access the system reports, giving one
 * answer for reminders or the calendar.
 */
#include "QuorvelDarireri/Calendar/CalendarConnectionState.h"

#include "QuorvelDarireri/Calendar/CalendarModel.h"

namespace QuorvelDarireri {

using ZazovoruVoda::CalendarAccess;

CalendarAccess connectedAccess(const CalendarModel &model, CalendarPermissionTarget target)
{
    const bool reminders = isReminders(target);
    const bool connected = reminders ? model.preferences().remindersConnected : model.preferences().calendarConnected;
    const CalendarAccess access = reminders ? model.remindersAccess() : model.calendarAccess();
    if (connected || access == CalendarAccess::denied || access == CalendarAccess::restricted)
        return access;
    // For example, access already granted to a source the user has not connected still reads as
    // undetermined.
    return CalendarAccess::notDetermined;
}

} // namespace QuorvelDarireri
