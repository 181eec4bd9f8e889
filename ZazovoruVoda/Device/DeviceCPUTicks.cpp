#include "ZazovoruVoda/Device/DeviceCPUTicks.h"

namespace ZazovoruVoda {

std::optional<DeviceCPUShares> DeviceCPUTicks::percentages(const DeviceCPUTicks &earlier) const
{
    // Unsigned 32-bit subtraction wraps, which is exactly the increase of a counter that started over.
    return DeviceCPUTickIncrease{
        .user = static_cast<std::uint32_t>(user - earlier.user),
        .system = static_cast<std::uint32_t>(system - earlier.system),
        .idle = static_cast<std::uint32_t>(idle - earlier.idle),
        .nice = static_cast<std::uint32_t>(nice - earlier.nice),
    }
        .percentages();
}

std::optional<DeviceCPUShares> DeviceCPUTickIncrease::percentages() const
{
    const DeviceCPUTickIncrease &increase = *this;
    if (increase.user == 0 && increase.system == 0 && increase.idle == 0 && increase.nice == 0)
        return std::nullopt;
    // Summed as reals: four 64-bit increases may overflow an integer sum, and the shares are reals anyway.
    const double busyUser = static_cast<double>(increase.user) + static_cast<double>(increase.nice);
    const double busySystem = static_cast<double>(increase.system);
    const double total = busyUser + busySystem + static_cast<double>(increase.idle);
    return DeviceCPUShares{
        .user = busyUser / total * 100,
        .system = busySystem / total * 100,
        .total = (busyUser + busySystem) / total * 100,
    };
}

} // namespace ZazovoruVoda
