#pragma once

#include "ZazovoruVoda/Platform/DeviceLiveReading.h"

#include <filesystem>
#include <optional>
#include <string_view>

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
class ProcfsLiveReader final : public DeviceLiveReading
{
public:
    explicit ProcfsLiveReader(std::filesystem::path root = "/");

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
    std::filesystem::path m_root;
};

} // namespace ZazovoruVoda
