/*
 * Checks zone-aware calendar arithmetic by comparing its results with instants written in UTC, so
 * the expected side does not depend on the zone under test. The cases cover reading fields,
 * forming instants, day and month bounds and shifts by days or hours, with clock changes as the
 * recurring hard case. Input that cannot be handled shows up as nullopt or false rather than as an
 * exception. The last two tests guard the working state that calendars of one zone share, first
 * between successive calls and then between threads.
 */
#include "ZazovoruVoda/Calendar/Calendar.h"

#include "ZazovoruVoda/Calendar/ReminderTestSupport.h"

#include "Support/ScopedDefaultTimeZone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::ScopedDefaultTimeZone;
using ZazovoruVodaTests::utcInstant;

namespace CalendarTestCases {

namespace {

// Weekdays count from Sunday as 1: Thursday 5 March 2026 is 5 and Friday 6 March is 6.
DateComponents fields(int year, int month, int day, int hour, int minute, int second, int weekday)
{
    return DateComponents{year, month, day, hour, minute, second, weekday};
}

} // namespace

TEST(CalendarTest, ReadsTheFieldsOfAnInstantInItsOwnZone)
{
    const Date instant = utcInstant(2026, 3, 5, 16, 30);
    // 16:30 UTC plus eight hours is 00:30 on the next day, so date and weekday move together with
    // the hour.
    EXPECT_EQ(Calendar("Asia/Shanghai").components(instant), fields(2026, 3, 6, 0, 30, 0, 6));
    EXPECT_EQ(Calendar("America/New_York").components(instant), fields(2026, 3, 5, 11, 30, 0, 5));
    EXPECT_EQ(Calendar("UTC").components(instant), fields(2026, 3, 5, 16, 30, 0, 5));
}

TEST(CalendarTest, KnowsTheZonesOfTheDatabaseOnly)
{
    struct Case
    {
        const char *identifier;
        bool known;
    };
    // Identifiers must match exactly: a leading space or lower case makes a known name unknown.
    // Custom offsets such as GMT+08:00 count as known, whereas Etc/Unknown, ICU's own placeholder
    // for an unresolved zone, does not.
    const Case cases[] = {
        {"Asia/Shanghai", true},   {"Europe/Berlin", true},  {"UTC", true}, {"GMT", true},
        {"GMT+08:00", true},       {"Mars/Base", false},     {"", false},   {"Etc/Unknown", false},
        {" Asia/Shanghai", false}, {"asia/shanghai", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Calendar::isKnownTimeZone(c.identifier), c.known) << c.identifier;
}

TEST(CalendarTest, AnUnknownZoneComputesInTheMachinesZone)
{
    // Pinning the default zone makes the fallback the same on each machine: 09:00 in Tokyo is
    // 00:00 UTC.
    const ScopedDefaultTimeZone tokyo("Asia/Tokyo");
    const Calendar unknown("Mars/Base");
    EXPECT_EQ(unknown.timeZoneIdentifier(), "Asia/Tokyo");
    EXPECT_EQ(unknown, Calendar::current());
    EXPECT_EQ(unknown.date(2026, 5, 1, 9, 0), utcInstant(2026, 5, 1, 0, 0));
}

TEST(CalendarTest, EqualityCoversZoneAndWeekRules)
{
    EXPECT_EQ(Calendar("Asia/Shanghai"), Calendar("Asia/Shanghai"));
    EXPECT_NE(Calendar("Asia/Shanghai"), Calendar("Asia/Tokyo"));
    // Same zone, but an explicit first weekday of 2, Monday, differs from the default, so equality
    // has to look at more than the identifier.
    EXPECT_NE(Calendar("Asia/Shanghai"), Calendar("Asia/Shanghai", 2));
    EXPECT_NE(Calendar("Asia/Shanghai", 2, 1), Calendar("Asia/Shanghai", 2, 4));
    EXPECT_EQ(Calendar("Asia/Shanghai", 2, 4).firstWeekday(), 2);
}

TEST(CalendarTest, FormsInstantsLenientlyAndRefusesWhatItCannotPlace)
{
    const Calendar utc("UTC");
    // Overflowing fields roll on instead of failing: February 2026 has 28 days, so day 30 is 2
    // March, month 13 is the next January, and hour 24 is the next midnight.
    EXPECT_EQ(utc.date(2026, 2, 30), utcInstant(2026, 3, 2));
    EXPECT_EQ(utc.date(2026, 13, 1), utcInstant(2027, 1, 1));
    EXPECT_EQ(utc.date(2026, 3, 1, 24, 0), utcInstant(2026, 3, 2));
    EXPECT_EQ(utc.date(DateComponents{2026, 5, 1, std::nullopt, std::nullopt, std::nullopt, std::nullopt}),
              utcInstant(2026, 5, 1));
    // Neither this year nor the seconds value in the next line fits in the 32-bit fields that ICU
    // takes. Plain narrowing would wrap them into some other date, so they must be refused before
    // they reach ICU.
    EXPECT_EQ(utc.date(4000000000LL, 1, 1), std::nullopt);
    EXPECT_EQ(utc.date(2026, 1, 1, 0, 0, -5000000000LL), std::nullopt);
    EXPECT_EQ(utc.date(6000000, 1, 1), std::nullopt) << "beyond what ICU can place";
    // The counterpart to the refusal above: a very distant year that still fits must survive the
    // round trip, so the limit cannot simply be drawn near the present.
    const auto farFuture = utc.date(3000000, 1, 1);
    ASSERT_TRUE(farFuture);
    EXPECT_EQ(utc.components(*farFuture)->year, 3000000);
}

TEST(CalendarTest, RefusesInstantsItCannotRead)
{
    const Calendar utc("UTC");
    EXPECT_EQ(utc.components(Date{std::numeric_limits<double>::quiet_NaN()}), std::nullopt);
    EXPECT_EQ(utc.components(Date{std::numeric_limits<double>::infinity()}), std::nullopt);
    // A finite value can be unreadable too, so a check for NaN and infinity alone is not enough.
    EXPECT_EQ(utc.components(Date{1e20}), std::nullopt);
    EXPECT_EQ(utc.startOfDay(Date{1e20}), std::nullopt);
    EXPECT_EQ(utc.addingDays(1, Date{std::numeric_limits<double>::quiet_NaN()}), std::nullopt);
    // Neither side has readable fields. Comparing two empty results would call them equal, so
    // isSameDay has to treat a failed reading as a different day.
    EXPECT_FALSE(
        utc.isSameDay(Date{std::numeric_limits<double>::quiet_NaN()}, Date{std::numeric_limits<double>::quiet_NaN()}));
}

// Europe/Berlin: 2026-03-29 02:00 CET jumps to 03:00 CEST; 2026-10-25 03:00 CEST falls back to 02:00 CET.
TEST(CalendarTest, ResolvesDaylightSavingGapsForwardsAndRepeatsToTheFirstOccurrence)
{
    const Calendar berlin("Europe/Berlin");
    // The skipped 02:30 is taken at the offset before the change, UTC+1, which gives 01:30 UTC.
    // Setting 02:00 lands on the change itself, 01:00 UTC, which local clocks show as 03:00.
    EXPECT_EQ(berlin.date(2026, 3, 29, 2, 30), utcInstant(2026, 3, 29, 1, 30)) << "02:30 reads as 03:30 CEST";
    EXPECT_EQ(berlin.settingTime(2, 0, 0, utcInstant(2026, 3, 29, 12)), utcInstant(2026, 3, 29, 1, 0))
        << "the first instant after the gap";
    // 02:30 happens twice on this night, at 00:30 UTC in summer time and at 01:30 UTC in winter
    // time. Both date and settingTime must choose the earlier one.
    EXPECT_EQ(berlin.date(2026, 10, 25, 2, 30), utcInstant(2026, 10, 25, 0, 30)) << "first 02:30 is CEST";
    EXPECT_EQ(berlin.settingTime(2, 30, 0, utcInstant(2026, 10, 25, 12)), utcInstant(2026, 10, 25, 0, 30));
}

TEST(CalendarTest, DaysFollowTheZoneAcrossDaylightSavingChanges)
{
    const Calendar berlin("Europe/Berlin");
    // The day begins at 23:00 UTC while Berlin is at UTC+1 and ends at 22:00 UTC at UTC+2, hence
    // 23 hours. Adding a fixed 24 hours to the start would overshoot midnight by one hour.
    const auto shortDay = berlin.dayInterval(utcInstant(2026, 3, 29, 12));
    ASSERT_TRUE(shortDay);
    EXPECT_EQ(shortDay->start, utcInstant(2026, 3, 28, 23));
    EXPECT_EQ(shortDay->durationSeconds(), 23 * 3600);

    // Adding a day keeps the wall-clock time, so it spans only 23 hours here.
    EXPECT_EQ(berlin.addingDays(1, utcInstant(2026, 3, 28, 11)), utcInstant(2026, 3, 29, 10));
    // Going back mirrors this: noon on the 29th is 10:00 UTC and noon on the 28th is 11:00 UTC, 23
    // hours earlier.
    EXPECT_EQ(berlin.addingDays(-1, utcInstant(2026, 3, 29, 10)), utcInstant(2026, 3, 28, 11));
    // Hours are elapsed time, not wall-clock time: 01:30 plus one hour shows as 03:30 in Berlin,
    // but exactly one hour has passed.
    EXPECT_EQ(berlin.addingHours(1, utcInstant(2026, 3, 29, 0, 30)), utcInstant(2026, 3, 29, 1, 30));
}

// Cuba moves its clocks from 00:00 to 01:00, so that day has no midnight.
TEST(CalendarTest, ADayWithoutMidnightStartsAfterTheGap)
{
    const Calendar havana("America/Havana");
    const auto day = havana.dayInterval(utcInstant(2026, 3, 8, 17));
    ASSERT_TRUE(day);
    // The day runs from 05:00 UTC to 04:00 UTC on the next date, so it lasts 23 hours although it
    // has no 00:00 of its own.
    EXPECT_EQ(day->start, utcInstant(2026, 3, 8, 5)) << "01:00 CDT";
    EXPECT_EQ(day->end, utcInstant(2026, 3, 9, 4));
}

TEST(CalendarTest, MonthsKnowTheirLengthAndBounds)
{
    const Calendar shanghai("Asia/Shanghai");
    const auto february = shanghai.monthInterval(utcInstant(2024, 2, 10));
    ASSERT_TRUE(february);
    // Midnight in Shanghai is 16:00 UTC on the date before, so February starts on 31 January in
    // UTC. The end is the first instant of March, not the last one of February.
    EXPECT_EQ(february->start, utcInstant(2024, 1, 31, 16));
    EXPECT_EQ(february->end, utcInstant(2024, 2, 29, 16));
    EXPECT_EQ(shanghai.daysInMonth(utcInstant(2024, 2, 10)), 29);
    EXPECT_EQ(shanghai.daysInMonth(utcInstant(2026, 2, 10)), 28);
    // 2026-01-31 20:00 UTC is already 1 February in Shanghai.
    EXPECT_EQ(shanghai.daysInMonth(utcInstant(2026, 1, 31, 20)), 28);
}

TEST(CalendarTest, SameDayIsJudgedInTheCalendarsZone)
{
    const Date lateEvening = utcInstant(2026, 3, 5, 15, 59); // 23:59 in Shanghai
    const Date nextMorning = utcInstant(2026, 3, 5, 16, 1);  // 00:01 the next day in Shanghai
    EXPECT_FALSE(Calendar("Asia/Shanghai").isSameDay(lateEvening, nextMorning));
    EXPECT_TRUE(Calendar("UTC").isSameDay(lateEvening, nextMorning));
}

TEST(CalendarTest, KnowsWhetherAnIntervalKeepsOneOffset)
{
    struct Case
    {
        const char *name;
        const char *zone;
        DateInterval interval;
        bool steady;
    };
    // The two bounds are treated differently: a change exactly at the end leaves the interval
    // steady, while one exactly at the start does not. An unreadable bound also answers false, so
    // true is a firm promise of one offset.
    const Case cases[] = {
        {"a plain day", "Europe/Berlin", {utcInstant(2026, 3, 27, 23), utcInstant(2026, 3, 28, 23)}, true},
        {"the day clocks go forward",
         "Europe/Berlin",
         {utcInstant(2026, 3, 28, 23), utcInstant(2026, 3, 29, 22)},
         false},
        {"the day clocks go back", "America/New_York", {utcInstant(2026, 11, 1, 4), utcInstant(2026, 11, 2, 5)}, false},
        {"ending at the change", "Europe/Berlin", {utcInstant(2026, 3, 29), utcInstant(2026, 3, 29, 1)}, true},
        {"starting at the change", "America/Havana", {utcInstant(2026, 3, 8, 5), utcInstant(2026, 3, 9, 4)}, false},
        {"a zone without changes", "Asia/Shanghai", {utcInstant(2026, 1, 1), utcInstant(2027, 1, 1)}, true},
        {"a fixed offset", "GMT+05:30", {utcInstant(2026, 1, 1), utcInstant(2027, 1, 1)}, true},
        {"an instant it cannot read", "UTC", {utcInstant(2026, 1, 1), Date::fromUnixSeconds(1e300)}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Calendar(c.zone).keepsOneOffset(c.interval), c.steady) << c.name;
}

// Computations share one working ICU calendar per zone: what one leaves behind must never reach the next.
TEST(CalendarTest, AComputationLeavesNothingBehindForTheNext)
{
    const Calendar berlin("Europe/Berlin");
    // Copied before any step runs. The steps act on the original while the gap check below uses
    // the copy, so state leaking between copies is caught as well.
    const Calendar copy = berlin;
    struct Step
    {
        const char *name;
        std::function<void()> before;
    };
    // The steps mix successful computations with ones that give up early, because a call that
    // returns on failure could also leave the working calendar half changed.
    const Step steps[] = {
        {"start of a day after a gap", [&] { (void)berlin.startOfDay(utcInstant(2026, 3, 29, 12)); }},
        {"day interval", [&] { (void)berlin.dayInterval(utcInstant(2026, 3, 29, 12)); }},
        {"month interval", [&] { (void)berlin.monthInterval(utcInstant(2026, 3, 29, 12)); }},
        {"setting a skipped time", [&] { (void)berlin.settingTime(2, 30, 0, utcInstant(2026, 3, 29, 12)); }},
        {"adding days", [&] { (void)berlin.addingDays(40, utcInstant(2026, 3, 29, 12)); }},
        {"an instant it cannot read", [&] { (void)berlin.components(Date::fromUnixSeconds(1e300)); }},
        {"fields it cannot form", [&] { (void)berlin.date(std::numeric_limits<std::int64_t>::max(), 1, 1); }},
    };
    for (const Step &step : steps) {
        step.before();
        // Still leniently forwards in a gap (02:30 is 03:30), not the next valid instant (03:00).
        EXPECT_EQ(copy.date(2026, 3, 29, 2, 30), utcInstant(2026, 3, 29, 1, 30)) << step.name;
        // 10:00 UTC on 1 July is noon in Berlin's summer time, and weekday 4 is a Wednesday. A
        // field or offset left over from the step before would show here.
        EXPECT_EQ(berlin.components(utcInstant(2026, 7, 1, 10)), fields(2026, 7, 1, 12, 0, 0, 4)) << step.name;
        // The missing day becomes 1 and the missing time midnight: 1 May 00:00 in Berlin is 22:00
        // UTC on 30 April. The weekday 3 given here does not move the date, since 1 May 2026 is a
        // Friday.
        EXPECT_EQ(berlin.date(DateComponents{2026, 5, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 3}),
                  utcInstant(2026, 4, 30, 22))
            << step.name << ": fields left out take their smallest value";
    }
}

// Threads computing with copies of one calendar get what one thread alone gets.
TEST(CalendarTest, ThreadsSharingACalendarComputeAlike)
{
    const Calendar newYork("America/New_York");
    std::vector<Date> instants;
    // Steps of seven hours pass through all 24 hours of the day, because 7 and 24 share no factor.
    // The 400 days take in both clock changes of 2026.
    for (int hour = 0; hour < 24 * 400; hour += 7)
        instants.push_back(utcInstant(2026, 1, 1).addingSeconds(hour * 3600.0));
    const auto run = [&newYork, &instants] {
        std::vector<std::optional<DateInterval>> days;
        for (const Date instant : instants)
            days.push_back(newYork.dayInterval(instant));
        return days;
    };
    // Computed before a thread starts, so the reference result comes from undisturbed use of the
    // calendar.
    const auto expected = run();
    // All four slots exist up front: the threads keep references to them, and a vector that grew
    // would leave those references dangling. Each thread writes to its own slot, so the results
    // need no lock.
    std::vector<std::vector<std::optional<DateInterval>>> results(4);
    std::vector<std::thread> threads;
    for (auto &result : results)
        threads.emplace_back([&result, &run] { result = run(); });
    // Joining must come before the comparison, so that the writes are finished and visible.
    // Destroying a std::thread that is still joinable would end the program.
    for (auto &thread : threads)
        thread.join();
    for (const auto &result : results)
        EXPECT_EQ(result, expected);
}

} // namespace CalendarTestCases
