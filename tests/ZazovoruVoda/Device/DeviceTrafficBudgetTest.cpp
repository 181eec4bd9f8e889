/*
 * These tests cover the life of a traffic budget: its validation, the byte limit, the period that
 * contains a given moment, the identity text and the JSON form. Two helpers build enabled budgets
 * of 50 GB with a warning at 80 percent, and the cases change just the part they examine.
 * Validation and period calculation are tested independently: validated() throws on bad settings,
 * while interval() still returns a result for the same settings, either a fallback or an empty
 * period. Expected periods are written as UTC instants, even where the budget follows another time
 * zone.
 */
#include "ZazovoruVoda/Device/DeviceTrafficBudget.h"

#include "ZazovoruVoda/Foundation/DeviceCalendar.h"

#include "TrafficTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::deviceOutcome;
using ZazovoruVodaTests::utc;

namespace DeviceTrafficBudgetTestCases {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Gives a budget that passes validation as long as the anchor does and the period is not custom.
// The scope keeps its default, which the identity test shows to be all.
DeviceTrafficBudget budget(DeviceBudgetPeriod period, std::optional<DeviceBudgetDate> anchor = std::nullopt)
{
    DeviceTrafficBudget value;
    value.enabled = true;
    value.period = period;
    value.limitGB = 50;
    value.warningPercent = 80;
    value.cycleAnchor = anchor;
    return value;
}

// Takes the dates unchecked, so that cases can pass a missing, reversed or impossible date on
// purpose. The end date belongs to the window.
DeviceTrafficBudget custom(std::optional<DeviceBudgetDate> start, std::optional<DeviceBudgetDate> end)
{
    DeviceTrafficBudget value = budget(DeviceBudgetPeriod::custom);
    value.customStart = start;
    value.customEndInclusive = end;
    return value;
}

} // namespace

TEST(DeviceTrafficBudgetTest, EnumerationsKeepTheirOrderTitlesAndAnchors)
{
    EXPECT_EQ(allCases<DeviceTrafficScope>(),
              (std::vector{DeviceTrafficScope::all, DeviceTrafficScope::wifi, DeviceTrafficScope::ethernet}));
    EXPECT_EQ(title(DeviceTrafficScope::all), "全部网络");
    EXPECT_EQ(title(DeviceTrafficScope::wifi), "Wi-Fi");
    EXPECT_EQ(title(DeviceTrafficScope::ethernet), "有线网络");

    struct Row
    {
        DeviceBudgetPeriod period;
        const char *raw;
        const char *title;
        bool anchor;
        std::int64_t step;
    };
    // The array order is part of the test: the periods are collected while looping and compared
    // with allCases at the end. Periods that do not support an anchor have a step of 0 months, the
    // custom period among them.
    const Row rows[] = {
        {DeviceBudgetPeriod::day, "day", "每日", false, 0},
        {DeviceBudgetPeriod::week, "week", "每周", false, 0},
        {DeviceBudgetPeriod::month, "month", "每月", true, 1},
        {DeviceBudgetPeriod::quarter, "quarter", "每季", true, 3},
        {DeviceBudgetPeriod::year, "year", "每年", true, 12},
        {DeviceBudgetPeriod::custom, "custom", "自定义日期", false, 0},
    };
    std::vector<DeviceBudgetPeriod> order;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.raw);
        order.push_back(row.period);
        EXPECT_EQ(rawValue(row.period), row.raw);
        EXPECT_EQ(title(row.period), row.title);
        EXPECT_EQ(supportsAnchor(row.period), row.anchor);
        EXPECT_EQ(anchorStepMonths(row.period), row.step);
    }
    EXPECT_EQ(allCases<DeviceBudgetPeriod>(), order);
}

// One GB is 10^9 bytes here, so 1.5 gives 1,500,000,000. The row with 1e-10 + 1e-9 comes to about
// 1.1 bytes and is cut to 1. 1e12 GB would be 10^21 bytes and is capped at 2^63, which fits an
// unsigned 64-bit integer but not a signed one. Infinity gives 0 and not the cap, so a zero result
// can also mean an unusable limit.
TEST(DeviceTrafficBudgetTest, LimitBytesTruncatesAndCapsAtTwoToTheSixtyThird)
{
    const struct
    {
        const char *name;
        double limitGB;
        std::uint64_t expected;
    } cases[] = {
        {"one and a half", 1.5, 1'500'000'000ULL},
        {"smallest valid", 0.01, 10'000'000ULL},
        {"largest valid", 100000, 100'000'000'000'000ULL},
        {"fraction of a byte truncated", 1e-10 + 1e-9, 1ULL},
        {"zero", 0, 0},
        {"negative", -5, 0},
        {"infinity", kInfinity, 0},
        {"not a number", kNaN, 0},
        {"beyond 2^63", 1e12, 9'223'372'036'854'775'808ULL},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // limitBytes is called without validated(), so it has to cope with values that validation
        // would refuse.
        DeviceTrafficBudget value;
        value.limitGB = c.limitGB;
        EXPECT_EQ(value.limitBytes(), c.expected);
    }
}

TEST(DeviceTrafficBudgetTest, ValidationReportsTheFirstFailingRule)
{
    // change edits a valid monthly budget, and expected is either "ok" or the name of the error. A
    // case can also replace the whole budget, as the custom ones do.
    struct Case
    {
        const char *name;
        std::function<void(DeviceTrafficBudget &)> change;
        const char *expected;
    };
    // Both number ranges include their ends: 0.01 to 100000 for the limit and 1 to 99 for the
    // warning. The rules run in the order limit, warning, dates, and the first failure is the one
    // reported, so cases with two bad values fix that order.
    const Case cases[] = {
        {"monthly budget as made", [](auto &) {}, "ok"},
        {"limit 0.01", [](auto &b) { b.limitGB = 0.01; }, "ok"},
        {"limit 100000", [](auto &b) { b.limitGB = 100000; }, "ok"},
        {"limit 0.0099", [](auto &b) { b.limitGB = 0.0099; }, "invalidBudget"},
        {"limit 100000.5", [](auto &b) { b.limitGB = 100000.5; }, "invalidBudget"},
        {"limit 0", [](auto &b) { b.limitGB = 0; }, "invalidBudget"},
        {"limit negative", [](auto &b) { b.limitGB = -1; }, "invalidBudget"},
        {"limit infinite", [](auto &b) { b.limitGB = kInfinity; }, "invalidBudget"},
        {"limit not a number", [](auto &b) { b.limitGB = kNaN; }, "invalidBudget"},
        {"limit checked before warning", [](auto &b) { b.limitGB = 0, b.warningPercent = 0; }, "invalidBudget"},
        {"warning 1", [](auto &b) { b.warningPercent = 1; }, "ok"},
        {"warning 99", [](auto &b) { b.warningPercent = 99; }, "ok"},
        {"warning 0", [](auto &b) { b.warningPercent = 0; }, "invalidWarning"},
        {"warning 100", [](auto &b) { b.warningPercent = 100; }, "invalidWarning"},
        {"warning checked before dates",
         [](auto &b) {
             // Both values are wrong here, since 2025 has no 29 February. The warning error must
             // win.
             b.warningPercent = 100, b.cycleAnchor = {{2025, 2, 29}};
         },
         "invalidWarning"},
        {"anchor 2024-2-29",
         [](auto &b) {
             b.cycleAnchor = {{2024, 2, 29}};
         },
         "ok"},
        {"anchor 2025-2-29 on a daily budget",
         [](auto &b) {
             // A daily budget does not use its anchor when the period is calculated, yet an
             // impossible date stored there is still refused.
             b.period = DeviceBudgetPeriod::day, b.cycleAnchor = {{2025, 2, 29}};
         },
         "invalidCycleDates"},
        {"anchor 2025-13-1",
         [](auto &b) {
             b.cycleAnchor = {{2025, 13, 1}};
         },
         "invalidCycleDates"},
        {"anchor 2025-4-31",
         [](auto &b) {
             b.cycleAnchor = {{2025, 4, 31}};
         },
         "invalidCycleDates"},
        {"anchor 0-1-1",
         [](auto &b) {
             b.cycleAnchor = {{0, 1, 1}};
         },
         "invalidCycleDates"},
        {"anchor 10000-1-1",
         [](auto &b) {
             b.cycleAnchor = {{10000, 1, 1}};
         },
         "invalidCycleDates"},
        {"custom start on a monthly budget is checked",
         [](auto &b) {
             b.customStart = {{2025, 2, 30}};
         },
         "invalidCycleDates"},
        {"custom end on a weekly budget is checked",
         [](auto &b) {
             b.period = DeviceBudgetPeriod::week, b.customEndInclusive = {{2025, 0, 1}};
         },
         "invalidCycleDates"},
        {"custom dates on a monthly budget are kept, not required",
         [](auto &b) {
             // A lone start date is accepted because the period is monthly. The same half-filled
             // pair is refused once the period is custom.
             b.customStart = {{2025, 3, 1}};
         },
         "ok"},
        {"custom one day",
         [](auto &b) {
             // The end is inclusive, so equal dates describe a window of one day and not an empty
             // one.
             b = custom({{2025, 3, 1}}, {{2025, 3, 1}});
         },
         "ok"},
        {"custom end before start",
         [](auto &b) {
             b = custom({{2025, 3, 2}}, {{2025, 3, 1}});
         },
         "invalidCycleDates"},
        {"custom without start",
         [](auto &b) {
             b = custom(std::nullopt, {{2025, 3, 1}});
         },
         "invalidCycleDates"},
        {"custom without end",
         [](auto &b) {
             b = custom({{2025, 3, 1}}, std::nullopt);
         },
         "invalidCycleDates"},
        {"custom ending 9999-12-31",
         [](auto &b) {
             // The window ends at the start of the day after its last date, which here lies in
             // year 10000. That year is refused as an entered date, but the last day of 9999 must
             // still be accepted.
             b = custom({{9999, 12, 1}}, {{9999, 12, 31}});
         },
         "ok"},
        {"disabled budget is checked the same", [](auto &b) { b.enabled = false, b.limitGB = 0; }, "invalidBudget"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DeviceTrafficBudget value = budget(DeviceBudgetPeriod::month);
        c.change(value);
        // validated() throws before the inner comparison is made in the failing cases. In the
        // passing ones the comparison shows that the returned budget has the same identity as the
        // one checked.
        EXPECT_EQ(deviceOutcome([&] { EXPECT_EQ(value.validated().identity(), value.identity()); }), c.expected);
    }
}

// The full sentences are compared because users read them, and they repeat the numeric limits. A
// changed limit in the rules needs the matching sentence changed as well.
TEST(DeviceTrafficBudgetTest, ValidationMessagesAreTheUsersSentences)
{
    using Error = DeviceMonitoringValidationError;
    EXPECT_EQ(Error::invalidBudget().message(), "流量额度必须为 0.01–100000 GB 的有效数字。");
    EXPECT_EQ(Error::invalidWarning().message(), "提示阈值必须介于 1% 与 99%。");
    EXPECT_EQ(Error::invalidTemperature().message(), "CPU 和 GPU 温度阈值必须介于 40°C 与 110°C。");
    EXPECT_EQ(Error::invalidDuration().message(), "持续时间必须介于 5 秒与 3600 秒。");
    EXPECT_EQ(Error::invalidCooldown().message(), "提醒冷却时间必须介于 1 分钟与 1440 分钟。");
    EXPECT_EQ(Error::invalidCycleDates().message(), "请选择有效日期；自定义结束日期不能早于开始日期。");
    EXPECT_EQ(Error::invalidBudget(), Error::invalidBudget());
    EXPECT_NE(Error::invalidBudget(), Error::invalidWarning());
    // Equal errors must have equal hashes, or lookups in unordered containers would miss them.
    // Different errors are not required to differ in hash.
    EXPECT_EQ(std::hash<Error>()(Error::invalidCooldown()), std::hash<Error>()(Error::invalidCooldown()));
}

namespace {

// moment is an absolute instant and zone decides which local day it falls on. expected runs from
// its start up to, but not including, its end, so neighbouring periods share a boundary without
// overlapping.
struct PeriodCase
{
    const char *name;
    DeviceTrafficBudget budget;
    const char *zone;
    Date moment;
    DeviceDateInterval expected;
};

void expectPeriods(const std::vector<PeriodCase> &cases)
{
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const DeviceCalendar calendar = DeviceCalendar::ledger(c.zone);
        EXPECT_EQ(c.budget.interval(c.moment, calendar), c.expected);
    }
}

} // namespace

// Each boundary is counted in whole steps from the anchor and then limited to the length of the
// month. From 31 January, one step gives 28 February and two steps give 31 March; stepping on from
// the shortened 28 February would drift to 28 March. The same holds for years: 29 February 2024
// becomes 28 February 2025 but is 29 February again in 2028. An anchor after the moment is counted
// backwards, so 10 January 2026 gives a cycle starting on 10 June 2025.
TEST(DeviceTrafficBudgetTest, AnchoredCyclesAcrossMonthEndsAndLeapYears)
{
    using P = DeviceBudgetPeriod;
    expectPeriods({
        {"anchor 31, moment 5 March: cycle began on 28 February",
         budget(P::month, {{2025, 1, 31}}),
         "GMT",
         utc(2025, 3, 5),
         {utc(2025, 2, 28), utc(2025, 3, 31)}},
        {"anchor 31, moment 15 February",
         budget(P::month, {{2025, 1, 31}}),
         "GMT",
         utc(2025, 2, 15),
         {utc(2025, 1, 31), utc(2025, 2, 28)}},
        {"anchor 15, moment before the anchor day",
         budget(P::month, {{2025, 1, 15}}),
         "GMT",
         utc(2025, 3, 10),
         {utc(2025, 2, 15), utc(2025, 3, 15)}},
        {"anchor 15, moment exactly at the cycle start",
         budget(P::month, {{2025, 1, 15}}),
         "GMT",
         utc(2025, 3, 15),
         {utc(2025, 3, 15), utc(2025, 4, 15)}},
        {"anchor 15, one second before the cycle start",
         budget(P::month, {{2025, 1, 15}}),
         "GMT",
         utc(2025, 3, 14, 23, 59, 59),
         {utc(2025, 2, 15), utc(2025, 3, 15)}},
        {"anchor 31 in a leap February",
         budget(P::month, {{2024, 1, 31}}),
         "GMT",
         utc(2024, 2, 29, 12),
         {utc(2024, 2, 29), utc(2024, 3, 31)}},
        {"anchor 31 in March",
         budget(P::month, {{2024, 1, 31}}),
         "GMT",
         utc(2024, 4, 1),
         {utc(2024, 3, 31), utc(2024, 4, 30)}},
        {"anchor 31 in April falls on the 30th",
         budget(P::month, {{2024, 1, 31}}),
         "GMT",
         utc(2024, 4, 30, 12),
         {utc(2024, 4, 30), utc(2024, 5, 31)}},
        {"anchor 31 across the year end",
         budget(P::month, {{2024, 1, 31}}),
         "GMT",
         utc(2025, 1, 10),
         {utc(2024, 12, 31), utc(2025, 1, 31)}},
        {"monthly anchor in the future",
         budget(P::month, {{2026, 1, 10}}),
         "GMT",
         utc(2025, 6, 20),
         {utc(2025, 6, 10), utc(2025, 7, 10)}},
        {"quarter before the anchor month",
         budget(P::quarter, {{2025, 5, 10}}),
         "GMT",
         utc(2025, 3, 1),
         {utc(2025, 2, 10), utc(2025, 5, 10)}},
        {"quarter anchored on 30 November",
         budget(P::quarter, {{2024, 11, 30}}),
         "GMT",
         utc(2025, 3, 1),
         {utc(2025, 2, 28), utc(2025, 5, 30)}},
        {"year from 29 February starts on 28 February in common years",
         budget(P::year, {{2024, 2, 29}}),
         "GMT",
         utc(2025, 6, 1),
         {utc(2025, 2, 28), utc(2026, 2, 28)}},
        {"year from 29 February is back on the 29th in the next leap year",
         budget(P::year, {{2024, 2, 29}}),
         "GMT",
         utc(2028, 3, 1),
         {utc(2028, 2, 29), utc(2029, 2, 28)}},
        {"year before the anchor",
         budget(P::year, {{2025, 4, 1}}),
         "GMT",
         utc(2025, 3, 31),
         {utc(2024, 4, 1), utc(2025, 4, 1)}},
    });
}

// Boundaries are local midnights, so their UTC times move with the offset. In Berlin, 30 March
// 2025 begins at 23:00 UTC the evening before and ends at 22:00 UTC, which is 23 hours; adding a
// fixed 24 hours would miss the next midnight. In Sao Paulo, 4 November 2018 has no 00:00, so the
// cycle starts at 01:00 local time, 03:00 UTC. The Shanghai moment is still Sunday in UTC but
// already Monday at 01:00 locally, and so belongs to the new week.
TEST(DeviceTrafficBudgetTest, PeriodsFollowTheLedgerZoneThroughDaylightSavingChanges)
{
    using P = DeviceBudgetPeriod;
    expectPeriods({
        {"Berlin day of the spring change is 23 h",
         budget(P::day),
         "Europe/Berlin",
         utc(2025, 3, 30, 10),
         {utc(2025, 3, 29, 23), utc(2025, 3, 30, 22)}},
        {"Berlin day of the autumn change is 25 h",
         budget(P::day),
         "Europe/Berlin",
         utc(2025, 10, 26, 11),
         {utc(2025, 10, 25, 22), utc(2025, 10, 26, 23)}},
        {"Berlin cycle anchored on the change day",
         budget(P::month, {{2025, 3, 30}}),
         "Europe/Berlin",
         utc(2025, 4, 10),
         {utc(2025, 3, 29, 23), utc(2025, 4, 29, 22)}},
        {"Sao Paulo cycle whose start day has no midnight",
         budget(P::month, {{2018, 11, 4}}),
         "America/Sao_Paulo",
         utc(2018, 11, 20),
         {utc(2018, 11, 4, 3), utc(2018, 12, 4, 2)}},
        {"New York custom March spans the change",
         custom({{2025, 3, 1}}, {{2025, 3, 31}}),
         "America/New_York",
         utc(2025, 3, 15),
         {utc(2025, 3, 1, 5), utc(2025, 4, 1, 4)}},
        {"Shanghai week starts on Monday local midnight",
         budget(P::week),
         "Asia/Shanghai",
         utc(2025, 1, 5, 17),
         {utc(2025, 1, 5, 16), utc(2025, 1, 12, 16)}},
    });
}

TEST(DeviceTrafficBudgetTest, PlainAndCustomPeriods)
{
    using P = DeviceBudgetPeriod;
    // Validation accepts this anchor, but a daily period pays no attention to it.
    DeviceTrafficBudget dailyWithAnchor = budget(P::day, {{2025, 1, 15}});
    // Validation would refuse 30 February. interval() does not throw for it and uses the plain
    // calendar month instead.
    DeviceTrafficBudget monthlyWithImpossibleAnchor = budget(P::month, {{2025, 2, 30}});
    // A valid custom window is returned unchanged even when the moment lies outside it, so a
    // caller cannot conclude that the result contains the moment. A custom window that is missing
    // a date, reversed or impossible gives an interval starting and ending at the moment. The
    // inclusive end is moved on by one day: 1 to 31 March becomes 1 March to 1 April.
    expectPeriods({
        {"day", budget(P::day), "GMT", utc(2025, 3, 5, 12), {utc(2025, 3, 5), utc(2025, 3, 6)}},
        {"day ignores an anchor", dailyWithAnchor, "GMT", utc(2025, 3, 5, 12), {utc(2025, 3, 5), utc(2025, 3, 6)}},
        {"week starts on Monday", budget(P::week), "GMT", utc(2025, 3, 5, 12), {utc(2025, 3, 3), utc(2025, 3, 10)}},
        {"month without anchor is the calendar month",
         budget(P::month),
         "GMT",
         utc(2025, 2, 14),
         {utc(2025, 2, 1), utc(2025, 3, 1)}},
        {"impossible anchor falls back to the calendar month",
         monthlyWithImpossibleAnchor,
         "GMT",
         utc(2025, 2, 14),
         {utc(2025, 2, 1), utc(2025, 3, 1)}},
        {"quarter", budget(P::quarter), "GMT", utc(2025, 8, 14), {utc(2025, 7, 1), utc(2025, 10, 1)}},
        {"year", budget(P::year), "GMT", utc(2024, 8, 14), {utc(2024, 1, 1), utc(2025, 1, 1)}},
        {"custom one day is exactly one day",
         custom({{2025, 3, 1}}, {{2025, 3, 1}}),
         "GMT",
         utc(2025, 3, 1, 8),
         {utc(2025, 3, 1), utc(2025, 3, 2)}},
        {"custom window holding leap day",
         custom({{2024, 2, 28}}, {{2024, 3, 1}}),
         "GMT",
         utc(2024, 2, 29),
         {utc(2024, 2, 28), utc(2024, 3, 2)}},
        {"custom window is returned when the moment lies outside",
         custom({{2025, 3, 1}}, {{2025, 3, 31}}),
         "GMT",
         utc(2025, 6, 1),
         {utc(2025, 3, 1), utc(2025, 4, 1)}},
        {"custom without dates is empty at the moment",
         custom(std::nullopt, std::nullopt),
         "GMT",
         utc(2025, 6, 1, 7),
         {utc(2025, 6, 1, 7), utc(2025, 6, 1, 7)}},
        {"custom ending before it starts is empty",
         custom({{2025, 3, 2}}, {{2025, 3, 1}}),
         "GMT",
         utc(2025, 6, 1),
         {utc(2025, 6, 1), utc(2025, 6, 1)}},
        {"custom with an impossible date is empty",
         custom({{2025, 2, 29}}, {{2025, 3, 1}}),
         "GMT",
         utc(2025, 6, 1),
         {utc(2025, 6, 1), utc(2025, 6, 1)}},
    });
}

// When the moment cannot be placed in the calendar, start and end both equal it, with or without
// an anchor. The free interval function follows the same rule as the member, so callers get an
// empty period and need no separate error path.
TEST(DeviceTrafficBudgetTest, MomentsNoCalendarCanPlaceGiveAnEmptyPeriod)
{
    const Date far{1e16};
    EXPECT_EQ(budget(DeviceBudgetPeriod::month).interval(far, DeviceCalendar::utc()), (DeviceDateInterval{far, far}));
    EXPECT_EQ(budget(DeviceBudgetPeriod::month, {{2025, 1, 15}}).interval(far, DeviceCalendar::utc()),
              (DeviceDateInterval{far, far}));
    EXPECT_EQ(interval(DeviceBudgetPeriod::week, far, DeviceCalendar::utc()), (DeviceDateInterval{far, far}));
}

TEST(DeviceTrafficBudgetTest, IdentityNamesTheConfigurationThatMatters)
{
    DeviceTrafficBudget monthly = budget(DeviceBudgetPeriod::month, {{2025, 1, 15}});
    // The parts are period, scope, limit in bytes, warning percent and then the dates in use. 50
    // GB appears as 50000000000, and month and day are written without leading zeros.
    EXPECT_EQ(monthly.identity(), "month:all:50000000000:80:2025-1-15");

    DeviceTrafficBudget wifi = custom({{2025, 3, 1}}, {{2025, 3, 31}});
    wifi.scope = DeviceTrafficScope::wifi;
    wifi.limitGB = 2;
    wifi.warningPercent = 90;
    EXPECT_EQ(wifi.identity(), "custom:wifi:2000000000:90:2025-3-1:2025-3-31");
    // A missing start leaves its place empty between two colons, so a lone end date cannot be
    // mistaken for a lone start date.
    EXPECT_EQ(custom(std::nullopt, {{2025, 3, 31}}).identity(), "custom:all:50000000000:80::2025-3-31");

    // The anchor is set but missing from the identity, because a daily period does not use it.
    // Changing such an unused anchor leaves the identity alone.
    DeviceTrafficBudget daily = budget(DeviceBudgetPeriod::day, {{2025, 1, 15}});
    daily.scope = DeviceTrafficScope::ethernet;
    daily.limitGB = 2;
    daily.warningPercent = 75;
    EXPECT_EQ(daily.identity(), "day:ethernet:2000000000:75");
    EXPECT_EQ(budget(DeviceBudgetPeriod::year).identity(), "year:all:50000000000:80");

    // Switching the budget or its notifications on or off must keep the identity, so neither flag
    // is part of the text.
    DeviceTrafficBudget quiet = monthly;
    quiet.enabled = false;
    quiet.notificationsEnabled = !monthly.notificationsEnabled;
    EXPECT_EQ(quiet.identity(), monthly.identity());
}

TEST(DeviceTrafficBudgetTest, BudgetDateReadsMomentsAndRefusesRollOver)
{
    const DeviceCalendar tokyo("Asia/Tokyo");
    // 15:00 UTC on 31 December is midnight in Tokyo, nine hours ahead, so the date already belongs
    // to the new year.
    EXPECT_EQ(DeviceBudgetDate(utc(2024, 12, 31, 15), tokyo), (DeviceBudgetDate{2025, 1, 1}));
    // A moment that is not a number still gives a definite date, 1 January 2001, and no error.
    EXPECT_EQ(DeviceBudgetDate(Date{std::numeric_limits<double>::quiet_NaN()}, tokyo), (DeviceBudgetDate{2001, 1, 1}));
    EXPECT_EQ((DeviceBudgetDate{2025, 3, 7}).identityText(), "2025-3-7");

    const DeviceCalendar gmt = DeviceCalendar::utc();
    EXPECT_EQ((DeviceBudgetDate{2024, 2, 29}).date(gmt), utc(2024, 2, 29));
    // An impossible date gives nullopt and is not rolled over to 1 March. Month 0, day 32 and the
    // smallest 64-bit year are refused in the same way.
    EXPECT_EQ((DeviceBudgetDate{2025, 2, 29}).date(gmt), std::nullopt);
    EXPECT_EQ((DeviceBudgetDate{2025, 2, 30}).date(gmt), std::nullopt);
    EXPECT_EQ((DeviceBudgetDate{2025, 0, 10}).date(gmt), std::nullopt);
    EXPECT_EQ((DeviceBudgetDate{2025, 1, 32}).date(gmt), std::nullopt);
    EXPECT_EQ((DeviceBudgetDate{9999, 12, 31}).date(gmt), utc(9999, 12, 31));
    EXPECT_EQ((DeviceBudgetDate{std::numeric_limits<std::int64_t>::min(), 1, 1}).date(gmt), std::nullopt);
}

TEST(DeviceTrafficBudgetTest, JsonKeepsEveryFieldAndRefusesIncompleteDocuments)
{
    DeviceTrafficBudget value = budget(DeviceBudgetPeriod::day, {{2025, 1, 15}});
    value.customStart = DeviceBudgetDate{2025, 3, 1};
    // 1.25 is represented exactly in binary, so the equality after the round trip does not depend
    // on rounding.
    value.limitGB = 1.25;
    value.scope = DeviceTrafficScope::ethernet;
    const Json json = value.toJson();
    EXPECT_EQ(json["period"], "day");
    EXPECT_EQ(json["scope"], "ethernet");
    EXPECT_EQ(json["cycleAnchor"], (Json{{"year", 2025}, {"month", 1}, {"day", 15}}));
    // An unset optional date is left out of the JSON, not written as null. Reading accepts both
    // forms as unset.
    EXPECT_FALSE(json.contains("customEndInclusive"));
    EXPECT_EQ(DeviceTrafficBudget::fromJson(json, {}), value);

    Json withNulls = json;
    withNulls["customStart"] = nullptr;
    EXPECT_EQ(DeviceTrafficBudget::fromJson(withNulls, {}).customStart, std::nullopt);

    const struct
    {
        const char *name;
        std::function<void(Json &)> damage;
        // A missing key is reported at the object that should hold it, so the path is blank at the
        // top level and "cycleAnchor" for the nested day. A value of the wrong kind is reported at
        // its own key. The warning of 80.5 is refused, not cut to 80.
        const char *expected;
    } cases[] = {
        {"missing enabled", [](Json &j) { j.erase("enabled"); }, "decoding keyNotFound at "},
        {"missing warning", [](Json &j) { j.erase("warningPercent"); }, "decoding keyNotFound at "},
        {"unknown period", [](Json &j) { j["period"] = "fortnight"; }, "decoding typeMismatch at period"},
        {"unknown scope", [](Json &j) { j["scope"] = "cellular"; }, "decoding typeMismatch at scope"},
        {"fractional warning", [](Json &j) { j["warningPercent"] = 80.5; }, "decoding typeMismatch at warningPercent"},
        {"anchor without day", [](Json &j) { j["cycleAnchor"].erase("day"); }, "decoding keyNotFound at cycleAnchor"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case damages its own copy, so one removed key cannot affect the cases after it.
        Json damaged = json;
        c.damage(damaged);
        EXPECT_EQ(deviceOutcome([&] { (void)DeviceTrafficBudget::fromJson(damaged, {}); }), c.expected);
    }
}

} // namespace DeviceTrafficBudgetTestCases
