#include "QuorvelDarireri/CalendarPage/CalendarPageAgenda.h"

#include "ZazovoruVoda/Calendar/DateInterval.h"
#include "ZazovoruVoda/Calendar/ReminderQueries.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace QuorvelDarireri::CalendarPageAgenda {

using ZazovoruVoda::CalendarAgendaEntry;
using ZazovoruVoda::Date;
using ZazovoruVoda::DateInterval;

std::vector<std::vector<CalendarAgendaEntry>> dayLists(const std::vector<Date> &days,
                                                       const std::vector<ZazovoruVoda::ReminderItem> &reminders,
                                                       const std::vector<ZazovoruVoda::CalendarEventItem> &events,
                                                       const ZazovoruVoda::Calendar &calendar, Completed completed)
{
    std::vector<std::vector<CalendarAgendaEntry>> lists(days.size());
    // Day bounds and dates once; days the calendar cannot place stay empty.
    std::vector<std::optional<DateInterval>> bounds(days.size());
    std::multimap<std::tuple<std::int64_t, std::int64_t, std::int64_t>, std::size_t> byDate;
    std::vector<std::pair<DateInterval, std::size_t>> ordered;
    for (std::size_t index = 0; index < days.size(); ++index) {
        bounds[index] = calendar.dayInterval(days[index]);
        if (const auto fields = calendar.components(days[index]))
            byDate.emplace(std::make_tuple(*fields->year, *fields->month, *fields->day), index);
        if (bounds[index])
            ordered.emplace_back(*bounds[index], index);
    }
    std::sort(ordered.begin(), ordered.end(),
              [](const auto &a, const auto &b) { return a.first.start < b.first.start; });

    const auto firstEndingAfter = [&](Date instant) {
        return std::partition_point(ordered.begin(), ordered.end(),
                                    [&](const auto &day) { return day.first.end <= instant; });
    };

    for (const auto &reminder : reminders) {
        if (!reminder.due || (completed == Completed::left && reminder.isCompleted))
            continue;
        if (!reminder.due->hasTime()) {
            const auto range = byDate.equal_range({reminder.due->year, reminder.due->month, reminder.due->day});
            for (auto found = range.first; found != range.second; ++found)
                lists[found->second].push_back(CalendarAgendaEntry::reminder(reminder));
            continue;
        }
        const auto instant = reminder.due->date();
        if (!instant)
            continue;
        for (auto day = firstEndingAfter(*instant); day != ordered.end() && day->first.start <= *instant; ++day)
            if (day->first.contains(*instant))
                lists[day->second].push_back(CalendarAgendaEntry::reminder(reminder));
    }
    for (const auto &event : events) {
        // An event without duration occupies its start instant, as in the per-day rule.
        const Date effectiveEnd = std::max(event.end, event.start.addingSeconds(1));
        for (auto day = firstEndingAfter(event.start); day != ordered.end() && day->first.start < effectiveEnd;
             ++day)
            if (event.overlaps(day->first))
                lists[day->second].push_back(CalendarAgendaEntry::event(event));
    }
    for (auto &list : lists)
        if (list.size() > 1)
            ZazovoruVoda::ReminderQueries::sortInAgendaOrder(list, calendar);
    return lists;
}

} // namespace QuorvelDarireri::CalendarPageAgenda
