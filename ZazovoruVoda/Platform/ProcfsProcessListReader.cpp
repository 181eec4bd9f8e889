#include "ZazovoruVoda/Platform/ProcfsProcessListReader.h"

#include "ZazovoruVoda/Platform/SysfsFiles.h"

#include <algorithm>
#include <cstdlib>
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace ZazovoruVoda {
namespace ProcfsProcessListReaderParts {
namespace {

constexpr std::string_view kDeletedSuffix = " (deleted)";

bool isPidName(std::string_view name)
{
    if (name.empty() || name.size() > 10)
        return false;
    for (const char c : name)
        if (c < '0' || c > '9')
            return false;
    return true;
}

std::string unescapeUnitName(std::string_view text)
{
    // Unit names escape "-" and other bytes as "\xNN".
    std::string result;
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (text[index] == '\\' && index + 3 < text.size() && text[index + 1] == 'x') {
            const std::string hex(text.substr(index + 2, 2));
            char *end = nullptr;
            const long value = std::strtol(hex.c_str(), &end, 16);
            if (end == hex.c_str() + 2) {
                result.push_back(static_cast<char>(value));
                index += 3;
                continue;
            }
        }
        result.push_back(text[index]);
    }
    return result;
}

/// The application id in one unit name, or none when the unit is no application's.
std::optional<std::string> applicationOfUnit(std::string_view unit)
{
    if (unit.starts_with("snap.") && unit.ends_with(".scope")) {
        // snap.<snap>.<app>-<uuid>.scope; the snap's desktop file is "<snap>_<app>.desktop".
        std::string_view middle = unit.substr(5, unit.size() - 5 - 6);
        // The scope ends in "-" and a UUID; application names may hold dashes themselves.
        constexpr std::size_t kUUIDLength = 36;
        if (middle.size() > kUUIDLength + 1 && middle[middle.size() - kUUIDLength - 1] == '-')
            middle = middle.substr(0, middle.size() - kUUIDLength - 1);
        else if (const std::size_t dash = middle.rfind('-'); dash != std::string_view::npos)
            middle = middle.substr(0, dash);
        const std::size_t dot = middle.find('.');
        if (dot == std::string_view::npos || dot == 0 || dot + 1 == middle.size())
            return std::nullopt;
        return std::string(middle.substr(0, dot)) + "_" + std::string(middle.substr(dot + 1));
    }
    std::string_view middle;
    if (unit.starts_with("app-") && unit.ends_with(".scope")) {
        // app[-<launcher>]-<id>-<random>.scope
        middle = unit.substr(4, unit.size() - 4 - 6);
        const std::size_t dash = middle.rfind('-');
        if (dash == std::string_view::npos)
            return std::nullopt;
        middle = middle.substr(0, dash);
    } else if (unit.starts_with("app-") && unit.ends_with(".service")) {
        // app[-<launcher>]-<id>[@<random>].service
        middle = unit.substr(4, unit.size() - 4 - 8);
        middle = middle.substr(0, middle.find('@'));
    } else if (unit.starts_with("dbus-:") && unit.ends_with(".service")) {
        // dbus-:<connection>-<id>@<n>.service, an application started by D-Bus activation.
        middle = unit.substr(6, unit.size() - 6 - 8);
        const std::size_t dash = middle.find('-');
        if (dash == std::string_view::npos)
            return std::nullopt;
        middle = middle.substr(dash + 1);
        middle = middle.substr(0, middle.find('@'));
    } else {
        return std::nullopt;
    }
    if (middle.empty())
        return std::nullopt;
    return unescapeUnitName(middle);
}

} // namespace
} // namespace ProcfsProcessListReaderParts

using namespace ProcfsProcessListReaderParts;

ProcfsProcessListReader::ProcfsProcessListReader(std::filesystem::path procRoot, std::optional<long> ticksPerSecond,
                                                 std::optional<long> pageSize)
    : m_root(std::move(procRoot)),
      m_ticksPerSecond(ticksPerSecond.value_or(::sysconf(_SC_CLK_TCK))),
      m_pageSize(pageSize.value_or(::sysconf(_SC_PAGESIZE)))
{
    if (m_ticksPerSecond <= 0)
        m_ticksPerSecond = 100;
    if (m_pageSize <= 0)
        m_pageSize = 4096;
}

double ProcfsProcessListReader::nanosecondsPerTick() const
{
    return 1e9 / static_cast<double>(m_ticksPerSecond);
}

std::optional<ProcPidStat> ProcfsProcessListReader::parseStat(std::string_view text)
{
    // "pid (name) state ppid ...": the name may hold anything, even ") ", so it ends at the last ")".
    const std::size_t open = text.find(" (");
    const std::size_t close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open + 2)
        return std::nullopt;
    ProcPidStat stat;
    const auto pid = SysfsFiles::parseInteger(text.substr(0, open));
    if (!pid || *pid <= 0 || *pid > INT32_MAX)
        return std::nullopt;
    stat.pid = static_cast<std::int32_t>(*pid);
    stat.name = std::string(text.substr(open + 2, close - open - 2));
    const auto rest = SysfsFiles::fields(SysfsFiles::trimmed(text.substr(close + 1)));
    // state(3) ppid(4) ... utime(14) stime(15) ... num_threads(20) itrealvalue(21) starttime(22) vsize(23) rss(24)
    if (rest.size() < 22 || rest[0].size() != 1)
        return std::nullopt;
    stat.state = rest[0][0];
    const auto parent = SysfsFiles::parseInteger(rest[1]);
    const auto user = SysfsFiles::parseUnsigned(rest[11]);
    const auto system = SysfsFiles::parseUnsigned(rest[12]);
    const auto threads = SysfsFiles::parseInteger(rest[17]);
    const auto start = SysfsFiles::parseUnsigned(rest[19]);
    const auto resident = SysfsFiles::parseInteger(rest[21]);
    if (!parent || *parent < 0 || *parent > INT32_MAX || !user || !system || !threads || *threads < 0 || !start ||
        !resident)
        return std::nullopt;
    // Resident size from "stat" rather than "statm": the same figure, one file less per process and sample.
    stat.residentPages = *resident > 0 ? static_cast<std::uint64_t>(*resident) : 0;
    stat.parentPID = static_cast<std::int32_t>(*parent);
    stat.userTicks = *user;
    stat.systemTicks = *system;
    stat.threadCount = *threads;
    stat.startTicks = *start;
    return stat;
}

std::optional<std::uint32_t> ProcfsProcessListReader::parseStatusUID(std::string_view text)
{
    std::optional<std::uint32_t> uid;
    SysfsFiles::forEachLine(text, [&](std::string_view line) {
        if (uid || !line.starts_with("Uid:"))
            return;
        const auto parts = SysfsFiles::fields(line.substr(4));
        if (parts.empty())
            return;
        const auto value = SysfsFiles::parseUnsigned(parts[0]);
        if (value && *value <= UINT32_MAX)
            uid = static_cast<std::uint32_t>(*value);
    });
    return uid;
}

std::optional<std::uint64_t> ProcfsProcessListReader::parseStatmResidentPages(std::string_view text)
{
    const auto parts = SysfsFiles::fields(SysfsFiles::trimmed(text));
    if (parts.size() < 2)
        return std::nullopt;
    return SysfsFiles::parseUnsigned(parts[1]);
}

std::optional<std::uint64_t> ProcfsProcessListReader::parseBootTime(std::string_view procStat)
{
    std::optional<std::uint64_t> bootTime;
    SysfsFiles::forEachLine(procStat, [&](std::string_view line) {
        const auto parts = SysfsFiles::fields(line);
        if (!bootTime && parts.size() == 2 && parts[0] == "btime")
            bootTime = SysfsFiles::parseUnsigned(parts[1]);
    });
    return bootTime;
}

std::optional<std::string> ProcfsProcessListReader::parseLaunchedApplicationID(std::string_view cgroup)
{
    // The unified hierarchy's line is "0::<path>"; on a hybrid set-up the systemd line carries the units.
    std::string_view unified, systemd;
    SysfsFiles::forEachLine(cgroup, [&](std::string_view line) {
        if (line.starts_with("0::"))
            unified = line.substr(3);
        else if (const std::size_t at = line.find(":name=systemd:"); at != std::string_view::npos)
            systemd = line.substr(at + 14);
    });
    for (std::string_view path : {unified, systemd}) {
        // The innermost unit that names an application wins: a terminal's shell runs in the terminal's scope.
        while (!path.empty()) {
            const std::size_t slash = path.rfind('/');
            const std::string_view unit = slash == std::string_view::npos ? path : path.substr(slash + 1);
            if (auto application = applicationOfUnit(unit))
                return application;
            if (slash == std::string_view::npos)
                break;
            path = path.substr(0, slash);
        }
    }
    return std::nullopt;
}

std::optional<DeviceProcessRecord> ProcfsProcessListReader::readRecord(std::int32_t pid, std::uint64_t bootTime,
                                                                     const DetailsCache *previous, DetailsCache *fresh,
                                                                     std::uint64_t nowMicroseconds) const
{
    const std::filesystem::path folder = m_root / std::to_string(pid);
    // "stat" is read on every sample for every process: one open and one read into a buffer on the stack.
    char buffer[2048];
    std::optional<ProcPidStat> stat;
    {
        const int file = ::open((folder / "stat").c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (file < 0)
            return std::nullopt;
        ssize_t count = -1;
        do
            count = ::read(file, buffer, sizeof buffer);
        while (count < 0 && errno == EINTR);
        ::close(file);
        if (count <= 0)
            return std::nullopt;
        // A line that fills the buffer is longer than any the kernel writes; it is not trusted.
        if (static_cast<std::size_t>(count) == sizeof buffer)
            return std::nullopt;
        stat = parseStat(std::string_view(buffer, static_cast<std::size_t>(count)));
    }
    if (!stat || stat->pid != pid)
        return std::nullopt;

    DeviceProcessRecord record;
    record.pid = pid;
    record.parentPID = stat->parentPID;
    record.threadCount = stat->threadCount;
    record.ticks = stat->userTicks + stat->systemTicks;
    record.residentBytes = stat->residentPages * static_cast<std::uint64_t>(m_pageSize);
    const std::uint64_t ticksPerSecond = static_cast<std::uint64_t>(m_ticksPerSecond);
    record.startedMicroseconds = bootTime * 1'000'000 + stat->startTicks / ticksPerSecond * 1'000'000 +
                                 stat->startTicks % ticksPerSecond * 1'000'000 / ticksPerSecond;

    Details details;
    const Details *known = nullptr;
    if (previous)
        if (const auto found = previous->find(pid); found != previous->end() &&
                                                    found->second.startTicks == stat->startTicks &&
                                                    found->second.statName == stat->name)
            known = &found->second;
    if (known) {
        details = *known;
    } else {
        const auto statusText = SysfsFiles::read(folder / "status", 16 * 1024);
        const auto uid = statusText ? parseStatusUID(*statusText) : std::nullopt;
        if (!uid)
            return std::nullopt;
        details.startTicks = stat->startTicks;
        details.statName = stat->name;
        details.ownerUID = *uid;
        // Another user's executable link is denied (EACCES) and a kernel thread has none: no path then.
        if (auto target = SysfsFiles::readLink(folder / "exe")) {
            if (target->ends_with(kDeletedSuffix))
                target->resize(target->size() - kDeletedSuffix.size());
            if (!target->empty() && target->front() == '/')
                details.executablePath = std::move(*target);
        }
        if (const auto cgroup = SysfsFiles::read(folder / "cgroup", 16 * 1024))
            details.launchedApplicationID = parseLaunchedApplicationID(*cgroup);
    }
    record.ownerUID = details.ownerUID;
    record.executablePath = details.executablePath;
    record.launchedApplicationID = details.launchedApplicationID;

    record.name = stat->name;
    if (record.name.empty())
        record.name = SysfsFiles::readLine(folder / "comm").value_or(std::string());
    // The kernel keeps 15 bytes of a name; the executable's file name tells the rest when it begins with them.
    if (record.name.size() == 15 && record.executablePath) {
        const std::string file = std::filesystem::path(*record.executablePath).filename().string();
        if (file.size() > record.name.size() && file.starts_with(record.name))
            record.name = file;
    }
    if (record.name.empty())
        record.name = "PID " + std::to_string(pid);

    constexpr std::uint64_t kSettledMicroseconds = 5'000'000;
    if (fresh && nowMicroseconds >= record.startedMicroseconds + kSettledMicroseconds)
        fresh->emplace(pid, std::move(details));
    return record;
}

std::optional<DeviceProcessListing> ProcfsProcessListReader::readProcesses() const
{
    const auto procStat = SysfsFiles::read(m_root / "stat", 1 << 20);
    const auto bootTime = procStat ? parseBootTime(*procStat) : std::nullopt;
    if (!bootTime)
        return std::nullopt;
    std::vector<std::int32_t> pids;
    {
        const std::unique_ptr<DIR, int (*)(DIR *)> directory(::opendir(m_root.c_str()), ::closedir);
        if (!directory)
            return std::nullopt;
        while (const dirent *entry = ::readdir(directory.get()))
            if (isPidName(entry->d_name))
                if (const auto pid = SysfsFiles::parseInteger(entry->d_name); pid && *pid > 0 && *pid <= INT32_MAX)
                    pids.push_back(static_cast<std::int32_t>(*pid));
    }
    if (pids.empty())
        return std::nullopt;
    std::sort(pids.begin(), pids.end());
    DeviceProcessListing listing;
    listing.total = static_cast<std::int64_t>(pids.size());
    listing.records.reserve(pids.size());
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::uint64_t nowMicroseconds =
        static_cast<std::uint64_t>(now.tv_sec) * 1'000'000 + static_cast<std::uint64_t>(now.tv_nsec) / 1000;
    const std::lock_guard lock(m_cacheMutex);
    DetailsCache fresh;
    fresh.reserve(pids.size());
    for (const std::int32_t pid : pids)
        if (auto record = readRecord(pid, *bootTime, &m_cache, &fresh, nowMicroseconds))
            listing.records.push_back(std::move(*record));
    // Processes that went take their details with them.
    m_cache = std::move(fresh);
    return listing;
}

std::optional<DeviceProcessRecord> ProcfsProcessListReader::readProcess(std::int32_t pid) const
{
    const auto procStat = SysfsFiles::read(m_root / "stat", 1 << 20);
    const auto bootTime = procStat ? parseBootTime(*procStat) : std::nullopt;
    if (!bootTime || pid <= 0)
        return std::nullopt;
    return readRecord(pid, *bootTime, nullptr, nullptr, 0);
}

} // namespace ZazovoruVoda
