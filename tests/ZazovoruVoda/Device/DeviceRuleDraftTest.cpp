#include "ZazovoruVoda/Device/DeviceBudgetDraft.h"
#include "ZazovoruVoda/Device/DeviceTemperatureDraft.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

using namespace ZazovoruVoda;

namespace DeviceRuleDraftTestCases {

namespace {

using Errors = std::map<std::string, std::string>;

const char *const kZone = "Asia/Shanghai";

Date dayIn(const char *zone, std::int64_t year, std::int64_t month, std::int64_t day)
{
    return *DeviceCalendar(zone, 2, 4).date(year, month, day);
}

TEST(DeviceRuleDraftTest, FreshDraftsHoldTheDefaults)
{
    const DeviceBudgetDraft budget;
    EXPECT_FALSE(budget.enabled);
    EXPECT_EQ(budget.period, DeviceBudgetPeriod::month);
    EXPECT_EQ(budget.scope, DeviceTrafficScope::all);
    EXPECT_EQ(budget.limit, "100");
    EXPECT_EQ(budget.warning, "80");
    EXPECT_TRUE(budget.notifications);
    EXPECT_FALSE(budget.usesAnchor);

    const DeviceTemperatureDraft temperature;
    EXPECT_EQ(temperature, DeviceTemperatureDraft(DeviceTemperatureRule{}));
    EXPECT_EQ(temperature.cpu, "85");
    EXPECT_EQ(temperature.gpu, "80");
    EXPECT_EQ(temperature.duration, "30");
    EXPECT_EQ(temperature.cooldown, "15");
    EXPECT_FALSE(temperature.notifications);
}

TEST(DeviceRuleDraftTest, LoadedBudgetReadsItsDaysInTheLedgerZoneAndFallsBackInsideTheCurrentMonth)
{
    const Date now = dayIn(kZone, 2025, 2, 14).addingSeconds(3600 * 9);
    DeviceTrafficBudget stored;
    stored.enabled = true;
    stored.limitGB = 100.123456;
    stored.warningPercent = 75;
    stored.notificationsEnabled = false;
    stored.cycleAnchor = DeviceBudgetDate(2024, 3, 1);
    stored.customStart = DeviceBudgetDate(2025, 1, 5);
    stored.customEndInclusive = DeviceBudgetDate(2025, 1, 20);

    const DeviceBudgetDraft draft(stored, kZone, now);
    EXPECT_TRUE(draft.enabled);
    EXPECT_EQ(draft.limit, "100.123456");
    EXPECT_EQ(draft.warning, "75");
    EXPECT_FALSE(draft.notifications);
    EXPECT_TRUE(draft.usesAnchor);
    EXPECT_EQ(draft.anchor, dayIn(kZone, 2024, 3, 1));
    EXPECT_EQ(draft.customStart, dayIn(kZone, 2025, 1, 5));
    EXPECT_EQ(draft.customEnd, dayIn(kZone, 2025, 1, 20));
    EXPECT_EQ(draft.makeBudget(stored), stored);

    DeviceTrafficBudget broken = stored;
    broken.cycleAnchor = DeviceBudgetDate(2025, 2, 30);
    broken.customStart = DeviceBudgetDate(2025, 13, 1);
    broken.customEndInclusive = DeviceBudgetDate(10000, 1, 1);
    const DeviceBudgetDraft fallback(broken, kZone, now);
    EXPECT_EQ(fallback.anchor, dayIn(kZone, 2025, 2, 1));
    EXPECT_EQ(fallback.customStart, dayIn(kZone, 2025, 2, 1));
    EXPECT_EQ(fallback.customEnd, dayIn(kZone, 2025, 2, 28));

    DeviceTrafficBudget halves;
    halves.limitGB = 12.5;
    EXPECT_EQ(DeviceBudgetDraft(halves, kZone, now).limit, "12.5");
    EXPECT_FALSE(DeviceBudgetDraft(halves, kZone, now).usesAnchor);
}

TEST(DeviceRuleDraftTest, UnknownZoneMakesTheCalendarUseTheMachinesZone)
{
    DeviceBudgetDraft draft;
    draft.timeZoneIdentifier = "Not/AZone";
    EXPECT_EQ(draft.calendar(), DeviceCalendar::current());
    draft.timeZoneIdentifier = kZone;
    EXPECT_EQ(draft.calendar().timeZoneIdentifier(), kZone);
    EXPECT_EQ(draft.calendar().firstWeekday(), 2);
    EXPECT_EQ(draft.calendar().minimumDaysInFirstWeek(), 4);
}

TEST(DeviceRuleDraftTest, EnabledBudgetValidatesEachFieldUnderItsKey)
{
    const auto draft = [](const char *limit, const char *warning) {
        DeviceBudgetDraft d;
        d.enabled = true;
        d.timeZoneIdentifier = kZone;
        d.limit = limit;
        d.warning = warning;
        return d;
    };
    const struct
    {
        const char *name;
        DeviceBudgetDraft draft;
        std::vector<std::string> keys;
    } cases[] = {
        {"smallest limit and largest warning", draft("0.01", "99"), {}},
        {"largest limit", draft("100000", "1"), {}},
        {"limit above the range", draft("100000.01", "80"), {"limit"}},
        {"limit below the range", draft("0.009", "80"), {"limit"}},
        {"limit with letters and a decimal warning", draft("10abc", "80.5"), {"limit", "warning"}},
        {"not a number", draft("nan", "80"), {"limit"}},
        {"infinite", draft("inf", "80"), {"limit"}},
        {"grouping", draft("1,000", "80"), {"limit"}},
        {"warning zero", draft("100", "0"), {"warning"}},
        {"warning 100", draft("100", "100"), {"warning"}},
        {"warning with a plus", draft("100", "+80"), {}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> keys;
        for (const auto &[key, message] : row.draft.validate())
            keys.push_back(key);
        EXPECT_EQ(keys, row.keys);
    }
    const Errors errors = draft("x", "x").validate();
    EXPECT_EQ(errors.at("limit"), "请输入 0.01–100,000 GB 的额度。");
    EXPECT_EQ(errors.at("warning"), "请输入 1–99 的整数比例。");

    DeviceBudgetDraft disabled = draft("invalid", "x");
    disabled.enabled = false;
    EXPECT_TRUE(disabled.validate().empty());
}

TEST(DeviceRuleDraftTest, CustomDatesMustNotEndBeforeTheyStart)
{
    DeviceBudgetDraft draft;
    draft.enabled = true;
    draft.timeZoneIdentifier = kZone;
    draft.period = DeviceBudgetPeriod::custom;
    const struct
    {
        const char *name;
        Date start;
        Date end;
        bool error;
    } cases[] = {
        {"end before start", dayIn(kZone, 2025, 3, 10), dayIn(kZone, 2025, 3, 9), true},
        {"one day", dayIn(kZone, 2025, 3, 10), dayIn(kZone, 2025, 3, 10).addingSeconds(-3600 * 3 + 86400), false},
        {"same day, end earlier in the day", dayIn(kZone, 2025, 3, 10).addingSeconds(7200),
         dayIn(kZone, 2025, 3, 10).addingSeconds(60), false},
        {"end after start", dayIn(kZone, 2025, 3, 10), dayIn(kZone, 2025, 4, 1), false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        draft.customStart = row.start;
        draft.customEnd = row.end;
        const Errors errors = draft.validate();
        EXPECT_EQ(errors.count("dates"), row.error ? 1u : 0u);
        if (row.error) {
            EXPECT_EQ(errors.at("dates"), "结束日期不能早于开始日期。");
        }
    }
    draft.period = DeviceBudgetPeriod::month;
    draft.customStart = dayIn(kZone, 2025, 3, 10);
    draft.customEnd = dayIn(kZone, 2025, 3, 1);
    EXPECT_TRUE(draft.validate().empty());
}

TEST(DeviceRuleDraftTest, MakeBudgetStoresCivilDaysOfTheDraftZone)
{
    DeviceTrafficBudget base;
    base.limitGB = 42;
    base.warningPercent = 60;
    base.cycleAnchor = DeviceBudgetDate(2020, 1, 2);
    base.customStart = DeviceBudgetDate(2020, 5, 5);

    DeviceBudgetDraft draft;
    draft.timeZoneIdentifier = "Pacific/Auckland";
    draft.enabled = true;
    draft.period = DeviceBudgetPeriod::quarter;
    draft.scope = DeviceTrafficScope::wifi;
    draft.limit = "0.01";
    draft.warning = "99";
    draft.notifications = false;
    draft.usesAnchor = true;
    // 1 March in Auckland is still 28 February in UTC and in most other zones.
    draft.anchor = dayIn("Pacific/Auckland", 2025, 3, 1).addingSeconds(3600);
    draft.customStart = dayIn("Pacific/Auckland", 2025, 6, 1);
    draft.customEnd = dayIn("Pacific/Auckland", 2025, 6, 30);

    const DeviceTrafficBudget made = draft.makeBudget(base);
    EXPECT_TRUE(made.enabled);
    EXPECT_EQ(made.period, DeviceBudgetPeriod::quarter);
    EXPECT_EQ(made.scope, DeviceTrafficScope::wifi);
    EXPECT_DOUBLE_EQ(made.limitGB, 0.01);
    EXPECT_EQ(made.warningPercent, 99);
    EXPECT_FALSE(made.notificationsEnabled);
    EXPECT_EQ(made.cycleAnchor, DeviceBudgetDate(2025, 3, 1));
    EXPECT_EQ(made.customStart, DeviceBudgetDate(2025, 6, 1));
    EXPECT_EQ(made.customEndInclusive, DeviceBudgetDate(2025, 6, 30));

    draft.usesAnchor = false;
    draft.limit = "bad";
    draft.warning = "bad";
    const DeviceTrafficBudget fallback = draft.makeBudget(base);
    EXPECT_EQ(fallback.cycleAnchor, std::nullopt);
    EXPECT_DOUBLE_EQ(fallback.limitGB, 42);
    EXPECT_EQ(fallback.warningPercent, 60);

    draft.enabled = false;
    DeviceTrafficBudget enabledBase = base;
    enabledBase.enabled = true;
    DeviceTrafficBudget off = enabledBase;
    off.enabled = false;
    EXPECT_EQ(draft.makeBudget(enabledBase), off);
}

TEST(DeviceRuleDraftTest, TemperatureDraftValidatesAlwaysAndFallsBackPerField)
{
    const auto draft = [](const char *cpu, const char *gpu, const char *duration, const char *cooldown) {
        DeviceTemperatureDraft d;
        d.cpu = cpu;
        d.gpu = gpu;
        d.duration = duration;
        d.cooldown = cooldown;
        return d;
    };
    const struct
    {
        const char *name;
        DeviceTemperatureDraft draft;
        std::vector<std::string> keys;
    } cases[] = {
        {"lower edges", draft("40", "40", "5", "1"), {}},
        {"upper edges", draft("110", "110", "3600", "1440"), {}},
        {"spaces around a decimal pass", draft(" 85 ", "80", "30", "15"), {}},
        {"just below", draft("39.9", "80", "4", "0"), {"cooldown", "cpu", "duration"}},
        {"just above", draft("85", "110.5", "3601", "1441"), {"cooldown", "duration", "gpu"}},
        {"leading space in a whole number", draft("85", "80", " 30", "15"), {"duration"}},
        {"not a number", draft("nan", "80", "30", "15"), {"cpu"}},
        {"negative whole number", draft("85", "80", "-30", "15"), {"duration"}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> keys;
        for (const auto &[key, message] : row.draft.validate())
            keys.push_back(key);
        EXPECT_EQ(keys, row.keys);
    }
    const Errors errors = draft("1", "1", "1", "0").validate();
    EXPECT_EQ(errors.at("cpu"), "请输入 40–110°C 的温度。");
    EXPECT_EQ(errors.at("gpu"), "请输入 40–110°C 的温度。");
    EXPECT_EQ(errors.at("duration"), "请输入 5–3,600 秒的整数时长。");
    EXPECT_EQ(errors.at("cooldown"), "请输入 1–1,440 分钟的整数时长。");

    DeviceTemperatureRule base;
    base.cpuThreshold = 90;
    base.sustainedSeconds = 60;
    DeviceTemperatureDraft edited = draft("x", "70.5", "y", "20");
    edited.notifications = true;
    const DeviceTemperatureRule made = edited.makeRule(base);
    EXPECT_DOUBLE_EQ(made.cpuThreshold, 90);
    EXPECT_DOUBLE_EQ(made.gpuThreshold, 70.5);
    EXPECT_EQ(made.sustainedSeconds, 60);
    EXPECT_EQ(made.cooldownMinutes, 20);
    EXPECT_TRUE(made.enabled);
    EXPECT_TRUE(made.notificationsEnabled);

    DeviceTemperatureRule halfOn;
    halfOn.enabled = true;
    halfOn.notificationsEnabled = false;
    EXPECT_FALSE(DeviceTemperatureDraft(halfOn).notifications);
}

} // namespace

} // namespace DeviceRuleDraftTestCases
