/*
 * Checks what a traffic ledger's historyWindow reports for the wifi scope at a fixed moment. The
 * tests put live days under keys such as "2025-03-01" and archived months under keys such as
 * "2025-01", ask for a period with an optional narrower interval, and compare the range, the rows
 * per grain, the day list, the totals and the archive flags. Intervals leave out their end, so a
 * window that includes today ends at tomorrow's midnight. Rows and periods come newest first,
 * while the day list runs oldest first. Each test builds its own ledgers, so no test depends on
 * another.
 */
#include "ZazovoruVoda/Device/NetworkTrafficHistoryWindow.h"

#include "ZazovoruVoda/Device/DeviceTrafficLedger.h"

#include "TrafficLedgerTestSupport.h"

#include <gtest/gtest.h>

#include <unordered_set>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;

namespace NetworkTrafficHistoryWindowTestCases {

namespace {

// Seconds in a 24-hour day. Stepping back by it lands on midnight for the Shanghai dates used
// here, which have no clock change, but would not across the Berlin change in the last test.
constexpr double kDay = 86'400;

/// Measured on Monday 10 March 2025 at 15:00 in Shanghai.
const Date kNow = shanghai(2025, 3, 10, 15);

DeviceTrafficLedger ledger()
{
    return shanghaiLedger(shanghai(2024, 1, 1));
}

// Uses at(), which never adds an entry, so the scope must already be in the ledger. Once a test
// has erased the scope, this helper can no longer be called on that ledger.
DeviceNetworkLedger &wifi(DeviceTrafficLedger &ledger)
{
    return ledger.scopes.at(DeviceTrafficScope::wifi);
}

// Fixes the scope to wifi and the moment to kNow unless a test passes its own, which keeps results
// independent of the machine's clock. Leaving within empty asks for the whole period; an interval
// narrows it.
NetworkTrafficHistoryWindow window(const DeviceTrafficLedger &ledger, NetworkTrafficPeriod period,
                                   std::optional<DeviceDateInterval> within = std::nullopt,
                                   bool includesMonthlyArchives = true, Date now = kNow)
{
    return ledger.historyWindow(DeviceTrafficScope::wifi, period, within, includesMonthlyArchives, now);
}

// A grain without buckets has no entry in rows(), so it is read as an empty vector and size checks
// can report it. Otherwise the reference points into the window, which must outlive it.
const std::vector<NetworkTrafficBucket> &row(const NetworkTrafficHistoryWindow &window, NetworkTrafficGrain grain)
{
    static const std::vector<NetworkTrafficBucket> none;
    const auto found = window.rows().find(grain);
    return found == window.rows().end() ? none : found->second;
}

// Looks a day up by its exact local midnight. If none matches, the test is marked as failed but
// keeps running, so a static blank day is returned to give the caller a valid reference.
const NetworkTrafficActivityDay &activity(const NetworkTrafficHistoryWindow &window, Date day)
{
    for (const auto &entry : window.days())
        if (entry.id == day)
            return entry;
    static const NetworkTrafficActivityDay missing{};
    ADD_FAILURE() << "no activity day at " << utcText(day);
    return missing;
}

// Builds expected totals with the ledger's own add, starting from a blank day, so the expectation
// merges fields by the same rule as the day type itself.
DeviceNetworkDay sum(std::initializer_list<DeviceNetworkDay> days)
{
    DeviceNetworkDay total;
    for (const auto &day : days)
        total.add(day);
    return total;
}

} // namespace

TEST(NetworkTrafficHistoryWindowTest, EnumerationsKeepTheirOrderRawValuesAndEquality)
{
    EXPECT_EQ(allCases<NetworkTrafficGrain>(), (std::vector{NetworkTrafficGrain::day, NetworkTrafficGrain::week,
                                                            NetworkTrafficGrain::month, NetworkTrafficGrain::year}));
    EXPECT_EQ(rawValue(NetworkTrafficGrain::week), "week");
    EXPECT_EQ(enumFromRawValue<NetworkTrafficGrain>("year"), NetworkTrafficGrain::year);
    // An unknown name gives no value instead of a default grain, and matching is case-sensitive:
    // "day" is a raw value but "Day" is not.
    EXPECT_EQ(enumFromRawValue<NetworkTrafficGrain>("quarter"), std::nullopt);
    EXPECT_EQ(enumFromRawValue<NetworkTrafficGrain>("Day"), std::nullopt);

    const Date march = shanghai(2025, 3, 1);
    // A recent period ignores the date stored with it, so one carrying March still equals the one
    // made without a date. For months and years the date does count.
    EXPECT_EQ(NetworkTrafficPeriod::recent(), (NetworkTrafficPeriod{NetworkTrafficPeriod::Kind::recent, march}));
    EXPECT_EQ(NetworkTrafficPeriod::month(march), NetworkTrafficPeriod::month(march));
    EXPECT_NE(NetworkTrafficPeriod::month(march), NetworkTrafficPeriod::year(march));
    EXPECT_NE(NetworkTrafficPeriod::month(march), NetworkTrafficPeriod::month(shanghai(2025, 4, 1)));
    // The hash has to agree with that equality. Five entries go in: the two recent ones collapse,
    // the two equal months collapse, and the year stays apart although it shares the month's date,
    // which leaves three.
    const std::unordered_set<NetworkTrafficPeriod> periods{
        NetworkTrafficPeriod::recent(), NetworkTrafficPeriod{NetworkTrafficPeriod::Kind::recent, march},
        NetworkTrafficPeriod::year(march), NetworkTrafficPeriod::month(march), NetworkTrafficPeriod::month(march)};
    EXPECT_EQ(periods.size(), 3u);
}

TEST(NetworkTrafficHistoryWindowTest, EmptyOrMissingScopeGivesAnEmptyRecentYear)
{
    // Two ledgers without any traffic: one has the scope but no days, the other lacks the scope
    // altogether. Both must give the same window, apart from the expiry flag, which only an
    // existing scope can carry.
    DeviceTrafficLedger withEmpty = ledger();
    wifi(withEmpty).olderHistoryExpired = true;
    DeviceTrafficLedger withoutScope = ledger();
    withoutScope.scopes.erase(DeviceTrafficScope::wifi);

    for (const auto *source : {&withEmpty, &withoutScope}) {
        const auto result = window(*source, NetworkTrafficPeriod::recent());
        // The recent period covers twelve calendar months including the current one. From 10 March
        // 2025 it goes back to 1 April 2024, not to 10 March 2024.
        EXPECT_EQ(result.range(), (DeviceDateInterval{shanghai(2024, 4, 1), shanghai(2025, 3, 11)}));
        EXPECT_EQ(result.periods(), std::vector{NetworkTrafficPeriod::recent()});
        EXPECT_TRUE(result.rows().empty());
        EXPECT_EQ(result.total(), DeviceNetworkDay{});
        EXPECT_EQ(result.recordedDays(), 0);
        EXPECT_FALSE(result.containsArchive() || result.hasArchivedDates() || result.omitsPartialArchive());
        EXPECT_EQ(result.olderHistoryExpired(), source == &withEmpty);
        // A full year from 1 April would have 365 days; the 21 days from 11 to 31 March are still
        // to come, which leaves 344. The check is fatal because front() and back() below need a
        // non-empty list.
        ASSERT_EQ(result.days().size(), 344u);
        EXPECT_EQ(result.days().front().id, shanghai(2024, 4, 1));
        EXPECT_EQ(result.days().back().id, shanghai(2025, 3, 10));
        // Days without traffic are still listed, with no value and no running total. That is
        // different from a recorded day whose counts are zero.
        for (const auto &day : result.days())
            EXPECT_EQ(day, (NetworkTrafficActivityDay{day.id, std::nullopt, std::nullopt, false}));
        EXPECT_EQ(result.calendar(), DeviceCalendar::ledger("Asia/Shanghai"));
    }
}

TEST(NetworkTrafficHistoryWindowTest, RangeOfEachPeriodNeverReachesPastToday)
{
    const DeviceTrafficLedger source = ledger();
    struct Case
    {
        const char *name;
        NetworkTrafficPeriod period;
        std::optional<DeviceDateInterval> within;
        DeviceDateInterval range;
        std::size_t days;
    };
    // The range is the period cut at tomorrow's midnight and then cut to the drill-down interval.
    // For the current year that gives 31 + 28 + 10 = 69 days. When nothing is left, the range is
    // empty but still sits at the period's start: a January week asked of February gives 1
    // February to 1 February.
    const Case cases[] = {
        {"current month ends tomorrow",
         NetworkTrafficPeriod::month(shanghai(2025, 3, 20)),
         std::nullopt,
         {shanghai(2025, 3, 1), shanghai(2025, 3, 11)},
         10},
        {"past month ends at its end",
         NetworkTrafficPeriod::month(shanghai(2025, 2, 14)),
         std::nullopt,
         {shanghai(2025, 2, 1), shanghai(2025, 3, 1)},
         28},
        {"leap February",
         NetworkTrafficPeriod::month(shanghai(2024, 2, 1)),
         std::nullopt,
         {shanghai(2024, 2, 1), shanghai(2024, 3, 1)},
         29},
        {"month in the future is empty",
         NetworkTrafficPeriod::month(shanghai(2025, 5, 1)),
         std::nullopt,
         {shanghai(2025, 5, 1), shanghai(2025, 5, 1)},
         0},
        {"past year",
         NetworkTrafficPeriod::year(shanghai(2024, 7, 1)),
         std::nullopt,
         {shanghai(2024, 1, 1), shanghai(2025, 1, 1)},
         366},
        {"current year",
         NetworkTrafficPeriod::year(shanghai(2025, 1, 1)),
         std::nullopt,
         {shanghai(2025, 1, 1), shanghai(2025, 3, 11)},
         69},
        {"drill-down to a week",
         NetworkTrafficPeriod::month(shanghai(2025, 2, 1)),
         DeviceDateInterval{shanghai(2025, 2, 10), shanghai(2025, 2, 17)},
         {shanghai(2025, 2, 10), shanghai(2025, 2, 17)},
         7},
        {"drill-down clipped to the period",
         NetworkTrafficPeriod::month(shanghai(2025, 3, 1)),
         DeviceDateInterval{shanghai(2025, 2, 24), shanghai(2025, 3, 3)},
         {shanghai(2025, 3, 1), shanghai(2025, 3, 3)},
         2},
        {"drill-down reaching past today",
         NetworkTrafficPeriod::recent(),
         DeviceDateInterval{shanghai(2025, 3, 10), shanghai(2025, 3, 17)},
         {shanghai(2025, 3, 10), shanghai(2025, 3, 11)},
         1},
        {"drill-down outside the period",
         NetworkTrafficPeriod::month(shanghai(2025, 2, 1)),
         DeviceDateInterval{shanghai(2025, 1, 1), shanghai(2025, 1, 8)},
         {shanghai(2025, 2, 1), shanghai(2025, 2, 1)},
         0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = window(source, c.period, c.within);
        EXPECT_EQ(result.range(), c.range);
        ASSERT_EQ(result.days().size(), c.days);
        // An empty range has no first or last day, and calling front() or back() on an empty
        // vector is undefined.
        if (c.days > 0) {
            EXPECT_EQ(result.days().front().id, c.range.start);
            // The range's end is excluded, so the last listed day begins one day before it.
            EXPECT_EQ(result.days().back().id, c.range.end.addingSeconds(-kDay));
        }
    }
}

TEST(NetworkTrafficHistoryWindowTest, DaysCountIntoEveryGrainWithRunningTotals)
{
    // Six days are stored but only three may count. The other three each break one condition:
    // having covered time, not lying after today, and naming a real calendar day.
    DeviceTrafficLedger source = ledger();
    const DeviceNetworkDay first = bucket(100, 10, 3'600);
    const DeviceNetworkDay second = bucket(200, 20, 7'200, 1);
    const DeviceNetworkDay tenth = bucket(300, 30, 1'800);
    wifi(source).days["2025-03-01"] = first;                   // a Saturday
    wifi(source).days["2025-03-03"] = second;                  // the Monday after
    wifi(source).days["2025-03-10"] = tenth;                   // today
    wifi(source).days["2025-03-05"] = bucket(9'999, 9'999, 0); // bytes without covered time count nowhere
    wifi(source).days["2025-03-11"] = bucket(1, 1, 60);        // after today: a clock moved back
    wifi(source).days["2025-02-29"] = bucket(1, 1, 60);        // names no day

    const auto result = window(source, NetworkTrafficPeriod::month(shanghai(2025, 3, 1)));
    EXPECT_EQ(result.total(), sum({first, second, tenth}));
    EXPECT_EQ(result.recordedDays(), 3);

    const auto &days = row(result, NetworkTrafficGrain::day);
    ASSERT_EQ(days.size(), 3u);
    // The newest day comes first. Its bucket holds the day's own traffic and not a running total,
    // and its span is that single day.
    EXPECT_EQ(days[0], (NetworkTrafficBucket{
                           shanghai(2025, 3, 10), {shanghai(2025, 3, 10), shanghai(2025, 3, 11)}, tenth, 1, false}));
    EXPECT_EQ(days[2].id, shanghai(2025, 3, 1));

    // Weeks begin on Monday: the first bucket's id is the Monday before the month, its span starts with the month.
    const auto &weeks = row(result, NetworkTrafficGrain::week);
    ASSERT_EQ(weeks.size(), 3u);
    EXPECT_EQ(weeks[2].id, shanghai(2025, 2, 24));
    EXPECT_EQ(weeks[2].span, (DeviceDateInterval{shanghai(2025, 3, 1), shanghai(2025, 3, 3)}));
    EXPECT_EQ(weeks[1].id, shanghai(2025, 3, 3));
    EXPECT_EQ(weeks[1].span, (DeviceDateInterval{shanghai(2025, 3, 3), shanghai(2025, 3, 10)}));
    // The current week is cut at the other side: its span ends tomorrow, on 11 March, and not on
    // the next Monday, 17 March.
    EXPECT_EQ(weeks[0].span, (DeviceDateInterval{shanghai(2025, 3, 10), shanghai(2025, 3, 11)}));

    const auto &months = row(result, NetworkTrafficGrain::month);
    ASSERT_EQ(months.size(), 1u);
    // The span covers all ten days of the window although only three were recorded, so the span's
    // length must not be used as the number of recorded days.
    EXPECT_EQ(months[0], (NetworkTrafficBucket{shanghai(2025, 3, 1),
                                               {shanghai(2025, 3, 1), shanghai(2025, 3, 11)},
                                               sum({first, second, tenth}),
                                               3,
                                               false}));
    const auto &years = row(result, NetworkTrafficGrain::year);
    ASSERT_EQ(years.size(), 1u);
    // The id names the whole calendar year and stays 1 January, while the span is cut to the
    // window and starts on 1 March. Code that needs a bucket's visible dates has to use the span.
    EXPECT_EQ(years[0].id, shanghai(2025, 1, 1));
    EXPECT_EQ(years[0].span, result.range());

    // A running total appears only on days with a value of their own. 1 March shows the first day,
    // 2 March shows nothing, and 3 March continues with the first and second together, so a gap
    // does not reset the sum.
    EXPECT_EQ(activity(result, shanghai(2025, 3, 1)).cumulative, first);
    EXPECT_EQ(activity(result, shanghai(2025, 3, 2)),
              (NetworkTrafficActivityDay{shanghai(2025, 3, 2), std::nullopt, std::nullopt, false}));
    EXPECT_EQ(activity(result, shanghai(2025, 3, 3)).cumulative, sum({first, second}));
    // The stored bytes have no covered time, so the day looks like one that was never recorded.
    EXPECT_FALSE(activity(result, shanghai(2025, 3, 5)).value);
    EXPECT_EQ(activity(result, shanghai(2025, 3, 10)).value, tenth);
    EXPECT_EQ(activity(result, shanghai(2025, 3, 10)).cumulative, sum({first, second, tenth}));

    // Neither the uncovered day nor the day after today offers a period.
    EXPECT_EQ(result.periods(),
              (std::vector{NetworkTrafficPeriod::recent(), NetworkTrafficPeriod::year(shanghai(2025, 1, 1)),
                           NetworkTrafficPeriod::month(shanghai(2025, 3, 1))}));
}

TEST(NetworkTrafficHistoryWindowTest, CountedArchivedMonthJoinsMonthAndYearRowsAndTheRunningTotalAfterItsLastDay)
{
    DeviceTrafficLedger source = ledger();
    // The archive keeps one sum for 20 recorded days between 3 and 29 January. How that sum was
    // spread over those days is not known, which decides where it can appear below.
    const DeviceNetworkDay january = bucket(5'000, 500, 20 * kDay, 2);
    const DeviceNetworkDay february2 = bucket(10, 1, 60);
    wifi(source).archivedMonths["2025-01"] = archived(january, "2025-01-03", "2025-01-29", 20);
    // Kept equal to the archive's last day, so the live day on 2 February lies after everything
    // that was compacted.
    wifi(source).compactedThroughDay = "2025-01-29";
    wifi(source).days["2025-02-02"] = february2;

    const auto result = window(source, NetworkTrafficPeriod::recent());
    EXPECT_TRUE(result.containsArchive());
    EXPECT_TRUE(result.hasArchivedDates());
    EXPECT_FALSE(result.omitsPartialArchive());
    EXPECT_EQ(result.total(), sum({january, february2}));
    // The archive brings its own count of 20 recorded days and the live day adds one. The 27 dates
    // its span covers play no part.
    EXPECT_EQ(result.recordedDays(), 21);

    const auto &months = row(result, NetworkTrafficGrain::month);
    ASSERT_EQ(months.size(), 2u);
    // The month's span is the whole of January, not just the archived dates from the 3rd to the
    // 29th.
    EXPECT_EQ(months[1], (NetworkTrafficBucket{
                             shanghai(2025, 1, 1), {shanghai(2025, 1, 1), shanghai(2025, 2, 1)}, january, 20, true}));
    EXPECT_FALSE(months[0].containsArchive);
    const auto &years = row(result, NetworkTrafficGrain::year);
    ASSERT_EQ(years.size(), 1u);
    // One archived month is enough to mark the year, even though the year also contains a live
    // day.
    EXPECT_TRUE(years[0].containsArchive);
    EXPECT_EQ(years[0].recordedDays, 21);
    // Archived months are never split into days or weeks.
    EXPECT_EQ(row(result, NetworkTrafficGrain::day).size(), 1u);
    EXPECT_EQ(row(result, NetworkTrafficGrain::week).size(), 1u);

    // Both archived day keys are inclusive: the 3rd and the 29th are marked, the 2nd and the 30th
    // are not. A marked day has neither value nor running total, since the month's sum can't be
    // assigned to single days.
    EXPECT_FALSE(activity(result, shanghai(2025, 1, 2)).isArchived);
    EXPECT_EQ(activity(result, shanghai(2025, 1, 3)),
              (NetworkTrafficActivityDay{shanghai(2025, 1, 3), std::nullopt, std::nullopt, true}));
    EXPECT_TRUE(activity(result, shanghai(2025, 1, 29)).isArchived);
    EXPECT_FALSE(activity(result, shanghai(2025, 1, 30)).isArchived);
    // The first live day after the archive takes in all of January at once, so the running total
    // agrees with the window's total from here on.
    EXPECT_EQ(activity(result, shanghai(2025, 2, 2)).cumulative, sum({january, february2}));
}

TEST(NetworkTrafficHistoryWindowTest, ArchivedMonthEndingAtTheWindowEndCountsButAppearsInNoRunningTotal)
{
    DeviceTrafficLedger source = ledger();
    // 28 recorded days from 4 to 31 January, so the archive ends on the last day of the window
    // asked for below.
    const DeviceNetworkDay january = bucket(5'000, 500, 28 * kDay);
    const DeviceNetworkDay january2 = bucket(7, 7, 7);
    wifi(source).archivedMonths["2025-01"] = archived(january, "2025-01-04", "2025-01-31", 28);
    wifi(source).compactedThroughDay = "2025-01-31";
    // Damaged on purpose: a live bucket inside the archived span, to show that it keeps its own running total.
    wifi(source).days["2025-01-02"] = january2;

    // An archive joins the running total on the day after its last one. Here that is 1 February,
    // which the January window leaves out, so the sum reaches total() but no listed day.
    const auto result = window(source, NetworkTrafficPeriod::month(shanghai(2025, 1, 1)));
    EXPECT_TRUE(result.containsArchive());
    EXPECT_EQ(result.total(), sum({january, january2}));
    for (const auto &day : result.days()) {
        // Any running total found here has to be the live bucket alone. Adding the archive to it
        // would count January's sum before the month's last day.
        if (day.cumulative) {
            EXPECT_EQ(*day.cumulative, january2);
        }
    }
}

TEST(NetworkTrafficHistoryWindowTest, ArchivedMonthsThatCannotBeCountedWhole)
{
    struct Case
    {
        const char *name;
        NetworkTrafficPeriod period;
        std::optional<DeviceDateInterval> within;
        bool includesMonthlyArchives;
        Date now;
        // The three flags answer separate questions: whether archived dates overlap the window,
        // whether the archive was counted, and whether it was left out because it could not be
        // counted whole. In these cases the last two are never true together.
        bool hasArchivedDates;
        bool containsArchive;
        bool omitsPartialArchive;
    };
    // The archive spans 2 January up to, but not including, 30 January, and is counted whole or
    // not at all. A drill-down starting on the 30th therefore doesn't touch it. Where archives are
    // not allowed, nothing is reported as omitted. With today on the 29th the window does reach
    // the 30th, yet the archive waits until its last day is over; at midnight on the 30th it
    // counts.
    const Case cases[] = {
        {"counted in its own month", NetworkTrafficPeriod::month(shanghai(2025, 1, 1)), std::nullopt, true, kNow, true,
         true, false},
        {"archives not allowed", NetworkTrafficPeriod::month(shanghai(2025, 1, 1)), std::nullopt, false, kNow, true,
         false, false},
        {"drill-down starting in the middle of it", NetworkTrafficPeriod::month(shanghai(2025, 1, 1)),
         DeviceDateInterval{shanghai(2025, 1, 13), shanghai(2025, 1, 20)}, true, kNow, true, false, true},
        {"drill-down inside it while archives are not allowed", NetworkTrafficPeriod::month(shanghai(2025, 1, 1)),
         DeviceDateInterval{shanghai(2025, 1, 13), shanghai(2025, 1, 20)}, false, kNow, true, false, false},
        {"drill-down after it", NetworkTrafficPeriod::month(shanghai(2025, 1, 1)),
         DeviceDateInterval{shanghai(2025, 1, 30), shanghai(2025, 2, 1)}, true, kNow, false, false, false},
        {"its last day is today", NetworkTrafficPeriod::month(shanghai(2025, 1, 1)), std::nullopt, true,
         shanghai(2025, 1, 29, 9), true, false, true},
        {"the day after its last day has just begun", NetworkTrafficPeriod::month(shanghai(2025, 1, 1)), std::nullopt,
         true, shanghai(2025, 1, 30), true, true, false},
        {"another month", NetworkTrafficPeriod::month(shanghai(2025, 2, 1)), std::nullopt, true, kNow, false, false,
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DeviceTrafficLedger source = ledger();
        wifi(source).archivedMonths["2025-01"] = archived(bucket(1, 1, kDay), "2025-01-02", "2025-01-29", 12);
        wifi(source).compactedThroughDay = "2025-01-29";
        const auto result = window(source, c.period, c.within, c.includesMonthlyArchives, c.now);
        EXPECT_EQ(result.hasArchivedDates(), c.hasArchivedDates);
        EXPECT_EQ(result.containsArchive(), c.containsArchive);
        EXPECT_EQ(result.omitsPartialArchive(), c.omitsPartialArchive);
        // All or nothing: a drill-down over seven archived days gives 0 recorded days, not a share
        // of the 12.
        EXPECT_EQ(result.recordedDays(), c.containsArchive ? 12 : 0);
        EXPECT_EQ(result.total().received, c.containsArchive ? 1u : 0u);
        // Its days are marked wherever the archived span overlaps the window, counted or not.
        for (const auto &day : result.days())
            EXPECT_EQ(day.isArchived, day.id >= shanghai(2025, 1, 2) && day.id < shanghai(2025, 1, 30));
    }
}

TEST(NetworkTrafficHistoryWindowTest, ArchivedMonthWithoutRecordedDaysIsSkipped)
{
    DeviceTrafficLedger source = ledger();
    // Both months lie inside the recent window, so it is not their dates that exclude them.
    // November has no recorded days. December has one, but its last day "2024-12-40" is no date,
    // so its span can't be placed.
    wifi(source).archivedMonths["2024-11"] = archived(bucket(1, 1, 0), "2024-11-02", "2024-11-29", 0);
    wifi(source).archivedMonths["2024-12"] = archived(bucket(1, 1, 1), "2024-12-02", "2024-12-40", 1);
    wifi(source).compactedThroughDay = "2024-12-29";
    const auto result = window(source, NetworkTrafficPeriod::recent());
    EXPECT_FALSE(result.hasArchivedDates() || result.containsArchive() || result.omitsPartialArchive());
    // A skipped archive doesn't offer its year or month for selection either.
    EXPECT_EQ(result.periods(), std::vector{NetworkTrafficPeriod::recent()});
}

TEST(NetworkTrafficHistoryWindowTest, PeriodsListEveryYearAndMonthWithDataNewestFirst)
{
    DeviceTrafficLedger source = ledger();
    // An archive offers its year and month just as live days do. This one is the only source for
    // 2023.
    wifi(source).archivedMonths["2023-12"] = archived(bucket(1, 1, 1), "2023-12-30", "2023-12-31", 2);
    wifi(source).compactedThroughDay = "2023-12-31";
    wifi(source).days["2024-06-15"] = bucket(1, 1, 1);
    // Two days in the same month must give one November entry, not two.
    wifi(source).days["2024-11-01"] = bucket(1, 1, 1);
    wifi(source).days["2024-11-20"] = bucket(1, 1, 1);
    wifi(source).days["2025-02-03"] = bucket(1, 1, 1);

    const auto result = window(source, NetworkTrafficPeriod::month(shanghai(2025, 2, 1)));
    using P = NetworkTrafficPeriod;
    // The list is grouped: the recent period, then years, then months, each group newest first. It
    // covers the whole ledger, although the window asked for is February 2025 only.
    EXPECT_EQ(result.periods(), (std::vector{P::recent(), P::year(shanghai(2025, 1, 1)), P::year(shanghai(2024, 1, 1)),
                                             P::year(shanghai(2023, 1, 1)), P::month(shanghai(2025, 2, 1)),
                                             P::month(shanghai(2024, 11, 1)), P::month(shanghai(2024, 6, 1)),
                                             P::month(shanghai(2023, 12, 1))}));
    // The totals do keep to the window: only 3 February counts.
    EXPECT_EQ(result.recordedDays(), 1);
}

TEST(NetworkTrafficHistoryWindowTest, ClippedRangeStaysInsideTheWindow)
{
    // The ledger is a temporary that is gone after this statement, so the calls to clippedRange
    // below have to work without it.
    const auto result = window(ledger(), NetworkTrafficPeriod::month(shanghai(2025, 3, 1)));
    // The date picks the calendar unit around it, which is then cut to the window from 1 to 11
    // March. It may have a time of day or lie outside the window: 1 July picks the year 2025 and
    // gives the whole window. A unit that misses the window gives an empty range at the window's
    // start.
    const struct
    {
        const char *name;
        NetworkTrafficGrain grain;
        Date at;
        DeviceDateInterval expected;
    } cases[] = {
        {"day", NetworkTrafficGrain::day, shanghai(2025, 3, 4, 13), {shanghai(2025, 3, 4), shanghai(2025, 3, 5)}},
        {"week reaching into February",
         NetworkTrafficGrain::week,
         shanghai(2025, 3, 1),
         {shanghai(2025, 3, 1), shanghai(2025, 3, 3)}},
        {"week reaching past today",
         NetworkTrafficGrain::week,
         shanghai(2025, 3, 10),
         {shanghai(2025, 3, 10), shanghai(2025, 3, 11)}},
        {"month", NetworkTrafficGrain::month, shanghai(2025, 3, 20), {shanghai(2025, 3, 1), shanghai(2025, 3, 11)}},
        {"year", NetworkTrafficGrain::year, shanghai(2025, 7, 1), {shanghai(2025, 3, 1), shanghai(2025, 3, 11)}},
        {"month before the window",
         NetworkTrafficGrain::month,
         shanghai(2025, 1, 15),
         {shanghai(2025, 3, 1), shanghai(2025, 3, 1)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(result.clippedRange(c.grain, c.at), c.expected);
    }
}

TEST(NetworkTrafficHistoryWindowTest, DaysAreLocalMidnightsAcrossDaylightSavingChanges)
{
    // The first argument of local is the offset from UTC in hours: 1 in Berlin's winter and 2 once
    // summer time has begun on 30 March 2025.
    DeviceTrafficLedger source(local(1, 2025, 1, 1), "Europe/Berlin");
    // The day of the change has only 23 hours, so this is a fully covered day.
    const DeviceNetworkDay changeDay = bucket(1, 2, 23 * 3'600);
    source.scopes.at(DeviceTrafficScope::wifi).days["2025-03-30"] = changeDay;
    // The moment lies in April, so March is over and the window runs to the month's own end
    // instead of being cut at tomorrow.
    const auto result = window(source, NetworkTrafficPeriod::month(local(1, 2025, 3, 15)), std::nullopt, true,
                               local(2, 2025, 4, 2, 12));

    // The two ends have different offsets, which makes the window an hour shorter than 31 times 24
    // hours.
    EXPECT_EQ(result.range(), (DeviceDateInterval{local(1, 2025, 3, 1), local(2, 2025, 4, 1)}));
    ASSERT_EQ(result.days().size(), 31u);
    EXPECT_EQ(result.days()[29].id, local(1, 2025, 3, 30));
    EXPECT_EQ(result.days()[29].value, changeDay);
    // Adding 24 hours to the midnight of 30 March would give 01:00 on the 31st. Days have to be
    // stepped by calendar, or this id and the lookup of stored days after it would be an hour off.
    EXPECT_EQ(result.days()[30].id, local(2, 2025, 3, 31));
    const auto &weeks = row(result, NetworkTrafficGrain::week);
    ASSERT_EQ(weeks.size(), 1u);
    // The week from Monday to Monday also contains the change and lasts 167 hours, not 168.
    EXPECT_EQ(weeks[0].span, (DeviceDateInterval{local(1, 2025, 3, 24), local(2, 2025, 3, 31)}));
}

} // namespace NetworkTrafficHistoryWindowTestCases
