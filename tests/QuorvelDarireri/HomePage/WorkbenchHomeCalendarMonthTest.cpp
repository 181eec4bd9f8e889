// The home calendar card's month: each of its 42 days carries the events and open reminders the calendar places on
// it, whatever zone, daylight-saving change or odd due it meets; and the grid kept per month is the one of the
// month, zone, week rules and holiday switch asked for, while the user's entries are counted afresh every time.
#include "QuorvelDarireri/HomePage/WorkbenchHomeCalendarMonth.h"

#include "QuorvelDarireri/DesignKit/WorkbenchCivilDay.h"
#include "QuorvelDarireri/HomePage/HomeCalendarText.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <random>
#include <string>

using namespace QuorvelDarireri;
using ZazovoruVoda::Calendar;
using ZazovoruVoda::CalendarEventItem;
using ZazovoruVoda::Date;
using ZazovoruVoda::ReminderDue;
using ZazovoruVoda::ReminderItem;

namespace WorkbenchHomeCalendarMonthTestCases {

namespace {

/// The month as the calendar itself reads every day: each day's fields, bounds and texts asked of it one by one.
WorkbenchHomeCalendarMonth dayByDay(Date displayedMonth, std::optional<Date> selectedDay, Date now,
                                    const std::vector<CalendarEventItem> &events,
                                    const std::vector<ReminderItem> &reminders, bool showsHolidays,
                                    const Calendar &calendar)
{
    // This is the slow reference for `WorkbenchHomeCalendarMonth::make`. It uses no kept grid and
    // asks the calendar again for each day, so any rule changed in `make` has to be changed here
    // as well.
    WorkbenchHomeCalendarMonth month;
    month.title = homeDateText(displayedMonth, QStringLiteral("yyyy年M月"), calendar);
    const auto shown = calendar.components(displayedMonth);
    // The list of dates comes from the class's own `monthDays`, so this reading judges what each
    // day carries. Which day a grid starts on is checked by the literal identifiers in the grid
    // test.
    for (const Date date : WorkbenchHomeCalendarMonth::monthDays(displayedMonth, calendar)) {
        WorkbenchHomeCalendarMonth::Day day;
        day.date = date;
        const auto parts = calendar.components(date);
        day.number = parts ? int(*parts->day) : 0;
        // The grid spills into neighbouring months, and a December grid can reach into January, so
        // the year is compared along with the month.
        day.inMonth = parts && shown && parts->year == shown->year && parts->month == shown->month;
        day.today = calendar.isSameDay(date, now);
        // With no day chosen, today counts as the selected one.
        day.selected = calendar.isSameDay(date, selectedDay.value_or(now));
        // An event spanning several days is counted once on each day it occurs.
        for (const CalendarEventItem &event : events)
            if (event.occurs(date, calendar))
                ++day.eventCount;
        for (const ReminderItem &reminder : reminders) {
            if (reminder.isCompleted || !reminder.due)
                continue;
            const ReminderDue &due = *reminder.due;
            // An untimed due is matched by its written year, month and day, without any zone
            // conversion, so it keeps its date in each display zone. An impossible date such as 31
            // February equals no grid day and is not counted.
            if (!due.hasTime()) {
                if (parts && *parts->year == due.year && *parts->month == due.month && *parts->day == due.day)
                    ++day.reminderCount;
            } else if (const auto instant = due.date(); instant && calendar.isSameDay(*instant, date)) {
                // A timed due is an instant first and lands on the day the display calendar gives
                // it. 12 March 2026 09:00 in Shanghai is 11 March 21:00 in New York, so a New York
                // grid counts it on the 11th. A due that yields no instant is left out.
                ++day.reminderCount;
            }
        }
        const WorkbenchCivilDay civil = WorkbenchCivilDay::make(date, calendar, showsHolidays);
        day.badge = civil.badge;
        QStringList lines{homeDateText(date, QStringLiteral("yyyy年M月d日"), calendar)};
        if (!civil.label.isEmpty())
            lines << civil.label;
        if (civil.badge)
            lines << (*civil.badge == QStringLiteral("班") ? QStringLiteral("调休上班") : QStringLiteral("放假"));
        // Days without entries get no count line. As soon as one count is above zero both are
        // written, so a zero can appear beside the other.
        if (day.eventCount + day.reminderCount >= 1)
            lines << QStringLiteral("%1 项日程 · %2 项待办").arg(day.eventCount).arg(day.reminderCount);
        day.description = lines.join(QStringLiteral(" · "));
        // The identifier pads month and day to two digits, unlike the description, so each day has
        // a fixed-width key that other checks can search for.
        day.identifier =
            QStringLiteral("qz.home.calendar.day.") + homeDateText(date, QStringLiteral("yyyy-MM-dd"), calendar);
        month.days.push_back(day);
    }
    return month;
}

void expectSameMonth(const WorkbenchHomeCalendarMonth &actual, const WorkbenchHomeCalendarMonth &expected,
                     const std::string &context)
{
    EXPECT_EQ(actual.title, expected.title) << context;
    // The loop indexes both lists by the same position, so a size mismatch must end the comparison
    // here.
    ASSERT_EQ(actual.days.size(), expected.days.size()) << context;
    for (std::size_t index = 0; index < actual.days.size(); ++index) {
        const auto &a = actual.days[index];
        const auto &e = expected.days[index];
        // Failures are labelled with the expected identifier, which still names the right day when
        // the actual identifier is the wrong field.
        const std::string where = context + ", day " + e.identifier.toStdString();
        EXPECT_EQ(a.date, e.date) << where;
        EXPECT_EQ(a.number, e.number) << where;
        EXPECT_EQ(a.inMonth, e.inMonth) << where;
        EXPECT_EQ(a.today, e.today) << where;
        EXPECT_EQ(a.selected, e.selected) << where;
        EXPECT_EQ(a.eventCount, e.eventCount) << where;
        EXPECT_EQ(a.reminderCount, e.reminderCount) << where;
        EXPECT_EQ(a.badge, e.badge) << where;
        EXPECT_EQ(a.description, e.description) << where;
        EXPECT_EQ(a.identifier, e.identifier) << where;
    }
}

// The id doubles as the title.
ReminderItem reminder(std::string id, ReminderDue due, bool completed = false)
{
    ReminderItem item;
    item.id = std::move(id);
    item.title = item.id;
    item.due = std::move(due);
    item.isCompleted = completed;
    return item;
}

// Leaving both hour and minute empty makes an untimed due. Values are passed on unchecked, which
// lets the random test build impossible dates and hours.
ReminderDue due(std::int64_t year, std::int64_t month, std::int64_t day, std::optional<std::int64_t> hour,
                std::optional<std::int64_t> minute, std::string zone)
{
    return ReminderDue{year, month, day, hour, minute, std::move(zone)};
}

CalendarEventItem event(std::string id, Date start, Date end, bool allDay = false)
{
    return {id, id, "", start, end, allDay, "工作", "", "work"};
}

} // namespace

// Seeded random entries around months where the clocks change, in zones with their own oddities: the counts, texts
// and marks are those the calendar gives day by day.
TEST(WorkbenchHomeCalendarMonthTest, EqualsTheCalendarsDayByDayReading)
{
    struct Month
    {
        const char *zone;
        int year;
        int month;
    };
    // Havana and São Paulo move their clocks at midnight, so one day there has no 00:00. Apia
    // skipped 30 December 2011 entirely, Lord Howe shifts by only half an hour, and February 2024
    // has a leap day. Shanghai and UTC have no change and serve as the plain cases.
    const Month months[] = {
        {"Asia/Shanghai", 2026, 2},      {"Europe/Berlin", 2026, 3}, {"America/New_York", 2026, 11},
        {"America/Havana", 2026, 3},     {"Pacific/Apia", 2011, 12}, {"Australia/Lord_Howe", 2026, 4},
        {"America/Sao_Paulo", 2018, 11}, {"UTC", 2024, 2},
    };
    const char *const zones[] = {"Asia/Shanghai", "Europe/Berlin",       "America/New_York",  "America/Havana",
                                 "Pacific/Apia",  "Australia/Lord_Howe", "America/Sao_Paulo", "UTC"};
    // The fixed seed makes each run produce the same entries. No expression draws more than once,
    // so argument evaluation order cannot disturb the sequence, but adding or moving a draw
    // changes all entries after it.
    std::mt19937 random(20260312);
    for (const Month &shown : months) {
        const Calendar calendar = homeDisplayCalendar(shown.zone);
        // The 15th at 10:00 is far from both month ends and from the clock changes.
        const Date displayed = *calendar.date(shown.year, shown.month, 15, 10);
        std::vector<ReminderItem> reminders;
        std::vector<CalendarEventItem> events;
        for (int i = 0; i < 400; ++i) {
            // Mostly the grid's own zone, sometimes another; days 1 to 31 of the month before to the month after,
            // so some are no dates at all; now and then an hour or minute out of range.
            const bool ownZone = random() % 4 != 0;
            const std::string zone = ownZone ? shown.zone : zones[random() % std::size(zones)];
            // The offset runs from -1 to 2.
            const int monthOffset = int(random() % 4) - 1;
            // Counting in whole months carries over year ends: December 2011 plus one is 2011 * 12
            // + 11 + 1 = 24144, which divides back into year 2012 and month 0 + 1, January.
            const int monthIndex = shown.year * 12 + (shown.month - 1) + monthOffset;
            const int day = 1 + int(random() % 31);
            std::optional<std::int64_t> hour, minute;
            // About one reminder in three keeps both fields empty and takes the untimed path. Of
            // the timed ones, roughly one in forty gets hour 25 or -1.
            if (random() % 3 != 0) {
                hour = random() % 24;
                minute = random() % 60;
                if (random() % 40 == 0)
                    hour = random() % 2 ? 25 : -1;
            }
            reminders.push_back(reminder("r" + std::to_string(i),
                                         due(monthIndex / 12, monthIndex % 12 + 1, day, hour, minute, zone),
                                         random() % 9 == 0));
            // Starts fall within 30 days on either side of the 15th, at any second. The remainder
            // is cast to int before the subtraction, because the generator's unsigned type could
            // not go below zero.
            const Date start = displayed.addingSeconds(double(int(random() % (60 * 86400)) - 30 * 86400));
            const bool allDay = random() % 5 == 0;
            // All-day events last one to three times 86400 seconds, whatever the clocks do
            // meanwhile. Timed ones last 0 to 599 minutes, so the set includes events of no length
            // and events running past midnight.
            const double length = allDay ? 86400.0 * (1 + random() % 3) : 60.0 * (random() % 600);
            events.push_back(event("e" + std::to_string(i), start, start.addingSeconds(length), allDay));
        }
        // Now is the 18th and the chosen day the 15th, so mixing up the today and selected marks
        // would show.
        const Date now = displayed.addingSeconds(3 * 86400);
        for (const bool holidays : {true, false})
            for (const std::optional<Date> selected : {std::optional<Date>(), std::optional(displayed)}) {
                const std::string context = std::string(shown.zone) + " " + std::to_string(shown.year) + "-" +
                                            std::to_string(shown.month) + (holidays ? " holidays" : "") +
                                            (selected ? " selected" : "");
                // Each month is compared four times over the same entries, with holidays on and
                // off and with and without a selected day.
                expectSameMonth(
                    WorkbenchHomeCalendarMonth::make(displayed, selected, now, events, reminders, holidays, calendar),
                    dayByDay(displayed, selected, now, events, reminders, holidays, calendar), context);
            }
    }
}

// The grid kept for a month serves that month only: another month, zone, week rule or holiday switch has its own,
// while the days' entries are counted from the data of each call.
TEST(WorkbenchHomeCalendarMonthTest, KeepsOneGridPerMonthZoneWeekRuleAndHolidaySwitch)
{
    const Calendar shanghai = homeDisplayCalendar("Asia/Shanghai");
    // Any instant in March would do for the grid; this one also serves as the current time in the
    // counting part below.
    const Date march = *shanghai.date(2026, 3, 12, 9);
    const auto kept = WorkbenchHomeCalendarMonth::grid(march, true, shanghai);
    ASSERT_EQ(kept->cells.size(), 42u);
    EXPECT_EQ(kept->title, QStringLiteral("2026年3月"));
    EXPECT_EQ(WorkbenchHomeCalendarMonth::grid(*shanghai.date(2026, 3, 31, 23, 59), true, shanghai), kept)
        << "any instant of the month finds the same grid";

    struct Case
    {
        const char *name;
        Date displayed;
        bool holidays;
        Calendar calendar;
        QString firstIdentifier;
        QString title;
    };
    const Calendar newYork = homeDisplayCalendar("America/New_York");
    // April 2026 begins on a Wednesday, so its grid opens on Monday 30 March. The last row expects
    // the same Monday, 23 February, under Sunday-first rules too; there only the inequality with
    // the kept grid shows that the week rule is part of the key.
    const Case cases[] = {
        {"next month", *shanghai.date(2026, 4, 2), true, shanghai, "qz.home.calendar.day.2026-03-30", "2026年4月"},
        {"holidays hidden", march, false, shanghai, "qz.home.calendar.day.2026-02-23", "2026年3月"},
        // 1 March 2026 00:30 in Shanghai is still 28 February in New York.
        {"another zone", *shanghai.date(2026, 3, 1, 0, 30), true, newYork, "qz.home.calendar.day.2026-01-26",
         "2026年2月"},
        {"Sunday-first week rules", march, true, Calendar("Asia/Shanghai", 1), "qz.home.calendar.day.2026-02-23",
         "2026年3月"},
    };
    for (const Case &c : cases) {
        const auto grid = WorkbenchHomeCalendarMonth::grid(c.displayed, c.holidays, c.calendar);
        // Two rows have the kept grid's title and first day, so those texts alone could not tell a
        // wrongly reused grid.
        EXPECT_NE(grid, kept) << c.name;
        ASSERT_EQ(grid->cells.size(), 42u) << c.name;
        EXPECT_EQ(grid->cells.front().identifier, c.firstIdentifier) << c.name;
        EXPECT_EQ(grid->title, c.title) << c.name;
    }
    // 5 April 2026 is 清明节: a holiday only while holidays are shown.
    const auto withHolidays = WorkbenchHomeCalendarMonth::grid(*shanghai.date(2026, 4, 2), true, shanghai);
    const auto withoutHolidays = WorkbenchHomeCalendarMonth::grid(*shanghai.date(2026, 4, 2), false, shanghai);
    const auto *holiday = withHolidays->cell(2026, 4, 5);
    const auto *plain = withoutHolidays->cell(2026, 4, 5);
    // `cell` is dereferenced below for both grids, so the date has to be found in each first.
    ASSERT_TRUE(holiday && plain);
    EXPECT_EQ(holiday->badge, QStringLiteral("休"));
    // With holidays hidden there is no badge at all, not an empty one.
    EXPECT_EQ(plain->badge, std::nullopt);

    // The same grid, other data: the counts follow the entries of the call.
    std::vector<ReminderItem> reminders{reminder("a", due(2026, 3, 12, 9, 0, "Asia/Shanghai"))};
    const auto once = WorkbenchHomeCalendarMonth::make(march, std::nullopt, march, {}, reminders, true, shanghai);
    // An untimed reminder on the same date: the second call must count it next to the timed one,
    // covering both ways a due is placed.
    reminders.push_back(reminder("b", due(2026, 3, 12, std::nullopt, std::nullopt, "Asia/Shanghai")));
    const std::vector<CalendarEventItem> events{
        event("e", *shanghai.date(2026, 3, 12, 14), *shanghai.date(2026, 3, 12, 15))};
    const auto twice = WorkbenchHomeCalendarMonth::make(march, std::nullopt, march, events, reminders, true, shanghai);
    // Two calls with different entries leave the kept grid in place, so counts belong to the
    // returned month and not to the shared grid.
    EXPECT_EQ(WorkbenchHomeCalendarMonth::grid(march, true, shanghai), kept);
    // Looks the day up by identifier and returns a copy. If the day is absent the result is a
    // default `Day`, and the expected reminder counts then fail.
    const auto dayOf = [](const WorkbenchHomeCalendarMonth &month) {
        for (const auto &day : month.days)
            if (day.identifier == QStringLiteral("qz.home.calendar.day.2026-03-12"))
                return day;
        return WorkbenchHomeCalendarMonth::Day{};
    };
    EXPECT_EQ(dayOf(once).reminderCount, 1);
    EXPECT_EQ(dayOf(once).eventCount, 0);
    EXPECT_EQ(dayOf(twice).reminderCount, 2);
    EXPECT_EQ(dayOf(twice).eventCount, 1);
    // Only the ending is compared, so the date and any day label before it stay free. Events come
    // first and reminders second.
    EXPECT_TRUE(dayOf(twice).description.endsWith(QStringLiteral(" · 1 项日程 · 2 项待办")));
}

} // namespace WorkbenchHomeCalendarMonthTestCases
