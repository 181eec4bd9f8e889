#include "ZazovoruVoda/ServiceUsage/UsageConsumptionLevel.h"

#include <cmath>

namespace ZazovoruVoda::UsageConsumptionLevels {

UsageConsumptionLevel fromPercent(std::optional<double> percent)
{
    if (!percent || !std::isfinite(*percent) || *percent < 0)
        return UsageConsumptionLevel::unknown;
    if (*percent >= kCriticalThreshold)
        return UsageConsumptionLevel::critical;
    if (*percent >= kWarningThreshold)
        return UsageConsumptionLevel::warning;
    return UsageConsumptionLevel::normal;
}

std::optional<UsageConsumptionLevel> fromRawValue(long long rawValue)
{
    if (rawValue < -1 || rawValue > 2)
        return std::nullopt;
    return static_cast<UsageConsumptionLevel>(rawValue);
}

} // namespace ZazovoruVoda::UsageConsumptionLevels
