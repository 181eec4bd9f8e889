#pragma once

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Calendar/CalendarAgendaEntry.h"
#include "ZazovoruVoda/Calendar/CalendarAgendaIndex.h"
#include "ZazovoruVoda/Calendar/CalendarEventItem.h"
#include "ZazovoruVoda/Calendar/ReminderFilter.h"
#include "ZazovoruVoda/Calendar/ReminderItem.h"
#include "ZazovoruVoda/Calendar/ReminderOrigin.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// The queries behind the reminder list, the home page's next reminders and the week and month grids. Pure: they
/// never read the clock, and the calendar (with its zone) is always the caller's.
namespace ReminderQueries {

/// Whether the reminder is due on the calendar day containing `day`: a date-only due on the same calendar date
/// (a floating day), a timed due when its instant falls on that day. Completion plays no part.
bool occurs(const ReminderItem &reminder, Date day, const Calendar &calendar);

/// `occurs` prepared for one day, for testing many reminders against it: the day is read in the calendar once.
class DayMatch
{
public:
    DayMatch(Date day, const Calendar &calendar);
    bool occurs(const ReminderItem &reminder) const;

private:
    Calendar m_calendar;
    std::optional<DateComponents> m_day;
};

/// Where an entry is placed in an agenda: an event at its start; a date-only reminder at 12:00 of its date in
/// `calendar`; a timed reminder at its own instant; an undated reminder nowhere.
std::optional<Date> displayDate(const CalendarAgendaEntry &entry, const Calendar &calendar);

/// Sorts stably in agenda order: by display date in `calendar`, entries without one after every dated entry; equal
/// dates by `CalendarAgendaEntry::id()` in Unicode scalar order of the composed forms (so events come before local
/// reminders, which come before system reminders).
void sortInAgendaOrder(std::vector<CalendarAgendaEntry> &entries, const Calendar &calendar);

/// The same order over prepared entries, by their precomputed keys.
void sortInAgendaOrder(std::vector<const CalendarAgendaIndex::Item *> &items);

/// The reminder list: the reminders, then the events, that `filter` admits for `day`; then, when the trimmed
/// `search` is not empty, those whose search text contains it ignoring case, diacritics and width; in agenda order.
std::vector<CalendarAgendaEntry> entries(const std::vector<ReminderItem> &reminders,
                                         const std::vector<CalendarEventItem> &events, ReminderFilter filter, Date day,
                                         std::string_view search, const Calendar &calendar);

/// `entries` over prepared reminders and events, read in the reminders' index calendar: the same rows in the same
/// order, without resolving a due or composing an identifier again. With `origin`, only reminders of that origin.
std::vector<CalendarAgendaEntry> entries(const CalendarAgendaIndex &reminders, const CalendarAgendaIndex &events,
                                         ReminderFilter filter, Date day, std::string_view search,
                                         std::optional<ReminderOrigin> origin = std::nullopt);

/// The first `limit` open reminders by the instant of their due in its own zone (undated ones last), equal instants
/// by earlier `createdAt`; none for a limit of 0 or less.
std::vector<ReminderItem> upcoming(const std::vector<ReminderItem> &reminders, std::int64_t limit);

/// The starts of the seven days of the week containing `containing`, Monday first, whatever the calendar's own
/// first weekday.
std::vector<Date> weekDays(Date containing, const Calendar &calendar);

/// The starts of the days of the whole Monday-first weeks that cover the month of `containing`: 28 to 42 days.
std::vector<Date> monthDays(Date containing, const Calendar &calendar);

} // namespace ReminderQueries
} // namespace ZazovoruVoda
