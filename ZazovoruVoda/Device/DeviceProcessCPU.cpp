#include "ZazovoruVoda/Device/DeviceProcessCPU.h"

#include <algorithm>
#include <cmath>

namespace ZazovoruVoda::DeviceProcessCPU {

std::optional<double> percent(std::uint64_t ticks, double nanosecondsPerTick, double elapsedSeconds, int logicalCores)
{
    if (!std::isfinite(elapsedSeconds) || elapsedSeconds <= 0)
        return std::nullopt;
    if (!std::isfinite(nanosecondsPerTick) || nanosecondsPerTick <= 0 || logicalCores <= 0)
        return std::nullopt;
    const double share = nanosecondsPerTick * static_cast<double>(ticks) / 1e9 / elapsedSeconds / logicalCores * 100;
    return std::min(share, 100.0);
}

} // namespace ZazovoruVoda::DeviceProcessCPU
