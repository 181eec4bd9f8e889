#include "ZazovoruVoda/DeviceReaders/ProcfsProcessListReader.h"

#include "ZazovoruVoda/DeviceReaders/SysfsFiles.h"
#include "ZazovoruVoda/DeviceReaders/SysfsKeptFile.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace ZazovoruVoda {
namespace ProcfsProcessListReaderParts {
namespace {

constexpr std::string_view kDeletedSuffix = " (deleted)";
/// A process this young may still change its owner or group; its details are read again each time.
constexpr std::uint64_t kSettledMicroseconds = 5'000'000;

/// The fields of a "stat" line, pointing into the line.
struct StatFields
{
    std::int64_t pid = 0;
    std::string_view name;
    char state = '?';
    std::int64_t parent = 0;
    std::uint64_t userTicks = 0;
    std::uint64_t systemTicks = 0;
    std::int64_t threads = 0;
    std::uint64_t startTicks = 0;
    std::int64_t residentPages = 0;
};

bool parseDigits(std::string_view text, std::uint64_t &value)
{
    if (text.empty())
        return false;
    std::uint64_t result = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (result > (UINT64_MAX - digit) / 10)
            return false;
        result = result * 10 + digit;
    }
    value = result;
    return true;
}

/// A decimal number with an optional sign, within the signed 64-bit range.
bool parseSigned(std::string_view text, std::int64_t &value)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::uint64_t magnitude = 0;
    if (!parseDigits(text, magnitude))
        return false;
    if (negative) {
        if (magnitude > static_cast<std::uint64_t>(INT64_MAX) + 1)
            return false;
        value =
            magnitude == static_cast<std::uint64_t>(INT64_MAX) + 1 ? INT64_MIN : -static_cast<std::int64_t>(magnitude);
    } else {
        if (magnitude > static_cast<std::uint64_t>(INT64_MAX))
            return false;
        value = static_cast<std::int64_t>(magnitude);
    }
    return true;
}

bool isFieldSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

/// Parses a "stat" line in place, without copying the name or splitting the line into a list.
bool parseStatFields(std::string_view text, StatFields &stat)
{
    // "pid (name) state ppid ...": the name may hold anything, even ") ", so it ends at the last ")".
    const std::size_t open = text.find(" (");
    const std::size_t close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open + 2)
        return false;
    if (!parseSigned(text.substr(0, open), stat.pid) || stat.pid <= 0 || stat.pid > INT32_MAX)
        return false;
    stat.name = text.substr(open + 2, close - open - 2);
    // state(3) ppid(4) ... utime(14) stime(15) ... num_threads(20) itrealvalue(21) starttime(22) vsize(23) rss(24)
    std::size_t position = close + 1;
    int index = 0;
    while (index <= 21) {
        while (position < text.size() && isFieldSeparator(text[position]))
            ++position;
        if (position >= text.size())
            return false;
        const std::size_t start = position;
        while (position < text.size() && !isFieldSeparator(text[position]))
            ++position;
        const std::string_view field = text.substr(start, position - start);
        bool good = true;
        switch (index) {
        case 0:
            good = field.size() == 1;
            stat.state = field.front();
            break;
        case 1:
            good = parseSigned(field, stat.parent) && stat.parent >= 0 && stat.parent <= INT32_MAX;
            break;
        case 11:
            good = parseDigits(field, stat.userTicks);
            break;
        case 12:
            good = parseDigits(field, stat.systemTicks);
            break;
        case 17:
            good = parseSigned(field, stat.threads) && stat.threads >= 0;
            break;
        case 19:
            good = parseDigits(field, stat.startTicks);
            break;
        case 21:
            good = parseSigned(field, stat.residentPages);
            break;
        default:
            break;
        }
        if (!good)
            return false;
        ++index;
    }
    return true;
}

/// "<pid>/<file>" into `path`, for a lookup relative to the tree's folder.
const char *relativePath(char (&path)[40], std::int32_t pid, std::string_view file)
{
    char *cursor = std::to_chars(path, path + 12, pid).ptr;
    *cursor++ = '/';
    std::memcpy(cursor, file.data(), file.size());
    cursor[file.size()] = '\0';
    return path;
}

int openRelative(int folder, const char *path)
{
    int file = -1;
    do
        file = ::openat(folder, path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    while (file < 0 && errno == EINTR);
    return file;
}

/// One read at the start of the file: the kernel writes a /proc file's text in one piece.
ssize_t readAtStart(int file, char *buffer, std::size_t size)
{
    ssize_t count = -1;
    do
        count = ::pread(file, buffer, size, 0);
    while (count < 0 && errno == EINTR);
    return count;
}

/// Up to `limit` bytes of a file relative to the tree's folder, into `text` (whose storage is reused); false when it
/// cannot be read.
bool readRelative(int folder, const char *path, std::string &text, std::size_t limit)
{
    const int file = openRelative(folder, path);
    if (file < 0)
        return false;
    std::size_t filled = 0;
    bool good = true;
    text.resize(std::min<std::size_t>(limit, 4096));
    while (filled < limit) {
        if (filled == text.size())
            text.resize(std::min(limit, text.size() * 2));
        const ssize_t count = ::read(file, text.data() + filled, text.size() - filled);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            good = false;
        if (count <= 0)
            break;
        filled += static_cast<std::size_t>(count);
    }
    ::close(file);
    text.resize(filled);
    return good;
}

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
    : m_root(std::move(procRoot)), m_procStat(m_root / "stat"),
      m_ticksPerSecond(ticksPerSecond.value_or(::sysconf(_SC_CLK_TCK))),
      m_pageSize(pageSize.value_or(::sysconf(_SC_PAGESIZE))), m_keptFileBudget(0)
{
    if (m_ticksPerSecond <= 0)
        m_ticksPerSecond = 100;
    if (m_pageSize <= 0)
        m_pageSize = 4096;
    // A quarter of the descriptors this process may open, so that the rest of the program never runs short.
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        m_keptFileBudget = static_cast<std::size_t>(limit.rlim_cur / 4);
    else
        m_keptFileBudget = 4096;
}

ProcfsProcessListReader::~ProcfsProcessListReader()
{
    for (const auto &[pid, entry] : m_entries)
        for (const int file : {entry.statFile, entry.statmFile, entry.statusFile, entry.cgroupFile})
            if (file >= 0)
                ::close(file);
    if (m_rootFile >= 0)
        ::close(m_rootFile);
}

double ProcfsProcessListReader::nanosecondsPerTick() const
{
    return 1e9 / static_cast<double>(m_ticksPerSecond);
}

std::size_t ProcfsProcessListReader::keptFileCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_keptFiles;
}

std::size_t ProcfsProcessListReader::keptYoungFileCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_youngFiles;
}

std::optional<ProcPidStat> ProcfsProcessListReader::parseStat(std::string_view text)
{
    StatFields fields;
    if (!parseStatFields(text, fields))
        return std::nullopt;
    ProcPidStat stat;
    stat.pid = static_cast<std::int32_t>(fields.pid);
    stat.name = std::string(fields.name);
    stat.state = fields.state;
    stat.parentPID = static_cast<std::int32_t>(fields.parent);
    stat.userTicks = fields.userTicks;
    stat.systemTicks = fields.systemTicks;
    stat.threadCount = fields.threads;
    stat.startTicks = fields.startTicks;
    stat.residentPages = fields.residentPages > 0 ? static_cast<std::uint64_t>(fields.residentPages) : 0;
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
    // "size resident shared text lib data dt\n", read on every sample: parsed in place, without splitting the line.
    constexpr int kFields = 7;
    std::uint64_t resident = 0;
    std::size_t position = 0;
    for (int index = 0; index < kFields; ++index) {
        while (position < text.size() && isFieldSeparator(text[position]))
            ++position;
        const std::size_t start = position;
        while (position < text.size() && !isFieldSeparator(text[position]))
            ++position;
        std::uint64_t value = 0;
        if (!parseDigits(text.substr(start, position - start), value))
            return std::nullopt;
        if (index == 1)
            resident = value;
    }
    while (position < text.size() && isFieldSeparator(text[position]))
        ++position;
    if (position != text.size())
        return std::nullopt;
    return resident;
}

std::optional<std::uint64_t> ProcfsProcessListReader::parseBootTime(std::string_view procStat)
{
    std::optional<std::uint64_t> bootTime;
    SysfsFiles::forEachLine(procStat, [&](std::string_view line) {
        // Only the "btime" line counts: the interrupt lines hold thousands of fields and are never split.
        const std::size_t start = line.find_first_not_of(" \t");
        if (bootTime || start == std::string_view::npos || line.compare(start, 5, "btime") != 0)
            return;
        const auto parts = SysfsFiles::fields(line);
        if (parts.size() == 2 && parts[0] == "btime")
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

bool ProcfsProcessListReader::readYoungFile(int *kept, const char *path) const
{
    // A young process's owner and group are read on every listing until it settles: its files stay open for that
    // while and are read again in place. A kept file whose process has gone answers an error and is let go.
    if (kept && *kept >= 0) {
        if (SysfsKeptFile::readFromStart(*kept, m_textBuffer, 16 * 1024))
            return true;
        ::close(*kept);
        *kept = -1;
        --m_youngFiles;
    }
    const int root = rootFile();
    if (root < 0)
        return false;
    const int file = openRelative(root, path);
    if (file < 0)
        return false;
    const bool good = SysfsKeptFile::readFromStart(file, m_textBuffer, 16 * 1024);
    if (kept && good && m_keptFiles + m_youngFiles < m_keptFileBudget) {
        *kept = file;
        ++m_youngFiles;
    } else {
        ::close(file);
    }
    return good;
}

void ProcfsProcessListReader::releaseYoungFiles(Entry &entry) const
{
    for (int *file : {&entry.statusFile, &entry.cgroupFile})
        if (*file >= 0) {
            ::close(*file);
            *file = -1;
            --m_youngFiles;
        }
}

void ProcfsProcessListReader::releaseKeptFiles(Entry &entry) const
{
    for (int *file : {&entry.statFile, &entry.statmFile})
        if (*file >= 0) {
            ::close(*file);
            *file = -1;
            --m_keptFiles;
        }
}

std::optional<std::uint64_t> ProcfsProcessListReader::readStatmResidentPages(int root, std::int32_t pid,
                                                                             Entry *entry) const
{
    // Seven numbers of at most 20 digits: a text that fills the buffer is not one the kernel writes.
    char buffer[256];
    ssize_t count = -1;
    if (entry && entry->statmFile >= 0) {
        count = readAtStart(entry->statmFile, buffer, sizeof buffer);
        if (count <= 0) {
            // The process ended after its "stat" was read: its pid is not read again, it may be another's now.
            ::close(entry->statmFile);
            entry->statmFile = -1;
            --m_keptFiles;
            return std::nullopt;
        }
    } else {
        char path[40];
        const int file = openRelative(root, relativePath(path, pid, "statm"));
        if (file < 0)
            return std::nullopt;
        count = readAtStart(file, buffer, sizeof buffer);
        // Kept only beside a kept "stat", which tells when the process has gone and both are let go.
        if (entry && entry->statFile >= 0 && count > 0 && m_keptFiles + m_youngFiles < m_keptFileBudget) {
            entry->statmFile = file;
            ++m_keptFiles;
        } else {
            ::close(file);
        }
    }
    if (count <= 0 || static_cast<std::size_t>(count) == sizeof buffer)
        return std::nullopt;
    return parseStatmResidentPages(std::string_view(buffer, static_cast<std::size_t>(count)));
}

int ProcfsProcessListReader::rootFile() const
{
    if (m_rootFile < 0)
        m_rootFile = ::open(m_root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return m_rootFile;
}

std::optional<std::uint64_t> ProcfsProcessListReader::readBootTime() const
{
    // The kernel writes the boot time as the wall clock less the time since boot, in whole seconds: it moves only
    // when the wall clock is set. Writing /proc/stat sums every interrupt of every processor, so on the running
    // system the figure read last is kept while that difference of the two clocks holds still, and read again
    // when it moves or nears a whole second, where the kernel's rounding could differ from the kept figure.
    constexpr std::int64_t kSecond = 1'000'000'000;
    constexpr std::int64_t kDrift = 1'000'000;
    constexpr std::int64_t kRoundingMargin = 5'000'000;
    const bool running = isRunningSystem();
    std::int64_t offset = 0;
    if (running) {
        timespec wall{}, boot{};
        ::clock_gettime(CLOCK_REALTIME, &wall);
        ::clock_gettime(CLOCK_BOOTTIME, &boot);
        offset = (static_cast<std::int64_t>(wall.tv_sec) - static_cast<std::int64_t>(boot.tv_sec)) * kSecond +
                 (static_cast<std::int64_t>(wall.tv_nsec) - static_cast<std::int64_t>(boot.tv_nsec));
        const std::int64_t fraction = (offset % kSecond + kSecond) % kSecond;
        if (m_bootTime && std::abs(offset - m_bootTimeOffset) < kDrift && fraction > kRoundingMargin &&
            fraction < kSecond - kRoundingMargin)
            return m_bootTime;
    }
    m_bootTime.reset();
    const auto text = m_procStat.read(1 << 20);
    if (!text)
        return std::nullopt;
    const auto bootTime = parseBootTime(*text);
    if (running && bootTime) {
        m_bootTime = bootTime;
        m_bootTimeOffset = offset;
    }
    return bootTime;
}

bool ProcfsProcessListReader::isRunningSystem() const
{
    if (m_runningSystem < 0) {
        struct statfs system
        {
        };
        constexpr long kProcMagic = 0x9fa0;
        const int root = rootFile();
        if (root < 0)
            return false;
        m_runningSystem = ::fstatfs(root, &system) == 0 && static_cast<long>(system.f_type) == kProcMagic ? 1 : 0;
    }
    return m_runningSystem == 1;
}

bool ProcfsProcessListReader::listPids() const
{
    const int root = rootFile();
    if (root < 0 || ::lseek(root, 0, SEEK_SET) != 0)
        return false;
    m_pids.clear();
    m_listingBuffer.resize(32 * 1024);
    for (;;) {
        const long count = ::syscall(SYS_getdents64, root, m_listingBuffer.data(), m_listingBuffer.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        if (count == 0)
            break;
        // Each record: inode (8 bytes), offset (8), record length (2), type (1), then the name ending in a zero.
        for (long offset = 0; offset < count;) {
            const char *record = m_listingBuffer.data() + offset;
            unsigned short length = 0;
            std::memcpy(&length, record + 16, sizeof length);
            if (length == 0)
                return false;
            const std::string_view name(record + 19);
            if (isPidName(name)) {
                std::uint64_t pid = 0;
                if (parseDigits(name, pid) && pid > 0 && pid <= INT32_MAX)
                    m_pids.push_back(static_cast<std::int32_t>(pid));
            }
            offset += length;
        }
    }
    std::sort(m_pids.begin(), m_pids.end());
    return true;
}

std::optional<DeviceProcessRecord> ProcfsProcessListReader::readRecord(std::int32_t pid, std::uint64_t bootTime,
                                                                       Entry *entry,
                                                                       std::uint64_t nowMicroseconds) const
{
    const int root = rootFile();
    if (root < 0)
        return std::nullopt;
    char path[40];
    // "stat" is read on every sample for every process into a buffer on the stack: in place when it is kept open.
    char buffer[2048];
    ssize_t count = -1;
    if (entry && entry->statFile >= 0) {
        count = readAtStart(entry->statFile, buffer, sizeof buffer);
        if (count <= 0) {
            // The process ended; its pid may belong to a new one, read below by path.
            releaseKeptFiles(*entry);
            entry->settled = false;
            entry->readWhole = false;
            releaseYoungFiles(*entry);
            count = -1;
        }
    }
    if (count < 0) {
        const int file = openRelative(root, relativePath(path, pid, "stat"));
        if (file < 0)
            return std::nullopt;
        count = readAtStart(file, buffer, sizeof buffer);
        if (entry && count > 0 && m_keptFiles + m_youngFiles < m_keptFileBudget) {
            entry->statFile = file;
            ++m_keptFiles;
        } else {
            ::close(file);
        }
    }
    // A line that fills the buffer is longer than any the kernel writes; it is not trusted.
    if (count <= 0 || static_cast<std::size_t>(count) == sizeof buffer)
        return std::nullopt;
    StatFields stat;
    if (!parseStatFields(std::string_view(buffer, static_cast<std::size_t>(count)), stat) || stat.pid != pid)
        return std::nullopt;

    DeviceProcessRecord record;
    record.pid = pid;
    record.parentPID = static_cast<std::int32_t>(stat.parent);
    record.threadCount = stat.threads;
    record.ticks = stat.userTicks + stat.systemTicks;
    // Resident size from "statm", as `ps`, `top` and "status" give it: since Linux 6.2 the figure in "stat" comes
    // from per-processor counters summed approximately and may be several per cent off. A "statm" that cannot be
    // read, or whose pages do not fit in bytes, leaves the figure of "stat".
    const std::uint64_t pageSize = static_cast<std::uint64_t>(m_pageSize);
    std::uint64_t residentPages = stat.residentPages > 0 ? static_cast<std::uint64_t>(stat.residentPages) : 0;
    if (const auto exact = readStatmResidentPages(root, pid, entry); exact && *exact <= UINT64_MAX / pageSize)
        residentPages = *exact;
    record.residentBytes = residentPages <= UINT64_MAX / pageSize ? residentPages * pageSize : UINT64_MAX;
    const std::uint64_t ticksPerSecond = static_cast<std::uint64_t>(m_ticksPerSecond);
    record.startedMicroseconds = bootTime * 1'000'000 + stat.startTicks / ticksPerSecond * 1'000'000 +
                                 stat.startTicks % ticksPerSecond * 1'000'000 / ticksPerSecond;

    Details local;
    Details &details = entry ? entry->details : local;
    const bool sameProcess =
        entry && entry->readWhole && details.startTicks == stat.startTicks && details.statName == stat.name;
    const bool known = sameProcess && entry->settled;
    if (!known) {
        if (entry)
            entry->settled = false;
        std::optional<std::uint32_t> uid;
        if (readYoungFile(entry ? &entry->statusFile : nullptr, relativePath(path, pid, "status")))
            uid = parseStatusUID(m_textBuffer);
        if (!uid)
            return std::nullopt;
        details.startTicks = stat.startTicks;
        details.statName.assign(stat.name);
        details.ownerUID = *uid;
        // A young process read again under the same start time and name has not run another program (an exec
        // renames it), so its executable stays; its owner and group are what may still change.
        if (!sameProcess) {
            // Another user's executable link is denied (EACCES) and a kernel thread has none: no path then.
            details.executablePath.reset();
            char target[4096];
            const ssize_t length = ::readlinkat(root, relativePath(path, pid, "exe"), target, sizeof target);
            if (length > 0 && static_cast<std::size_t>(length) < sizeof target) {
                std::string_view link(target, static_cast<std::size_t>(length));
                if (link.ends_with(kDeletedSuffix))
                    link.remove_suffix(kDeletedSuffix.size());
                if (!link.empty() && link.front() == '/')
                    details.executablePath = std::string(link);
            }
        }
        details.launchedApplicationID.reset();
        if (readYoungFile(entry ? &entry->cgroupFile : nullptr, relativePath(path, pid, "cgroup")))
            details.launchedApplicationID = parseLaunchedApplicationID(m_textBuffer);
        if (entry) {
            entry->readWhole = true;
            entry->settled = nowMicroseconds >= record.startedMicroseconds + kSettledMicroseconds;
            // A settled process's owner and group are not read again: their files are let go.
            if (entry->settled)
                releaseYoungFiles(*entry);
        }
    }
    record.ownerUID = details.ownerUID;
    record.executablePath = details.executablePath;
    record.launchedApplicationID = details.launchedApplicationID;

    record.name = stat.name;
    if (record.name.empty() && readRelative(root, relativePath(path, pid, "comm"), m_textBuffer, 4096))
        record.name = SysfsFiles::trimmed(std::string_view(m_textBuffer).substr(0, m_textBuffer.find('\n')));
    // The kernel keeps 15 bytes of a name; the executable's file name tells the rest when it begins with them.
    if (record.name.size() == 15 && record.executablePath) {
        const std::string_view executable = *record.executablePath;
        const std::string_view file = executable.substr(executable.rfind('/') + 1);
        if (file.size() > record.name.size() && file.starts_with(record.name))
            record.name = file;
    }
    if (record.name.empty())
        record.name = "PID " + std::to_string(pid);
    return record;
}

std::optional<DeviceProcessListing> ProcfsProcessListReader::readProcesses() const
{
    const std::lock_guard lock(m_mutex);
    const auto bootTime = readBootTime();
    if (!bootTime || !listPids() || m_pids.empty())
        return std::nullopt;
    DeviceProcessListing listing;
    listing.total = static_cast<std::int64_t>(m_pids.size());
    listing.records.reserve(m_pids.size());
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::uint64_t nowMicroseconds =
        static_cast<std::uint64_t>(now.tv_sec) * 1'000'000 + static_cast<std::uint64_t>(now.tv_nsec) / 1000;
    for (auto &[pid, entry] : m_entries)
        entry.listed = false;
    for (const std::int32_t pid : m_pids) {
        const auto [found, added] = m_entries.try_emplace(pid);
        Entry &entry = found->second;
        entry.listed = true;
        if (auto record = readRecord(pid, *bootTime, &entry, nowMicroseconds)) {
            listing.records.push_back(std::move(*record));
        } else if (entry.statFile < 0) {
            releaseKeptFiles(entry);
            releaseYoungFiles(entry);
            m_entries.erase(found);
        }
    }
    // Processes that went take their kept files and details with them.
    for (auto item = m_entries.begin(); item != m_entries.end();) {
        Entry &entry = item->second;
        if (entry.listed) {
            ++item;
            continue;
        }
        releaseKeptFiles(entry);
        releaseYoungFiles(entry);
        item = m_entries.erase(item);
    }
    return listing;
}

std::optional<DeviceProcessRecord> ProcfsProcessListReader::readProcess(std::int32_t pid) const
{
    const std::lock_guard lock(m_mutex);
    const auto bootTime = readBootTime();
    if (!bootTime || pid <= 0)
        return std::nullopt;
    return readRecord(pid, *bootTime, nullptr, 0);
}

} // namespace ZazovoruVoda
