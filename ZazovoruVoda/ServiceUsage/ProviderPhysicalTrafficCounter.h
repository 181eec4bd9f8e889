#pragma once

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <cstdint>
#include <string>

namespace ZazovoruVoda {

/// One sample of the machine's cumulative physical-interface byte counters. Counters of different epochs are not
/// comparable: the counters restarted in between.
struct ProviderPhysicalTrafficCounter
{
    /// Identifies one run of the counters.
    Date epoch;
    /// Bytes received on the physical interfaces since the epoch.
    std::uint64_t received = 0;
    /// Bytes sent since the epoch.
    std::uint64_t sent = 0;

    /// All three keys are required.
    static ProviderPhysicalTrafficCounter fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const ProviderPhysicalTrafficCounter &, const ProviderPhysicalTrafficCounter &) = default;
};

} // namespace ZazovoruVoda
