#include "ZazovoruVoda/Device/DeviceBatteryCycleCount.h"

#include <cmath>

namespace ZazovoruVoda::DeviceBatteryCycleCount {

std::optional<std::uint32_t> resolve(int internalBatteryCount,
                                     const std::vector<std::optional<Json>> &installedCycleCounts)
{
    if (internalBatteryCount != 1 || installedCycleCounts.size() != 1)
        return std::nullopt;
    const std::optional<Json> &entry = installedCycleCounts.front();
    if (!entry || !entry->is_number())
        return std::nullopt;
    const double value = entry->get<double>();
    // -0.0 passes `>= 0` and converts to 0.
    if (!std::isfinite(value) || !(value >= 0) || std::trunc(value) != value || value > 4294967295.0)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

} // namespace ZazovoruVoda::DeviceBatteryCycleCount
