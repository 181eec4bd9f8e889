#pragma once

#include "ZazovoruVoda/Device/DeviceTemperatureAlertState.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <optional>
#include <string>

namespace ZazovoruVoda {

/// What the monitoring evaluator must remember across restarts: which budget cycle its two budget flags belong to,
/// and each temperature sensor's alert state. Stored under "state" of `monitoring-rules.json`.
/// Default-constructed it is the empty state: no cycle, no flags, both sensors idle.
struct DeviceMonitoringState
{
    /// The budget cycle the two flags below belong to.
    std::optional<std::string> budgetCycle;
    /// The cycle's warning event has been produced.
    bool budgetWarningSent = false;
    /// The cycle's limit event has been produced.
    bool budgetExceededSent = false;
    DeviceTemperatureAlertState cpu;
    DeviceTemperatureAlertState gpu;

    /// "budgetCycle" may be missing (and is left out when absent); the other four keys are required, without
    /// defaults.
    static DeviceMonitoringState fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const DeviceMonitoringState &, const DeviceMonitoringState &) = default;
};

} // namespace ZazovoruVoda
