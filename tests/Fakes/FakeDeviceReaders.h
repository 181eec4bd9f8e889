#pragma once

#include "ZazovoruVoda/Device/DeviceLiveReading.h"
#include "ZazovoruVoda/Device/DeviceMachineNameProviding.h"
#include "ZazovoruVoda/Device/DevicePerformanceReading.h"
#include "ZazovoruVoda/Device/DeviceProcessListReading.h"

#include <map>
#include <optional>
#include <string>

namespace ZazovoruVodaTests {

/// Live readings set by the test; each answer counts its calls.
class FakeDeviceLiveReading final : public ZazovoruVoda::DeviceLiveReading
{
public:
    std::optional<ZazovoruVoda::DeviceCPUTickCounters> ticks;
    std::optional<ZazovoruVoda::DeviceMemorySnapshot> memoryReading;
    std::optional<std::map<std::string, ZazovoruVoda::DeviceInterfaceCounterReading>> counters;
    std::optional<std::map<std::string, ZazovoruVoda::DeviceInterfaceMetadata>> metadata;
    mutable int tickReads = 0, memoryReads = 0, counterReads = 0, metadataReads = 0;

    std::optional<ZazovoruVoda::DeviceCPUTickCounters> cpuTicks() const override { return ++tickReads, ticks; }
    std::optional<ZazovoruVoda::DeviceMemorySnapshot> memory() const override { return ++memoryReads, memoryReading; }
    std::optional<std::map<std::string, ZazovoruVoda::DeviceInterfaceCounterReading>> interfaceCounters() const override
    {
        return ++counterReads, counters;
    }
    std::optional<std::map<std::string, ZazovoruVoda::DeviceInterfaceMetadata>> interfaceMetadata() const override
    {
        return ++metadataReads, metadata;
    }
};

/// Detailed readings set by the test.
class FakeDevicePerformanceReading final : public ZazovoruVoda::DevicePerformanceReading
{
public:
    std::optional<std::string> model, chip;
    std::optional<std::int64_t> logical, physical;
    std::optional<ZazovoruVoda::DeviceCoreKinds> kinds;
    std::optional<double> uptime;
    std::optional<ZazovoruVoda::DeviceVolumeReading> volume;
    std::optional<std::map<std::uint64_t, ZazovoruVoda::DeviceNetworkCounter>> disks;
    std::optional<ZazovoruVoda::DeviceBatterySnapshot> batteryReading;
    ZazovoruVoda::DeviceThermalState thermal = ZazovoruVoda::DeviceThermalState::unknown;
    mutable int volumeReads = 0;

    std::optional<std::string> modelIdentifier() const override { return model; }
    std::optional<std::string> chipName() const override { return chip; }
    std::optional<std::int64_t> logicalCPUCount() const override { return logical; }
    std::optional<std::int64_t> physicalCPUCount() const override { return physical; }
    std::optional<ZazovoruVoda::DeviceCoreKinds> coreKinds() const override { return kinds; }
    std::optional<double> uptimeSeconds() const override { return uptime; }
    std::optional<ZazovoruVoda::DeviceVolumeReading> homeVolume() const override { return ++volumeReads, volume; }
    std::optional<std::map<std::uint64_t, ZazovoruVoda::DeviceNetworkCounter>> diskCounters() const override
    {
        return disks;
    }
    std::optional<ZazovoruVoda::DeviceBatterySnapshot> battery() const override { return batteryReading; }
    ZazovoruVoda::DeviceThermalState thermalState() const override { return thermal; }
};

/// A process table set by the test, at 100 ticks per second.
class FakeDeviceProcessListReading final : public ZazovoruVoda::DeviceProcessListReading
{
public:
    std::optional<ZazovoruVoda::DeviceProcessListing> listing;

    std::optional<ZazovoruVoda::DeviceProcessListing> readProcesses() const override { return listing; }
    std::optional<ZazovoruVoda::DeviceProcessRecord> readProcess(std::int32_t pid) const override
    {
        if (listing)
            for (const auto &record : listing->records)
                if (record.pid == pid)
                    return record;
        return std::nullopt;
    }
    double nanosecondsPerTick() const override { return 1e7; }
};

/// A machine name that answers as set, or not at all.
class FakeDeviceMachineName final : public ZazovoruVoda::DeviceMachineNameProviding
{
public:
    std::optional<std::string> name;
    int calls = 0;
    std::optional<std::string> machineName(std::chrono::milliseconds) override { return ++calls, name; }
};

} // namespace ZazovoruVodaTests
