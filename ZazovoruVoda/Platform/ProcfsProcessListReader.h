#pragma once

#include "ZazovoruVoda/Platform/DeviceProcessListReading.h"

#include <filesystem>
#include <mutex>
#include <unordered_map>
#include <optional>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// The fields of /proc/<pid>/stat a process listing uses.
struct ProcPidStat
{
    std::int32_t pid = 0;
    /// The name between the first "(" and the last ")": it may itself hold spaces, parentheses and newlines.
    std::string name;
    char state = '?';
    std::int32_t parentPID = 0;
    /// User and system time, clock ticks.
    std::uint64_t userTicks = 0;
    std::uint64_t systemTicks = 0;
    std::int64_t threadCount = 0;
    /// Clock ticks after boot.
    std::uint64_t startTicks = 0;
    /// Resident pages.
    std::uint64_t residentPages = 0;

    friend bool operator==(const ProcPidStat &, const ProcPidStat &) = default;
};

/// Processes from a /proc tree: "stat" (times, parent, threads, resident size), "status" (owner), "comm" (name
/// fall-back), "exe" and "cgroup" (application), with start times from "btime" of /proc/stat. Takes the root of the
/// /proc tree so that tests read fixture trees.
///
/// Each /proc file costs the kernel a few microseconds to write, for every process on every sample. A listing
/// therefore reads only "stat" for a process it has seen before, and takes its owner, executable and application
/// from the earlier reading while the process keeps its pid, start time and name (an exec changes the name). A
/// process younger than a few seconds is read whole every time: a launcher moves a new process into its
/// application's group, and a daemon drops its privileges, in the first moments. `readProcess` always reads afresh.
class ProcfsProcessListReader final : public DeviceProcessListReading
{
public:
    /// `ticksPerSecond` and `pageSize` default to the running system's.
    explicit ProcfsProcessListReader(std::filesystem::path procRoot = "/proc", std::optional<long> ticksPerSecond = {},
                                     std::optional<long> pageSize = {});

    std::optional<DeviceProcessListing> readProcesses() const override;
    std::optional<DeviceProcessRecord> readProcess(std::int32_t pid) const override;
    double nanosecondsPerTick() const override;

    /// None unless the text holds the pid, the parenthesised name and the fields through the start time, all
    /// well formed.
    static std::optional<ProcPidStat> parseStat(std::string_view text);
    /// The real user id from the "Uid:" line of /proc/<pid>/status.
    static std::optional<std::uint32_t> parseStatusUID(std::string_view text);
    /// The resident pages (second field) of /proc/<pid>/statm.
    static std::optional<std::uint64_t> parseStatmResidentPages(std::string_view text);
    /// "btime" of /proc/stat: boot time, seconds since 1970.
    static std::optional<std::uint64_t> parseBootTime(std::string_view procStat);
    /// The desktop id of the application a process was started as, from /proc/<pid>/cgroup: a systemd application
    /// scope or service ("app-gnome-org.gnome.Terminal-4182.scope", "app-org.gnome.Terminal@x.service"), a Flatpak
    /// scope ("app-flatpak-org.mozilla.firefox-2041.scope") or a Snap scope ("snap.firefox.firefox-<uuid>.scope").
    static std::optional<std::string> parseLaunchedApplicationID(std::string_view cgroup);

private:
    struct Details
    {
        std::uint64_t startTicks = 0;
        std::string statName;
        std::uint32_t ownerUID = 0;
        std::optional<std::string> executablePath;
        std::optional<std::string> launchedApplicationID;
    };
    using DetailsCache = std::unordered_map<std::int32_t, Details>;

    /// Reads one process; with `previous`, details of an unchanged process come from it, and what was read goes
    /// into `fresh`.
    std::optional<DeviceProcessRecord> readRecord(std::int32_t pid, std::uint64_t bootTime,
                                                  const DetailsCache *previous, DetailsCache *fresh,
                                                  std::uint64_t nowMicroseconds) const;

    std::filesystem::path m_root;
    long m_ticksPerSecond;
    long m_pageSize;
    mutable std::mutex m_cacheMutex;
    mutable DetailsCache m_cache;
};

} // namespace ZazovoruVoda
