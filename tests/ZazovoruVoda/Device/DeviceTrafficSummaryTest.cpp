/*
 * Checks the summary a ledger gives for one budget period: its bounds, its totals, its list of
 * days and the flags that say whether the figures are complete. summary() derives the period from
 * the budget and the ledger's zone, then counts live days and archived months up to the moment
 * measured. The list of days is built separately from the calendar, so it can show less than the
 * totals do. The flags are worked out from the summary's own fields, which is why one test fills
 * those in by hand. Periods are half-open: the start belongs to the period, the end to the next
 * one.
 */
#include "ZazovoruVoda/Device/DeviceTrafficSummary.h"

#include "ZazovoruVoda/Device/DeviceTrafficBudget.h"
#include "ZazovoruVoda/Device/DeviceTrafficLedger.h"
#include "ZazovoruVoda/Foundation/DeviceCalendar.h"

#include "TrafficLedgerTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;

namespace DeviceTrafficSummaryTestCases {

namespace {

constexpr std::uint64_t kMaxBytes = std::numeric_limits<std::uint64_t>::max();
constexpr std::int64_t kMaxCount = std::numeric_limits<std::int64_t>::max();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kDay = 86'400;

// With no cycle anchor given, periods follow the calendar: a month starts on the 1st and a week on
// Monday.
DeviceTrafficBudget budget(DeviceBudgetPeriod period, DeviceTrafficScope scope = DeviceTrafficScope::all)
{
    DeviceTrafficBudget value;
    value.enabled = true;
    value.period = period;
    value.scope = scope;
    value.limitGB = 50;
    return value;
}

// The anchor sets the day on which cycles begin. A day that a month lacks falls back to that
// month's last day, but later cycles still count from the anchor: 31 January leads to 29 February
// and then to 31 March, not 29 March.
DeviceTrafficBudget anchored(DeviceBudgetPeriod period, DeviceBudgetDate anchor)
{
    DeviceTrafficBudget value = budget(period);
    value.cycleAnchor = anchor;
    return value;
}

// The end given here is the last day that counts, whereas a summary's periodEnd is the midnight
// after it. An end of 10 January therefore yields 11 January.
DeviceTrafficBudget custom(DeviceBudgetDate start, DeviceBudgetDate endInclusive)
{
    DeviceTrafficBudget value = budget(DeviceBudgetPeriod::custom);
    value.customStart = start;
    value.customEndInclusive = endInclusive;
    return value;
}

// Returns a reference, so edits made through it change the ledger that is passed in.
DeviceNetworkLedger &allScope(DeviceTrafficLedger &ledger)
{
    return ledger.scopes.at(DeviceTrafficScope::all);
}

} // namespace

TEST(DeviceTrafficSummaryTest, PeriodsAndDayListsAcrossMonthEndsLeapYearsAndDaylightSaving)
{
    using P = DeviceBudgetPeriod;
    struct Case
    {
        const char *name;
        const char *zone;
        DeviceTrafficBudget budget;
        Date at;
        Date periodStart;
        Date periodEnd;
        // Number of days listed, from the period's start through the day that holds the moment
        // measured. A cycle from 31 January measured on 15 February lists 1 + 15 = 16.
        std::size_t listed;
        std::optional<Date> firstListed;
        std::optional<Date> lastListed;
    };
    // The offset passed to local() is the one in force at that instant, so start and end may
    // differ within a row. The Berlin week starts at UTC+1 and ends at UTC+2. The long custom
    // window is cut to its latest 400 days: 10 March 2025 and the 399 days before it reach back to
    // 5 February 2024, while periodStart stays at 1 December 2023.
    const Case cases[] = {
        {"month of a leap February", "Asia/Shanghai", budget(P::month), shanghai(2024, 2, 29, 12), shanghai(2024, 2, 1),
         shanghai(2024, 3, 1), 29, shanghai(2024, 2, 1), shanghai(2024, 2, 29)},
        {"last minute of a common February", "Asia/Shanghai", budget(P::month), shanghai(2025, 2, 28, 23, 59),
         shanghai(2025, 2, 1), shanghai(2025, 3, 1), 28, shanghai(2025, 2, 1), shanghai(2025, 2, 28)},
        {"last minute of January", "Asia/Shanghai", budget(P::month), shanghai(2025, 1, 31, 23, 59),
         shanghai(2025, 1, 1), shanghai(2025, 2, 1), 31, shanghai(2025, 1, 1), shanghai(2025, 1, 31)},
        {"first instant of March", "Asia/Shanghai", budget(P::month), shanghai(2025, 3, 1), shanghai(2025, 3, 1),
         shanghai(2025, 4, 1), 1, shanghai(2025, 3, 1), shanghai(2025, 3, 1)},
        {"anchor 31, mid February of a leap year", "Asia/Shanghai", anchored(P::month, {2024, 1, 31}),
         shanghai(2024, 2, 15, 8), shanghai(2024, 1, 31), shanghai(2024, 2, 29), 16, shanghai(2024, 1, 31),
         shanghai(2024, 2, 15)},
        {"anchor 31 lands on 29 February", "Asia/Shanghai", anchored(P::month, {2024, 1, 31}), shanghai(2024, 2, 29, 8),
         shanghai(2024, 2, 29), shanghai(2024, 3, 31), 1, shanghai(2024, 2, 29), shanghai(2024, 2, 29)},
        {"anchor 31 lands on 28 February", "Asia/Shanghai", anchored(P::month, {2024, 1, 31}), shanghai(2025, 3, 5, 8),
         shanghai(2025, 2, 28), shanghai(2025, 3, 31), 6, shanghai(2025, 2, 28), shanghai(2025, 3, 5)},
        {"quarter holding a leap day", "Asia/Shanghai", budget(P::quarter), shanghai(2024, 3, 31, 23),
         shanghai(2024, 1, 1), shanghai(2024, 4, 1), 91, shanghai(2024, 1, 1), shanghai(2024, 3, 31)},
        {"leap year", "Asia/Shanghai", budget(P::year), shanghai(2024, 12, 31, 12), shanghai(2024, 1, 1),
         shanghai(2025, 1, 1), 366, shanghai(2024, 1, 1), shanghai(2024, 12, 31)},
        {"common year", "Asia/Shanghai", budget(P::year), shanghai(2025, 12, 31, 12), shanghai(2025, 1, 1),
         shanghai(2026, 1, 1), 365, shanghai(2025, 1, 1), shanghai(2025, 12, 31)},
        {"yearly cycle anchored on 29 February", "Asia/Shanghai", anchored(P::year, {2024, 2, 29}),
         shanghai(2025, 3, 1, 9), shanghai(2025, 2, 28), shanghai(2026, 2, 28), 2, shanghai(2025, 2, 28),
         shanghai(2025, 3, 1)},
        {"week across a year end", "Asia/Shanghai", budget(P::week), shanghai(2025, 1, 1, 12), shanghai(2024, 12, 30),
         shanghai(2025, 1, 6), 3, shanghai(2024, 12, 30), shanghai(2025, 1, 1)},
        {"Berlin week in which clocks go forward", "Europe/Berlin", budget(P::week), local(2, 2025, 3, 30, 12),
         local(1, 2025, 3, 24), local(2, 2025, 3, 31), 7, local(1, 2025, 3, 24), local(1, 2025, 3, 30)},
        {"Berlin day of 25 hours", "Europe/Berlin", budget(P::day), local(1, 2025, 10, 26, 23), local(2, 2025, 10, 26),
         local(1, 2025, 10, 27), 1, local(2, 2025, 10, 26), local(2, 2025, 10, 26)},
        {"New York day of 23 hours", "America/New_York", budget(P::day), local(-4, 2025, 3, 9, 12),
         local(-5, 2025, 3, 9), local(-4, 2025, 3, 10), 1, local(-5, 2025, 3, 9), local(-5, 2025, 3, 9)},
        {"New York month in which clocks go back", "America/New_York", budget(P::month), local(-5, 2025, 11, 30, 12),
         local(-4, 2025, 11, 1), local(-5, 2025, 12, 1), 30, local(-4, 2025, 11, 1), local(-5, 2025, 11, 30)},
        {"Sydney month in which daylight saving ends", "Australia/Sydney", budget(P::month), local(10, 2025, 4, 30, 12),
         local(11, 2025, 4, 1), local(10, 2025, 5, 1), 30, local(11, 2025, 4, 1), local(10, 2025, 4, 30)},
        {"custom window longer than 400 days lists its last 400 elapsed days", "Asia/Shanghai",
         custom({2023, 12, 1}, {2025, 6, 30}), shanghai(2025, 3, 10, 12), shanghai(2023, 12, 1), shanghai(2025, 7, 1),
         400, shanghai(2024, 2, 5), shanghai(2025, 3, 10)},
        {"custom window that has ended", "Asia/Shanghai", custom({2025, 1, 1}, {2025, 1, 10}), shanghai(2025, 2, 1),
         shanghai(2025, 1, 1), shanghai(2025, 1, 11), 10, shanghai(2025, 1, 1), shanghai(2025, 1, 10)},
        {"custom window that has not begun", "Asia/Shanghai", custom({2025, 5, 1}, {2025, 5, 10}), shanghai(2025, 4, 1),
         shanghai(2025, 5, 1), shanghai(2025, 5, 11), 0, std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // No bucket is stored, so the days listed come from the calendar alone.
        const DeviceTrafficLedger ledger(c.periodStart.addingSeconds(-kDay), c.zone);
        const DeviceCalendar calendar = ledger.calendar();
        const DeviceTrafficSummary summary = ledger.summary(c.budget, c.at);

        EXPECT_EQ(summary.periodStart, c.periodStart);
        EXPECT_EQ(summary.periodEnd, c.periodEnd);
        ASSERT_EQ(summary.dailyUsage.size(), c.listed);
        // A window that has not begun lists nothing, and neither front() nor the expected dates
        // may be read then.
        if (c.listed == 0)
            continue;
        EXPECT_EQ(summary.dailyUsage.front().date, *c.firstListed);
        EXPECT_EQ(summary.dailyUsage.back().date, *c.lastListed);
        // Every entry is the start of its own day, one calendar day after the previous one.
        for (std::size_t index = 0; index < summary.dailyUsage.size(); ++index) {
            const Date date = summary.dailyUsage[index].date;
            // Fails if an entry has drifted off midnight, as happens when days are stepped by a
            // fixed 86,400 seconds across a clock change.
            EXPECT_EQ(calendar.startOfDay(date), date) << index;
            if (index > 0) {
                const Date previous = summary.dailyUsage[index - 1].date;
                EXPECT_EQ(calendar.adding(DeviceCalendarUnit::day, 1, previous), date) << index;
                // The limits allow for clock changes: in New York, 2 November to 3 November 2025
                // takes 25 hours.
                const double hours = (date.secondsSinceReferenceDate - previous.secondsSinceReferenceDate) / 3600;
                EXPECT_TRUE(hours >= 23 && hours <= 25) << index;
            }
        }
    }
}

TEST(DeviceTrafficSummaryTest, ThirdDayOfAMonthListsThreeDaysWithZerosWhereNothingWasRecorded)
{
    DeviceTrafficLedger ledger = shanghaiLedger(shanghai(2025, 2, 20));
    // One bucket lies on each side of what may count: this one just before the period, and the one
    // of 4 March after the moment measured. Their values differ from the rest, so a wrong
    // inclusion shows in the totals.
    allScope(ledger).days["2025-02-28"] = bucket(1, 1, 100);
    allScope(ledger).days["2025-03-01"] = bucket(100, 200, 3'000, 2);
    allScope(ledger).days["2025-03-03"] = bucket(5, 6, 7);
    allScope(ledger).days["2025-03-04"] = bucket(1'000, 1'000, 1'000);

    const Date at = shanghai(2025, 3, 3, 10);
    const DeviceTrafficSummary summary = ledger.summary(budget(DeviceBudgetPeriod::month), at);

    // Fields are the date, received, sent, covered seconds and excluded intervals. 2 March has no
    // bucket and still gets a row, so the list has no holes.
    const std::vector<DeviceTrafficDay> expected = {
        {shanghai(2025, 3, 1), 100, 200, 3'000, 2},
        {shanghai(2025, 3, 2), 0, 0, 0, 0},
        {shanghai(2025, 3, 3), 5, 6, 7, 0},
    };
    EXPECT_EQ(summary.dailyUsage, expected);
    // The bucket of 4 March lies after the moment measured and counts nowhere; 28 February is another period.
    EXPECT_EQ(summary.received, 105u);
    EXPECT_EQ(summary.sent, 206u);
    EXPECT_EQ(summary.totalBytes(), 311u);
    EXPECT_EQ(summary.coveredSeconds, 3'007);
    EXPECT_EQ(summary.excludedIntervals, 2);

    EXPECT_EQ(summary.period, DeviceBudgetPeriod::month);
    EXPECT_EQ(summary.scope, DeviceTrafficScope::all);
    EXPECT_EQ(summary.recordingStartedAt, shanghai(2025, 2, 20));
    EXPECT_EQ(summary.timeZoneIdentifier, "Asia/Shanghai");
    EXPECT_EQ(summary.measuredAt, at);
    // The moment measured lies between the two bounds, so the period is active. It stays so until
    // 1 April begins.
    EXPECT_TRUE(summary.isActivePeriod());
    EXPECT_TRUE(summary.hasStarted());
    EXPECT_FALSE(summary.includesMonthlyHistory);
    EXPECT_EQ(summary.dailyUsage[2].totalBytes(), 11u);
}

TEST(DeviceTrafficSummaryTest, DayBucketsCountWhenTheirKeyNamesADayInsideTheElapsedPeriod)
{
    // Each bucket carries its own bit, so the received total says exactly which ones were counted.
    const struct
    {
        // Keys are read leniently for the totals: the text is split at hyphens, empty and
        // non-numeric segments are dropped, and exactly three numbers naming a real date must
        // remain.
        const char *key;
        bool counted;
    } cases[] = {
        {"2025-03-01", true},     // first day of the period
        {"2025-03-10", true},     // today, begun before the moment measured
        {"2025-03-11", false},    // within the period but after the moment measured
        {"2025-02-28", false},    // the day before the period
        {"2025-04-01", false},    // the first day of the next period
        {"2025-02-30", false},    // names no day
        {"2025-03-32", false},    // names no day
        {"2025-3-5", true},       // not canonical, but still names a day
        {"2025--03--07", true},   // empty segments are dropped
        {"2025-03-08-x", true},   // segments that are not numbers are dropped
        {"2025-03-09-01", false}, // four numbers name no day
        {"2025-03", false},       // two numbers name no day
        {"weekday", false},
    };
    DeviceTrafficLedger ledger = shanghaiLedger(shanghai(2025, 1, 1));
    std::uint64_t expected = 0;
    std::uint64_t bit = 1;
    for (const auto &c : cases) {
        allScope(ledger).days[c.key] = bucket(bit, 0, 0);
        // Sets the bucket's bit only for keys that should count. A mismatch in the sum can then be
        // traced to a key by its position in the table.
        if (c.counted)
            expected |= bit;
        bit <<= 1;
    }
    const DeviceTrafficSummary summary = ledger.summary(budget(DeviceBudgetPeriod::month), shanghai(2025, 3, 10, 10));
    // The counted keys stand at positions 0, 1, 7, 8 and 9, which gives 1 + 2 + 128 + 256 + 512 =
    // 899.
    EXPECT_EQ(summary.received, expected);

    // The day list looks buckets up by their canonical key, so only those appear there.
    ASSERT_EQ(summary.dailyUsage.size(), 10u);
    EXPECT_EQ(summary.dailyUsage[0].received, 1u);
    // 5 March is stored as "2025-3-5", so the total includes it but the list shows zero. The
    // list's sum can thus be smaller than the period's total.
    EXPECT_EQ(summary.dailyUsage[4].received, 0u);
    EXPECT_EQ(summary.dailyUsage[9].received, 2u);
}

TEST(DeviceTrafficSummaryTest, DaysOfEarlyCenturiesCountTheSameWay)
{
    // Far from the present the keys are all read through the calendar rather than compared as text.
    DeviceTrafficLedger ledger(Date::fromUnixSeconds(-12e9), "GMT");
    // The ledger's start lies about 380 years before 1970, ahead of the February measured here.
    DeviceNetworkLedger &all = ledger.scopes.at(DeviceTrafficScope::all);
    all.days["1600-02-28"] = bucket(1, 0, 0);
    all.days["1600-02-29"] = bucket(2, 0, 0); // 1600 is a leap year
    all.days["1600-03-01"] = bucket(4, 0, 0);
    all.days["1600-02-30"] = bucket(8, 0, 0);
    all.days["1600-2-3"] = bucket(16, 0, 0);
    const auto summary = ledger.summary(budget(DeviceBudgetPeriod::month), utc(1600, 2, 29, 12));
    EXPECT_EQ(summary.periodStart, utc(1600, 2, 1));
    // 1 + 2 + 16. The 4 falls on 1 March, after the moment measured, and the 8 sits under 30
    // February, which names no day even in a leap year.
    EXPECT_EQ(summary.received, 19u);
    ASSERT_EQ(summary.dailyUsage.size(), 29u);
    EXPECT_EQ(summary.dailyUsage.back().received, 2u);
}

TEST(DeviceTrafficSummaryTest, TotalsSaturateAndSkipUnsoundValues)
{
    struct Case
    {
        const char *name;
        // Placed on consecutive days from 1 March. The summary is taken on the 20th, so all of
        // them lie in the elapsed part.
        std::vector<DeviceNetworkDay> days;
        std::uint64_t received;
        std::uint64_t sent;
        double coveredSeconds;
        std::int64_t excludedIntervals;
    };
    // Sums stop at a ceiling instead of wrapping, and unsound values are left out one by one
    // without spoiling the rest. Twice 9e11 seconds of coverage would be 1.8e12 and is held at
    // 1e12. An interval count of -10 after 3 leaves 3, not -7. A NaN has to be skipped before
    // adding, since it would otherwise turn the whole sum into NaN.
    const Case cases[] = {
        {"plain sums", {bucket(1, 2, 3, 4), bucket(10, 20, 30, 40)}, 11, 22, 33, 44},
        {"received past 2^64 - 1",
         {bucket(kMaxBytes - 5, 0, 0), bucket(10, 0, 0), bucket(1, 0, 0)},
         kMaxBytes,
         0,
         0,
         0},
        {"sent past 2^64 - 1", {bucket(0, kMaxBytes, 0), bucket(0, kMaxBytes, 0)}, 0, kMaxBytes, 0, 0},
        {"coverage stops at 10^12", {bucket(0, 0, 9e11), bucket(0, 0, 9e11), bucket(0, 0, 5)}, 0, 0, 1e12, 0},
        {"negative coverage adds nothing", {bucket(0, 0, 100), bucket(0, 0, -50)}, 0, 0, 100, 0},
        {"coverage that is not a number adds nothing", {bucket(0, 0, kNaN), bucket(0, 0, 100)}, 0, 0, 100, 0},
        {"infinite coverage adds nothing", {bucket(0, 0, kInfinity), bucket(0, 0, 7)}, 0, 0, 7, 0},
        {"negative interval counts add nothing", {bucket(0, 0, 0, 3), bucket(0, 0, 0, -10)}, 0, 0, 0, 3},
        {"interval counts stop at 2^63 - 1",
         {bucket(0, 0, 0, kMaxCount), bucket(0, 0, 0, kMaxCount), bucket(0, 0, 0, 1)},
         0,
         0,
         0,
         kMaxCount},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DeviceTrafficLedger ledger = shanghaiLedger(shanghai(2025, 1, 1));
        unsigned dayOfMonth = 1;
        for (const auto &day : c.days) {
            // The key must have two-digit months and days to match the canonical form. It takes
            // ten characters and the terminator, which fit in 16.
            char key[16];
            std::snprintf(key, sizeof key, "2025-03-%02u", dayOfMonth++);
            allScope(ledger).days[key] = day;
        }
        const auto summary = ledger.summary(budget(DeviceBudgetPeriod::month), shanghai(2025, 3, 20));
        EXPECT_EQ(summary.received, c.received);
        EXPECT_EQ(summary.sent, c.sent);
        EXPECT_EQ(summary.coveredSeconds, c.coveredSeconds);
        EXPECT_EQ(summary.excludedIntervals, c.excludedIntervals);
        // The combined total has its own ceiling, so a received count already at the maximum stays
        // there whatever was sent.
        EXPECT_EQ(summary.totalBytes(), saturatingAdd(c.received, c.sent));
    }
}

TEST(DeviceTrafficSummaryTest, ArchivedMonthsCountOnlyWhenWhollyInsideTheElapsedPeriod)
{
    using P = DeviceBudgetPeriod;
    // Counted means wholly inside the elapsed period. Omitted means that it overlaps just partly:
    // an archive keeps one total and cannot be divided, so it is left out and flagged. Ignored
    // means that it lies outside or has a bound that cannot be read, and it leaves no flag.
    enum class Outcome { counted, omitted, ignored };
    struct Case
    {
        const char *name;
        DeviceTrafficBudget budget;
        Date at;
        DeviceNetworkMonth month;
        Outcome outcome;
    };
    const DeviceNetworkDay totals = bucket(1'000, 500, 20 * kDay, 3);
    // An archived span runs from the midnight of its first day to the midnight after its last. An
    // archive ending on 20 March therefore ends at 00:00 on the 21st: measured at noon on the 20th
    // it is omitted, measured exactly at that midnight it is counted. In the cycle from 15 March,
    // an archive of 1 to 14 March ends just where the cycle begins and is ignored.
    const Case cases[] = {
        {"March inside a yearly period", budget(P::year), shanghai(2025, 6, 15, 12),
         archived(totals, "2025-03-02", "2025-03-30", 20), Outcome::counted},
        {"January from the period's first day", budget(P::year), shanghai(2025, 6, 15, 12),
         archived(totals, "2025-01-01", "2025-01-31", 31), Outcome::counted},
        {"March straddling an anchored cycle's start", anchored(P::month, {2025, 1, 15}), shanghai(2025, 3, 20),
         archived(totals, "2025-03-01", "2025-03-31", 31), Outcome::omitted},
        {"month ending on the day before the cycle began", anchored(P::month, {2025, 1, 15}), shanghai(2025, 3, 20),
         archived(totals, "2025-03-01", "2025-03-14", 14), Outcome::ignored},
        {"February, before the cycle", anchored(P::month, {2025, 1, 15}), shanghai(2025, 3, 20),
         archived(totals, "2025-02-01", "2025-02-28", 28), Outcome::ignored},
        {"month whose last day is today", budget(P::month), shanghai(2025, 3, 20, 12),
         archived(totals, "2025-03-01", "2025-03-20", 20), Outcome::omitted},
        {"month ending exactly at the moment measured", budget(P::month), shanghai(2025, 3, 21),
         archived(totals, "2025-03-01", "2025-03-20", 20), Outcome::counted},
        {"month beginning after the moment measured", budget(P::year), shanghai(2025, 6, 15, 12),
         archived(totals, "2025-07-01", "2025-07-31", 31), Outcome::ignored},
        {"first day not in canonical form", budget(P::year), shanghai(2025, 6, 15, 12),
         archived(totals, "2025-3-2", "2025-03-30", 20), Outcome::ignored},
        {"last day naming 31 April", budget(P::year), shanghai(2025, 6, 15, 12),
         archived(totals, "2025-04-01", "2025-04-31", 30), Outcome::ignored},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DeviceTrafficLedger ledger = shanghaiLedger(shanghai(2024, 1, 1));
        // The key names no month, so the outcome must rest on the first and last day stored in the
        // archive itself.
        allScope(ledger).archivedMonths["2025-xx"] = c.month;
        // A live day beside the archive shows that leaving the archive out does not affect
        // ordinary buckets.
        allScope(ledger).days["2025-03-25"] = bucket(1, 1, kDay);
        const auto summary = ledger.summary(c.budget, c.at);

        const bool counted = c.outcome == Outcome::counted;
        EXPECT_EQ(summary.includesMonthlyHistory, counted);
        EXPECT_EQ(summary.archivedRecordedDays, counted ? c.month.recordedDays : 0);
        EXPECT_EQ(summary.omitsPartialArchivedMonth, c.outcome == Outcome::omitted);
        // Works out independently whether 25 March counts. In a yearly period measured in June it
        // does, giving 1,000 + 1 received bytes with a counted archive; when measured on 20 March
        // it does not.
        const bool dayCounted = shanghai(2025, 3, 25) >= summary.periodStart && shanghai(2025, 3, 25) < c.at;
        EXPECT_EQ(summary.received, (counted ? 1'000u : 0u) + (dayCounted ? 1u : 0u));
        EXPECT_EQ(summary.excludedIntervals, counted ? 3 : 0);
        // Leaving out part of the history has to surface as a gap, otherwise the low total would
        // pass for complete.
        if (c.outcome == Outcome::omitted) {
            EXPECT_TRUE(summary.isPartialPeriod());
        }
        // Folded days are never looked up in the archive: the day list shows them as zero.
        for (const auto &day : summary.dailyUsage) {
            if (day.date != shanghai(2025, 3, 25)) {
                // A day built from its date alone has zeros elsewhere, so this compares the other
                // fields with zero. 25 March is excepted because it has a live bucket.
                EXPECT_EQ(day, (DeviceTrafficDay{day.date}));
            }
        }
    }
}

TEST(DeviceTrafficSummaryTest, ArchivedRecordedDaysSaturate)
{
    DeviceTrafficLedger ledger = shanghaiLedger(shanghai(2024, 1, 1));
    // Two counts at the signed maximum: a plain addition would overflow, which is undefined for
    // signed integers. The received total of 2 confirms that both archives were counted, so the
    // ceiling was really reached.
    allScope(ledger).archivedMonths["2025-01"] = archived(bucket(1, 1, 1), "2025-01-01", "2025-01-31", kMaxCount);
    allScope(ledger).archivedMonths["2025-02"] = archived(bucket(1, 1, 1), "2025-02-01", "2025-02-28", kMaxCount);
    const auto summary = ledger.summary(budget(DeviceBudgetPeriod::year), shanghai(2025, 6, 1));
    EXPECT_EQ(summary.archivedRecordedDays, kMaxCount);
    EXPECT_EQ(summary.received, 2u);
}

TEST(DeviceTrafficSummaryTest, CoverageGapRule)
{
    const Date start = shanghai(2025, 3, 1);
    const Date end = shanghai(2025, 4, 1);
    struct Case
    {
        const char *name;
        Date measuredAt;
        Date recordingStartedAt;
        double coveredSeconds;
        std::int64_t excludedIntervals;
        bool omitsPartialArchivedMonth;
        // Expected result of the gap rule: something is missing from the part of the period that
        // has elapsed.
        bool partial;
        bool active;
        bool started;
    };
    // Elapsed time ends at the moment measured or the period's end, whichever comes first. With
    // 1,000 seconds elapsed, 985 covered leaves 15 and is accepted, while 984.5 leaves 15.5 and is
    // partial. Measuring a day after March ended still compares with 31 days, not 32. An excluded
    // interval, a late recording start or an omitted archive makes it partial at full coverage.
    // When nothing has elapsed none of these count, so the rows measured at or before the start
    // are not partial.
    const Case cases[] = {
        {"fully covered", start.addingSeconds(1'000), start.addingSeconds(-1), 1'000, 0, false, false, true, true},
        {"15 s uncovered", start.addingSeconds(1'000), start.addingSeconds(-1), 985, 0, false, false, true, true},
        {"more than 15 s uncovered", start.addingSeconds(1'000), start.addingSeconds(-1), 984.5, 0, false, true, true,
         true},
        {"one excluded interval", start.addingSeconds(1'000), start.addingSeconds(-1), 1'000, 1, false, true, true,
         true},
        {"recording began after the period", start.addingSeconds(1'000), start.addingSeconds(1), 1'000, 0, false, true,
         true, true},
        {"recording began with the period", start.addingSeconds(1'000), start, 1'000, 0, false, false, true, true},
        {"part of an archived month left out", start.addingSeconds(1'000), start.addingSeconds(-1), 1'000, 0, true,
         true, true, true},
        {"measured at the period's start", start, start.addingSeconds(10), 0, 5, true, false, true, true},
        {"measured before the period", start.addingSeconds(-10), start.addingSeconds(10), 0, 5, true, false, false,
         false},
        {"measured after the period, all covered", end.addingSeconds(kDay), start, 31 * kDay - 15, 0, false, false,
         false, true},
        {"measured after the period, 16 s uncovered", end.addingSeconds(kDay), start, 31 * kDay - 16, 0, false, true,
         false, true},
        {"measured at the period's end", end, start, 31 * kDay, 0, false, false, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Filled in without a ledger, so the three flags depend on nothing but the fields set
        // below.
        DeviceTrafficSummary summary;
        summary.periodStart = start;
        summary.periodEnd = end;
        summary.measuredAt = c.measuredAt;
        summary.recordingStartedAt = c.recordingStartedAt;
        summary.coveredSeconds = c.coveredSeconds;
        summary.excludedIntervals = c.excludedIntervals;
        summary.omitsPartialArchivedMonth = c.omitsPartialArchivedMonth;
        EXPECT_EQ(summary.isPartialPeriod(), c.partial);
        // Active includes the start and excludes the end: measured exactly at the end the period
        // has started but is no longer active.
        EXPECT_EQ(summary.isActivePeriod(), c.active);
        EXPECT_EQ(summary.hasStarted(), c.started);
    }
}

TEST(DeviceTrafficSummaryTest, RecordingThatBeganAfterThePeriodShowsAGapOnceThePeriodHasBegun)
{
    DeviceTrafficLedger ledger = shanghaiLedger(shanghai(2025, 3, 1, 0, 5));
    // 3,300 seconds is the 55 minutes from 00:05 to 01:00, so the bucket is fully covered from the
    // moment recording began.
    allScope(ledger).days["2025-03-01"] = bucket(1, 1, 3'300);

    const auto budgetOfMonth = budget(DeviceBudgetPeriod::month);
    // At the very start nothing has elapsed, so the late recording does not matter yet. One second
    // later the same ledger is partial.
    EXPECT_FALSE(ledger.summary(budgetOfMonth, shanghai(2025, 3, 1)).isPartialPeriod());
    EXPECT_TRUE(ledger.summary(budgetOfMonth, shanghai(2025, 3, 1, 0, 0).addingSeconds(1)).isPartialPeriod());
    EXPECT_TRUE(ledger.summary(budgetOfMonth, shanghai(2025, 3, 1, 1)).isPartialPeriod());

    // Recording since before the period: only coverage decides.
    ledger.startedAt = shanghai(2025, 2, 1);
    // At 00:55:15 there are 3,315 seconds elapsed against 3,300 covered, a gap of exactly the 15
    // allowed. The next line adds one second and crosses the limit.
    EXPECT_FALSE(ledger.summary(budgetOfMonth, shanghai(2025, 3, 1, 0, 55).addingSeconds(15)).isPartialPeriod());
    EXPECT_TRUE(ledger.summary(budgetOfMonth, shanghai(2025, 3, 1, 0, 55).addingSeconds(16)).isPartialPeriod());
}

TEST(DeviceTrafficSummaryTest, MissingScopeCountsAsAnEmptyLedger)
{
    DeviceTrafficLedger ledger = shanghaiLedger(shanghai(2025, 1, 1));
    // Traffic in "all" must not stand in for the missing wifi ledger, so a non-zero total below
    // would reveal a fallback.
    ledger.scopes.at(DeviceTrafficScope::all).days["2025-03-02"] = bucket(9, 9, 9);
    ledger.scopes.erase(DeviceTrafficScope::wifi);

    const Date at = shanghai(2025, 3, 3, 10);
    const auto summary = ledger.summary(budget(DeviceBudgetPeriod::month, DeviceTrafficScope::wifi), at);
    EXPECT_EQ(summary.scope, DeviceTrafficScope::wifi);
    EXPECT_EQ(summary.totalBytes(), 0u);
    EXPECT_EQ(summary.coveredSeconds, 0);
    EXPECT_EQ(summary.excludedIntervals, 0);
    // Taken from the ledger's own start, which exists even when the scope does not.
    EXPECT_EQ(summary.recordingStartedAt, shanghai(2025, 1, 1));
    // The list still holds one row per elapsed day, since it follows the calendar and not the
    // stored buckets.
    EXPECT_EQ(summary.dailyUsage,
              (std::vector<DeviceTrafficDay>{{shanghai(2025, 3, 1)}, {shanghai(2025, 3, 2)}, {shanghai(2025, 3, 3)}}));
    EXPECT_FALSE(summary.includesMonthlyHistory || summary.omitsPartialArchivedMonth);
}

TEST(DeviceTrafficSummaryTest, BarePeriodUsesAPlainCalendarPeriodOfThatScope)
{
    DeviceTrafficLedger ledger = shanghaiLedger(shanghai(2025, 1, 1));
    ledger.scopes.at(DeviceTrafficScope::ethernet).days["2025-03-04"] = bucket(3, 4, 5);
    // The same day holds different bytes in another scope, so reading the wrong one gives 200
    // rather than 3 + 4 = 7.
    ledger.scopes.at(DeviceTrafficScope::all).days["2025-03-04"] = bucket(100, 100, 5);
    const Date at = shanghai(2025, 3, 5, 9);

    const auto summary = ledger.summary(DeviceBudgetPeriod::week, DeviceTrafficScope::ethernet, at);
    // The overload without a budget must match an unanchored budget in every field. The helper
    // also sets a limit and switches the budget on, so neither may show up in a summary.
    EXPECT_EQ(summary, ledger.summary(budget(DeviceBudgetPeriod::week, DeviceTrafficScope::ethernet), at));
    EXPECT_EQ(summary.period, DeviceBudgetPeriod::week);
    // 5 March 2025 is a Wednesday, and the week containing it runs from Monday the 3rd to the
    // following Monday.
    EXPECT_EQ(summary.periodStart, shanghai(2025, 3, 3));
    EXPECT_EQ(summary.periodEnd, shanghai(2025, 3, 10));
    EXPECT_EQ(summary.totalBytes(), 7u);
}

} // namespace DeviceTrafficSummaryTestCases
