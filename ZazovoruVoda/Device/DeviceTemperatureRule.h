#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <cstdint>
#include <string>

namespace ZazovoruVoda {

/// The user's request to be warned when the processor or graphics temperature stays above a threshold.
/// Default-constructed it is the default rule: off, 85 °C and 80 °C, 30 seconds, 15 minutes, no notifications.
struct DeviceTemperatureRule
{
    bool enabled = false;
    /// Processor temperature limit in °C; valid 40 to 110.
    double cpuThreshold = 85;
    /// Graphics temperature limit in °C; valid 40 to 110.
    double gpuThreshold = 80;
    /// How long a temperature must stay above its limit before an alert; valid 5 to 3600.
    std::int64_t sustainedSeconds = 30;
    /// Minimum time between two alerts; valid 1 to 1440.
    std::int64_t cooldownMinutes = 15;
    bool notificationsEnabled = false;

    /// Throws the first failing rule as `DeviceMonitoringValidationError`: both thresholds (invalidTemperature),
    /// the sustained time (invalidDuration), the cooldown (invalidCooldown). Changes nothing.
    void validate() const;
    DeviceTemperatureRule validated() const;

    /// All six keys required.
    static DeviceTemperatureRule fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const DeviceTemperatureRule &, const DeviceTemperatureRule &) = default;
};

} // namespace ZazovoruVoda
