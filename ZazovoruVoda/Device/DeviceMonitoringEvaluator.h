#pragma once

#include "ZazovoruVoda/Device/DeviceMonitoringEvent.h"
#include "ZazovoruVoda/Device/DeviceMonitoringState.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <optional>
#include <string>
#include <vector>

namespace ZazovoruVoda {

struct DeviceTemperatureRule;
struct DeviceTrafficBudget;
struct DeviceTrafficSummary;

/// Decides when the device module raises its alerts: a budget's warning level and its limit, each once per budget
/// cycle, and a temperature staying at or above its threshold, once per excursion with a cooldown between alerts of
/// the same sensor. A value without clock or side effects: its owner feeds it every sample, delivers the events it
/// returns and stores `state`; the run timers are not stored, so a new evaluator starts every run afresh.
struct DeviceMonitoringEvaluator
{
    /// Readings outside (0, 150] °C come from a sensor that is not answering sensibly.
    static constexpr double kMaximumPlausibleCelsius = 150;

    /// The stored part.
    DeviceMonitoringState state;
    /// Start of the processor's current run at or above its threshold.
    std::optional<Date> cpuSince;
    /// Start of the graphics processor's current run at or above its threshold.
    std::optional<Date> gpuSince;
    /// Time of the previous temperature evaluation.
    std::optional<Date> previous;

    DeviceMonitoringEvaluator() = default;
    explicit DeviceMonitoringEvaluator(DeviceMonitoringState state) : state(std::move(state)) {}

    /// At most one event: `budgetExceeded` when the use reaches the limit, else `budgetWarning` when it reaches the
    /// warning level, each once per cycle. A disabled budget, switched-off notifications, a zero limit or a summary
    /// of another scope, period or cycle produce nothing and leave the state alone.
    std::vector<DeviceMonitoringEvent> evaluateBudget(const DeviceTrafficBudget &budget,
                                                      const DeviceTrafficSummary &summary);
    /// Up to two events, the processor's first. `maximumGap` is the longest time in seconds between two evaluations
    /// across which a run above the threshold still counts as continuous.
    std::vector<DeviceMonitoringEvent> evaluateTemperature(const DeviceTemperatureRule &rule, std::optional<double> cpu,
                                                           std::optional<double> gpu, Date at, double maximumGap);
    /// Forgets the run timers and the previous evaluation, so every run starts again with the next sample.
    void breakContinuity();
    /// Also ends both sensors' wait for recovery; `lastNotifiedAt` stays, so the cooldown still holds.
    void resetTemperatureRule();

    /// The key naming a budget cycle: the budget's identity, ":" and the period's start in seconds since
    /// 1970-01-01, written as the shortest exact decimal with at least one digit after the point.
    static std::string budgetCycleKey(const DeviceTrafficBudget &budget, Date periodStart);

    friend bool operator==(const DeviceMonitoringEvaluator &, const DeviceMonitoringEvaluator &) = default;
};

} // namespace ZazovoruVoda
