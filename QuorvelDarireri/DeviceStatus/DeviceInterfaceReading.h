#pragma once

#include "ZazovoruVoda/Device/DeviceNetworkCounter.h"
#include "ZazovoruVoda/Device/DeviceNetworkInterface.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// One reading of the network interfaces, as the live sampler takes it and the traffic recorder counts it.
struct DeviceInterfaceReading
{
    using Counters = std::map<std::string, ZazovoruVoda::DeviceNetworkCounter>;

    /// Every interface but loopback that reported counters, in display order.
    std::vector<ZazovoruVoda::DeviceNetworkInterface> interfaces;
    /// Counters of the interfaces that are up and running.
    Counters activeCounters;
    /// The active Wi-Fi interfaces.
    Counters wifi;
    /// The active wired interfaces.
    Counters ethernet;

    /// The counters the user's selection counts: the active interfaces listed in `selection`, or, without a
    /// selection, those counted by default.
    Counters selectedCounters(const std::optional<std::vector<std::string>> &selection) const;

    friend bool operator==(const DeviceInterfaceReading &, const DeviceInterfaceReading &) = default;
};

} // namespace QuorvelDarireri
