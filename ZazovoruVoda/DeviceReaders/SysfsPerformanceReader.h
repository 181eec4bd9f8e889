#pragma once

#include "ZazovoruVoda/Device/DevicePerformanceReading.h"
#include "ZazovoruVoda/DeviceReaders/SysfsKeptFile.h"

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// The detailed readings from a Linux machine's /sys and /proc: the firmware's model, /proc/cpuinfo and the CPU
/// topology, the mount table and `statvfs` for the home volume, /proc/diskstats, /sys/class/power_supply and
/// /sys/class/thermal. Takes the root folder holding "proc" and "sys" (the home folder is looked up as given, under
/// the root) so that tests read fixture trees.
///
/// The readings a sample takes every second (uptime, disk counters, battery, thermal state) keep their files open
/// and read them again in place; the power supplies and thermal zones are listed on every reading and their files
/// opened when they first appear.
class SysfsPerformanceReader final : public DevicePerformanceReading
{
public:
    /// `homeFolder` is a path on the running system (for `statvfs`) and, in the mount table, under `root`.
    explicit SysfsPerformanceReader(std::filesystem::path root = "/", std::filesystem::path homeFolder = {});
    ~SysfsPerformanceReader() override;
    SysfsPerformanceReader(const SysfsPerformanceReader &) = delete;
    SysfsPerformanceReader &operator=(const SysfsPerformanceReader &) = delete;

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
    /// The files of one folder (a power supply, a thermal zone) kept open while the folder is listed, each opened
    /// on its first read.
    struct KeptFolder
    {
        std::string name;
        std::filesystem::path path;
        std::vector<std::pair<std::string, SysfsKeptFile>> files;

        SysfsKeptFile &file(std::string_view fileName);
    };

    /// Lists `folder` into `names` and brings `kept` to the same folders, keeping those still listed; false when
    /// the folder cannot be listed.
    bool syncFolders(const std::filesystem::path &folder, std::vector<KeptFolder> &kept) const;

    std::filesystem::path m_root;
    std::filesystem::path m_home;
    std::filesystem::path m_powerSupplyFolder;
    std::filesystem::path m_thermalFolder;
    std::filesystem::path m_blockFolder;
    mutable std::mutex m_mutex;
    mutable SysfsKeptFile m_uptime, m_diskStats;
    /// Whether a name of /proc/diskstats is a whole disk with a device of its own, and how many readings trust a
    /// "no" before it is looked at again.
    struct WholeDisk
    {
        bool whole = false;
        int age = 0;
    };
    mutable std::map<std::string, WholeDisk, std::less<>> m_wholeDisks;
    mutable std::vector<KeptFolder> m_supplies, m_zones;
    mutable std::vector<std::string> m_names;
    /// The processor's brand, once read: /proc/cpuinfo is written afresh for every processor on every read, which
    /// on a machine of many processors cost a resting program more than all the rest of its device sample.
    mutable std::optional<std::string> m_chipName;
    /// The cores counted from the topology, and the online list they were counted for: the count follows a
    /// processor taken offline or brought back, and is not read again, two files per processor, while none is.
    mutable std::string m_coresCountedFor;
    mutable std::optional<std::int64_t> m_countedCores;
};

} // namespace ZazovoruVoda
