#pragma once

#include "ZazovoruVoda/Device/DeviceProcessListReading.h"
#include "ZazovoruVoda/DeviceReaders/SysfsKeptFile.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
    /// Resident pages as "stat" states them: since Linux 6.2 an approximation that may lag the exact figure of
    /// "statm" by several per cent, so the reader takes the resident size from "statm".
    std::uint64_t residentPages = 0;

    friend bool operator==(const ProcPidStat &, const ProcPidStat &) = default;
};

/// Processes from a /proc tree: "stat" (times, parent, threads), "statm" (resident size), "status" (owner), "comm"
/// (name fall-back), "exe" and "cgroup" (application), with start times from "btime" of /proc/stat. Takes the root of
/// the /proc tree so that tests read fixture trees.
///
/// Each /proc file costs the kernel a few microseconds to write, for every process on every sample, and opening it
/// by path costs as much again. A listing therefore keeps each process's "stat" and "statm" open between listings
/// and reads them again in place (one system call each), lists the tree with `getdents64` on a folder kept open, and
/// reads only "stat" and "statm" for a process it has seen before: owner, executable and application come from the
/// earlier reading while the process keeps its pid, start time and name (an exec changes the name). A process younger
/// than a few seconds has its owner and group read again every time: a launcher moves a new process into its
/// application's group, and a daemon drops its privileges, in the first moments; its "status" and "cgroup" stay open
/// until then. `readProcess` always reads afresh.
///
/// A kept "stat" or "statm" of a process that has ended answers an error, even when a new process has taken its pid,
/// so a kept file never speaks for another process; a "statm" is kept only beside its process's kept "stat", and
/// goes with it. At most a quarter of the descriptors the process may open are kept, "stat" and "statm" and the
/// young processes' files together; the files beyond are read by path. A "statm" that cannot be read or parsed
/// leaves the resident size that "stat" states.
class ProcfsProcessListReader final : public DeviceProcessListReading
{
public:
    /// `ticksPerSecond` and `pageSize` default to the running system's.
    explicit ProcfsProcessListReader(std::filesystem::path procRoot = "/proc", std::optional<long> ticksPerSecond = {},
                                     std::optional<long> pageSize = {});
    ~ProcfsProcessListReader() override;
    ProcfsProcessListReader(const ProcfsProcessListReader &) = delete;
    ProcfsProcessListReader &operator=(const ProcfsProcessListReader &) = delete;

    std::optional<DeviceProcessListing> readProcesses() const override;
    std::optional<DeviceProcessRecord> readProcess(std::int32_t pid) const override;
    double nanosecondsPerTick() const override;

    /// How many "stat" and "statm" files the reader keeps open between listings.
    std::size_t keptFileCount() const;
    /// How many "status" and "cgroup" files of young processes the reader keeps open between listings.
    std::size_t keptYoungFileCount() const;

    /// None unless the text holds the pid, the parenthesised name and the fields through the resident size, all
    /// well formed.
    static std::optional<ProcPidStat> parseStat(std::string_view text);
    /// The real user id from the "Uid:" line of /proc/<pid>/status.
    static std::optional<std::uint32_t> parseStatusUID(std::string_view text);
    /// The resident pages (second field) of /proc/<pid>/statm; none unless the text holds the seven decimal fields
    /// the kernel writes (size, resident, shared, text, library, data, dirty), each within 64 bits.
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
    /// What the reader keeps of one process between listings.
    struct Entry
    {
        /// The process's "stat", open; -1 when it is read by path.
        int statFile = -1;
        /// The process's "statm", open while its "stat" is; -1 when it is read by path.
        int statmFile = -1;
        /// While the process is young, its "status" and "cgroup", open; -1 otherwise.
        int statusFile = -1;
        int cgroupFile = -1;
        /// Details may be reused: the process had settled when they were read.
        bool settled = false;
        /// Details hold a whole reading of the process (owner, executable, application).
        bool readWhole = false;
        /// Listed in the listing under way.
        bool listed = false;
        Details details;
    };

    /// A young process's file (relative to the tree) into `m_textBuffer`, kept open in `*kept` when given.
    bool readYoungFile(int *kept, const char *path) const;
    /// Closes a process's young files.
    void releaseYoungFiles(Entry &entry) const;
    /// Closes a process's kept "stat" and "statm".
    void releaseKeptFiles(Entry &entry) const;
    /// The resident pages from the process's "statm", kept open in `entry` when given and its "stat" is kept.
    std::optional<std::uint64_t> readStatmResidentPages(int root, std::int32_t pid, Entry *entry) const;
    /// The folder of the tree, opened on first use; -1 when it cannot be opened.
    int rootFile() const;
    /// Reads one process; with `entry`, keeps its "stat" open and reuses its settled details.
    std::optional<DeviceProcessRecord> readRecord(std::int32_t pid, std::uint64_t bootTime, Entry *entry,
                                                  std::uint64_t nowMicroseconds) const;
    /// The pids of the tree's folders, sorted, into `m_pids`; false when the tree cannot be listed.
    bool listPids() const;
    std::optional<std::uint64_t> readBootTime() const;
    /// Whether the tree is the kernel's own /proc rather than a copy of one.
    bool isRunningSystem() const;

    std::filesystem::path m_root;
    mutable SysfsKeptFile m_procStat;
    long m_ticksPerSecond;
    long m_pageSize;
    std::size_t m_keptFileBudget;
    mutable std::mutex m_mutex;
    mutable int m_rootFile = -1;
    mutable std::unordered_map<std::int32_t, Entry> m_entries;
    mutable std::size_t m_keptFiles = 0;
    mutable std::size_t m_youngFiles = 0;
    mutable std::vector<std::int32_t> m_pids;
    mutable std::vector<char> m_listingBuffer;
    mutable std::string m_textBuffer;
    mutable int m_runningSystem = -1;
    mutable std::optional<std::uint64_t> m_bootTime;
    mutable std::int64_t m_bootTimeOffset = 0;
};

} // namespace ZazovoruVoda
