#pragma once

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Calendar/CalendarEventItem.h"
#include "ZazovoruVoda/Calendar/ReminderDue.h"
#include "ZazovoruVoda/Calendar/ReminderItem.h"

#include <libecal/libecal.h>

#include <functional>
#include <optional>
#include <string>

namespace QuorvelDarireri::EdsComponentConversion {

/// Finds the zone a TZID names in the store that holds the component; null when it knows none.
using ZoneResolver = std::function<ICalTimezone *(const char *tzid)>;

/// The time-zone database name of a libical zone: its location, or the TZID with libical's publisher prefix taken
/// off ("/freeassociation.sourceforge.net/Asia/Shanghai"), "UTC" for UTC; none when neither names a known zone.
std::optional<std::string> olsonIdentifier(ICalTimezone *zone);

/// The due of a VTODO's DUE: a DATE gives a day in the system zone; a DATE-TIME keeps its wall-clock hour and
/// minute with its zone's database name (floating times read in the system zone). A zone with no database name is
/// converted to the system zone at the same instant. None without DUE.
std::optional<ZazovoruVoda::ReminderDue> dueOf(ICalComponent *todo, const ZoneResolver &resolve,
                                               const std::string &systemZone);

/// The reminder a VTODO of the task list `listID`/`listTitle` stands for.
ZazovoruVoda::ReminderItem reminderFrom(ICalComponent *todo, const std::string &listID, const std::string &listTitle,
                                        bool writable, const ZoneResolver &resolve, const std::string &systemZone);

/// One occurrence of a VEVENT, as the recurrence expansion reports it. All-day DATE values are anchored at
/// midnight of `systemCalendar`, with the exclusive DTEND as end; the id is the UID, a colon and the occurrence's
/// start in seconds since 1970, so the occurrences of one repeating event keep distinct ids.
ZazovoruVoda::CalendarEventItem eventFrom(ICalComponent *event, ICalTime *instanceStart, ICalTime *instanceEnd,
                                          ICalTimezone *defaultZone, const std::string &calendarID,
                                          const std::string &calendarName,
                                          const ZazovoruVoda::Calendar &systemCalendar);

/// A new VEVENT for the event: DATE values for an all-day event (its days in `systemCalendar`, DTEND the day after
/// the last), otherwise DATE-TIMEs on the wall clock of `zoneCalendar`, whose zone `zone` is (UTC when null). The
/// caller sets the UID.
ICalComponent *newEventComponent(const ZazovoruVoda::CalendarEventItem &event,
                                 const ZazovoruVoda::Calendar &systemCalendar,
                                 const ZazovoruVoda::Calendar &zoneCalendar, ICalTimezone *zone);

/// Writes the reminder's title, notes and completion into the VTODO and, when `dueChanged`, its due: the VALARMs go,
/// and a timed due gets one DISPLAY alarm at its instant. `dueZone` is the libical zone of a timed due.
void applyReminder(ECalComponent *todo, const ZazovoruVoda::ReminderItem &reminder, bool dueChanged,
                   ICalTimezone *dueZone);

} // namespace QuorvelDarireri::EdsComponentConversion
