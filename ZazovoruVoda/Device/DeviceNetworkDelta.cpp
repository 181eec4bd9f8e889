#include "ZazovoruVoda/Device/DeviceNetworkDelta.h"

#include "ZazovoruVoda/Device/SaturatingArithmetic.h"

namespace ZazovoruVoda {

std::optional<DeviceNetworkDelta>
DeviceNetworkDelta::between(const std::map<std::string, DeviceNetworkCounter> &earlier,
                            const std::map<std::string, DeviceNetworkCounter> &later, double seconds)
{
    if (later.empty() || later.size() != earlier.size())
        return std::nullopt;
    DeviceNetworkDelta delta{0, 0, seconds};
    for (const auto &[identifier, counter] : later) {
        const auto before = earlier.find(identifier);
        if (before == earlier.end() || counter.received < before->second.received || counter.sent < before->second.sent)
            return std::nullopt;
        delta.received = saturatingAdd(delta.received, counter.received - before->second.received);
        delta.sent = saturatingAdd(delta.sent, counter.sent - before->second.sent);
    }
    return delta;
}

} // namespace ZazovoruVoda
