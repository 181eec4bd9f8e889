#pragma once

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <optional>
#include <string>

namespace ZazovoruVoda {

/// The stored alert state of one temperature sensor.
struct DeviceTemperatureAlertState
{
    /// When this sensor's last temperature event was produced; the cooldown runs from here, across restarts.
    std::optional<Date> lastNotifiedAt;
    /// An event was produced and no valid reading below the threshold has been seen since.
    bool awaitingRecovery = false;

    /// "lastNotifiedAt" may be missing (and is left out when absent); "awaitingRecovery" is required.
    static DeviceTemperatureAlertState fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const DeviceTemperatureAlertState &, const DeviceTemperatureAlertState &) = default;
};

} // namespace ZazovoruVoda
