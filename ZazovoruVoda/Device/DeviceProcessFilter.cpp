#include "ZazovoruVoda/Device/DeviceProcessFilter.h"

#include "ZazovoruVoda/Device/DeviceProcess.h"

#include <cmath>

namespace ZazovoruVoda {

bool includes(DeviceProcessFilter filter, const DeviceProcess &process)
{
    switch (filter) {
    case DeviceProcessFilter::all:
        return true;
    case DeviceProcessFilter::applications:
        return process.application.has_value();
    case DeviceProcessFilter::background:
        return !process.application.has_value();
    case DeviceProcessFilter::highCPU:
        return process.cpuPercent && std::isfinite(*process.cpuPercent) &&
               *process.cpuPercent >= DeviceProcessFilterThreshold::highCPU;
    case DeviceProcessFilter::highMemory:
        return process.residentBytes >= DeviceProcessFilterThreshold::highMemory;
    }
    return false;
}

} // namespace ZazovoruVoda
