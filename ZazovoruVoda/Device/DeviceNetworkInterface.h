#pragma once

#include <string>

namespace ZazovoruVoda {

/// One network interface of the interface list.
struct DeviceNetworkInterface
{
    /// The system's interface name ("wlp2s0"); the identity of the entry.
    std::string id;
    /// Display name; the system name when the system gives none.
    std::string name;
    /// Not a physical Wi-Fi or wired interface (VPNs, bridges, containers' links).
    bool isVirtual = false;
    /// Up and running in the current reading.
    bool isActive = false;
    /// Counted when the user has chosen no interfaces; always `!isVirtual`.
    bool isDefault = false;

    /// What a list or a sheet calls the interface: "有线网络 · eth0", or the system name alone when the display name
    /// says nothing more (the same text, or none).
    std::string label() const { return name.empty() || name == id ? id : name + " · " + id; }

    friend bool operator==(const DeviceNetworkInterface &, const DeviceNetworkInterface &) = default;
};

} // namespace ZazovoruVoda
