/*
 * Compares the lunar calendar with a reference table of month starts that is loaded from a
 * tab-separated file on first use and then shared by the tests. Table rows are walked through the
 * civil-day lookup, the reverse lookup from lunar month to first day, and the entry point that
 * takes an instant and a calendar. Hand-written cases add zones, the edges of the table, days
 * beyond it that the platform's calendar answers, and input that yields nothing.
 */
#include "ZazovoruVoda/Calendar/ChineseLunarCalendar.h"

#include "Support/CalendarPrinting.h"
#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ZazovoruVoda {
namespace ChineseLunarCalendarTestCases {

// The first day is a Gregorian date, while year and month are lunar. A leap month repeats the
// number of the month before it, so year and month identify a row only together with the leap
// flag.
struct MonthRow
{
    CivilDay firstDay;
    int lunarYear;
    int month;
    bool leap;
    int days;
};

// Expects fixed positions as in 1900-01-31: the year at 0, the month at 5 and the day at 8. Text
// that is too short or not numeric makes substr or stoi throw.
CivilDay parseDay(const std::string &text)
{
    return CivilDay{std::stoi(text.substr(0, 4)), std::stoi(text.substr(5, 2)), std::stoi(text.substr(8, 2))};
}

/// The repository copy of the promulgated table the library's packed table is generated from.
std::vector<MonthRow> readReferenceTable()
{
    // A file that cannot be opened yields an empty table instead of an error, which the size check
    // in ReferenceTableIsReadable reports.
    std::ifstream file(ZazovoruVodaTests::TestPaths::sourceDirectory() +
                       "/ZazovoruVoda/Calendar/data/chinese-lunar-months-1900-2100.tsv");
    std::vector<MonthRow> rows;
    std::string line;
    // Drops the first line, the column headings, before the rows are read.
    std::getline(file, line);
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string first;
        MonthRow row{};
        // The flag is stored as a number in the file, so it is read into an int and turned into a
        // bool below.
        int leap = 0;
        fields >> first >> row.lunarYear >> row.month >> leap >> row.days;
        row.firstDay = parseDay(first);
        row.leap = leap == 1;
        rows.push_back(row);
    }
    return rows;
}

// The static is filled on the first call, so the file is read once per run and the returned
// reference stays valid for all tests.
const std::vector<MonthRow> &referenceTable()
{
    static const std::vector<MonthRow> rows = readReferenceTable();
    return rows;
}

Date utc(int year, int month, int day, int hour = 0, int minute = 0)
{
    return *Calendar("UTC").date(year, month, day, hour, minute);
}

// Day minus one may be 0, which the lenient calendar turns into the last day of the month before.
// GMT has no clock changes, so the result cannot slip to a neighbouring day.
CivilDay dayBefore(const CivilDay &day)
{
    const Calendar gmt("GMT");
    const auto components = gmt.components(*gmt.date(day.year, day.month, day.day - 1));
    return CivilDay{static_cast<int>(*components->year), static_cast<int>(*components->month),
                    static_cast<int>(*components->day)};
}

// The sum may run far past the end of the month: 31 January 1900 plus 29 asks for day 60, which is
// 1 March, as 1900 had no 29 February.
CivilDay dayAfter(const CivilDay &day, int offset = 1)
{
    const Calendar gmt("GMT");
    const auto components = gmt.components(*gmt.date(day.year, day.month, day.day + offset));
    return CivilDay{static_cast<int>(*components->year), static_cast<int>(*components->month),
                    static_cast<int>(*components->day)};
}

TEST(ChineseLunarCalendarTest, ReferenceTableIsReadable)
{
    // 201 lunar years of 12 months make 2412 rows, and the 74 leap months counted in a later test
    // bring them to 2486.
    ASSERT_EQ(referenceTable().size(), 2486u);
    EXPECT_EQ(referenceTable().front().firstDay, (CivilDay{1900, 1, 31}));
    EXPECT_EQ(referenceTable().back().firstDay, (CivilDay{2100, 12, 31}));
}

// Every month of the promulgated table begins on its listed day, with its number and leap flag, and lasts exactly
// its listed length: its last day is the day before the next month's first.
TEST(ChineseLunarCalendarTest, EveryMonthOfTheTableStartsAndEndsWhereTheTableSays)
{
    const auto &rows = referenceTable();
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const MonthRow &row = rows[index];
        SCOPED_TRACE(testing::Message() << row.lunarYear << " month " << row.month << (row.leap ? " leap" : ""));
        EXPECT_EQ(ChineseLunarCalendar::fromTable(row.firstDay.year, row.firstDay.month, row.firstDay.day),
                  (ChineseLunarDay{row.lunarYear, row.month, 1, row.leap}));
        // The first day counts as day 1, so a month of 29 days ends 28 days later.
        const CivilDay last = dayAfter(row.firstDay, row.days - 1);
        EXPECT_EQ(ChineseLunarCalendar::fromTable(last.year, last.month, last.day),
                  (ChineseLunarDay{row.lunarYear, row.month, row.days, row.leap}));
        EXPECT_EQ(ChineseLunarCalendar::firstDayOfMonth(row.lunarYear, row.month, row.leap), row.firstDay);
        // The last row has no successor to compare with. For the others, this shows that the
        // months join without a gap or an overlap.
        if (index + 1 < rows.size()) {
            EXPECT_EQ(dayAfter(row.firstDay, row.days), rows[index + 1].firstDay);
        }
    }
}

TEST(ChineseLunarCalendarTest, LeapMonthsAreExactlyThoseOfTheTable)
{
    // One entry per year is enough, because a lunar year has at most one leap month.
    std::map<int, int> leapMonthOfYear;
    for (const MonthRow &row : referenceTable())
        if (row.leap)
            leapMonthOfYear[row.lunarYear] = row.month;
    EXPECT_EQ(leapMonthOfYear.size(), 74u);
    EXPECT_EQ(leapMonthOfYear.at(1987), 6);

    // Asks for a leap version of each month of each year, so a leap month that the table lacks is
    // caught as well as a missing one.
    for (int year = 1900; year <= 2100; ++year) {
        SCOPED_TRACE(year);
        for (int month = 1; month <= 12; ++month) {
            const auto leap = leapMonthOfYear.find(year);
            const bool hasLeap = leap != leapMonthOfYear.end() && leap->second == month;
            EXPECT_EQ(ChineseLunarCalendar::firstDayOfMonth(year, month, true).has_value(), hasLeap) << month;
        }
    }
}

// The lunar new year boundary, through the zone-aware entry point that display dates use: the Spring Festival is
// 正月初一, the day before is the last day of the twelfth month, and the day after is 正月初二.
TEST(ChineseLunarCalendarTest, SpringFestivalBoundaryOfEveryYear)
{
    const Calendar shanghai("Asia/Shanghai");
    const auto &rows = referenceTable();
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const MonthRow &row = rows[index];
        // Leaves just the regular first months, one for each lunar year.
        if (row.month != 1 || row.leap)
            continue;
        SCOPED_TRACE(row.lunarYear);
        const CivilDay festival = row.firstDay;
        const CivilDay before = dayBefore(festival);
        const CivilDay after = dayAfter(festival);
        // Noon in Beijing is 04:00 UTC.
        const auto atNoon = [](const CivilDay &day) { return utc(day.year, day.month, day.day, 4); };
        EXPECT_EQ(ChineseLunarCalendar::day(atNoon(festival), shanghai), (ChineseLunarDay{row.lunarYear, 1, 1, false}));
        EXPECT_EQ(ChineseLunarCalendar::day(atNoon(after), shanghai), (ChineseLunarDay{row.lunarYear, 1, 2, false}));
        // The table opens with the first month of 1900, so that year has no row before it to
        // supply the last day of the old year.
        if (index > 0) {
            const MonthRow &previous = rows[index - 1];
            ASSERT_EQ(previous.month, 12);
            // The length of the previous month is also the number of its last day, so one value
            // checks both the date and whether the month was short or long.
            EXPECT_EQ(ChineseLunarCalendar::day(atNoon(before), shanghai),
                      (ChineseLunarDay{row.lunarYear - 1, 12, previous.days, false}));
        }
    }
}

struct LunarDayCase
{
    const char *name;
    Date instant;
    const char *zone;
    ChineseLunarDay expected;
};

TEST(ChineseLunarCalendarTest, DaysWherePromulgatedAndComputedCalendarsDifferAndZonesMatter)
{
    // The instant is first read as a civil day in the given zone, and that day decides the lunar
    // one. The same 20:00 UTC therefore gives the first day of 2027 in Shanghai and still the 29th
    // of the twelfth month in New York, where it is 15:00 on 5 February.
    const LunarDayCase cases[] = {
        // ICU's computed calendar starts the 2027 lunar year a day late.
        {"2027 Spring Festival", utc(2027, 2, 6, 4), "Asia/Shanghai", {2027, 1, 1, false}},
        {"day before 2027 Spring Festival", utc(2027, 2, 5, 4), "Asia/Shanghai", {2026, 12, 29, false}},
        // ICU puts the 1987 leap month after the seventh month.
        {"1987 leap sixth month begins", utc(1987, 7, 26, 4), "Asia/Shanghai", {1987, 6, 1, true}},
        {"1987 seventh month begins", utc(1987, 8, 24, 4), "Asia/Shanghai", {1987, 7, 1, false}},
        {"2030 Spring Festival", utc(2030, 2, 3, 4), "Asia/Shanghai", {2030, 1, 1, false}},
        // 2027-02-05 20:00 UTC is the small hours of 6 February in Beijing but still 5 February in New York.
        {"new year in Beijing", utc(2027, 2, 5, 20), "Asia/Shanghai", {2027, 1, 1, false}},
        {"old year in New York", utc(2027, 2, 5, 20), "America/New_York", {2026, 12, 29, false}},
        {"new year in New York a day later", utc(2027, 2, 6, 20), "America/New_York", {2027, 1, 1, false}},
        {"2026 Spring Festival", utc(2026, 2, 17, 4), "Asia/Shanghai", {2026, 1, 1, false}},
        {"2025 leap sixth month", utc(2025, 7, 25, 4), "Asia/Shanghai", {2025, 6, 1, true}},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(ChineseLunarCalendar::day(testCase.instant, Calendar(testCase.zone)), testCase.expected);
    }
}

TEST(ChineseLunarCalendarTest, OutsideTheTableThePlatformCalendarAnswers)
{
    // The bounds follow from the outer rows: the first month starts on 31 January 1900, and the
    // last one starts on 31 December 2100 with 29 days, which ends it on 28 January 2101.
    EXPECT_FALSE(ChineseLunarCalendar::tableCovers(1900, 1, 30));
    EXPECT_TRUE(ChineseLunarCalendar::tableCovers(1900, 1, 31));
    EXPECT_TRUE(ChineseLunarCalendar::tableCovers(2101, 1, 28));
    EXPECT_FALSE(ChineseLunarCalendar::tableCovers(2101, 1, 29));

    const Calendar shanghai("Asia/Shanghai");
    // Both neighbours of the table continue it without a gap or an overlap.
    EXPECT_EQ(ChineseLunarCalendar::day(utc(1900, 1, 30, 4), shanghai), (ChineseLunarDay{1899, 12, 30, false}));
    // The day after the table's last one opens lunar year 2101, just where the final twelfth month
    // leaves off.
    EXPECT_EQ(ChineseLunarCalendar::day(utc(2101, 1, 29, 4), shanghai), (ChineseLunarDay{2101, 1, 1, false}));
    const auto farFuture = ChineseLunarCalendar::day(utc(2500, 6, 1, 4), shanghai);
    // Stops the test here if there is no value, since the lines below dereference it. With no
    // table to compare against, the far future is checked for a plausible month number and nothing
    // more.
    ASSERT_TRUE(farFuture.has_value());
    EXPECT_GE(farFuture->month, 1);
    EXPECT_LE(farFuture->month, 12);
}

TEST(ChineseLunarCalendarTest, DaysThatDoNotExistOrCannotBePlacedGiveNothing)
{
    // Unlike Calendar::date, which rolls 30 February on into March, the table lookup refuses days
    // that do not exist: 2026 has no 29 February, no month 13 and no day 0.
    EXPECT_EQ(ChineseLunarCalendar::fromTable(2026, 2, 29), std::nullopt);
    EXPECT_EQ(ChineseLunarCalendar::fromTable(2026, 13, 1), std::nullopt);
    EXPECT_EQ(ChineseLunarCalendar::fromTable(2026, 1, 0), std::nullopt);
    // The reverse lookup also stays within the table. Lunar year 1899 gives nothing here, although
    // the instant-based entry point still answers for its last day.
    EXPECT_EQ(ChineseLunarCalendar::firstDayOfMonth(1899, 1, false), std::nullopt);
    EXPECT_EQ(ChineseLunarCalendar::firstDayOfMonth(2026, 13, false), std::nullopt);
    // NaN and 1e300 have no civil day in any zone, so the failed reading must come through as an
    // empty result instead of reaching the lunar lookup.
    EXPECT_EQ(ChineseLunarCalendar::day(Date{std::nan("")}, Calendar("Asia/Shanghai")), std::nullopt);
    EXPECT_EQ(ChineseLunarCalendar::day(Date{1e300}, Calendar("Asia/Shanghai")), std::nullopt);
}

} // namespace ChineseLunarCalendarTestCases
} // namespace ZazovoruVoda
