#pragma once

#include "ZazovoruVoda/Device/DeviceNetworkCounter.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace ZazovoruVoda {

/// The bytes moved between two readings of the interface counters, summed over the interfaces. Every delta made
/// from readings has `seconds` above 0.
struct DeviceNetworkDelta
{
    std::uint64_t received = 0;
    std::uint64_t sent = 0;
    double seconds = 0;

    double downloadBytesPerSecond() const { return static_cast<double>(received) / seconds; }
    double uploadBytesPerSecond() const { return static_cast<double>(sent) / seconds; }

    /// The difference from an earlier reading to a later one over `seconds`: none when the later reading is empty,
    /// when the two list different numbers of interfaces, or when an interface of the later one is missing from the
    /// earlier one or has a counter lower than before (reset or wrapped). Byte sums saturate at 2^64 − 1.
    static std::optional<DeviceNetworkDelta> between(const std::map<std::string, DeviceNetworkCounter> &earlier,
                                                     const std::map<std::string, DeviceNetworkCounter> &later,
                                                     double seconds);

    friend bool operator==(const DeviceNetworkDelta &, const DeviceNetworkDelta &) = default;
};

} // namespace ZazovoruVoda
