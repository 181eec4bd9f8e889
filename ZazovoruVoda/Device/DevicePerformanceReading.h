#pragma once

#include "ZazovoruVoda/Device/DeviceBatterySnapshot.h"
#include "ZazovoruVoda/Device/DeviceNetworkCounter.h"
#include "ZazovoruVoda/Device/DeviceStorageCapacity.h"
#include "ZazovoruVoda/Device/DeviceThermalState.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace ZazovoruVoda {

/// The processor's cores by kind, on processors that have two kinds (performance and efficiency cores).
struct DeviceCoreKinds
{
    std::int64_t performanceCores = 0;
    std::int64_t efficiencyCores = 0;

    friend bool operator==(const DeviceCoreKinds &, const DeviceCoreKinds &) = default;
};

/// The volume that holds the user's home folder.
struct DeviceVolumeReading
{
    DeviceStorageCapacity capacity;
    /// File-system type as the mount table names it ("ext4", "btrfs"); none when the mount is not found.
    std::optional<std::string> fileSystem;
    std::optional<std::string> mountPoint;

    friend bool operator==(const DeviceVolumeReading &, const DeviceVolumeReading &) = default;
};

/// The slow, detailed readings of the machine. Every call reads afresh; a value that cannot be read is none.
class DevicePerformanceReading
{
public:
    virtual ~DevicePerformanceReading() = default;

    /// The hardware model ("ThinkPad X1 Carbon Gen 9") from the firmware's tables.
    virtual std::optional<std::string> modelIdentifier() const = 0;
    /// The processor's brand name.
    virtual std::optional<std::string> chipName() const = 0;
    /// Logical processors that are online.
    virtual std::optional<std::int64_t> logicalCPUCount() const = 0;
    /// Physical cores.
    virtual std::optional<std::int64_t> physicalCPUCount() const = 0;
    /// Performance and efficiency cores; none on processors with one kind of core.
    virtual std::optional<DeviceCoreKinds> coreKinds() const = 0;
    /// Seconds since boot.
    virtual std::optional<double> uptimeSeconds() const = 0;
    /// The volume holding the user's home folder.
    virtual std::optional<DeviceVolumeReading> homeVolume() const = 0;
    /// Cumulative bytes read (`received`) and written (`sent`) of each whole disk, keyed by its device number
    /// (major << 32 | minor); none when the statistics cannot be read.
    virtual std::optional<std::map<std::uint64_t, DeviceNetworkCounter>> diskCounters() const = 0;
    /// The internal battery; none without one.
    virtual std::optional<DeviceBatterySnapshot> battery() const = 0;
    /// The thermal pressure from the thermal zones against their trip points; `unknown` without zones.
    virtual DeviceThermalState thermalState() const = 0;
};

} // namespace ZazovoruVoda
