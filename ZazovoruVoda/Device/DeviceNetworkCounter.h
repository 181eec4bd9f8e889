#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <cstdint>
#include <string>

namespace ZazovoruVoda {

/// The cumulative byte counters of one network interface as the system reports them. They only grow until the
/// interface or the machine resets them.
struct DeviceNetworkCounter
{
    std::uint64_t received = 0;
    std::uint64_t sent = 0;

    /// The keys "received" and "sent", both required integers.
    static DeviceNetworkCounter fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const DeviceNetworkCounter &, const DeviceNetworkCounter &) = default;
};

} // namespace ZazovoruVoda
