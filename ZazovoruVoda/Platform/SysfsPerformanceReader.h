#pragma once

#include "ZazovoruVoda/Platform/DevicePerformanceReading.h"

#include <filesystem>
#include <set>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// The detailed readings from a Linux machine's /sys and /proc: the firmware's model, /proc/cpuinfo and the CPU
/// topology, the mount table and `statvfs` for the home volume, /proc/diskstats, /sys/class/power_supply and
/// /sys/class/thermal. Takes the root folder holding "proc" and "sys" (the home folder is looked up as given, under
/// the root) so that tests read fixture trees.
class SysfsPerformanceReader final : public DevicePerformanceReading
{
public:
    /// `homeFolder` is a path on the running system (for `statvfs`) and, in the mount table, under `root`.
    explicit SysfsPerformanceReader(std::filesystem::path root = "/", std::filesystem::path homeFolder = {});

    std::optional<std::string> modelIdentifier() const override;
    std::optional<std::string> chipName() const override;
    std::optional<std::int64_t> logicalCPUCount() const override;
    std::optional<std::int64_t> physicalCPUCount() const override;
    std::optional<DeviceCoreKinds> coreKinds() const override;
    std::optional<double> uptimeSeconds() const override;
    std::optional<DeviceVolumeReading> homeVolume() const override;
    std::optional<std::map<std::uint64_t, DeviceNetworkCounter>> diskCounters() const override;
    std::optional<DeviceBatterySnapshot> battery() const override;
    DeviceThermalState thermalState() const override;

    /// A CPU list of the kernel ("0-3,8,10-11") as the CPU numbers; none when malformed.
    static std::optional<std::set<int>> parseCPUList(std::string_view text);
    /// The first "model name" of /proc/cpuinfo (else "Hardware", else "Processor", else "cpu model").
    static std::optional<std::string> parseCPUBrand(std::string_view cpuinfo);
    /// The mount whose mount point holds `path` most closely, from /proc/self/mountinfo: (mount point, type).
    static std::optional<std::pair<std::string, std::string>> mountOf(std::string_view mountinfo,
                                                                     const std::string &path);

private:
    std::filesystem::path m_root;
    std::filesystem::path m_home;
};

} // namespace ZazovoruVoda
