// What one traffic sample costs the device model: the network accumulator taking a counter reading, and the budget
// summary recomputed afterwards, both over a ledger at its limits (400 live days and 120 archived months).

#include "ZazovoruVoda/Device/DeviceNetworkAccumulator.h"
#include "ZazovoruVoda/Device/DeviceTrafficAccumulator.h"
#include "ZazovoruVoda/Device/DeviceTrafficBudget.h"
#include "ZazovoruVoda/Device/DeviceTrafficLedger.h"
#include "ZazovoruVoda/Foundation/DeviceCalendar.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <stdexcept>

using namespace ZazovoruVoda;

namespace {

constexpr const char *kZone = "Asia/Shanghai";
constexpr double kSampleSeconds = 2;

/// Noon on Monday 10 March 2025 in Shanghai.
Date noon()
{
    return Date::fromUnixSeconds(1'741'579'200);
}

/// A network ledger at its limits: 400 fully covered days up to today, and the 120 months before them archived.
DeviceNetworkLedger fullNetworkLedger(const DeviceCalendar &calendar, Date today)
{
    DeviceNetworkLedger ledger(today.addingSeconds(-600 * 86'400.0));
    const Date todayStart = *calendar.startOfDay(today);
    const auto dayAt = [&](std::int64_t offset) {
        return *calendar.adding(DeviceCalendarUnit::day, offset, todayStart);
    };
    for (std::int64_t offset = -399; offset <= 0; ++offset) {
        DeviceNetworkDay day;
        day.received = 3'000'000'000ULL + static_cast<std::uint64_t>(offset + 400) * 1'000;
        day.sent = 400'000'000;
        day.coveredSeconds = 86'400;
        day.firstSample = dayAt(offset);
        day.lastSample = dayAt(offset).addingSeconds(86'399);
        ledger.days[DeviceNetworkLedger::dayKey(dayAt(offset), calendar)] = day;
    }

    const Date lastFolded = dayAt(-400);
    const Date firstMonth = calendar.interval(DeviceCalendarUnit::month, lastFolded)->start;
    for (std::int64_t offset = 0; offset < 120; ++offset) {
        const Date monthStart = *calendar.adding(DeviceCalendarUnit::month, -offset, firstMonth);
        const Date monthEnd = *calendar.adding(DeviceCalendarUnit::month, 1, monthStart);
        const Date lastDay = offset == 0 ? lastFolded : *calendar.adding(DeviceCalendarUnit::day, -1, monthEnd);
        DeviceNetworkMonth month;
        month.totals.received = 90'000'000'000ULL;
        month.totals.sent = 12'000'000'000ULL;
        month.totals.coveredSeconds = 28 * 86'400.0;
        month.firstDay = DeviceNetworkLedger::dayKey(monthStart, calendar);
        month.lastDay = DeviceNetworkLedger::dayKey(lastDay, calendar);
        month.recordedDays = 28;
        ledger.archivedMonths[month.firstDay.substr(0, 7)] = month;
    }
    ledger.compactedThroughDay = DeviceNetworkLedger::dayKey(lastFolded, calendar);
    return ledger;
}

DeviceTrafficLedger fullTrafficLedger()
{
    const DeviceCalendar calendar = DeviceCalendar::ledger(kZone);
    DeviceTrafficLedger ledger(noon().addingSeconds(-600 * 86'400.0), kZone);
    for (auto &[scope, network] : ledger.scopes)
        network = fullNetworkLedger(calendar, noon());
    if (ledger.scopes.at(DeviceTrafficScope::all).days.size() != 400 ||
        ledger.scopes.at(DeviceTrafficScope::all).archivedMonths.size() != 120)
        throw std::logic_error("the benchmark ledger is not full");
    return ledger;
}

DeviceTrafficBudget budget(DeviceBudgetPeriod period)
{
    DeviceTrafficBudget value;
    value.enabled = true;
    value.notificationsEnabled = true;
    value.period = period;
    value.limitGB = 500;
    return value;
}

DeviceNetworkAccumulator::Counters counters(std::uint64_t step)
{
    return {{"wlan0", DeviceNetworkCounter{step * 125'000, step * 20'000}},
            {"enp3s0", DeviceNetworkCounter{step * 1'000, step * 500}}};
}

/// The network accumulator alone: one reading every 2 s into a full ledger.
void BM_TrafficSampleIngest(benchmark::State &state)
{
    const DeviceCalendar calendar = DeviceCalendar::ledger(kZone);
    DeviceNetworkAccumulator accumulator(fullTrafficLedger().scopes.at(DeviceTrafficScope::all));
    std::uint64_t step = 0;
    accumulator.ingest(counters(step), noon(), 3.5, calendar);
    for (auto _ : state) {
        ++step;
        auto delta = accumulator.ingest(counters(step), noon().addingSeconds(step * kSampleSeconds), 3.5, calendar);
        benchmark::DoNotOptimize(delta);
    }
}
BENCHMARK(BM_TrafficSampleIngest);

/// The budget summary alone over a full ledger. A monthly budget reads the live days; a yearly one also counts the
/// archived months and lists up to 400 days.
void BM_TrafficSampleSummary(benchmark::State &state)
{
    const DeviceTrafficLedger ledger = fullTrafficLedger();
    const DeviceTrafficBudget value = budget(static_cast<DeviceBudgetPeriod>(state.range(0)));
    for (auto _ : state) {
        auto summary = ledger.summary(value, noon());
        benchmark::DoNotOptimize(summary);
    }
    state.SetLabel(std::string(rawValue(value.period)));
}
BENCHMARK(BM_TrafficSampleSummary)
    ->Arg(static_cast<int>(DeviceBudgetPeriod::month))
    ->Arg(static_cast<int>(DeviceBudgetPeriod::year));

/// One sample as the device model takes it: the network accumulator's reading, then the monthly budget's summary
/// of a full ledger.
void BM_TrafficSample(benchmark::State &state)
{
    const DeviceCalendar calendar = DeviceCalendar::ledger(kZone);
    const DeviceTrafficLedger ledger = fullTrafficLedger();
    DeviceNetworkAccumulator accumulator(ledger.scopes.at(DeviceTrafficScope::all));
    const DeviceTrafficBudget value = budget(DeviceBudgetPeriod::month);
    std::uint64_t step = 0;
    accumulator.ingest(counters(step), noon(), 3.5, calendar);
    for (auto _ : state) {
        ++step;
        const Date at = noon().addingSeconds(step * kSampleSeconds);
        auto delta = accumulator.ingest(counters(step), at, 3.5, calendar);
        auto summary = ledger.summary(value, at);
        benchmark::DoNotOptimize(delta);
        benchmark::DoNotOptimize(summary);
    }
}
BENCHMARK(BM_TrafficSample);

/// The same sample through the traffic recorder's path: all three scopes' accumulators, each scope's ledger copied
/// back into the traffic ledger, then the monthly summary of that ledger.
void BM_TrafficSampleAllScopes(benchmark::State &state)
{
    DeviceTrafficAccumulator accumulator(fullTrafficLedger());
    const DeviceTrafficBudget value = budget(DeviceBudgetPeriod::month);
    std::uint64_t step = 0;
    const auto wifi = [](std::uint64_t s) {
        return DeviceTrafficAccumulator::Counters{{"wlan0", {s * 125'000, s * 20'000}}};
    };
    const auto ethernet = [](std::uint64_t s) {
        return DeviceTrafficAccumulator::Counters{{"enp3s0", {s * 1'000, s * 500}}};
    };
    accumulator.ingest(wifi(step), ethernet(step), noon(), 3.5);
    for (auto _ : state) {
        ++step;
        const Date at = noon().addingSeconds(step * kSampleSeconds);
        auto delta = accumulator.ingest(wifi(step), ethernet(step), at, 3.5);
        auto summary = accumulator.ledger().summary(value, at);
        benchmark::DoNotOptimize(delta);
        benchmark::DoNotOptimize(summary);
    }
}
BENCHMARK(BM_TrafficSampleAllScopes);

} // namespace
