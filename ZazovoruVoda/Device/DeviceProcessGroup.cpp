#include "ZazovoruVoda/Device/DeviceProcessGroup.h"

#include <cmath>
#include <limits>

namespace ZazovoruVoda {

std::optional<double> DeviceProcessGroup::cpuPercent() const
{
    double sum = 0;
    for (const DeviceProcess &process : processes) {
        if (!process.cpuPercent || !std::isfinite(*process.cpuPercent))
            return std::nullopt;
        sum += *process.cpuPercent;
    }
    return sum;
}

std::uint64_t DeviceProcessGroup::residentBytes() const
{
    std::uint64_t sum = 0;
    for (const DeviceProcess &process : processes)
        if (__builtin_add_overflow(sum, process.residentBytes, &sum))
            return std::numeric_limits<std::uint64_t>::max();
    return sum;
}

std::optional<DeviceProcess> DeviceProcessGroup::mainProcess() const
{
    for (const DeviceProcess &process : processes)
        if (process.isApplicationMain())
            return process;
    return std::nullopt;
}

} // namespace ZazovoruVoda
