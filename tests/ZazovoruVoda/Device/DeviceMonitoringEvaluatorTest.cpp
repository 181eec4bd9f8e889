#include "ZazovoruVoda/Device/DeviceMonitoringEvaluator.h"

#include "ZazovoruVoda/Device/DeviceTemperatureRule.h"
#include "ZazovoruVoda/Device/DeviceTrafficBudget.h"
#include "ZazovoruVoda/Device/DeviceTrafficLedger.h"
#include "ZazovoruVoda/Device/DeviceTrafficSummary.h"

#include "TrafficLedgerTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <ostream>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;

namespace ZazovoruVoda {

void PrintTo(const DeviceMonitoringEvent &event, std::ostream *out)
{
    switch (event.kind()) {
    case DeviceMonitoringEvent::Kind::budgetWarning:
        *out << "budgetWarning(" << event.percent() << ")";
        break;
    case DeviceMonitoringEvent::Kind::temperature:
        *out << "temperature(" << event.sensor() << ", " << event.value() << ")";
        break;
    case DeviceMonitoringEvent::Kind::budgetExceeded:
        *out << "budgetExceeded";
        break;
    }
}

} // namespace ZazovoruVoda

namespace DeviceMonitoringEvaluatorTestCases {

namespace {

using Events = std::vector<DeviceMonitoringEvent>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

/// One gigabyte a month over all interfaces, warning at 80 %, with notifications.
DeviceTrafficBudget monthlyGigabyte()
{
    DeviceTrafficBudget budget;
    budget.enabled = true;
    budget.notificationsEnabled = true;
    budget.period = DeviceBudgetPeriod::month;
    budget.scope = DeviceTrafficScope::all;
    budget.limitGB = 1;
    budget.warningPercent = 80;
    return budget;
}

/// The summary the device model would compute for the budget at `at`, with the given use in bytes.
DeviceTrafficSummary summaryWithUse(const DeviceTrafficBudget &budget, Date at, std::uint64_t received,
                                    std::uint64_t sent = 0)
{
    const DeviceTrafficLedger ledger = shanghaiLedger(shanghai(2024, 1, 1));
    DeviceTrafficSummary summary = ledger.summary(budget, at);
    summary.received = received;
    summary.sent = sent;
    return summary;
}

DeviceTemperatureRule cpuRule()
{
    DeviceTemperatureRule rule;
    rule.enabled = true;
    rule.notificationsEnabled = true;
    rule.cpuThreshold = 85;
    rule.gpuThreshold = 80;
    rule.sustainedSeconds = 30;
    rule.cooldownMinutes = 15;
    return rule;
}

Date second(double t)
{
    return shanghai(2025, 3, 10, 12).addingSeconds(t);
}

} // namespace

TEST(DeviceMonitoringEvaluatorTest, WarningAndLimitFireOncePerCycle)
{
    const DeviceTrafficBudget budget = monthlyGigabyte();
    DeviceMonitoringEvaluator evaluator;
    const struct
    {
        double percent;
        Events expected;
    } steps[] = {
        {79, {}},  {81, {DeviceMonitoringEvent::budgetWarning(80)}},
        {85, {}},  {100, {DeviceMonitoringEvent::budgetExceeded()}},
        {120, {}}, {99, {}},
    };
    double hour = 1;
    for (const auto &step : steps) {
        SCOPED_TRACE(step.percent);
        const auto use = static_cast<std::uint64_t>(step.percent * 1e7);
        // Half received, half sent: the use is their sum.
        const auto summary =
            summaryWithUse(budget, shanghai(2025, 3, 10, 0).addingSeconds(3600 * hour++), use / 2, use - use / 2);
        EXPECT_EQ(evaluator.evaluateBudget(budget, summary), step.expected);
    }
    EXPECT_TRUE(evaluator.state.budgetWarningSent);
    EXPECT_TRUE(evaluator.state.budgetExceededSent);
    EXPECT_EQ(evaluator.state.budgetCycle, "month:all:1000000000:80:1740758400.0");
}

TEST(DeviceMonitoringEvaluatorTest, JumpPastTheLimitRaisesOnlyTheLimitEvent)
{
    const DeviceTrafficBudget budget = monthlyGigabyte();
    DeviceMonitoringEvaluator evaluator;
    EXPECT_EQ(evaluator.evaluateBudget(budget, summaryWithUse(budget, shanghai(2025, 3, 2), 1'300'000'000)),
              Events{DeviceMonitoringEvent::budgetExceeded()});
    EXPECT_EQ(evaluator.evaluateBudget(budget, summaryWithUse(budget, shanghai(2025, 3, 3), 850'000'000)), Events{});
    EXPECT_EQ(evaluator.evaluateBudget(budget, summaryWithUse(budget, shanghai(2025, 3, 4), 2'000'000'000)), Events{});
}

TEST(DeviceMonitoringEvaluatorTest, NewPeriodOrChangedBudgetStartsANewCycle)
{
    DeviceTrafficBudget budget = monthlyGigabyte();
    DeviceMonitoringEvaluator evaluator;
    EXPECT_EQ(evaluator.evaluateBudget(budget, summaryWithUse(budget, shanghai(2025, 3, 20), 850'000'000)),
              Events{DeviceMonitoringEvent::budgetWarning(80)});

    // A larger allowance is another budget: the warning may come again at once.
    budget.limitGB = 1.05;
    EXPECT_EQ(evaluator.evaluateBudget(budget, summaryWithUse(budget, shanghai(2025, 3, 21), 850'000'000)),
              Events{DeviceMonitoringEvent::budgetWarning(80)});
    EXPECT_EQ(evaluator.state.budgetCycle, "month:all:1050000000:80:1740758400.0");
    EXPECT_EQ(evaluator.evaluateBudget(budget, summaryWithUse(budget, shanghai(2025, 3, 22), 900'000'000)), Events{});

    // April is a new cycle; entering it below the warning level clears the flags without an event.
    EXPECT_EQ(evaluator.evaluateBudget(budget, summaryWithUse(budget, shanghai(2025, 4, 1, 0, 1), 10)), Events{});
    EXPECT_EQ(evaluator.state.budgetCycle, "month:all:1050000000:80:1743436800.0");
    EXPECT_FALSE(evaluator.state.budgetWarningSent);
    EXPECT_FALSE(evaluator.state.budgetExceededSent);
    EXPECT_EQ(evaluator.evaluateBudget(budget, summaryWithUse(budget, shanghai(2025, 4, 2), 1'100'000'000)),
              Events{DeviceMonitoringEvent::budgetExceeded()});
}

TEST(DeviceMonitoringEvaluatorTest, UnusableBudgetOrSummaryProducesNothingAndKeepsTheState)
{
    struct Case
    {
        const char *name;
        std::function<void(DeviceTrafficBudget &budget, DeviceTrafficSummary &summary)> change;
    };
    const Case cases[] = {
        {"budget disabled", [](auto &b, auto &) { b.enabled = false; }},
        {"notifications off", [](auto &b, auto &) { b.notificationsEnabled = false; }},
        {"limit 0", [](auto &b, auto &) { b.limitGB = 0; }},
        {"limit not a number", [](auto &b, auto &) { b.limitGB = kNaN; }},
        {"summary of another scope", [](auto &, auto &s) { s.scope = DeviceTrafficScope::wifi; }},
        {"summary of another period kind", [](auto &, auto &s) { s.period = DeviceBudgetPeriod::week; }},
        {"measured at the period's end", [](auto &, auto &s) { s.measuredAt = s.periodEnd; }},
        {"measured before the period", [](auto &, auto &s) { s.measuredAt = s.periodStart.addingSeconds(-1); }},
        {"summary made before the cycle anchor was set",
         [](auto &b, auto &) {
             b.cycleAnchor = DeviceBudgetDate{2025, 1, 15};
         }},
        {"summary counted in another time zone", [](auto &, auto &s) { s.timeZoneIdentifier = "Europe/Berlin"; }},
        {"summary whose end was shifted", [](auto &, auto &s) { s.periodEnd = s.periodEnd.addingSeconds(1); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DeviceTrafficBudget budget = monthlyGigabyte();
        DeviceTrafficSummary summary = summaryWithUse(budget, shanghai(2025, 3, 20), 2'000'000'000);
        c.change(budget, summary);
        DeviceMonitoringState stored;
        stored.budgetCycle = "earlier";
        stored.budgetWarningSent = true;
        DeviceMonitoringEvaluator evaluator(stored);
        EXPECT_EQ(evaluator.evaluateBudget(budget, summary), Events{});
        EXPECT_EQ(evaluator.state, stored);
    }
}

TEST(DeviceMonitoringEvaluatorTest, CycleKeyWritesThePeriodStartAsAShortestExactDecimal)
{
    const DeviceTrafficBudget budget = monthlyGigabyte();
    const struct
    {
        double unixSeconds;
        const char *suffix;
    } cases[] = {
        {1740758400, "1740758400.0"}, {0, "0.0"}, {-86400, "-86400.0"}, {0.5, "0.5"}, {1740758400.25, "1740758400.25"},
        {1e11, "100000000000.0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.suffix);
        EXPECT_EQ(DeviceMonitoringEvaluator::budgetCycleKey(budget, Date::fromUnixSeconds(c.unixSeconds)),
                  std::string("month:all:1000000000:80:") + c.suffix);
    }
}

TEST(DeviceMonitoringEvaluatorTest, SustainedTemperatureAlertsOncePerExcursionWithCooldown)
{
    const DeviceTemperatureRule rule = cpuRule();
    DeviceMonitoringEvaluator evaluator;
    std::vector<double> alerts;
    const auto sample = [&](double t, double cpu) {
        for (const auto &event : evaluator.evaluateTemperature(rule, cpu, std::nullopt, second(t), 3.5)) {
            EXPECT_EQ(event, DeviceMonitoringEvent::temperature("CPU", cpu));
            alerts.push_back(t);
        }
    };
    for (double t = 0; t <= 60; t += 2)
        sample(t, 86);
    EXPECT_EQ(alerts, std::vector<double>{30});
    EXPECT_TRUE(evaluator.state.cpu.awaitingRecovery);
    EXPECT_EQ(evaluator.state.cpu.lastNotifiedAt, second(30));

    sample(62, 84); // one reading below the threshold ends the wait for recovery
    EXPECT_FALSE(evaluator.state.cpu.awaitingRecovery);
    // A new run lasts 30 s by t = 94, but the cooldown from the first alert holds until t = 930.
    for (double t = 64; t <= 1'000; t += 2)
        sample(t, 86);
    EXPECT_EQ(alerts, (std::vector<double>{30, 930}));
}

TEST(DeviceMonitoringEvaluatorTest, GapLongerThanAllowedRestartsTheRun)
{
    const DeviceTemperatureRule rule = cpuRule();
    DeviceMonitoringEvaluator evaluator;
    std::vector<double> alerts;
    std::vector<double> times;
    for (double t = 0; t <= 20; t += 2)
        times.push_back(t);
    for (double t = 40; t <= 80; t += 2)
        times.push_back(t);
    for (const double t : times)
        if (!evaluator.evaluateTemperature(rule, 90, std::nullopt, second(t), 3.5).empty())
            alerts.push_back(t);
    EXPECT_EQ(alerts, std::vector<double>{70});
}

TEST(DeviceMonitoringEvaluatorTest, ClockThatDoesNotAdvanceRestartsTheRun)
{
    const DeviceTemperatureRule rule = cpuRule();
    DeviceMonitoringEvaluator evaluator;
    evaluator.evaluateTemperature(rule, 90, std::nullopt, second(0), 3.5);
    evaluator.evaluateTemperature(rule, 90, std::nullopt, second(2), 3.5);
    EXPECT_EQ(evaluator.cpuSince, second(0));
    evaluator.evaluateTemperature(rule, 90, std::nullopt, second(2), 3.5);
    EXPECT_EQ(evaluator.cpuSince, second(2));
    evaluator.evaluateTemperature(rule, 90, std::nullopt, second(1), 3.5);
    EXPECT_EQ(evaluator.cpuSince, second(1));
    EXPECT_EQ(evaluator.previous, second(1));
}

TEST(DeviceMonitoringEvaluatorTest, SensorRuleForEachReadingAndState)
{
    struct Case
    {
        const char *name;
        std::optional<double> reading;
        bool awaitingRecovery;
        std::optional<double> since;
        std::optional<double> lastNotified;
        // Expectations after the sample at t = 100.
        bool alert;
        std::optional<double> sinceAfter;
        bool awaitingAfter;
    };
    const Case cases[] = {
        {"idle, exactly the threshold starts a run", 85, false, std::nullopt, std::nullopt, false, 100, false},
        {"idle, below stays idle", 84.9, false, std::nullopt, std::nullopt, false, std::nullopt, false},
        {"timing, 29 s is not yet sustained", 86, false, 71, std::nullopt, false, 71, false},
        {"timing, 30 s is sustained", 86, false, 70, std::nullopt, true, std::nullopt, true},
        {"timing, sustained but in cooldown", 86, false, 70, -799, false, 70, false},
        {"timing, sustained and cooldown just over", 86, false, 70, -800, true, std::nullopt, true},
        {"timing, below ends the run", 80, false, 70, std::nullopt, false, std::nullopt, false},
        {"notified, above stays notified", 99, true, std::nullopt, 50, false, std::nullopt, true},
        {"notified, exactly the threshold stays notified", 85, true, std::nullopt, 50, false, std::nullopt, true},
        {"notified, below recovers", 84, true, std::nullopt, 50, false, std::nullopt, false},
        {"notified, 150.5 is no reading", 150.5, true, std::nullopt, 50, false, std::nullopt, true},
        {"notified, 0 is no reading", 0, true, std::nullopt, 50, false, std::nullopt, true},
        {"notified, negative is no reading", -5, true, std::nullopt, 50, false, std::nullopt, true},
        {"notified, not a number is no reading", kNaN, true, std::nullopt, 50, false, std::nullopt, true},
        {"notified, absent is no reading", std::nullopt, true, std::nullopt, 50, false, std::nullopt, true},
        {"timing, 150 is a reading", 150, false, 70, std::nullopt, true, std::nullopt, true},
        {"timing, 150.5 ends the run", 150.5, false, 70, std::nullopt, false, std::nullopt, false},
        {"timing, infinity ends the run", std::numeric_limits<double>::infinity(), false, 70, std::nullopt, false,
         std::nullopt, false},
    };
    const auto at = [](std::optional<double> t) { return t ? std::optional<Date>(second(*t)) : std::nullopt; };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DeviceMonitoringEvaluator evaluator;
        evaluator.state.cpu.awaitingRecovery = c.awaitingRecovery;
        evaluator.state.cpu.lastNotifiedAt = at(c.lastNotified);
        evaluator.cpuSince = at(c.since);
        evaluator.previous = second(98);
        const Events events = evaluator.evaluateTemperature(cpuRule(), c.reading, std::nullopt, second(100), 3.5);

        EXPECT_EQ(events, c.alert ? Events{DeviceMonitoringEvent::temperature("CPU", *c.reading)} : Events{});
        EXPECT_EQ(evaluator.cpuSince, at(c.sinceAfter));
        EXPECT_EQ(evaluator.state.cpu.awaitingRecovery, c.awaitingAfter);
        EXPECT_EQ(evaluator.state.cpu.lastNotifiedAt, c.alert ? second(100) : at(c.lastNotified));
        EXPECT_EQ(evaluator.state.gpu, DeviceTemperatureAlertState{});
        EXPECT_EQ(evaluator.previous, second(100));
    }
}

TEST(DeviceMonitoringEvaluatorTest, BothSensorsInOneSampleGiveTheProcessorFirst)
{
    DeviceMonitoringEvaluator evaluator;
    const DeviceTemperatureRule rule = cpuRule();
    for (double t = 0; t < 30; t += 2)
        EXPECT_EQ(evaluator.evaluateTemperature(rule, 95, 91, second(t), 3.5), Events{});
    EXPECT_EQ(evaluator.evaluateTemperature(rule, 95, 91, second(30), 3.5),
              (Events{DeviceMonitoringEvent::temperature("CPU", 95), DeviceMonitoringEvent::temperature("GPU", 91)}));
    // The graphics threshold is its own: 82 °C is above it, not above the processor's.
    DeviceMonitoringEvaluator other;
    for (double t = 0; t <= 30; t += 2)
        other.evaluateTemperature(rule, 82, 82, second(t), 3.5);
    EXPECT_FALSE(other.state.cpu.awaitingRecovery);
    EXPECT_TRUE(other.state.gpu.awaitingRecovery);
}

TEST(DeviceMonitoringEvaluatorTest, DisabledRuleStopsTheRunsButKeepsTheAlertStates)
{
    for (const bool notificationsOff : {false, true}) {
        SCOPED_TRACE(notificationsOff ? "notifications off" : "rule off");
        DeviceMonitoringEvaluator evaluator;
        evaluator.state.gpu = DeviceTemperatureAlertState{second(-5), true};
        evaluator.evaluateTemperature(cpuRule(), 90, 90, second(0), 3.5);
        ASSERT_TRUE(evaluator.cpuSince);

        DeviceTemperatureRule rule = cpuRule();
        (notificationsOff ? rule.notificationsEnabled : rule.enabled) = false;
        const DeviceMonitoringState before = evaluator.state;
        EXPECT_EQ(evaluator.evaluateTemperature(rule, 99, 99, second(60), 3.5), Events{});
        EXPECT_FALSE(evaluator.cpuSince || evaluator.gpuSince || evaluator.previous);
        EXPECT_EQ(evaluator.state, before);
    }
}

TEST(DeviceMonitoringEvaluatorTest, BreakContinuityAndResetTemperatureRule)
{
    DeviceMonitoringEvaluator evaluator;
    evaluator.state.cpu = DeviceTemperatureAlertState{second(0), true};
    evaluator.state.gpu = DeviceTemperatureAlertState{std::nullopt, true};
    evaluator.state.budgetCycle = "cycle";
    evaluator.cpuSince = evaluator.gpuSince = evaluator.previous = second(10);

    DeviceMonitoringEvaluator broken = evaluator;
    broken.breakContinuity();
    EXPECT_FALSE(broken.cpuSince || broken.gpuSince || broken.previous);
    EXPECT_EQ(broken.state, evaluator.state);

    evaluator.resetTemperatureRule();
    EXPECT_FALSE(evaluator.cpuSince || evaluator.gpuSince || evaluator.previous);
    EXPECT_EQ(evaluator.state.cpu, (DeviceTemperatureAlertState{second(0), false}));
    EXPECT_EQ(evaluator.state.gpu, (DeviceTemperatureAlertState{std::nullopt, false}));
    EXPECT_EQ(evaluator.state.budgetCycle, "cycle");

    // The cooldown still runs from the last alert: a new 30 s run before 15 minutes have passed raises nothing.
    std::vector<Events> results;
    for (double t = 100; t <= 200; t += 2)
        if (auto events = evaluator.evaluateTemperature(cpuRule(), 90, std::nullopt, second(t), 3.5); !events.empty())
            results.push_back(events);
    EXPECT_TRUE(results.empty());
}

TEST(DeviceMonitoringEvaluatorTest, NewEvaluatorKeepsTheStoredStateAndStartsWithoutTimers)
{
    DeviceMonitoringState stored;
    stored.budgetCycle = "month:all:1000000000:80:1740758400.0";
    stored.budgetExceededSent = true;
    stored.cpu.lastNotifiedAt = second(0);
    const DeviceMonitoringEvaluator evaluator(stored);
    EXPECT_EQ(evaluator.state, stored);
    EXPECT_FALSE(evaluator.cpuSince || evaluator.gpuSince || evaluator.previous);
    EXPECT_EQ(DeviceMonitoringEvaluator().state, DeviceMonitoringState{});
}

TEST(DeviceMonitoringStateTest, JsonFormLeavesOutAbsentValues)
{
    EXPECT_EQ(DeviceMonitoringState{}.toJson(), Json::parse(R"({"budgetWarningSent": false,
        "budgetExceededSent": false, "cpu": {"awaitingRecovery": false}, "gpu": {"awaitingRecovery": false}})"));

    DeviceMonitoringState state;
    state.budgetCycle = "week:wifi:5000000000:90:1740758400.0";
    state.budgetWarningSent = true;
    state.cpu = DeviceTemperatureAlertState{Date{762'000'000.5}, true};
    const Json json = state.toJson();
    EXPECT_EQ(json.at("budgetCycle"), "week:wifi:5000000000:90:1740758400.0");
    EXPECT_EQ(json.at("cpu").at("lastNotifiedAt"), 762'000'000.5);
    EXPECT_FALSE(json.at("gpu").contains("lastNotifiedAt"));
    EXPECT_EQ(DeviceMonitoringState::fromJson(json, "state"), state);
}

TEST(DeviceMonitoringStateTest, ReadingRequiresEveryKeyButTheOptionalOnes)
{
    const struct
    {
        const char *name;
        const char *json;
        const char *expected;
    } cases[] = {
        {"without cycle", R"({"budgetWarningSent": true, "budgetExceededSent": false,
            "cpu": {"awaitingRecovery": true}, "gpu": {"awaitingRecovery": false, "lastNotifiedAt": 5}})",
         "ok"},
        {"cycle null", R"({"budgetCycle": null, "budgetWarningSent": true, "budgetExceededSent": false,
            "cpu": {"awaitingRecovery": true}, "gpu": {"awaitingRecovery": false}})",
         "ok"},
        {"without warning flag", R"({"budgetExceededSent": false, "cpu": {"awaitingRecovery": true},
            "gpu": {"awaitingRecovery": false}})",
         "decoding keyNotFound at state"},
        {"without exceeded flag", R"({"budgetWarningSent": false, "cpu": {"awaitingRecovery": true},
            "gpu": {"awaitingRecovery": false}})",
         "decoding keyNotFound at state"},
        {"without gpu", R"({"budgetWarningSent": false, "budgetExceededSent": false,
            "cpu": {"awaitingRecovery": true}})",
         "decoding keyNotFound at state"},
        {"sensor without recovery flag", R"({"budgetWarningSent": false, "budgetExceededSent": false,
            "cpu": {"lastNotifiedAt": 5}, "gpu": {"awaitingRecovery": false}})",
         "decoding keyNotFound at state.cpu"},
        {"flag as text", R"({"budgetWarningSent": "yes", "budgetExceededSent": false,
            "cpu": {"awaitingRecovery": true}, "gpu": {"awaitingRecovery": false}})",
         "decoding typeMismatch at state.budgetWarningSent"},
        {"notified date as text", R"({"budgetWarningSent": false, "budgetExceededSent": false,
            "cpu": {"awaitingRecovery": true, "lastNotifiedAt": "noon"}, "gpu": {"awaitingRecovery": false}})",
         "decoding typeMismatch at state.cpu.lastNotifiedAt"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(deviceOutcome([&] { DeviceMonitoringState::fromJson(Json::parse(c.json), "state"); }), c.expected);
    }
    const auto state = DeviceMonitoringState::fromJson(Json::parse(cases[0].json), "state");
    EXPECT_FALSE(state.budgetCycle);
    EXPECT_EQ(state.gpu.lastNotifiedAt, Date{5});
}

} // namespace DeviceMonitoringEvaluatorTestCases
