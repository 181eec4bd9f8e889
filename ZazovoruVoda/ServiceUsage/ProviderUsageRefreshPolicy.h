#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <cstdint>
#include <string>

namespace ZazovoruVoda {

/// How often a service-usage source may be queried. The intervals compare as floating numbers, so a NaN interval
/// never equals itself.
struct ProviderUsageRefreshPolicy
{
    /// Local network traffic, in bytes, after which a new reading is due.
    std::uint64_t byteThreshold = 0;
    /// Shortest time after a successful reading before the next automatic one, in seconds.
    double minimumInterval = 0;
    /// Longest time a reading may age before a new one is due, in seconds; also the age after which a reading
    /// counts as stale.
    double maximumInterval = 0;

    /// Accepts 1 MB to 10 TB of traffic and intervals of one minute to seven days with the minimum not above the
    /// maximum; throws `ProviderUsageFailure::invalidConfiguration` otherwise.
    void validate() const;

    /// All three keys are required; decoding checks nothing else.
    static ProviderUsageRefreshPolicy fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const ProviderUsageRefreshPolicy &, const ProviderUsageRefreshPolicy &) = default;
};

} // namespace ZazovoruVoda
