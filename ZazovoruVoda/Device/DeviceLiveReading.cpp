#include "ZazovoruVoda/Device/DeviceLiveReading.h"

namespace ZazovoruVoda {

std::optional<DeviceCPUTickIncrease> DeviceCPUTickCounters::increaseSince(const DeviceCPUTickCounters &earlier) const
{
    if (user < earlier.user || nice < earlier.nice || system < earlier.system || idle < earlier.idle)
        return std::nullopt;
    return DeviceCPUTickIncrease{user - earlier.user, system - earlier.system, idle - earlier.idle,
                                 nice - earlier.nice};
}

} // namespace ZazovoruVoda
