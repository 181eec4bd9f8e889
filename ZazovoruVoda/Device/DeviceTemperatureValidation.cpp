#include "ZazovoruVoda/Device/DeviceTemperatureValidation.h"

#include <cmath>

namespace ZazovoruVoda::DeviceTemperatureValidation {

std::optional<double> celsius(std::optional<double> reading, std::string_view chipName, bool isCPU)
{
    if (!reading || !std::isfinite(*reading) || *reading >= 130 || *reading <= 0)
        return std::nullopt;
    // These chips report idle or unused processor keys with values outside the range a running die can have.
    if (isCPU && chipName.find("Apple M2") != std::string_view::npos && (*reading < 10 || *reading > 120))
        return std::nullopt;
    return reading;
}

} // namespace ZazovoruVoda::DeviceTemperatureValidation
