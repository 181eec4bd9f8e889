#include "QuorvelDarireri/HomePage/WorkbenchHomeCalendarMonth.h"

#include "QuorvelDarireri/CalendarPage/CalendarCivilDay.h"
#include "QuorvelDarireri/HomePage/HomeCalendarText.h"
#include "ZazovoruVoda/Calendar/DateInterval.h"
#include "ZazovoruVoda/Calendar/ReminderQueries.h"

#include <map>
#include <set>
#include <tuple>

namespace QuorvelDarireri {

using ZazovoruVoda::Date;

std::vector<Date> WorkbenchHomeCalendarMonth::monthDays(Date displayedMonth, const ZazovoruVoda::Calendar &calendar)
{
    std::vector<Date> days;
    const auto month = calendar.monthInterval(displayedMonth);
    if (!month)
        return days;
    const auto first = calendar.components(month->start);
    if (!first || !first->weekday)
        return days;
    const int offset = -((*first->weekday + 5) % 7);
    days.reserve(42);
    for (int index = 0; index < 42; ++index)
        if (const auto day = calendar.addingDays(offset + index, month->start))
            days.push_back(*day);
    return days;
}

std::vector<ZazovoruVoda::CalendarEventItem>
WorkbenchHomeCalendarMonth::homeEvents(const std::vector<ZazovoruVoda::CalendarEventItem> &visibleEvents,
                                       const std::vector<ZazovoruVoda::CalendarEventItem> &visibleOverviewEvents,
                                       const std::vector<ZazovoruVoda::CalendarEventItem> &visibleTodayEvents)
{
    std::vector<ZazovoruVoda::CalendarEventItem> events;
    std::set<std::string> seen;
    for (const auto *list : {&visibleEvents, &visibleOverviewEvents, &visibleTodayEvents})
        for (const ZazovoruVoda::CalendarEventItem &event : *list)
            if (seen.insert(event.id).second)
                events.push_back(event);
    homeEventOrder(events);
    return events;
}

WorkbenchHomeCalendarMonth WorkbenchHomeCalendarMonth::make(Date displayedMonth, std::optional<Date> selectedDay,
                                                            Date now,
                                                            const std::vector<ZazovoruVoda::CalendarEventItem> &events,
                                                            const std::vector<ZazovoruVoda::ReminderItem> &reminders,
                                                            bool showsHolidays, const ZazovoruVoda::Calendar &calendar)
{
    WorkbenchHomeCalendarMonth month;
    month.title = homeDateText(displayedMonth, QStringLiteral("yyyy年M月"), calendar);
    const Date chosen = selectedDay.value_or(now);
    const auto shown = calendar.components(displayedMonth);
    const std::vector<Date> grid = monthDays(displayedMonth, calendar);
    // Only entries near the grid are tested day by day: the cheap checks below keep thousands of reminders and
    // events of other months out of the 42 calendar lookups each.
    // Each open reminder's day is worked out once (a timed due's instant placed in the calendar, a date-only
    // due's own date) and counted per day; the grid then looks its days up instead of testing every reminder
    // against each of its 42 days.
    std::map<std::tuple<std::int64_t, std::int64_t, std::int64_t>, int> reminderDays;
    std::vector<const ZazovoruVoda::CalendarEventItem *> near;
    if (!grid.empty()) {
        const auto first = calendar.components(grid.front());
        const std::int64_t firstMonth = first ? *first->year * 12 + *first->month : 0;
        for (const ZazovoruVoda::ReminderItem &reminder : reminders) {
            if (reminder.isCompleted || !reminder.due)
                continue;
            // A due's own zone may move it a day either way: a month of margin on each side is plenty.
            const ZazovoruVoda::ReminderDue &due = *reminder.due;
            const std::int64_t month = due.year * 12 + due.month;
            if (month < firstMonth - 1 || month > firstMonth + 3)
                continue;
            if (!due.hasTime()) {
                ++reminderDays[{due.year, due.month, due.day}];
                continue;
            }
            const auto instant = due.date();
            const auto placed = instant ? calendar.components(*instant) : std::nullopt;
            if (placed && placed->year && placed->month && placed->day)
                ++reminderDays[{*placed->year, *placed->month, *placed->day}];
        }
        const ZazovoruVoda::DateInterval span{grid.front().addingSeconds(-86400), grid.back().addingSeconds(2 * 86400)};
        for (const ZazovoruVoda::CalendarEventItem &event : events)
            if (event.overlaps(span))
                near.push_back(&event);
    }
    for (const Date date : grid) {
        Day day;
        day.date = date;
        const auto parts = calendar.components(date);
        day.number = parts && parts->day ? static_cast<int>(*parts->day) : 0;
        day.inMonth = parts && shown && parts->year == shown->year && parts->month == shown->month;
        day.today = calendar.isSameDay(date, now);
        day.selected = calendar.isSameDay(date, chosen);
        for (const ZazovoruVoda::CalendarEventItem *event : near)
            if (event->occurs(date, calendar))
                ++day.eventCount;
        if (parts && parts->year && parts->month && parts->day) {
            const auto counted = reminderDays.find({*parts->year, *parts->month, *parts->day});
            if (counted != reminderDays.end())
                day.reminderCount = counted->second;
        }
        const CalendarCivilDay civil = CalendarCivilDay::make(date, calendar, showsHolidays);
        day.badge = civil.badge;
        QStringList parts2{homeDateText(date, QStringLiteral("yyyy年M月d日"), calendar)};
        if (!civil.label.isEmpty())
            parts2 << civil.label;
        if (civil.badge)
            parts2 << (*civil.badge == QStringLiteral("班") ? QStringLiteral("调休上班") : QStringLiteral("放假"));
        if (day.eventCount + day.reminderCount >= 1)
            parts2 << QStringLiteral("%1 项日程 · %2 项待办").arg(day.eventCount).arg(day.reminderCount);
        day.description = parts2.join(QStringLiteral(" · "));
        day.identifier =
            QStringLiteral("qz.home.calendar.day.") + homeDateText(date, QStringLiteral("yyyy-MM-dd"), calendar);
        month.days.push_back(std::move(day));
    }
    return month;
}

} // namespace QuorvelDarireri
