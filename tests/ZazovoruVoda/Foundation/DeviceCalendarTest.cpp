/*
 * Checks calendar arithmetic in named time zones: intervals around a moment, components, lenient
 * dates, adding units and counting months and days. Expected instants are written in UTC, so each
 * row shows the zone's offset at work. Two further tests cover calendars that are kept between
 * calls, one from several threads and one while ICU's process-wide default zone changes. Unknown
 * zones fall back to GMT, and an instant or amount that cannot be placed gives nullopt.
 */
#include "ZazovoruVoda/Foundation/DeviceCalendar.h"

#include "ZazovoruVoda/Device/TrafficTestSupport.h"

#include <gtest/gtest.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <limits>
#include <thread>
#include <vector>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::utc;

namespace DeviceCalendarTestCases {

namespace {

// One question to interval(): which day, week, month, quarter or year of the zone holds the
// moment. The first weekday counts from Sunday as 1, so 2 is Monday, and expected runs from its
// start up to but not including its end.
struct IntervalCase
{
    const char *name;
    const char *zone;
    int firstWeekday;
    DeviceCalendarUnit unit;
    Date moment;
    DeviceDateInterval expected;
};

} // namespace

TEST(DeviceCalendarTest, IntervalsFollowTheZoneAcrossDaylightSavingAndMonthEnds)
{
    using Unit = DeviceCalendarUnit;
    // Offsets explain the odd hours. In Berlin, 30 March 2025 begins at UTC+1, 23:00 UTC the day
    // before, and ends at UTC+2, 22:00 UTC: 23 hours. In Sao Paulo, 4 November 2018 has no 00:00;
    // it begins at 01:00 local time, 03:00 UTC at UTC-2, and ends at 02:00 UTC the next day. On 16
    // February 2019 the hour before midnight comes twice, so the day runs from 02:00 UTC to 03:00
    // UTC, 25 hours.
    const IntervalCase cases[] = {
        {"plain UTC day", "GMT", 2, Unit::day, utc(2025, 3, 5, 14, 30), {utc(2025, 3, 5), utc(2025, 3, 6)}},
        {"moment at midnight starts its own day",
         "GMT",
         2,
         Unit::day,
         utc(2025, 3, 6),
         {utc(2025, 3, 6), utc(2025, 3, 7)}},
        {"Berlin spring-forward day lasts 23 h",
         "Europe/Berlin",
         2,
         Unit::day,
         utc(2025, 3, 30, 10),
         {utc(2025, 3, 29, 23), utc(2025, 3, 30, 22)}},
        {"Berlin fall-back day lasts 25 h",
         "Europe/Berlin",
         2,
         Unit::day,
         utc(2025, 10, 26, 11),
         {utc(2025, 10, 25, 22), utc(2025, 10, 26, 23)}},
        {"Sao Paulo day whose midnight is skipped starts at 01:00",
         "America/Sao_Paulo",
         2,
         Unit::day,
         utc(2018, 11, 4, 15),
         {utc(2018, 11, 4, 3), utc(2018, 11, 5, 2)}},
        {"Sao Paulo day before a repeated hour lasts 25 h",
         "America/Sao_Paulo",
         2,
         Unit::day,
         utc(2019, 2, 16, 12),
         {utc(2019, 2, 16, 2), utc(2019, 2, 17, 3)}},
        {"half-hour zone",
         "Asia/Kolkata",
         2,
         Unit::day,
         utc(2024, 12, 31, 20),
         {utc(2024, 12, 31, 18, 30), utc(2025, 1, 1, 18, 30)}},
        {"week starts on Monday", "GMT", 2, Unit::weekOfYear, utc(2025, 1, 1, 9), {utc(2024, 12, 30), utc(2025, 1, 6)}},
        {"Sunday late belongs to the Monday before",
         "GMT",
         2,
         Unit::weekOfYear,
         utc(2025, 1, 5, 23, 59, 59),
         {utc(2024, 12, 30), utc(2025, 1, 6)}},
        {"week starts on Sunday", "GMT", 1, Unit::weekOfYear, utc(2025, 1, 1, 9), {utc(2024, 12, 29), utc(2025, 1, 5)}},
        {"Berlin week over the spring change is one hour short",
         "Europe/Berlin",
         2,
         Unit::weekOfYear,
         utc(2025, 3, 30, 10),
         {utc(2025, 3, 23, 23), utc(2025, 3, 30, 22)}},
        {"leap February", "GMT", 2, Unit::month, utc(2024, 2, 29, 23), {utc(2024, 2, 1), utc(2024, 3, 1)}},
        {"common February", "GMT", 2, Unit::month, utc(2025, 2, 10), {utc(2025, 2, 1), utc(2025, 3, 1)}},
        {"New York month over the spring change",
         "America/New_York",
         2,
         Unit::month,
         utc(2025, 3, 20),
         {utc(2025, 3, 1, 5), utc(2025, 4, 1, 4)}},
        {"second quarter", "GMT", 2, Unit::quarter, utc(2025, 5, 10), {utc(2025, 4, 1), utc(2025, 7, 1)}},
        {"last moment of the year is in the fourth quarter",
         "GMT",
         2,
         Unit::quarter,
         utc(2025, 12, 31, 23, 59, 59),
         {utc(2025, 10, 1), utc(2026, 1, 1)}},
        {"leap year", "GMT", 2, Unit::year, utc(2024, 6, 1), {utc(2024, 1, 1), utc(2025, 1, 1)}},
        {"Tokyo new year comes nine hours early",
         "Asia/Tokyo",
         2,
         Unit::year,
         utc(2024, 12, 31, 16),
         {utc(2024, 12, 31, 15), utc(2025, 12, 31, 15)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const DeviceCalendar calendar(c.zone, c.firstWeekday, 4);
        EXPECT_EQ(calendar.interval(c.unit, c.moment), c.expected);
    }
}

TEST(DeviceCalendarTest, UnknownZoneFallsBackToGmt)
{
    EXPECT_TRUE(DeviceCalendar::isKnownTimeZone("Europe/Berlin"));
    EXPECT_FALSE(DeviceCalendar::isKnownTimeZone("Mars/Olympus_Mons"));
    EXPECT_FALSE(DeviceCalendar::isKnownTimeZone(""));

    // The fallback replaces the name as well as the rules, which is why this calendar equals utc()
    // although another zone was asked for.
    const DeviceCalendar calendar = DeviceCalendar::ledger("Mars/Olympus_Mons");
    EXPECT_EQ(calendar.timeZoneIdentifier(), "GMT");
    EXPECT_EQ(calendar.firstWeekday(), 2);
    EXPECT_EQ(calendar.minimumDaysInFirstWeek(), 4);
    EXPECT_EQ(calendar.startOfDay(utc(2025, 3, 5, 23, 59)), utc(2025, 3, 5));
    EXPECT_EQ(calendar, DeviceCalendar::utc());
    EXPECT_NE(calendar, DeviceCalendar::ledger("Asia/Shanghai"));
}

// The ledger's calendars are kept for the process: asked for in turns, more zones than are kept and from several
// threads at once, each is the calendar of its own zone.
TEST(DeviceCalendarTest, KeptLedgerCalendarsAnswerForTheirOwnZone)
{
    const char *zones[] = {"Asia/Shanghai",      "Europe/Berlin",     "America/New_York", "Asia/Tokyo",
                           "Australia/Adelaide", "Mars/Olympus_Mons", "Asia/Shanghai",    "Asia/Kolkata"};
    const Date moment = utc(2025, 3, 5, 23, 59);
    const auto check = [&] {
        for (int round = 0; round < 3; ++round)
            for (const char *zone : zones) {
                const DeviceCalendar kept = DeviceCalendar::ledger(zone);
                const DeviceCalendar fresh(zone, 2, 4);
                EXPECT_EQ(kept, fresh) << zone;
                EXPECT_EQ(kept.timeZoneIdentifier(), fresh.timeZoneIdentifier()) << zone;
                // At this moment it is already 6 March in Berlin and the Asian zones but still 5
                // March in New York, so a calendar of the wrong zone gives another start of day.
                EXPECT_EQ(kept.startOfDay(moment), fresh.startOfDay(moment)) << zone;
            }
    };
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 4; ++thread)
        threads.emplace_back(check);
    // The lambda refers to locals of this test, so the threads have to end before it returns;
    // destroying a joinable std::thread would also end the program.
    for (std::thread &thread : threads)
        thread.join();
}

// The current calendar is kept while the machine's zone stays; a zone changed while the program runs is followed
// at the next call.
TEST(DeviceCalendarTest, TheCurrentCalendarFollowsAChangedDefaultZone)
{
    // createDefault() returns a copy the caller owns; it is kept to put the process-wide default
    // back at the end.
    const std::unique_ptr<icu::TimeZone> original(icu::TimeZone::createDefault());
    // Tokyo twice in a row asks for the kept calendar, each later name forces a change, and the
    // last one returns to a zone used before.
    for (const char *zone : {"Asia/Tokyo", "Asia/Tokyo", "Europe/Berlin", "America/New_York", "Asia/Tokyo"}) {
        // adoptDefault() takes ownership of the new zone, so nothing here deletes it.
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)));
        const DeviceCalendar current = DeviceCalendar::current();
        EXPECT_EQ(current.timeZoneIdentifier(), zone);
        EXPECT_EQ(current, DeviceCalendar(zone, 2, 4)) << zone;
        EXPECT_EQ(current.startOfDay(utc(2025, 3, 5, 12)), DeviceCalendar(zone, 2, 4).startOfDay(utc(2025, 3, 5, 12)));
    }
    // Tests that run later in the same process would otherwise find Tokyo as the default. The
    // expectations above are non-fatal, so this line is reached even when one fails.
    icu::TimeZone::setDefault(*original);
    icu::UnicodeString identifier;
    std::string restored;
    original->getID(identifier).toUTF8String(restored);
    EXPECT_EQ(DeviceCalendar::current().timeZoneIdentifier(), restored);
}

TEST(DeviceCalendarTest, ComponentsAndLenientDates)
{
    const DeviceCalendar tokyo("Asia/Tokyo");
    EXPECT_EQ(tokyo.yearMonthDay(utc(2024, 12, 31, 15, 30)), (DeviceYearMonthDay{2025, 1, 1}));
    EXPECT_EQ(DeviceCalendar::utc().yearMonthDay(utc(2024, 12, 31, 15, 30)), (DeviceYearMonthDay{2024, 12, 31}));

    const DeviceCalendar gmt = DeviceCalendar::utc();
    // Out-of-range parts roll over: 30 February is two days past the 28th and becomes 2 March,
    // month 13 becomes the next January.
    EXPECT_EQ(gmt.date(2025, 2, 30), utc(2025, 3, 2));
    EXPECT_EQ(gmt.date(2025, 13, 1), utc(2026, 1, 1));
    EXPECT_EQ(gmt.date(2024, 2, 29), utc(2024, 2, 29));
    EXPECT_EQ(DeviceCalendar("America/Sao_Paulo").date(2018, 11, 4), utc(2018, 11, 4, 3));
    EXPECT_EQ(gmt.date(std::numeric_limits<std::int64_t>::max(), 1, 1), std::nullopt);
    // The largest components handed to ICU stay in order either way; beyond them there is no date, never a
    // wrapped or pinned one.
    EXPECT_GT(gmt.date(1'000'000, 12'000'000, 400'000'000), gmt.date(1'000'000, 1, 1));
    EXPECT_LT(gmt.date(-1'000'000, -12'000'000, -400'000'000), gmt.date(-1'000'000, 1, 1));
    EXPECT_EQ(gmt.date(1'000'001, 1, 1), std::nullopt);
    // The limit applies to the amount added, not to the year reached: 2025 plus 1'000'000 lies
    // past year 1'000'000 and is still accepted.
    EXPECT_GT(gmt.adding(DeviceCalendarUnit::year, 1'000'000, utc(2025, 1, 1)), gmt.date(1'000'000, 1, 1));
    EXPECT_EQ(gmt.adding(DeviceCalendarUnit::year, 1'000'001, utc(2025, 1, 1)), std::nullopt);
    // Counted as three months each, this many quarters would overflow 64 bits; so would the weeks
    // below as days.
    EXPECT_EQ(gmt.adding(DeviceCalendarUnit::quarter, std::numeric_limits<std::int64_t>::min(), utc(2025, 1, 1)),
              std::nullopt);
    EXPECT_EQ(gmt.adding(DeviceCalendarUnit::weekOfYear, std::numeric_limits<std::int64_t>::max(), utc(2025, 1, 1)),
              std::nullopt);
}

TEST(DeviceCalendarTest, ArithmeticKeepsWallTimeAndClampsShortMonths)
{
    const DeviceCalendar gmt = DeviceCalendar::utc();
    // Adding a month clamps to the last day, 31 January to 28 February, whereas date() would roll
    // into March.
    EXPECT_EQ(gmt.adding(DeviceCalendarUnit::month, 1, utc(2025, 1, 31)), utc(2025, 2, 28));
    EXPECT_EQ(gmt.adding(DeviceCalendarUnit::month, 1, utc(2024, 1, 31)), utc(2024, 2, 29));
    EXPECT_EQ(gmt.adding(DeviceCalendarUnit::year, 1, utc(2024, 2, 29)), utc(2025, 2, 28));
    EXPECT_EQ(gmt.adding(DeviceCalendarUnit::day, -1, utc(2025, 3, 1)), utc(2025, 2, 28));
    const DeviceCalendar berlin("Europe/Berlin");
    // 23:00 UTC is midnight of 30 March in Berlin; the next midnight comes only 23 hours later
    // because the clocks go forward in between.
    EXPECT_EQ(berlin.adding(DeviceCalendarUnit::day, 1, utc(2025, 3, 29, 23)), utc(2025, 3, 30, 22));

    EXPECT_EQ(gmt.monthsBetween(utc(2025, 1, 1), utc(2025, 3, 1)), 2);
    EXPECT_EQ(gmt.monthsBetween(utc(2025, 5, 1), utc(2025, 3, 1)), -2);
    EXPECT_EQ(gmt.monthsBetween(utc(2020, 1, 1), utc(2025, 1, 1)), 60);

    EXPECT_EQ(gmt.daysInMonth(utc(2024, 2, 10)), 29);
    EXPECT_EQ(gmt.daysInMonth(utc(2025, 2, 10)), 28);
    EXPECT_EQ(gmt.daysInMonth(utc(2100, 2, 10)), 28);
    EXPECT_EQ(gmt.daysInMonth(utc(2000, 2, 10)), 29);
    EXPECT_EQ(gmt.daysInMonth(utc(2025, 4, 10)), 30);
}

TEST(DeviceCalendarTest, InstantsItCannotPlaceGiveNone)
{
    const DeviceCalendar gmt = DeviceCalendar::utc();
    // NaN and the infinities have no calendar date, and 1e16 seconds, some 317 million years, is
    // finite but out of reach as well.
    for (const Date bad :
         {Date{std::numeric_limits<double>::quiet_NaN()}, Date{std::numeric_limits<double>::infinity()},
          Date{-std::numeric_limits<double>::infinity()}, Date{1e16}, Date{-1e16}}) {
        SCOPED_TRACE(bad.secondsSinceReferenceDate);
        EXPECT_EQ(gmt.yearMonthDay(bad), std::nullopt);
        EXPECT_EQ(gmt.startOfDay(bad), std::nullopt);
        EXPECT_EQ(gmt.interval(DeviceCalendarUnit::month, bad), std::nullopt);
        EXPECT_EQ(gmt.adding(DeviceCalendarUnit::day, 1, bad), std::nullopt);
        EXPECT_EQ(gmt.daysInMonth(bad), std::nullopt);
        EXPECT_EQ(gmt.monthsBetween(utc(2025, 1, 1), bad), std::nullopt);
    }
}

} // namespace DeviceCalendarTestCases
