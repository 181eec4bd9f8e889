#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ZazovoruVoda {

/// One reading of the temperature and fan sensors.
struct DeviceSensorReading
{
    /// Mean of the valid processor (graphics) temperatures, °C.
    std::optional<double> cpu;
    std::optional<double> gpu;
    /// One entry per fan, rpm; absent entries for fans without a valid speed; none when the fans could not be counted.
    std::optional<std::vector<std::optional<double>>> fans;
    /// Where the values come from; contains "不可用" while the sensors cannot be reached.
    std::string source = "hwmon · 只读";
    std::vector<std::string> cpuKeys;
    std::vector<std::string> gpuKeys;

    friend bool operator==(const DeviceSensorReading &, const DeviceSensorReading &) = default;
};

} // namespace ZazovoruVoda
