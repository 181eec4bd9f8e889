#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <cstdint>
#include <string>

namespace ZazovoruVoda {

/// Token counts of one exchange or of a sum of exchanges. `input` excludes the tokens counted as cache reads or
/// cache writes. Counts made here are never negative; decoded counts are kept as stored.
struct AITokenCounts
{
    std::int64_t input = 0;
    std::int64_t output = 0;
    std::int64_t cacheRead = 0;
    std::int64_t cacheWrite = 0;

    AITokenCounts() = default;
    /// Each negative value is stored as 0.
    AITokenCounts(std::int64_t input, std::int64_t output, std::int64_t cacheRead, std::int64_t cacheWrite);

    /// Sum of the four counts, saturating at the 64-bit limits.
    std::int64_t total() const;
    /// Component-wise `*this` minus `other`, each negative result stored as 0: the growth since an earlier
    /// cumulative total.
    AITokenCounts subtracting(const AITokenCounts &other) const;
    /// Component-wise larger value, each negative result stored as 0.
    AITokenCounts componentwiseMax(const AITokenCounts &other) const;

    /// Component-wise sum, saturating, each negative result stored as 0.
    friend AITokenCounts operator+(const AITokenCounts &a, const AITokenCounts &b);
    AITokenCounts &operator+=(const AITokenCounts &other) { return *this = *this + other; }

    static AITokenCounts fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const AITokenCounts &, const AITokenCounts &) = default;
};

} // namespace ZazovoruVoda
