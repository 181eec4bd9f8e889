/*
 * Checks how a ledger's buckets are grouped into days, months or years, and how they add up to one
 * retained total. history() takes a scope, a granularity and the moment measured, and returns
 * rollups newest first. Live days and archived months meet in the month and year views, while the
 * day view shows live days alone. Most tests share ledgerWithArchive and change it for their own
 * case. The moment measured matters because a period still running is judged by its elapsed part.
 */
#include "ZazovoruVoda/Device/DeviceTrafficRollup.h"

#include "ZazovoruVoda/Device/DeviceTrafficLedger.h"

#include "TrafficLedgerTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;

namespace DeviceTrafficRollupTestCases {

namespace {

constexpr std::uint64_t kMaxBytes = std::numeric_limits<std::uint64_t>::max();
// Length of an ordinary day in seconds. Days on which the clocks change are written as this value
// plus or minus 3,600.
constexpr double kDay = 86'400;

/// Recording since 2024; live days in March 2025 and two archived months (December 2024 and February 2025).
DeviceTrafficLedger ledgerWithArchive()
{
    DeviceTrafficLedger ledger = shanghaiLedger(shanghai(2024, 6, 1));
    DeviceNetworkLedger &all = ledger.scopes.at(DeviceTrafficScope::all);
    all.archivedMonths["2024-12"] = archived(bucket(1, 2, 10 * kDay), "2024-12-05", "2024-12-31", 10);
    // February is split on purpose: the archive ends on the 20th, the day named by the compaction
    // mark, and the 21st is still a live day. Month and year views have to join the two without
    // losing or doubling a day.
    all.archivedMonths["2025-02"] = archived(bucket(100, 200, 20 * kDay), "2025-02-01", "2025-02-20", 20);
    all.compactedThroughDay = "2025-02-20";
    all.days["2025-02-21"] = bucket(1'000, 2'000, kDay);
    all.days["2025-03-01"] = bucket(10'000, 20'000, kDay);
    // Twenty seconds short of a full day, which is past the 15 seconds that may go uncovered
    // before a period counts as partial.
    all.days["2025-03-02"] = bucket(5, 5, kDay - 20);
    return ledger;
}

} // namespace

TEST(DeviceTrafficRollupTest, DaysRunNewestFirstAndIgnoreTheArchive)
{
    DeviceTrafficLedger ledger = ledgerWithArchive();
    // 30 February names no date, so this bucket must not turn up among the days, nor be moved to
    // another one.
    ledger.scopes.at(DeviceTrafficScope::all).days["2025-02-30"] = bucket(7, 7, 7);
    const auto rollups =
        ledger.history(DeviceTrafficScope::all, DeviceTrafficHistoryGranularity::day, shanghai(2025, 3, 10));

    // The first flag in each row tells whether archived days are included, the last whether the
    // rollup is partial. Only 2 March is partial, with 20 seconds uncovered.
    const std::vector<DeviceTrafficRollup> expected = {
        {"2025-03-02", shanghai(2025, 3, 2), false, 5, 5, kDay - 20, true},
        {"2025-03-01", shanghai(2025, 3, 1), false, 10'000, 20'000, kDay, false},
        {"2025-02-21", shanghai(2025, 2, 21), false, 1'000, 2'000, kDay, false},
    };
    EXPECT_EQ(rollups, expected);
    EXPECT_EQ(rollups.front().totalBytes(), 10u);
}

TEST(DeviceTrafficRollupTest, MonthsMergeArchivedTotalsWithRemainingDays)
{
    const DeviceTrafficLedger ledger = ledgerWithArchive();
    // Noon on the second day leaves 129,600 seconds of March elapsed. The two live days hold
    // 86,400 + 86,380 = 172,780 covered seconds, so March is not partial although the month has
    // barely begun.
    const Date at = shanghai(2025, 3, 2, 12);
    const auto rollups = ledger.history(DeviceTrafficScope::all, DeviceTrafficHistoryGranularity::month, at);

    // Received bytes show the merging: March is 10,000 + 5 from live days, February is 100 from
    // the archive plus 1,000 from the 21st.
    ASSERT_EQ(rollups.size(), 3u);
    // March is still in progress: a day and a half elapsed, more than that covered.
    EXPECT_EQ(rollups[0],
              (DeviceTrafficRollup{"2025-03", shanghai(2025, 3, 1), false, 10'005, 20'005, 2 * kDay - 20, false}));
    // February: the archived month plus the day that followed its last folded day; 8 days were never covered.
    EXPECT_EQ(rollups[1], (DeviceTrafficRollup{"2025-02", shanghai(2025, 2, 1), true, 1'100, 2'200, 21 * kDay, true}));
    // December began before the recording did.
    EXPECT_EQ(rollups[2], (DeviceTrafficRollup{"2024-12", shanghai(2024, 12, 1), true, 1, 2, 10 * kDay, true}));
    // The overload with a flag stands for months when false and for years when true.
    EXPECT_EQ(ledger.history(DeviceTrafficScope::all, false, at), rollups);
}

TEST(DeviceTrafficRollupTest, YearsStartOnTheFirstOfJanuaryInTheLedgersZone)
{
    DeviceTrafficLedger ledger = ledgerWithArchive();
    // Buckets are keyed by date text, so changing the zone does not move them between years. It
    // does move the instant at which a year starts, here midnight on 1 January at UTC-5.
    ledger.timeZoneIdentifier = "America/New_York";
    const Date at = local(-5, 2025, 3, 2, 12);
    const auto rollups = ledger.history(DeviceTrafficScope::all, DeviceTrafficHistoryGranularity::year, at);

    ASSERT_EQ(rollups.size(), 2u);
    EXPECT_EQ(rollups[0].id, "2025");
    EXPECT_EQ(rollups[0].start, local(-5, 2025, 1, 1));
    EXPECT_TRUE(rollups[0].containsArchivedDays);
    // February's archive and its live day plus the two March days: 100 + 1,000 + 10,000 + 5.
    // December's single byte belongs to 2024.
    EXPECT_EQ(rollups[0].received, 11'105u);
    EXPECT_EQ(rollups[1].id, "2024");
    EXPECT_EQ(rollups[1].start, local(-5, 2024, 1, 1));
    EXPECT_EQ(rollups[1].received, 1u);
    EXPECT_EQ(ledger.history(DeviceTrafficScope::all, true, at), rollups);
}

TEST(DeviceTrafficRollupTest, PartialWhenCoverageFallsShortIntervalsWereLeftOutOrRecordingBeganLater)
{
    struct Case
    {
        const char *name;
        const char *zone;
        const char *key;
        DeviceNetworkDay day;
        Date startedAt;
        Date at;
        bool partial;
    };
    // Coverage is compared with the part of the day that has elapsed, and up to 15 uncovered
    // seconds are tolerated. Today at 10:00 has 36,000 seconds, so 35,985 covered is enough and
    // 35,984 is not. A day still to come has nothing elapsed and is not partial. The length of a
    // day comes from the zone: 24 hours leave a one-hour gap in Berlin's 25-hour day, and 23 hours
    // fill the 23-hour one. An excluded interval or a start after midnight makes the day partial
    // even at full coverage.
    const Case cases[] = {
        {"fully covered past day", "Asia/Shanghai", "2025-03-02", bucket(1, 1, kDay), shanghai(2025, 1, 1),
         shanghai(2025, 3, 10), false},
        {"past day with 15 s uncovered", "Asia/Shanghai", "2025-03-02", bucket(1, 1, kDay - 15), shanghai(2025, 1, 1),
         shanghai(2025, 3, 10), false},
        {"past day with 20 s uncovered", "Asia/Shanghai", "2025-03-02", bucket(1, 1, kDay - 20), shanghai(2025, 1, 1),
         shanghai(2025, 3, 10), true},
        {"one excluded interval", "Asia/Shanghai", "2025-03-02", bucket(1, 1, kDay, 1), shanghai(2025, 1, 1),
         shanghai(2025, 3, 10), true},
        {"recording began during the day", "Asia/Shanghai", "2025-03-02", bucket(1, 1, kDay),
         shanghai(2025, 3, 2, 0, 1), shanghai(2025, 3, 10), true},
        {"recording began at the day's start", "Asia/Shanghai", "2025-03-02", bucket(1, 1, kDay), shanghai(2025, 3, 2),
         shanghai(2025, 3, 10), false},
        {"today measured up to now", "Asia/Shanghai", "2025-03-10", bucket(1, 1, 36'000 - 15), shanghai(2025, 1, 1),
         shanghai(2025, 3, 10, 10), false},
        {"today with 16 s uncovered", "Asia/Shanghai", "2025-03-10", bucket(1, 1, 36'000 - 16), shanghai(2025, 1, 1),
         shanghai(2025, 3, 10, 10), true},
        {"day after the moment measured", "Asia/Shanghai", "2025-03-11", bucket(1, 1, 0), shanghai(2025, 1, 1),
         shanghai(2025, 3, 10, 10), false},
        {"Berlin day of 25 hours covered for 24", "Europe/Berlin", "2025-10-26", bucket(1, 1, kDay),
         local(1, 2025, 1, 1), local(1, 2025, 11, 1), true},
        {"Berlin day of 25 hours covered whole", "Europe/Berlin", "2025-10-26", bucket(1, 1, kDay + 3'600),
         local(1, 2025, 1, 1), local(1, 2025, 11, 1), false},
        {"Berlin day of 23 hours covered for 23", "Europe/Berlin", "2025-03-30", bucket(1, 1, kDay - 3'600),
         local(1, 2025, 1, 1), local(1, 2025, 11, 1), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DeviceTrafficLedger ledger(c.startedAt, c.zone);
        ledger.scopes.at(DeviceTrafficScope::wifi).days[c.key] = c.day;
        const auto rollups = ledger.history(DeviceTrafficScope::wifi, DeviceTrafficHistoryGranularity::day, c.at);
        // Stops the case here if the day was dropped, since the next line reads the first element.
        ASSERT_EQ(rollups.size(), 1u);
        EXPECT_EQ(rollups[0].isPartial, c.partial);
    }
}

TEST(DeviceTrafficRollupTest, KeysThatNameNoStartAreDropped)
{
    DeviceTrafficLedger ledger = shanghaiLedger(shanghai(2024, 1, 1));
    DeviceNetworkLedger &wifi = ledger.scopes.at(DeviceTrafficScope::wifi);
    // Received counts are 1, 2, 4 and 8, so a sum tells exactly which keys went into it.
    wifi.days["2025-02-30"] = bucket(1, 0, 1);
    wifi.days["2025-13-01"] = bucket(2, 0, 1);
    wifi.days["abcd-ef-gh"] = bucket(4, 0, 1);
    wifi.days["2025-03-03"] = bucket(8, 0, 1);
    const Date at = shanghai(2025, 3, 10);

    const auto days = ledger.history(DeviceTrafficScope::wifi, DeviceTrafficHistoryGranularity::day, at);
    ASSERT_EQ(days.size(), 1u);
    EXPECT_EQ(days[0].id, "2025-03-03");

    // By month, "2025-02" still names February and "2025-13" names no month.
    const auto months = ledger.history(DeviceTrafficScope::wifi, DeviceTrafficHistoryGranularity::month, at);
    ASSERT_EQ(months.size(), 2u);
    EXPECT_EQ(months[0].id, "2025-03");
    EXPECT_EQ(months[1].id, "2025-02");
    // The single byte comes from the key "2025-02-30", which the day view drops. A key has to be
    // valid only as far as the granularity reads it.
    EXPECT_EQ(months[1].received, 1u);

    // By year everything named 2025 merges; "abcd" names nothing.
    const auto years = ledger.history(DeviceTrafficScope::wifi, DeviceTrafficHistoryGranularity::year, at);
    ASSERT_EQ(years.size(), 1u);
    // 1 + 2 + 8: the impossible day and the impossible month both count towards 2025, and the 4
    // under "abcd" does not.
    EXPECT_EQ(years[0].received, 11u);
}

TEST(DeviceTrafficRollupTest, MissingScopeHasNoHistoryAndAZeroTotal)
{
    DeviceTrafficLedger ledger = ledgerWithArchive();
    ledger.scopes.erase(DeviceTrafficScope::ethernet);
    for (const auto granularity : allCases<DeviceTrafficHistoryGranularity>())
        EXPECT_TRUE(ledger.history(DeviceTrafficScope::ethernet, granularity, shanghai(2025, 3, 10)).empty());
    // A scope that is absent gives the same default total as one that is present but empty, so
    // callers need not check for it first.
    EXPECT_EQ(ledger.retainedTotal(DeviceTrafficScope::ethernet), DeviceNetworkDay{});
    EXPECT_EQ(ledger.retainedTotal(DeviceTrafficScope::wifi), DeviceNetworkDay{});
}

TEST(DeviceTrafficRollupTest, RetainedTotalAddsEveryDayAndArchivedMonth)
{
    DeviceTrafficLedger ledger = ledgerWithArchive();
    DeviceNetworkLedger &all = ledger.scopes.at(DeviceTrafficScope::all);
    // Two first samples are set, in March and in the December archive, and the earlier one must
    // win. The last sample is set in a single bucket, so buckets without one must not clear it.
    all.days["2025-03-01"].firstSample = shanghai(2025, 3, 1, 0, 1);
    all.archivedMonths["2024-12"].totals.firstSample = shanghai(2024, 12, 5, 8);
    all.archivedMonths["2024-12"].totals.excludedIntervals = 4;
    all.days["2025-03-02"].lastSample = shanghai(2025, 3, 2, 23);

    const DeviceNetworkDay total = ledger.retainedTotal(DeviceTrafficScope::all);
    // December 1, February 100 + 1,000 and March 10,000 + 5 make 11,106. Unlike a history view,
    // the total also joins months and years.
    EXPECT_EQ(total.received, 11'106u);
    EXPECT_EQ(total.sent, 22'207u);
    EXPECT_EQ(total.coveredSeconds, 32 * kDay + (kDay - 20));
    EXPECT_EQ(total.excludedIntervals, 4);
    EXPECT_EQ(total.firstSample, shanghai(2024, 12, 5, 8));
    EXPECT_EQ(total.lastSample, shanghai(2025, 3, 2, 23));

    // The sum has to stop at the largest value. Wrapping around would turn 11,106 plus 2^64 - 1
    // into 11,105, a believable but wrong figure.
    all.days["2025-03-03"] = bucket(kMaxBytes, kMaxBytes, 1);
    EXPECT_EQ(ledger.retainedTotal(DeviceTrafficScope::all).received, kMaxBytes);
    EXPECT_EQ(ledger.retainedTotal(DeviceTrafficScope::all).sent, kMaxBytes);
}

TEST(DeviceTrafficRollupTest, GranularitiesKeepTheirOrder)
{
    // allCases supplies the order in which the granularities are listed, so reordering the
    // enumeration shows up here.
    EXPECT_EQ(allCases<DeviceTrafficHistoryGranularity>(),
              (std::vector{DeviceTrafficHistoryGranularity::day, DeviceTrafficHistoryGranularity::month,
                           DeviceTrafficHistoryGranularity::year}));
}

} // namespace DeviceTrafficRollupTestCases
