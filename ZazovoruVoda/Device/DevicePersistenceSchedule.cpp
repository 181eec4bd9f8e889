#include "ZazovoruVoda/Device/DevicePersistenceSchedule.h"

namespace ZazovoruVoda {

bool DevicePersistenceSchedule::beginWrite(double now, bool force)
{
    if (!dirty)
        return false;
    if (!force && lastAttempt && now >= *lastAttempt && now - *lastAttempt < kMinimumIntervalSeconds)
        return false;
    lastAttempt = now;
    return true;
}

} // namespace ZazovoruVoda
