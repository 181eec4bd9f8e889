#pragma once

#include "ZazovoruVoda/Device/DeviceCPUTicks.h"
#include "ZazovoruVoda/Device/DeviceMemorySnapshot.h"
#include "ZazovoruVoda/Device/DeviceNetworkCounter.h"
#include "ZazovoruVoda/Device/DeviceTrafficScope.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace ZazovoruVoda {

/// The machine's cumulative processor ticks summed over all processors, as the kernel keeps them (64-bit).
struct DeviceCPUTickCounters
{
    std::uint64_t user = 0;
    std::uint64_t nice = 0;
    std::uint64_t system = 0;
    std::uint64_t idle = 0;

    /// How much each counter grew since `earlier`; none when any counter went back (a reset or another machine's
    /// reading), since no share can be formed then.
    std::optional<DeviceCPUTickIncrease> increaseSince(const DeviceCPUTickCounters &earlier) const;

    friend bool operator==(const DeviceCPUTickCounters &, const DeviceCPUTickCounters &) = default;
};

/// The byte counters of one network interface and whether it is up and running.
struct DeviceInterfaceCounterReading
{
    DeviceNetworkCounter counter;
    bool isActive = false;

    friend bool operator==(const DeviceInterfaceCounterReading &, const DeviceInterfaceCounterReading &) = default;
};

/// What the system's interface list says about one interface.
struct DeviceInterfaceMetadata
{
    /// Display name; the interface's name when the system gives none.
    std::string name;
    /// A physical Wi-Fi or wired adapter.
    bool physical = false;
    /// `wifi` or `ethernet` for physical adapters, none otherwise.
    std::optional<DeviceTrafficScope> scope;

    friend bool operator==(const DeviceInterfaceMetadata &, const DeviceInterfaceMetadata &) = default;
};

/// The fast readings of the machine: processor ticks, memory, interface counters. Every call reads afresh.
class DeviceLiveReading
{
public:
    virtual ~DeviceLiveReading() = default;

    /// None when the counters cannot be read.
    virtual std::optional<DeviceCPUTickCounters> cpuTicks() const = 0;
    /// The memory reading with the memory pressure of this moment; none when the figures cannot be read or the
    /// system reports no memory at all.
    virtual std::optional<DeviceMemorySnapshot> memory() const = 0;
    /// Counters of every interface except loopback, by interface name; an empty map when there are none; none when
    /// the interface list cannot be read.
    virtual std::optional<std::map<std::string, DeviceInterfaceCounterReading>> interfaceCounters() const = 0;
    /// The interface list's description of each interface except loopback; none when it cannot be read.
    virtual std::optional<std::map<std::string, DeviceInterfaceMetadata>> interfaceMetadata() const = 0;
};

} // namespace ZazovoruVoda
