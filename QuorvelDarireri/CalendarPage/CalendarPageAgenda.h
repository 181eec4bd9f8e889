#pragma once

#include "ZazovoruVoda/Calendar/CalendarAgendaEntry.h"

#include <vector>

namespace QuorvelDarireri {

class CalendarModel;

/// The page's one way to its day lists: each view reads its lists from the model's month agenda, which places
/// every entry once per change of the model instead of asking every day about every entry.
namespace CalendarPageAgenda {

/// One list per grid day (`CalendarModel::monthGridDays`): the day's agenda inside the displayed month, completed
/// reminders included; nothing for the days around the month.
std::vector<std::vector<ZazovoruVoda::CalendarAgendaEntry>> monthCells(const CalendarModel &model);
/// One list per day of the selected day's week, Monday first: open reminders and the events touching the day.
std::vector<std::vector<ZazovoruVoda::CalendarAgendaEntry>> weekDays(const CalendarModel &model);
/// The selected day's agenda, completed reminders included.
std::vector<ZazovoruVoda::CalendarAgendaEntry> selectedDay(const CalendarModel &model);

} // namespace CalendarPageAgenda
} // namespace QuorvelDarireri
