#pragma once

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Calendar/CalendarAgendaEntry.h"
#include "ZazovoruVoda/Calendar/CalendarEventItem.h"
#include "ZazovoruVoda/Calendar/DateInterval.h"
#include "ZazovoruVoda/Calendar/ReminderItem.h"

#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// The agendas of the calendar workspace: one selected day, and a period for one source or all. Pure: the calendar
/// is always the caller's.
namespace CalendarWorkspaceQueries {

/// The source key that stands for every source.
inline constexpr std::string_view kAllSources = "all";

/// Every reminder due that day (completed ones included) and every event touching it, in agenda order.
std::vector<CalendarAgendaEntry> selectedDay(const std::vector<ReminderItem> &reminders,
                                             const std::vector<CalendarEventItem> &events, Date day,
                                             const Calendar &calendar);

/// The open reminders placed in `interval` (start included, end excluded) and the events overlapping it, kept to
/// the entries of `source` unless it is "all", in agenda order.
std::vector<CalendarAgendaEntry> upcoming(const std::vector<ReminderItem> &reminders,
                                          const std::vector<CalendarEventItem> &events, const DateInterval &interval,
                                          std::string_view source, const Calendar &calendar);

/// "local" for a local reminder; "reminder:" and the list's id, else its name, else "system" for a system reminder;
/// "event:" and the calendar's id, else its name, for an event. Only an absent id or name falls back.
std::string sourceKey(const CalendarAgendaEntry &entry);

/// "Quorvel 本机"; "待办 · " and the list name, or "提醒事项" without one; "日程 · " and the calendar name.
std::string sourceTitle(const CalendarAgendaEntry &entry);

} // namespace CalendarWorkspaceQueries
} // namespace ZazovoruVoda
