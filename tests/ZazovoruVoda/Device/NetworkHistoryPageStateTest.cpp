/*
 * Tests the history page's state as a plain value, along with the table columns it sorts by.
 * Opening a bucket or choosing a period yields a whole new state, which is compared with one built
 * from the defaults plus the fields that should differ. The ledger's calendar decides where months
 * and years begin, so instants are built in Shanghai time and one test repeats an opening with
 * another zone. The last tests follow the sort from comparing two buckets to the order of the
 * rows, with ties and saturated sums.
 */
#include "ZazovoruVoda/Device/NetworkHistoryPageState.h"

#include "ZazovoruVoda/Device/NetworkTrafficBucket.h"
#include "ZazovoruVoda/Foundation/DeviceCalendar.h"

#include "TrafficLedgerTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;

namespace NetworkHistoryPageStateTestCases {

namespace {

using Grain = NetworkTrafficGrain;
using Column = NetworkHistoryColumn;

// Stands for the ledger's zone throughout the tests, and also turns bucket ids back into calendar
// days.
const DeviceCalendar kShanghai("Asia/Shanghai");

// Counts fixed days of 86,400 seconds. That matches Shanghai's calendar days, as its clocks don't
// change in the years used here; in a zone with summer time the end could be an hour off.
DeviceDateInterval days(Date start, int count)
{
    return DeviceDateInterval{start, start.addingSeconds(count * 86'400.0)};
}

// The id is also the start of a one-day span, so a bucket's date and its interval can't disagree.
NetworkTrafficBucket bucket(Date id, std::uint64_t received, std::uint64_t sent, double covered)
{
    NetworkTrafficBucket bucket;
    bucket.id = id;
    bucket.span = days(id, 1);
    bucket.value.received = received;
    bucket.value.sent = sent;
    bucket.value.coveredSeconds = covered;
    return bucket;
}

/// A state far from the defaults in every field, to see which fields an operation resets.
NetworkHistoryPageState busyState()
{
    NetworkHistoryPageState state;
    state.period = NetworkTrafficPeriod::month(shanghai(2025, 2, 1));
    // Together with the week grain below, this is the bucket under examination that a later test
    // tries to open again.
    state.range = days(shanghai(2025, 2, 10), 7);
    state.detail = Grain::week;
    state.mode = NetworkTrafficActivityMode::cumulative;
    state.grain = Grain::week;
    state.sort = Column::received;
    state.descending = false;
    state.page = 3;
    return state;
}

} // namespace

TEST(NetworkHistoryPageStateTest, DefaultsShowTheRecentPeriodNewestFirst)
{
    // Later tests build their expected states from this same default, so a changed default shifts
    // what they demand as well.
    const NetworkHistoryPageState state;
    EXPECT_EQ(state.period, NetworkTrafficPeriod::recent());
    EXPECT_EQ(state.range, std::nullopt);
    EXPECT_EQ(state.detail, std::nullopt);
    EXPECT_EQ(state.mode, NetworkTrafficActivityMode::day);
    EXPECT_EQ(state.grain, Grain::day);
    EXPECT_EQ(state.sort, Column::date);
    EXPECT_TRUE(state.descending);
    EXPECT_EQ(state.page, 0);
}

TEST(NetworkHistoryPageStateTest, OpeningABucket)
{
    const Date march10 = shanghai(2025, 3, 10);
    struct Row
    {
        const char *label;
        Grain grain;
        DeviceDateInterval interval;
        // The period expected after the opening.
        NetworkTrafficPeriod period;
        // The grain of the table rows after the opening, one that is finer than the opened bucket
        // except for a day, which stays at day.
        Grain rows;
    };
    const NetworkHistoryPageState from = busyState();
    // The month and year intervals are cut short on purpose: a month starting on 5 March still
    // gives the period of 1 March, and a year starting in June gives that of 1 January, while
    // range keeps the cut interval. For a day or week the February period stays, although 10 March
    // lies outside it.
    const Row rows[] = {
        {"a day keeps the period", Grain::day, days(march10, 1), from.period, Grain::day},
        {"a week keeps the period", Grain::week, days(march10, 7), from.period, Grain::day},
        {"a month becomes the period, from its first day", Grain::month,
         DeviceDateInterval{shanghai(2025, 3, 5), shanghai(2025, 4, 1)},
         NetworkTrafficPeriod::month(shanghai(2025, 3, 1)), Grain::day},
        {"a year becomes the period with monthly rows", Grain::year,
         DeviceDateInterval{shanghai(2024, 6, 1), shanghai(2025, 1, 1)},
         NetworkTrafficPeriod::year(shanghai(2024, 1, 1)), Grain::month},
    };
    for (const Row &row : rows) {
        const auto next = from.openingDetail(row.grain, row.interval, kShanghai);
        ASSERT_TRUE(next) << row.label;
        // Starts from the defaults, not from the busy state, so a mode, sort, direction or page
        // carried over would show up as a difference.
        NetworkHistoryPageState expected;
        expected.period = row.period;
        expected.range = row.interval;
        expected.detail = row.grain;
        expected.grain = row.rows;
        EXPECT_EQ(*next, expected) << row.label << ": mode, order and page return to their defaults";
    }
}

TEST(NetworkHistoryPageStateTest, OpeningTheExaminedBucketChangesNothing)
{
    const NetworkHistoryPageState state = busyState();
    // None means there is nothing to change, and it takes both the same grain and the same range;
    // the following lines alter one of them at a time.
    EXPECT_EQ(state.openingDetail(Grain::week, *state.range, kShanghai), std::nullopt);
    EXPECT_TRUE(state.openingDetail(Grain::day, *state.range, kShanghai)) << "another grain, same range";
    EXPECT_TRUE(state.openingDetail(Grain::week, days(state.range->start, 6), kShanghai)) << "another range";
    // A default state has neither range nor detail, so the same week counts as new here.
    EXPECT_TRUE(NetworkHistoryPageState().openingDetail(Grain::week, *state.range, kShanghai))
        << "nothing examined yet";
}

TEST(NetworkHistoryPageStateTest, MonthsBeginInTheLedgersZone)
{
    // 31 March 20:00 in New York is already 1 April in Shanghai: the month opened is the ledger's April.
    const Date instant = shanghai(2025, 4, 1, 8);
    const auto inShanghai = NetworkHistoryPageState().openingDetail(Grain::month, days(instant, 30), kShanghai);
    const auto inNewYork =
        NetworkHistoryPageState().openingDetail(Grain::month, days(instant, 30), DeviceCalendar("America/New_York"));
    ASSERT_TRUE(inShanghai && inNewYork);
    EXPECT_EQ(inShanghai->period, NetworkTrafficPeriod::month(shanghai(2025, 4, 1)));
    // Midnight on 1 March in New York is 13:00 on 1 March in Shanghai, so reading the date through
    // kShanghai still gives the same day.
    EXPECT_EQ(kShanghai.yearMonthDay(inNewYork->period.date), (DeviceYearMonthDay{2025, 3, 1}));
}

TEST(NetworkHistoryPageStateTest, ChoosingAPeriodStartsAfresh)
{
    const NetworkTrafficPeriod year = NetworkTrafficPeriod::year(shanghai(2024, 1, 1));
    const NetworkTrafficPeriod month = NetworkTrafficPeriod::month(shanghai(2024, 5, 1));
    struct Row
    {
        NetworkTrafficPeriod period;
        Grain grain;
    };
    for (const Row &row :
         {Row{year, Grain::month}, Row{month, Grain::day}, Row{NetworkTrafficPeriod::recent(), Grain::day}}) {
        // Only the period and the grain differ from the defaults: a year gets monthly rows, a
        // month and the recent period daily ones.
        NetworkHistoryPageState expected;
        expected.period = row.period;
        expected.grain = row.grain;
        EXPECT_EQ(NetworkHistoryPageState::forPeriod(row.period), expected);
    }
}

TEST(NetworkHistoryPageStateTest, GrainsOffered)
{
    struct Row
    {
        const char *label;
        NetworkTrafficPeriod period;
        std::optional<Grain> detail;
        std::vector<Grain> grains;
    };
    // The grains offered are shorter than the period, so a year offers no year and a month no
    // month. An opened week narrows the list to days, whatever the period; an opened day leaves it
    // as it was.
    const NetworkTrafficPeriod year = NetworkTrafficPeriod::year(shanghai(2024, 1, 1));
    const NetworkTrafficPeriod month = NetworkTrafficPeriod::month(shanghai(2024, 5, 1));
    const Row rows[] = {
        {"recent", NetworkTrafficPeriod::recent(), std::nullopt, {Grain::day, Grain::week, Grain::month, Grain::year}},
        {"year", year, std::nullopt, {Grain::day, Grain::week, Grain::month}},
        {"month", month, std::nullopt, {Grain::day, Grain::week}},
        {"a week inside a month", month, Grain::week, {Grain::day}},
        {"a week of the recent period", NetworkTrafficPeriod::recent(), Grain::week, {Grain::day}},
        {"a day keeps the period's grains", month, Grain::day, {Grain::day, Grain::week}},
    };
    for (const Row &row : rows) {
        // The range stays empty even where a detail is set, so the detail alone must be enough to
        // narrow the list.
        NetworkHistoryPageState state;
        state.period = row.period;
        state.detail = row.detail;
        EXPECT_EQ(state.availableGrains(), row.grains) << row.label;
    }
}

TEST(NetworkHistoryPageStateTest, ModesAndSortToggles)
{
    EXPECT_EQ(NetworkHistoryPageState::grainForMode(NetworkTrafficActivityMode::week), Grain::week);
    EXPECT_EQ(NetworkHistoryPageState::grainForMode(NetworkTrafficActivityMode::day), Grain::day);
    // Cumulative has no grain of its own and falls back to daily rows.
    EXPECT_EQ(NetworkHistoryPageState::grainForMode(NetworkTrafficActivityMode::cumulative), Grain::day);

    NetworkHistoryPageState state;
    EXPECT_FALSE(state.descendingAfterToggling(Column::date)) << "the sorted column flips";
    EXPECT_TRUE(state.descendingAfterToggling(Column::total)) << "another column starts descending";
    // From ascending, date flips to descending, while sent again starts descending: a newly chosen
    // column ignores the current direction.
    state.descending = false;
    EXPECT_TRUE(state.descendingAfterToggling(Column::date));
    EXPECT_TRUE(state.descendingAfterToggling(Column::sent));
}

TEST(NetworkHistoryPageStateTest, ColumnsByText)
{
    struct Row
    {
        Column column;
        const char *text;
        // None for the date column, which has no fixed width.
        std::optional<double> width;
    };
    const Row rows[] = {{Column::date, "日期", std::nullopt},
                        {Column::received, "下载", 76},
                        {Column::sent, "上传", 76},
                        {Column::total, "合计", 76},
                        {Column::coverage, "有效采集", 105}};
    for (const Row &row : rows) {
        // Text and column must map both ways, because the text is also used to find the column
        // again.
        EXPECT_EQ(NetworkHistoryColumns::text(row.column), row.text);
        EXPECT_EQ(NetworkHistoryColumns::fromText(row.text), row.column);
        EXPECT_EQ(NetworkHistoryColumns::width(row.column), row.width) << row.text;
    }
    // The match is exact: a trailing space, an English name or an empty text finds no column.
    EXPECT_EQ(NetworkHistoryColumns::fromText("日期 "), std::nullopt);
    EXPECT_EQ(NetworkHistoryColumns::fromText("date"), std::nullopt);
    EXPECT_EQ(NetworkHistoryColumns::fromText(""), std::nullopt);
}

TEST(NetworkHistoryPageStateTest, ColumnComparisons)
{
    // Needed for the saturation row: kMax + 5 and kMax - 1 + 2 both stop at kMax and compare
    // equal. Wrapped sums would be 4 and 0, and the first would count as larger.
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    // Two such values give 1 whichever comes first, so with them the result is not a consistent
    // order.
    const double nan = std::nan("");
    const Date early = shanghai(2025, 3, 1), late = shanghai(2025, 3, 2);
    struct Row
    {
        const char *label;
        Column column;
        NetworkTrafficBucket a, b;
        int expected;
    };
    // Other fields often point the opposite way, to catch a comparison of the wrong one: the
    // earlier date has the larger traffic, and the smaller sent has the larger received. Equal
    // downloads give 0 despite different dates, so breaking ties is left to sortedRows.
    const Row rows[] = {
        {"date earlier", Column::date, bucket(early, 9, 9, 9), bucket(late, 1, 1, 1), -1},
        {"date later", Column::date, bucket(late, 0, 0, 0), bucket(early, 0, 0, 0), 1},
        {"received equal", Column::received, bucket(early, 5, 1, 0), bucket(late, 5, 9, 0), 0},
        {"sent smaller", Column::sent, bucket(early, 5, 1, 0), bucket(late, 0, 2, 0), -1},
        {"total sums both", Column::total, bucket(early, 5, 1, 0), bucket(late, 1, 4, 0), 1},
        {"total saturates: both the largest value", Column::total, bucket(early, kMax, 5, 0),
         bucket(late, kMax - 1, 2, 0), 0},
        {"coverage", Column::coverage, bucket(early, 0, 0, 1.5), bucket(late, 0, 0, 2.5), -1},
        {"coverage not a number compares as larger", Column::coverage, bucket(early, 0, 0, nan), bucket(late, 0, 0, 1),
         1},
        {"coverage not a number on both sides", Column::coverage, bucket(early, 0, 0, nan), bucket(late, 0, 0, nan), 1},
    };
    for (const Row &row : rows)
        EXPECT_EQ(NetworkHistoryColumns::compare(row.column, row.a, row.b), row.expected) << row.label;
}

TEST(NetworkHistoryPageStateTest, TableOrderKeepsNewestFirstOnTies)
{
    const Date d1 = shanghai(2025, 3, 1), d2 = shanghai(2025, 3, 2), d3 = shanghai(2025, 3, 3),
               d4 = shanghai(2025, 3, 4);
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    // Given oldest first, with a tie in received (days 1 and 3) and one in coverage (days 1 and
    // 2). Day 4 sends kMax, so its total only ranks first if the sum saturates; wrapped, it would
    // be 19 and fall behind day 2's 30.
    const std::vector<NetworkTrafficBucket> rows = {bucket(d1, 10, 0, 5), bucket(d2, 30, 0, 5), bucket(d3, 10, 0, 7),
                                                    bucket(d4, 20, kMax, 1)};
    const auto order = [&](Column column, bool descending) {
        NetworkHistoryPageState state;
        state.sort = column;
        state.descending = descending;
        // One digit per row, which keeps the strings readable as long as the days stay below 10.
        // The name hides the days() helper inside this lambda.
        std::string days;
        for (const NetworkTrafficBucket &row : state.sortedRows(rows))
            days += std::to_string(kShanghai.yearMonthDay(row.id)->day);
        return days;
    };
    EXPECT_EQ(order(Column::date, true), "4321");
    EXPECT_EQ(order(Column::date, false), "1234");
    EXPECT_EQ(order(Column::received, true), "2431") << "equal downloads: day 3 before day 1";
    // Ascending is not descending reversed: turning "2431" round would give "1342", with day 1
    // ahead of day 3.
    EXPECT_EQ(order(Column::received, false), "3142") << "equal downloads stay newest first ascending too";
    EXPECT_EQ(order(Column::coverage, true), "3214");
    EXPECT_EQ(order(Column::coverage, false), "4213");
    EXPECT_EQ(order(Column::total, true), "4231");
}

} // namespace NetworkHistoryPageStateTestCases
