#pragma once

#include <optional>

namespace ZazovoruVoda {

/// How far a quota or a budget is used up, the one grading every usage display shares: it picks the normal,
/// warning or critical colour of a bar, ring or figure. Raw values are the stored integers.
enum class UsageConsumptionLevel : int {
    unknown = -1,
    normal = 0,
    warning = 1,
    critical = 2,
};

namespace UsageConsumptionLevels {

/// Percent used from which a display turns to the warning colour.
inline constexpr double kWarningThreshold = 70;
/// Percent used from which a display turns to the critical colour.
inline constexpr double kCriticalThreshold = 90;

/// The level of a used percentage: absent, not finite or negative is `unknown`; 90 and above (above 100 too) is
/// `critical`; 70 and above `warning`; anything else, 0 included, `normal`.
UsageConsumptionLevel fromPercent(std::optional<double> percent);

/// The level stored as `rawValue`, or none for anything outside -1 to 2.
std::optional<UsageConsumptionLevel> fromRawValue(long long rawValue);

constexpr int rawValue(UsageConsumptionLevel level)
{
    return static_cast<int>(level);
}

} // namespace UsageConsumptionLevels
} // namespace ZazovoruVoda
