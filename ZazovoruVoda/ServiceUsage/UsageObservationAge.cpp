#include "ZazovoruVoda/ServiceUsage/UsageObservationAge.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ZazovoruVoda::UsageObservationAge {

std::string text(Date since, Date now)
{
    const double difference = now.secondsSinceReferenceDate - since.secondsSinceReferenceDate;
    if (!std::isfinite(difference) || !since.isFinite())
        return "时间不可用";
    if (difference < 1)
        return "刚刚";

    // The cap keeps the conversion to an integer defined for absurdly old dates.
    constexpr double kCapSeconds = 4611686018427387904.0; // 2^62
    const auto seconds = static_cast<std::int64_t>(std::trunc(std::min(difference, kCapSeconds)));
    if (seconds <= 59)
        return std::to_string(seconds) + "秒前";
    const std::int64_t minutes = seconds / 60;
    if (seconds < 3600)
        return std::to_string(minutes) + "分钟前";
    const std::int64_t hours = minutes / 60;
    if (seconds < 86400) {
        std::string result = std::to_string(hours) + "小时";
        if (minutes % 60 != 0)
            result += std::to_string(minutes % 60) + "分钟";
        return result + "前";
    }
    std::string result = std::to_string(hours / 24) + "天";
    if (hours % 24 != 0)
        result += std::to_string(hours % 24) + "小时";
    return result + "前";
}

} // namespace ZazovoruVoda::UsageObservationAge
