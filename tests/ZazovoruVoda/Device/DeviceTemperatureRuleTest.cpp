/*
 * Pins the defaults, the accepted ranges and the JSON form of the temperature alert rule. Each
 * check that can throw goes through deviceOutcome, which turns the result into text, \"ok\" or the
 * name of the error, so that success and failure are compared in the same way.
 */
#include "ZazovoruVoda/Device/DeviceTemperatureRule.h"

#include "TrafficTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::deviceOutcome;

namespace DeviceTemperatureRuleTestCases {

// The defaults must pass their own validation, although the rule starts switched off.
TEST(DeviceTemperatureRuleTest, DefaultRule)
{
    const DeviceTemperatureRule rule;
    EXPECT_FALSE(rule.enabled);
    EXPECT_EQ(rule.cpuThreshold, 85);
    EXPECT_EQ(rule.gpuThreshold, 80);
    EXPECT_EQ(rule.sustainedSeconds, 30);
    EXPECT_EQ(rule.cooldownMinutes, 15);
    EXPECT_FALSE(rule.notificationsEnabled);
    EXPECT_EQ(deviceOutcome([&] { rule.validate(); }), "ok");
}

// Both ends of each range are accepted: 40 to 110 for the thresholds, 5 to 3600 sustained seconds
// and 1 to 1440 cooldown minutes. Temperature is checked before duration and duration before
// cooldown, so a rule with two faults reports the earlier one.
TEST(DeviceTemperatureRuleTest, ValidationReportsTheFirstFailingRule)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        const char *name;
        std::function<void(DeviceTemperatureRule &)> change;
        const char *expected;
    } cases[] = {
        {"both 40", [](auto &r) { r.cpuThreshold = 40, r.gpuThreshold = 40; }, "ok"},
        {"both 110", [](auto &r) { r.cpuThreshold = 110, r.gpuThreshold = 110; }, "ok"},
        {"cpu 39.99", [](auto &r) { r.cpuThreshold = 39.99; }, "invalidTemperature"},
        {"gpu 110.01", [](auto &r) { r.gpuThreshold = 110.01; }, "invalidTemperature"},
        {"gpu not a number", [nan](auto &r) { r.gpuThreshold = nan; }, "invalidTemperature"},
        {"temperature before duration", [](auto &r) { r.cpuThreshold = 20, r.sustainedSeconds = 1; },
         "invalidTemperature"},
        {"sustained 5", [](auto &r) { r.sustainedSeconds = 5; }, "ok"},
        {"sustained 3600", [](auto &r) { r.sustainedSeconds = 3600; }, "ok"},
        {"sustained 4", [](auto &r) { r.sustainedSeconds = 4; }, "invalidDuration"},
        {"sustained 3601", [](auto &r) { r.sustainedSeconds = 3601; }, "invalidDuration"},
        {"duration before cooldown", [](auto &r) { r.sustainedSeconds = 3601, r.cooldownMinutes = 0; },
         "invalidDuration"},
        {"cooldown 1", [](auto &r) { r.cooldownMinutes = 1; }, "ok"},
        {"cooldown 1440", [](auto &r) { r.cooldownMinutes = 1440; }, "ok"},
        {"cooldown 0", [](auto &r) { r.cooldownMinutes = 0; }, "invalidCooldown"},
        {"cooldown 1441", [](auto &r) { r.cooldownMinutes = 1441; }, "invalidCooldown"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh default rule for each row means that only the row's own change can cause the
        // outcome.
        DeviceTemperatureRule rule;
        c.change(rule);
        EXPECT_EQ(deviceOutcome([&] { (void)rule.validated(); }), c.expected);
    }
}

// Three fields are moved off their defaults first, so the round trip would fail if decoding fell
// back to defaults for them. Every key is required: taking out any one is an error, not a silent
// default.
TEST(DeviceTemperatureRuleTest, JsonNeedsAllSixKeys)
{
    DeviceTemperatureRule rule;
    rule.enabled = true;
    rule.cpuThreshold = 92.5;
    rule.cooldownMinutes = 60;
    const Json json = rule.toJson();
    EXPECT_EQ(json.size(), 6u);
    EXPECT_EQ(DeviceTemperatureRule::fromJson(json, {}), rule);
    for (const char *key :
         {"enabled", "cpuThreshold", "gpuThreshold", "sustainedSeconds", "cooldownMinutes", "notificationsEnabled"}) {
        SCOPED_TRACE(key);
        // The copy keeps the other five keys in place, so each pass tests one missing key.
        Json damaged = json;
        damaged.erase(key);
        EXPECT_EQ(deviceOutcome([&] { (void)DeviceTemperatureRule::fromJson(damaged, {}); }),
                  "decoding keyNotFound at ");
    }
}

} // namespace DeviceTemperatureRuleTestCases
