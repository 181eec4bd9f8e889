#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ZazovoruVoda {

/// One reading of the machine's internal battery.
struct DeviceBatterySnapshot
{
    /// Charge, 0 to 100.
    double percent = 0;
    bool isCharging = false;
    /// The machine runs on external power.
    bool isPluggedIn = false;
    /// Minutes to full while charging, else to empty; none unless the system gives a positive estimate.
    std::optional<std::int64_t> timeRemainingMinutes;
    std::optional<std::string> health;
    /// Full-charge capacity as a share of the design capacity, at most 100.
    std::optional<double> maximumCapacityPercent;
    std::optional<std::int64_t> cycleCount;

    friend bool operator==(const DeviceBatterySnapshot &, const DeviceBatterySnapshot &) = default;
};

} // namespace ZazovoruVoda
