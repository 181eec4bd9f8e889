#include "ZazovoruVoda/Device/DeviceMonitoringEvaluator.h"

#include "ZazovoruVoda/Device/DeviceTemperatureRule.h"
#include "ZazovoruVoda/Device/DeviceTrafficBudget.h"
#include "ZazovoruVoda/Device/DeviceTrafficSummary.h"
#include "ZazovoruVoda/Foundation/DeviceCalendar.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace ZazovoruVoda {
namespace {

/// The shortest decimal that reads back as the same double, always with a fractional part ("1735689600.0").
std::string shortestDecimal(double value)
{
    char text[400];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    std::string result = error == std::errc() ? std::string(text, end) : std::to_string(value);
    if (result.find('.') == std::string::npos)
        result += ".0";
    return result;
}

/// Minutes to seconds without overflow; rules that pass validation stay far below the limits.
std::int64_t cooldownSeconds(std::int64_t minutes)
{
    std::int64_t seconds = 0;
    if (__builtin_mul_overflow(minutes, std::int64_t{60}, &seconds))
        return minutes > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return seconds;
}

double secondsBetween(Date from, Date to)
{
    return to.secondsSinceReferenceDate - from.secondsSinceReferenceDate;
}

struct Sensor
{
    std::optional<double> reading;
    double threshold;
    std::optional<Date> &since;
    DeviceTemperatureAlertState &alert;
    const char *name;
};

std::optional<DeviceMonitoringEvent> evaluateSensor(const DeviceTemperatureRule &rule, Sensor sensor, Date at)
{
    const auto reading = sensor.reading;
    if (!reading || !std::isfinite(*reading) || !(*reading > 0) ||
        *reading > DeviceMonitoringEvaluator::kMaximumPlausibleCelsius) {
        sensor.since.reset();
        return std::nullopt;
    }
    if (*reading < sensor.threshold) {
        // No separate recovery level: the first valid reading below the threshold ends the wait.
        sensor.since.reset();
        sensor.alert.awaitingRecovery = false;
        return std::nullopt;
    }
    if (!(*reading >= sensor.threshold))
        return std::nullopt;
    if (sensor.alert.awaitingRecovery) {
        sensor.since.reset();
        return std::nullopt;
    }
    if (!sensor.since)
        sensor.since = at;
    if (secondsBetween(*sensor.since, at) < static_cast<double>(rule.sustainedSeconds))
        return std::nullopt;
    if (sensor.alert.lastNotifiedAt &&
        secondsBetween(*sensor.alert.lastNotifiedAt, at) < static_cast<double>(cooldownSeconds(rule.cooldownMinutes)))
        return std::nullopt;
    sensor.alert.lastNotifiedAt = at;
    sensor.alert.awaitingRecovery = true;
    sensor.since.reset();
    return DeviceMonitoringEvent::temperature(sensor.name, *reading);
}

} // namespace

std::string DeviceMonitoringEvaluator::budgetCycleKey(const DeviceTrafficBudget &budget, Date periodStart)
{
    return budget.identity() + ":" + shortestDecimal(periodStart.unixSeconds());
}

std::vector<DeviceMonitoringEvent> DeviceMonitoringEvaluator::evaluateBudget(const DeviceTrafficBudget &budget,
                                                                             const DeviceTrafficSummary &summary)
{
    if (!budget.enabled || !budget.notificationsEnabled)
        return {};
    const std::uint64_t limit = budget.limitBytes();
    if (limit == 0)
        return {};
    if (summary.scope != budget.scope || summary.period != budget.period)
        return {};
    if (!summary.isActivePeriod())
        return {};
    // A summary of another period, or of the budget before it was changed, must not touch this cycle's flags.
    const DeviceDateInterval current =
        budget.interval(summary.measuredAt, DeviceCalendar::ledger(summary.timeZoneIdentifier));
    if (current.start != summary.periodStart || current.end != summary.periodEnd)
        return {};

    const std::string cycle = budgetCycleKey(budget, summary.periodStart);
    if (state.budgetCycle != cycle) {
        state.budgetCycle = cycle;
        state.budgetWarningSent = false;
        state.budgetExceededSent = false;
    }

    const double percentage = static_cast<double>(summary.totalBytes()) / static_cast<double>(limit) * 100.0;
    if (percentage >= 100 && !state.budgetExceededSent) {
        state.budgetWarningSent = true;
        state.budgetExceededSent = true;
        return {DeviceMonitoringEvent::budgetExceeded()};
    }
    if (percentage >= static_cast<double>(budget.warningPercent) && !state.budgetWarningSent) {
        state.budgetWarningSent = true;
        return {DeviceMonitoringEvent::budgetWarning(budget.warningPercent)};
    }
    return {};
}

std::vector<DeviceMonitoringEvent> DeviceMonitoringEvaluator::evaluateTemperature(const DeviceTemperatureRule &rule,
                                                                                  std::optional<double> cpu,
                                                                                  std::optional<double> gpu, Date at,
                                                                                  double maximumGap)
{
    if (!rule.enabled || !rule.notificationsEnabled) {
        breakContinuity();
        return {};
    }
    if (previous && (!(at > *previous) || secondsBetween(*previous, at) > maximumGap)) {
        cpuSince.reset();
        gpuSince.reset();
    }
    previous = at;

    std::vector<DeviceMonitoringEvent> events;
    if (auto event = evaluateSensor(rule, Sensor{cpu, rule.cpuThreshold, cpuSince, state.cpu, "CPU"}, at))
        events.push_back(std::move(*event));
    if (auto event = evaluateSensor(rule, Sensor{gpu, rule.gpuThreshold, gpuSince, state.gpu, "GPU"}, at))
        events.push_back(std::move(*event));
    return events;
}

void DeviceMonitoringEvaluator::breakContinuity()
{
    cpuSince.reset();
    gpuSince.reset();
    previous.reset();
}

void DeviceMonitoringEvaluator::resetTemperatureRule()
{
    breakContinuity();
    state.cpu.awaitingRecovery = false;
    state.gpu.awaitingRecovery = false;
}

} // namespace ZazovoruVoda
