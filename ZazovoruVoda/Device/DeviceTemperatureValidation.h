#pragma once

#include <optional>
#include <string_view>

namespace ZazovoruVoda {

/// The plausibility check every processor and graphics temperature reading passes before it is averaged.
namespace DeviceTemperatureValidation {

/// The reading in degrees Celsius when it is plausible: above 0 and below 130, and for a processor sensor on a
/// chip whose name contains "Apple M2" also within 10 ... 120. Otherwise none.
std::optional<double> celsius(std::optional<double> reading, std::string_view chipName, bool isCPU);

} // namespace DeviceTemperatureValidation
} // namespace ZazovoruVoda
