#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace ZazovoruVoda {

/// Byte counts never wrap: a sum that would pass 2^64 − 1 stays at 2^64 − 1.
constexpr std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b)
{
    const std::uint64_t sum = a + b;
    return sum < a ? std::numeric_limits<std::uint64_t>::max() : sum;
}

/// Counts of intervals saturate at the ends of the signed 64-bit range instead of wrapping.
constexpr std::int64_t saturatingAddSigned(std::int64_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return sum;
}

/// The largest number of covered seconds any bucket or total may hold.
inline constexpr double kMaximumCoveredSeconds = 1e12;

/// Adds `seconds` to a stored coverage value that may have been damaged: a value that is not finite or is negative
/// counts as 0, and the result never passes 10^12.
inline double boundedCoverage(double covered, double seconds)
{
    const double sound = std::isfinite(covered) && covered >= 0 ? covered : 0;
    return std::fmin(sound + seconds, kMaximumCoveredSeconds);
}

} // namespace ZazovoruVoda
