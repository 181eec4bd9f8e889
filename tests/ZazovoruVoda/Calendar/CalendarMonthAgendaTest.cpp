/*
 * Checks the month agenda, which computes the lists for a calendar view in one go: grid days,
 * month cells, a week, the selected day, the month and the upcoming days. Random grids compare
 * each list with a separate query over the same entries, which is slower but simpler. A fixed
 * month then spells out where the views differ, above all in whether completed reminders and days
 * outside the month appear. The last test covers an agenda with no content and the lifetime of
 * entries shared between copies.
 */
#include "ZazovoruVoda/Calendar/CalendarMonthAgenda.h"

#include "ZazovoruVoda/Calendar/CalendarWorkspaceQueries.h"
#include "ZazovoruVoda/Calendar/RandomAgendaEntries.h"
#include "ZazovoruVoda/Calendar/ReminderQueries.h"
#include "ZazovoruVoda/Calendar/ReminderTestSupport.h"

#include <gtest/gtest.h>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;

namespace CalendarMonthAgendaTestCases {

namespace {

std::vector<std::string> ids(const std::vector<CalendarAgendaEntry> &entries)
{
    std::vector<std::string> out;
    for (const auto &entry : entries)
        out.push_back(entry.id());
    return out;
}

// An agenda list holds handles to shared entries; `values` turns them into plain entries so both
// kinds can be compared.
std::vector<std::string> ids(const CalendarMonthAgenda::List &list)
{
    return ids(CalendarMonthAgenda::values(list));
}

// Takes its vectors by value and moves them into the index, so callers can pass a braced list or
// keep their own copy. The agenda takes reminders and events as separate indexes, so the tests
// leave one side empty.
std::shared_ptr<const CalendarAgendaIndex> index(std::vector<ReminderItem> reminders,
                                                 std::vector<CalendarEventItem> events, const Calendar &calendar)
{
    return std::make_shared<const CalendarAgendaIndex>(
        CalendarAgendaIndex::make(std::move(reminders), std::move(events), calendar));
}

/// The month list as the model defined it: the reminder query with filter `all` over everything, kept to the events
/// overlapping the month and the reminders whose display date lies in it, both ends included.
std::vector<CalendarAgendaEntry> monthByQuery(const std::vector<ReminderItem> &reminders,
                                              const std::vector<CalendarEventItem> &events, Date month,
                                              const Calendar &calendar)
{
    const auto interval = calendar.monthInterval(month);
    if (!interval)
        return {};
    std::vector<CalendarAgendaEntry> kept;
    // Filtering the sorted result in sequence keeps the agenda order, so no second sort is needed.
    // Completed reminders are already left out by the `all` filter.
    for (auto &entry : ReminderQueries::entries(reminders, events, ReminderFilter::all, month, "", calendar)) {
        if (const auto *event = entry.eventItem()) {
            // Both comparisons are strict: an event that ends exactly when the month begins, or
            // begins exactly when it ends, is not part of it.
            if (event->start < interval->end && event->end > interval->start)
                kept.push_back(entry);
        } else if (const auto date = ReminderQueries::displayDate(entry, calendar)) {
            if (interval->start <= *date && *date <= interval->end)
                kept.push_back(entry);
        }
    }
    return kept;
}

// A date the calendar cannot break into components belongs to no month, so the answer is then
// false.
bool inSameMonth(Date a, Date b, const Calendar &calendar)
{
    const auto x = calendar.components(a);
    const auto y = calendar.components(b);
    return x && y && x->year == y->year && x->month == y->month;
}

struct ZoneMonth
{
    const char *name;
    const char *zone;
    int year;
    int month;
};

// Months holding a daylight-saving change (Lord Howe shifts by half an hour), months without one, and a month of
// 28 grid days (February 2027 starts on a Monday).
const ZoneMonth kZoneMonths[] = {
    {"Los Angeles, spring forward", "America/Los_Angeles", 2026, 3},
    {"Los Angeles, fall back", "America/Los_Angeles", 2026, 11},
    {"Berlin, spring forward", "Europe/Berlin", 2026, 3},
    {"Berlin, fall back", "Europe/Berlin", 2026, 10},
    {"Lord Howe, half hour back", "Australia/Lord_Howe", 2026, 4},
    {"Lord Howe, half hour forward", "Australia/Lord_Howe", 2026, 10},
    {"Shanghai", "Asia/Shanghai", 2026, 6},
    {"Shanghai, 28 grid days", "Asia/Shanghai", 2027, 2},
    {"Honolulu", "Pacific/Honolulu", 2026, 9},
};

} // namespace

TEST(CalendarMonthAgendaTest, EveryListEqualsItsPerDayQueryOnSeededRandomGrids)
{
    std::uint64_t seed = 20260317;
    for (const auto &zoneMonth : kZoneMonths) {
        const Calendar calendar(zoneMonth.zone, 2);
        for (int round = 0; round < 6; ++round) {
            SCOPED_TRACE(std::string(zoneMonth.name) + ", seed " + std::to_string(seed));
            // The rounds use days 1, 6, 11, 16, 21 and 26, all of which exist even in February, so
            // the grid must not depend on which day of the month is given.
            const Date month = *calendar.date(zoneMonth.year, zoneMonth.month, 1 + round * 5, 12);
            const auto days = ReminderQueries::monthDays(month, calendar);
            // Stops here because `days.front()` on an empty vector would be undefined.
            ASSERT_FALSE(days.empty());
            RandomAgendaEntries random(seed++, calendar, days.front(), static_cast<int>(days.size()));
            const auto reminders = random.reminders(220);
            const auto events = random.events(160);
            // A separate draw from `events`: if the agenda built its upcoming list from the wrong
            // source, the results would differ.
            const auto upcomingEvents = random.events(40);
            // Usually a day of the grid, as the model keeps it; now and then one well outside it.
            const Date selected = random.pick(5) == 0 ? random.dayWithTime(-40, 80)
                                                      : random.dayWithTime(0, static_cast<int>(days.size()) - 1);
            // The range starts at midnight and ends seven calendar days later; across a clock
            // change that is not seven times 24 hours.
            const Date today = *calendar.startOfDay(random.dayWithTime(-10, 40));
            const DateInterval upcoming{today, *calendar.addingDays(7, today)};
            // Now and then the entries come prepared in another zone and must be prepared again.
            const Calendar preparedIn = round == 5 ? Calendar("Asia/Tokyo", 2) : calendar;

            const auto agenda =
                CalendarMonthAgenda::make({index(reminders, {}, preparedIn), index({}, events, preparedIn),
                                           index({}, upcomingEvents, preparedIn), month, selected, upcoming},
                                          calendar);

            // The loop below uses one index for both day lists, so they have to match before it
            // starts.
            ASSERT_EQ(agenda.days(), days);
            for (std::size_t i = 0; i < days.size(); ++i) {
                const auto expected = CalendarWorkspaceQueries::selectedDay(reminders, events, days[i], calendar);
                EXPECT_EQ(ids(agenda.dayAgenda(i)), ids(expected)) << "grid day " << i;
                EXPECT_TRUE(CalendarMonthAgenda::values(agenda.dayAgenda(i)) == expected) << "grid day " << i;
                const bool inMonth = inSameMonth(days[i], month, calendar);
                EXPECT_EQ(agenda.isInDisplayedMonth(i), inMonth) << "grid day " << i;
                // A cell outside the displayed month is empty even if that day has entries;
                // `dayAgenda` still returns them.
                EXPECT_EQ(ids(agenda.cellEntries(i)), inMonth ? ids(expected) : std::vector<std::string>{});
                // Any moment within a day finds its index, not just the day's first instant.
                EXPECT_EQ(agenda.dayIndex(days[i].addingSeconds(3600)), i);
            }
            // One second before the first grid day is already outside, and the answer is no index
            // rather than the nearest one.
            EXPECT_EQ(agenda.dayIndex(days.front().addingSeconds(-1)), std::nullopt);

            const auto weekDays = ReminderQueries::weekDays(selected, calendar);
            ASSERT_EQ(agenda.weekDays(), weekDays);
            // The week is compared with the `day` filter, which leaves completed reminders out,
            // unlike the selected-day query used for the grid.
            for (std::size_t i = 0; i < weekDays.size(); ++i)
                EXPECT_EQ(
                    ids(agenda.weekDayEntries(i)),
                    ids(ReminderQueries::entries(reminders, events, ReminderFilter::day, weekDays[i], "", calendar)))
                    << "week day " << i;

            EXPECT_EQ(ids(agenda.selectedDayEntries()),
                      ids(CalendarWorkspaceQueries::selectedDay(reminders, events, selected, calendar)));
            EXPECT_EQ(ids(agenda.monthEntries()), ids(monthByQuery(reminders, events, month, calendar)));
            EXPECT_TRUE(CalendarMonthAgenda::values(agenda.monthEntries()) ==
                        monthByQuery(reminders, events, month, calendar));
            EXPECT_EQ(ids(agenda.upcomingEntries()),
                      ids(CalendarWorkspaceQueries::upcoming(reminders, upcomingEvents, upcoming, "all", calendar)));
        }
    }
}

/// The rules each view applies to one entry, on a fixed grid: May 2026 in Shanghai (27 April to 31 May).
TEST(CalendarMonthAgendaTest, EachViewKeepsItsOwnEntries)
{
    const Calendar calendar("Asia/Shanghai", 2);
    const auto at = [&](int month, int day, int hour = 0, int minute = 0) {
        return *calendar.date(2026, month, day, hour, minute);
    };
    const auto timedEvent = [](std::string id, Date start, Date end) {
        return CalendarEventItem{std::move(id), "t", "", start, end, false, "工作", "", std::string("cal")};
    };
    ReminderItem done = localReminder("done", "已完成", dayDue(2026, 5, 6, "Asia/Shanghai"));
    done.isCompleted = true;
    // The entries sit on the edges: one completed, one whose day changes with the zone, one a day
    // before the grid, and one without a date.
    const std::vector<ReminderItem> reminders = {
        done,
        localReminder("open", "待办", timedDue(2026, 5, 6, 9, 0, "Asia/Shanghai")),
        localReminder("berlin-evening", "柏林", timedDue(2026, 5, 5, 20, 0, "Europe/Berlin")), // 02:00 on 6 May here
        localReminder("before-grid", "早", dayDue(2026, 4, 26, "Asia/Shanghai")),
        localReminder("undated", "无期限"),
    };
    // These events end exactly at midnight, begin before the grid, last no time at all, and run
    // past both grid and month.
    const std::vector<CalendarEventItem> events = {
        timedEvent("to-midnight", at(5, 5, 22), at(5, 6)),
        timedEvent("across-start", at(4, 25, 10), at(4, 28, 10)),
        timedEvent("instant", at(5, 6, 0), at(5, 6, 0)),
        CalendarEventItem{"holiday", "假期", "", at(5, 31), at(6, 2), true, "节日", "", std::string("cal")},
    };
    const Date month = at(5, 15, 12);
    const Date selected = at(5, 6, 15);
    // Runs from 30 May up to 6 June. No open reminder is due in it, and only the holiday overlaps
    // it.
    const DateInterval upcoming{at(5, 30), at(6, 6)};
    const auto agenda = CalendarMonthAgenda::make({index(reminders, {}, calendar), index({}, events, calendar),
                                                   index({}, events, calendar), month, selected, upcoming},
                                                  calendar);

    // Four days of April and 31 of May make 35, so index 0 is 27 April and index 34 is 31 May, as
    // the cases below assume.
    ASSERT_EQ(agenda.days().size(), 35u);
    // Dereferences the index directly, so it may be called only for days on the grid.
    const auto day = [&](int m, int d) { return *agenda.dayIndex(at(m, d, 12)); };
    struct Case
    {
        const char *name;
        std::vector<std::string> actual;
        std::vector<std::string> expected;
    };
    // On 6 May the order follows the times: the instant event at 00:00, the Berlin reminder at
    // 02:00, the open one at 09:00, and the completed date-only one at noon. The week starts on
    // Monday 4 May, so index 2 is that Wednesday. The month list lacks `across-start`, which ends
    // on 28 April.
    const Case cases[] = {
        {"a day cell keeps completed reminders; an instant event sits on its day",
         ids(agenda.dayAgenda(day(5, 6))),
         {"event:instant", "local:berlin-evening", "local:open", "local:done"}},
        {"the week grid leaves completed reminders out",
         ids(agenda.weekDayEntries(2)),
         {"event:instant", "local:berlin-evening", "local:open"}},
        {"the selected day is the day's agenda",
         ids(agenda.selectedDayEntries()),
         {"event:instant", "local:berlin-evening", "local:open", "local:done"}},
        {"an event ending at midnight stays on its own day", ids(agenda.dayAgenda(day(5, 5))), {"event:to-midnight"}},
        {"an event begun before the grid shows on its first days", ids(agenda.dayAgenda(0)), {"event:across-start"}},
        {"the first grid day is a day of April", ids(agenda.cellEntries(0)), {}},
        {"an all-day event reaching past the grid shows on its last day", ids(agenda.dayAgenda(34)), {"event:holiday"}},
        {"upcoming keeps open reminders and overlapping events", ids(agenda.upcomingEntries()), {"event:holiday"}},
        {"the month keeps open dated reminders and overlapping events",
         ids(agenda.monthEntries()),
         {"event:to-midnight", "event:instant", "local:berlin-evening", "local:open", "event:holiday"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
    EXPECT_EQ(agenda.dayIndex(at(4, 26, 12)), std::nullopt) << "a day before the grid";
}

TEST(CalendarMonthAgendaTest, CopiesShareTheirListsAndAnEmptyAgendaHasNone)
{
    // A default-made agenda has no days, yet asking for any day or week index must give an empty
    // list, not read out of bounds.
    const CalendarMonthAgenda empty;
    EXPECT_TRUE(empty.days().empty());
    EXPECT_TRUE(empty.dayAgenda(0).empty());
    EXPECT_TRUE(empty.weekDayEntries(3).empty());
    EXPECT_TRUE(empty.monthEntries().empty());

    const Calendar calendar("Europe/Berlin", 2);
    const Date month = *calendar.date(2026, 3, 10, 12);
    // Held by pointer so the test can destroy the original at a chosen moment. The two null
    // indexes stand for no events and no upcoming events.
    auto copy = std::make_unique<CalendarMonthAgenda>(
        CalendarMonthAgenda::make({index({localReminder("a", "t", dayDue(2026, 3, 29, "Europe/Berlin"))}, {}, calendar),
                                   nullptr, nullptr, month, month, DateInterval{month, month}},
                                  calendar));
    const CalendarMonthAgenda kept = *copy;
    // From here on only the copy keeps the entries alive; if it merely referred to the original's
    // lists, the reads below would touch freed memory.
    copy.reset();
    const auto index29 = kept.dayIndex(*calendar.date(2026, 3, 29, 12));
    ASSERT_TRUE(index29);
    // Has to stop on failure, since `front()` on an empty list is undefined.
    ASSERT_EQ(kept.dayAgenda(*index29).size(), 1u);
    EXPECT_EQ(kept.dayAgenda(*index29).front()->title(), "t") << "entries outlive the agenda they were made by";
}

} // namespace CalendarMonthAgendaTestCases
