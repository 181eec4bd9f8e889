#pragma once

#include "ZazovoruVoda/Calendar/CalendarAgendaEntry.h"
#include "ZazovoruVoda/Calendar/CalendarEventItem.h"
#include "ZazovoruVoda/Calendar/ReminderItem.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <QString>
#include <string>
#include <utility>
#include <vector>

namespace QuorvelDarireri {

class CalendarModel;

/// The range of the upcoming card: the seven days from today, or the displayed month.
enum class CalendarUpcomingRange { week, month };

/// What the page's upcoming and long-term cards list, computed from the model on every redraw.
namespace CalendarUpcomingList {

struct SourceOption
{
    std::string key;
    QString label;

    friend bool operator==(const SourceOption &, const SourceOption &) = default;
};

struct DayGroup
{
    ZazovoruVoda::Date day;
    std::vector<ZazovoruVoda::CalendarAgendaEntry> entries;
};

struct StatusLine
{
    QString text;
    bool warning = false;

    friend bool operator==(const StatusLine &, const StatusLine &) = default;
};

/// ("all", "全部来源") and then every source of the reminders, the visible seven-day events, the visible event
/// calendars and the writable reminder lists, sorted by label.
std::vector<SourceOption> sourceOptions(const CalendarModel &model);
/// The long-term list: open undated reminders of the source, newest first (ties by id).
std::vector<ZazovoruVoda::ReminderItem> pendingReminders(const CalendarModel &model, const std::string &source);
/// True when the loaded seven-day overview covers the whole upcoming interval.
bool isSevenDayCoverageComplete(const CalendarModel &model);
/// The visible overview events touching the upcoming interval, or none while the coverage is incomplete.
std::vector<ZazovoruVoda::CalendarEventItem> weekEvents(const CalendarModel &model);
/// The month agenda narrowed to the source.
std::vector<ZazovoruVoda::CalendarAgendaEntry> monthEntries(const CalendarModel &model, const std::string &source);
/// The list of the range.
std::vector<ZazovoruVoda::CalendarAgendaEntry> entries(const CalendarModel &model, CalendarUpcomingRange range,
                                                       const std::string &source);
/// Runs of entries on one day (an entry before the floor counts on the floor's day).
std::vector<DayGroup> groups(const CalendarModel &model, const std::vector<ZazovoruVoda::CalendarAgendaEntry> &entries,
                             CalendarUpcomingRange range);
/// "3月2日–3月8日" for the week, the displayed month's first to last day for the month.
QString rangeText(const CalendarModel &model, CalendarUpcomingRange range);
/// The lines above the list: seven-day coverage, reminder read failure, notification message.
std::vector<StatusLine> status(const CalendarModel &model, CalendarUpcomingRange range);
/// The empty state's line when the calendar is connected.
QString emptyText(CalendarUpcomingRange range, const std::string &source);
/// "接入系统日历后，这里同时显示七天日程" (or 本月).
QString connectionMessage(CalendarUpcomingRange range);
/// The index of the first group on or after today; none when there is none.
std::optional<std::size_t> firstGroupFromToday(const CalendarModel &model, const std::vector<DayGroup> &groups);

} // namespace CalendarUpcomingList
} // namespace QuorvelDarireri
