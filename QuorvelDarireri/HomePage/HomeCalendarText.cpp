/*
 * Builds the short Chinese texts of the home calendar rows from an agenda entry and a HomeClock.
 * The detail line joins a day word, a clock time and a source, while the agenda row takes the time
 * alone. Both get a reminder's time through the same helper, so they agree on which reminders
 * count as timed. Days are compared and dates written in the clock's calendar, so the display zone
 * decides what counts as today.
 */
#include "QuorvelDarireri/HomePage/HomeCalendarText.h"

#include "QuorvelDarireri/DesignKit/WorkbenchCalendarDateText.h"

#include "ZazovoruVoda/Calendar/ReminderQueries.h"

#include <algorithm>

namespace QuorvelDarireri {

using ZazovoruVoda::CalendarAgendaEntry;
using ZazovoruVoda::Date;

QString homeDateText(Date date, const QString &format, const ZazovoruVoda::Calendar &calendar)
{
    return calendarDateText(date, format, calendar);
}

void homeEventOrder(std::vector<ZazovoruVoda::CalendarEventItem> &events)
{
    // With equal starts, the identifiers "a10" and "a2" sort in that order, because '1' comes
    // before '2'; digits are not read as numbers. Events equal in both keep their incoming order.
    std::stable_sort(events.begin(), events.end(),
                     [](const ZazovoruVoda::CalendarEventItem &a, const ZazovoruVoda::CalendarEventItem &b) {
                         if (a.start != b.start)
                             return a.start < b.start;
                         // Identifiers are UTF-8: byte order is the order of their Unicode scalar values.
                         return a.id < b.id;
                     });
}

ZazovoruVoda::Calendar homeDisplayCalendar(const std::string &zone)
{
    // A zone the calendar does not know falls back to UTC, so the rows still get a usable
    // calendar.
    return ZazovoruVoda::Calendar(ZazovoruVoda::Calendar::isKnownTimeZone(zone) ? zone : std::string("UTC"), 2);
}

namespace {

// The order of the tests matters: with now on 31 December 2024, 1 January 2025 is caught as "明天"
// before the year is looked at, while 2 January becomes "2025年1月2日". Past days have no word of
// their own and read as dates.
std::string homeDayWord(const std::optional<Date> &instant, const HomeClock &clock)
{
    if (!instant)
        return "无期限";
    if (clock.calendar.isSameDay(*instant, clock.now))
        return "今天";
    if (const auto tomorrow = clock.calendar.addingDays(1, clock.now);
        tomorrow && clock.calendar.isSameDay(*instant, *tomorrow))
        return "明天";
    const auto when = clock.calendar.components(*instant);
    const auto today = clock.calendar.components(clock.now);
    // If either date cannot be split into components this is false, and the longer pattern with
    // the year is used.
    const bool sameYear = when && today && when->year == today->year;
    return homeDateText(*instant, sameYear ? QStringLiteral("M月d日") : QStringLiteral("yyyy年M月d日"), clock.calendar)
        .toStdString();
}

// Empty both for a reminder without a due date and for one due on a day without a time, so callers
// never print a clock time that was not set.
std::optional<Date> homeTimedDue(const ZazovoruVoda::ReminderItem &reminder)
{
    if (!reminder.due || !reminder.due->hasTime())
        return std::nullopt;
    return reminder.due->date();
}

std::string homeReminderSource(const ZazovoruVoda::ReminderItem &reminder)
{
    if (reminder.origin == ZazovoruVoda::ReminderOrigin::local)
        return "Quorvel 本机";
    return "提醒事项 · " + reminder.calendarName.value_or("系统");
}

} // namespace

std::string homeEntryDetailText(const CalendarAgendaEntry &entry, const HomeClock &clock)
{
    const std::optional<Date> instant = ZazovoruVoda::ReminderQueries::displayDate(entry, clock.calendar);
    std::string line = homeDayWord(instant, clock);
    if (const auto *event = entry.eventItem()) {
        line += " ";
        // Only clock times are written, so an event that ends on a later day shows its end without
        // that day.
        line += event->isAllDay ? std::string("全天") : clock.time(event->start) + "–" + clock.time(event->end);
        return line + " · 日程 · " + event->calendarName;
    }
    // An entry that is not an event must hold a reminder: the pointer is dereferenced without a
    // test.
    const ZazovoruVoda::ReminderItem &reminder = *entry.reminderItem();
    if (const auto due = homeTimedDue(reminder))
        line += " " + clock.time(*due);
    line += " · " + homeReminderSource(reminder);
    if (!reminder.isWritable)
        line += " · 只读";
    return line;
}

std::string homeAgendaTimeText(const CalendarAgendaEntry &entry, const HomeClock &clock)
{
    if (const auto *event = entry.eventItem())
        return event->isAllDay ? std::string("全天") : clock.time(event->start);
    if (const auto due = homeTimedDue(*entry.reminderItem()))
        return clock.time(*due);
    // Reached by reminders without a due time and also by those without any due date.
    return "全天";
}

} // namespace QuorvelDarireri
