#include "ZazovoruVoda/Device/DeviceTrafficSummary.h"

#include <algorithm>

namespace ZazovoruVoda {

std::uint64_t DeviceTrafficSummary::totalBytes() const
{
    return saturatingAdd(received, sent);
}

bool DeviceTrafficSummary::isPartialPeriod() const
{
    const Date elapsedEnd = std::min(periodEnd, measuredAt);
    if (!(elapsedEnd > periodStart))
        return false;
    if (omitsPartialArchivedMonth)
        return true;
    if (recordingStartedAt > periodStart)
        return true;
    if (excludedIntervals >= 1)
        return true;
    const double elapsed = std::max(0.0, elapsedEnd.secondsSinceReferenceDate - periodStart.secondsSinceReferenceDate);
    return elapsed > coveredSeconds + kCoverageToleranceSeconds;
}

bool DeviceTrafficSummary::isActivePeriod() const
{
    return periodStart <= measuredAt && measuredAt < periodEnd;
}

bool DeviceTrafficSummary::hasStarted() const
{
    return measuredAt >= periodStart;
}

} // namespace ZazovoruVoda
