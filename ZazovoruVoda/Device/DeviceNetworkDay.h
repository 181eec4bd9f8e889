#pragma once

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ZazovoruVoda {

/// One day's recorded network traffic (also the totals of an archived month). Default-constructed it is the empty
/// day: no bytes, no coverage, no samples, no excluded intervals.
struct DeviceNetworkDay
{
    /// The largest count of excluded intervals a sum of days may reach.
    static constexpr std::int64_t kMaximumExcludedIntervals = 1'000'000'000;

    /// Bytes received in counted intervals.
    std::uint64_t received = 0;
    /// Bytes sent in counted intervals.
    std::uint64_t sent = 0;
    /// Seconds covered by counted intervals; a sound value is finite, not negative and at most 10^12.
    double coveredSeconds = 0;
    /// Start of the earliest counted interval.
    std::optional<Date> firstSample;
    /// End of the latest counted interval; never earlier than `firstSample` in a sound day.
    std::optional<Date> lastSample;
    /// Sample intervals and recording gaps left out of the counts.
    std::int64_t excludedIntervals = 0;

    /// `received` + `sent`, saturating at 2^64 − 1.
    std::uint64_t totalBytes() const;

    /// Adds another day's counts into this one: bytes saturate at 2^64 − 1, coverage stops at 10^12, excluded
    /// intervals at 10^9 (also when the sum would overflow); the earlier first sample and the later last sample of
    /// those present are kept. The order in which days are added does not change the result.
    void add(const DeviceNetworkDay &other);

    /// The keys "received", "sent", "coveredSeconds" and "excludedIntervals" are required; "firstSample" and
    /// "lastSample" may be missing and are left out when absent.
    static DeviceNetworkDay fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const DeviceNetworkDay &, const DeviceNetworkDay &) = default;
};

} // namespace ZazovoruVoda
