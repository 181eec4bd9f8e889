#pragma once

#include "ZazovoruVoda/Device/DeviceThermalLevel.h"
#include "ZazovoruVoda/Device/DeviceThermalState.h"

#include <optional>
#include <string>

namespace ZazovoruVoda {

struct DeviceTemperatureRule;

/// The one thermal verdict that the device page, the thermal card, the status badge and the mini window show: an
/// overall level with its title, symbol and explanation, and a level for each of the CPU and GPU temperatures.
struct DeviceThermalPresentation
{
    DeviceThermalLevel level = DeviceThermalLevel::unknown;
    DeviceThermalLevel cpuLevel = DeviceThermalLevel::unknown;
    DeviceThermalLevel gpuLevel = DeviceThermalLevel::unknown;
    std::string title;
    /// The name of a symbol image ("thermometer.medium" ...).
    std::string symbol;
    /// One line, or two when a temperature reading is missing.
    std::string detail;

    /// The verdict for temperatures in °C (none when not read), the system's thermal state and the user's
    /// thresholds (read whether the rule is enabled or not). `isLoading`: no thermal reading has been taken yet.
    /// `unavailableReason`, when present and not empty, explains missing readings in place of the built note.
    DeviceThermalPresentation(std::optional<double> cpu, std::optional<double> gpu, DeviceThermalState state,
                              const DeviceTemperatureRule &rule, bool isLoading,
                              const std::optional<std::string> &unavailableReason);

    friend bool operator==(const DeviceThermalPresentation &, const DeviceThermalPresentation &) = default;
};

} // namespace ZazovoruVoda
