#pragma once

#include "ZazovoruVoda/Device/DeviceLiveReading.h"
#include "ZazovoruVoda/DeviceReaders/SysfsKeptFile.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// The figures of /proc/meminfo the memory reading uses, in bytes; none for a line that is missing.
struct ProcMeminfo
{
    std::optional<std::uint64_t> memTotal, memAvailable, anonPages, cached, buffers, shmem, unevictable, sUnreclaim,
        kernelStack, pageTables, zswap, swapTotal, swapFree;
};

/// Memory pressure stall figures of /proc/pressure/memory (avg10 of "some" and "full", percent).
struct ProcMemoryPressure
{
    double someAverage10 = 0;
    double fullAverage10 = 0;
};

/// Processor ticks from /proc/stat, memory from /proc/meminfo, /proc/vmstat and /proc/pressure/memory, interfaces
/// from /sys/class/net. Takes the root folder holding "proc" and "sys" so that tests read fixture trees.
///
/// A sample reads these files every second, so the reader keeps them open and reads them again in place; the
/// interfaces are listed on every reading, and an interface's files are opened when it first appears.
class ProcfsLiveReader final : public DeviceLiveReading
{
public:
    explicit ProcfsLiveReader(std::filesystem::path root = "/");
    ~ProcfsLiveReader() override;
    ProcfsLiveReader(const ProcfsLiveReader &) = delete;
    ProcfsLiveReader &operator=(const ProcfsLiveReader &) = delete;

    std::optional<DeviceCPUTickCounters> cpuTicks() const override;
    std::optional<DeviceMemorySnapshot> memory() const override;
    std::optional<std::map<std::string, DeviceInterfaceCounterReading>> interfaceCounters() const override;
    std::optional<std::map<std::string, DeviceInterfaceMetadata>> interfaceMetadata() const override;

    /// The "cpu" line of /proc/stat.
    static std::optional<DeviceCPUTickCounters> parseCPUTicks(std::string_view procStat);
    static ProcMeminfo parseMeminfo(std::string_view text);
    /// pgpgin and pgpgout of /proc/vmstat, bytes.
    static std::optional<std::pair<std::uint64_t, std::uint64_t>> parseVmstatPaging(std::string_view text);
    static std::optional<ProcMemoryPressure> parseMemoryPressure(std::string_view text);
    /// The memory reading of these figures, or none without a total above 0 and the available figure.
    static std::optional<DeviceMemorySnapshot> memorySnapshot(const ProcMeminfo &meminfo,
                                                              std::pair<std::uint64_t, std::uint64_t> paging,
                                                              const std::optional<ProcMemoryPressure> &pressure);

private:
    /// The files of one interface the counters read, kept open while it is listed.
    struct InterfaceFiles
    {
        std::string name;
        SysfsKeptFile flags, received, sent, operState, carrier;
        /// The kernel's link type of the interface behind the flags file that was read (it never changes while
        /// the interface lives); none when unread or unreadable.
        std::optional<std::int64_t> type;
        std::uint64_t typeOpenings = 0;
    };

    std::filesystem::path m_root;
    mutable std::mutex m_mutex;
    mutable SysfsKeptFile m_stat, m_meminfo, m_vmstat, m_pressure;
    std::filesystem::path m_netFolder;
    mutable std::vector<InterfaceFiles> m_interfaces;
    mutable std::vector<std::string> m_interfaceNames;
};

} // namespace ZazovoruVoda
