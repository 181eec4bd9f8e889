/*
 * Checks which days an event occupies and how its dates carry over from one time zone to another.
 * An event is a pair of absolute instants, so the day it falls on depends on the calendar asked.
 * All-day events are the exception: projecting them keeps the calendar date and moves the
 * instants, using the same start-of-day conversion that the last test checks by itself.
 */
#include "ZazovoruVoda/Calendar/CalendarEventItem.h"

#include "ZazovoruVoda/Calendar/ReminderTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;

namespace CalendarEventItemTestCases {

namespace {

/// Shanghai is UTC+8 all year.
Date shanghai(int year, int month, int day, int hour = 0, int minute = 0)
{
    return offsetInstant(8, year, month, day, hour, minute);
}

// The texts are fixed, so two events built here differ only in their times and the all-day flag.
CalendarEventItem event(Date start, Date end, bool isAllDay = false)
{
    return CalendarEventItem{"E1", "评审", "带电脑", start, end, isAllDay, "工作", "三楼", std::string("cal-1")};
}

} // namespace

TEST(CalendarEventItemTest, OccursOnEveryDayItTouches)
{
    const Calendar calendar("Asia/Shanghai");
    struct Case
    {
        const char *name;
        CalendarEventItem item;
        int day; // of March 2026
        bool occurs;
    };
    // The end is exclusive, so 22:00 to midnight does not touch the next day. An event with no
    // length, or a negative one, would then touch nothing, so it counts for the day of its start.
    const Case cases[] = {
        {"no duration occupies its start", event(shanghai(2026, 3, 6, 10), shanghai(2026, 3, 6, 10)), 6, true},
        {"ending before it starts occupies its start", event(shanghai(2026, 3, 6, 10), shanghai(2026, 3, 6, 9)), 6,
         true},
        {"until midnight: its own day", event(shanghai(2026, 3, 6, 22), shanghai(2026, 3, 7)), 6, true},
        {"until midnight: not the next day", event(shanghai(2026, 3, 6, 22), shanghai(2026, 3, 7)), 7, false},
        {"starting at midnight: not the day before", event(shanghai(2026, 3, 7), shanghai(2026, 3, 7, 1)), 6, false},
        {"an instant at midnight belongs to the new day", event(shanghai(2026, 3, 7), shanghai(2026, 3, 7)), 7, true},
        {"spanning days: the first", event(shanghai(2026, 3, 5, 20), shanghai(2026, 3, 7, 1)), 5, true},
        {"spanning days: the middle", event(shanghai(2026, 3, 5, 20), shanghai(2026, 3, 7, 1)), 6, true},
        {"spanning days: the last", event(shanghai(2026, 3, 5, 20), shanghai(2026, 3, 7, 1)), 7, true},
        {"spanning days: the day after", event(shanghai(2026, 3, 5, 20), shanghai(2026, 3, 7, 1)), 8, false},
    };
    // The question is asked at 15:00, when most of these events are not running: the whole day
    // around the given moment counts, not the moment itself.
    for (const auto &c : cases)
        EXPECT_EQ(c.item.occurs(shanghai(2026, 3, c.day, 15), calendar), c.occurs) << c.name;
}

TEST(CalendarEventItemTest, DaysAreThoseOfTheGivenCalendar)
{
    // 16:30 UTC on 5 March is 6 March in Shanghai and still 5 March in New York (EST, UTC-5).
    const CalendarEventItem item = event(utcInstant(2026, 3, 5, 16, 30), utcInstant(2026, 3, 5, 17));
    EXPECT_TRUE(item.occurs(shanghai(2026, 3, 6, 12), Calendar("Asia/Shanghai")));
    EXPECT_FALSE(item.occurs(shanghai(2026, 3, 5, 12), Calendar("Asia/Shanghai")));
    EXPECT_TRUE(item.occurs(offsetInstant(-5, 2026, 3, 5, 12), Calendar("America/New_York")));
    EXPECT_FALSE(item.occurs(offsetInstant(-5, 2026, 3, 6, 12), Calendar("America/New_York")));
    // A date that is not a number lies on no day, so the answer is false rather than an error.
    EXPECT_FALSE(item.occurs(Date{std::numeric_limits<double>::quiet_NaN()}, Calendar("UTC")));
}

TEST(CalendarEventItemTest, AnAllDayEventKeepsItsCalendarDatesInTheDisplayZone)
{
    const Calendar newYork("America/New_York");
    const Calendar shanghaiCalendar("Asia/Shanghai");
    // 1 May 2026, all day, as the system calendar in New York (EDT, UTC-4) holds it.
    const CalendarEventItem allDay = event(utcInstant(2026, 5, 1, 4), utcInstant(2026, 5, 2, 4), true);
    // Starting from a full copy and replacing only the two times also demands that projection
    // leaves every other field alone.
    CalendarEventItem expected = allDay;
    expected.start = shanghai(2026, 5, 1);
    expected.end = shanghai(2026, 5, 2);
    // Midnight on 1 May is 04:00 UTC in New York but 16:00 UTC on 30 April in Shanghai, so the
    // instants move back twelve hours while the date stays.
    EXPECT_EQ(allDay.projected(newYork, shanghaiCalendar), expected);

    // The calendars differ in their second argument but share a zone, and the zone is what
    // decides.
    EXPECT_EQ(allDay.projected(newYork, Calendar("America/New_York", 2)), allDay) << "equal zones change nothing";
    const CalendarEventItem timed = event(utcInstant(2026, 5, 1, 4), utcInstant(2026, 5, 2, 4), false);
    EXPECT_EQ(timed.projected(newYork, shanghaiCalendar), timed) << "timed events keep their instants";
}

TEST(CalendarEventItemTest, DayStartIsTheTargetsStartOfTheSourcesDate)
{
    const Calendar newYork("America/New_York");
    // 23:00 on 7 March in New York is already 8 March in UTC; the day is still 7 March.
    EXPECT_EQ(CalendarEventItem::dayStart(utcInstant(2026, 3, 8, 4), newYork, Calendar("Asia/Shanghai")),
              shanghai(2026, 3, 7));
    // 8 March 2026 has no midnight in Havana: its day starts at 01:00 CDT.
    EXPECT_EQ(CalendarEventItem::dayStart(utcInstant(2026, 3, 8, 12), Calendar("UTC"), Calendar("America/Havana")),
              utcInstant(2026, 3, 8, 5));
    // NaN never compares equal, so the kept value is checked with isnan.
    const Date unreadable{std::numeric_limits<double>::quiet_NaN()};
    EXPECT_TRUE(std::isnan(CalendarEventItem::dayStart(unreadable, newYork, newYork).secondsSinceReferenceDate))
        << "a date the calendars cannot place is kept";
}

} // namespace CalendarEventItemTestCases
