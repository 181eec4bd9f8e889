#pragma once

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Calendar/CalendarAgendaEntry.h"
#include "ZazovoruVoda/Calendar/CalendarEventItem.h"
#include "ZazovoruVoda/Calendar/ReminderItem.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <vector>

namespace QuorvelDarireri {

/// The per-day lists of the page's grids, built in one pass over the entries: each day's bounds are read from the
/// calendar once and each entry is placed on its days by search, instead of asking every day about every entry.
/// This is the page's only way to day lists, so a faster agenda can replace it in one place.
namespace CalendarPageAgenda {

/// Which reminders a view keeps: the month grid's cells keep completed ones, the week grid does not.
enum class Completed { kept, left };

/// One list per element of `days` (each any instant of its day), in agenda order: the events that touch the day
/// and the reminders due on it (a date-only due by its date, a timed due when its instant falls in the day).
std::vector<std::vector<ZazovoruVoda::CalendarAgendaEntry>>
dayLists(const std::vector<ZazovoruVoda::Date> &days, const std::vector<ZazovoruVoda::ReminderItem> &reminders,
         const std::vector<ZazovoruVoda::CalendarEventItem> &events, const ZazovoruVoda::Calendar &calendar,
         Completed completed);

} // namespace CalendarPageAgenda
} // namespace QuorvelDarireri
