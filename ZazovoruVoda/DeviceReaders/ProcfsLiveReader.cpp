#include "ZazovoruVoda/DeviceReaders/ProcfsLiveReader.h"

#include "ZazovoruVoda/DeviceReaders/SysfsFiles.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace ZazovoruVoda {
namespace ProcfsLiveReaderParts {
namespace {

using SysfsFiles::fields;
using SysfsFiles::parseUnsigned;

constexpr unsigned kInterfaceUp = 0x1;
constexpr unsigned kInterfaceLoopback = 0x8;
constexpr long kLoopbackType = 772;

std::optional<double> parseAverage(std::string_view field, std::string_view name)
{
    if (field.size() <= name.size() + 1 || field.substr(0, name.size()) != name || field[name.size()] != '=')
        return std::nullopt;
    const std::string value(field.substr(name.size() + 1));
    char *end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    if (end != value.c_str() + value.size() || !std::isfinite(number) || number < 0)
        return std::nullopt;
    return number;
}

std::uint64_t saturatingSum(std::initializer_list<std::uint64_t> values)
{
    std::uint64_t sum = 0;
    for (const std::uint64_t value : values)
        if (__builtin_add_overflow(sum, value, &sum))
            return UINT64_MAX;
    return sum;
}

std::optional<unsigned> parseFlags(std::string_view text)
{
    if (text.size() < 3 || text.substr(0, 2) != "0x")
        return std::nullopt;
    try {
        const std::string digits(text.substr(2));
        std::size_t used = 0;
        const unsigned long flags = std::stoul(digits, &used, 16);
        if (used != digits.size())
            return std::nullopt;
        return static_cast<unsigned>(flags);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::optional<unsigned> readFlags(const std::filesystem::path &interface)
{
    const auto text = SysfsFiles::readLine(interface / "flags");
    if (!text)
        return std::nullopt;
    return parseFlags(*text);
}

bool isLoopback(const std::filesystem::path &interface, std::optional<unsigned> flags)
{
    if (flags && (*flags & kInterfaceLoopback))
        return true;
    return SysfsFiles::readInteger(interface / "type") == kLoopbackType;
}

} // namespace
} // namespace ProcfsLiveReaderParts

using namespace ProcfsLiveReaderParts;

ProcfsLiveReader::ProcfsLiveReader(std::filesystem::path root)
    : m_root(std::move(root)), m_stat(m_root / "proc/stat"), m_meminfo(m_root / "proc/meminfo"),
      m_vmstat(m_root / "proc/vmstat"), m_pressure(m_root / "proc/pressure/memory"),
      m_netFolder(m_root / "sys/class/net")
{
}

ProcfsLiveReader::~ProcfsLiveReader() = default;

std::optional<DeviceCPUTickCounters> ProcfsLiveReader::parseCPUTicks(std::string_view procStat)
{
    std::optional<DeviceCPUTickCounters> result;
    SysfsFiles::forEachLine(procStat, [&](std::string_view line) {
        if (result)
            return;
        // Only the "cpu" line counts: the interrupt lines hold thousands of fields and are never split.
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string_view::npos || line.compare(start, 3, "cpu") != 0)
            return;
        const auto parts = fields(line);
        if (parts.empty() || parts[0] != "cpu")
            return;
        // user nice system idle iowait irq softirq steal guest guest_nice; guest time is already inside user and
        // nice. Waiting for I/O is idle time; interrupts and time stolen by a hypervisor are the system's.
        std::uint64_t values[8] = {};
        const std::size_t count = std::min<std::size_t>(parts.size() - 1, 8);
        if (count < 4)
            return;
        for (std::size_t index = 0; index < count; ++index) {
            const auto value = parseUnsigned(parts[index + 1]);
            if (!value)
                return;
            values[index] = *value;
        }
        result =
            DeviceCPUTickCounters{values[0], values[1], saturatingSum({values[2], values[5], values[6], values[7]}),
                                  saturatingSum({values[3], values[4]})};
    });
    return result;
}

ProcMeminfo ProcfsLiveReader::parseMeminfo(std::string_view text)
{
    ProcMeminfo info;
    const std::pair<std::string_view, std::optional<std::uint64_t> ProcMeminfo::*> keys[] = {
        {"MemTotal", &ProcMeminfo::memTotal},
        {"MemAvailable", &ProcMeminfo::memAvailable},
        {"AnonPages", &ProcMeminfo::anonPages},
        {"Cached", &ProcMeminfo::cached},
        {"Buffers", &ProcMeminfo::buffers},
        {"Shmem", &ProcMeminfo::shmem},
        {"Unevictable", &ProcMeminfo::unevictable},
        {"SUnreclaim", &ProcMeminfo::sUnreclaim},
        {"KernelStack", &ProcMeminfo::kernelStack},
        {"PageTables", &ProcMeminfo::pageTables},
        {"Zswap", &ProcMeminfo::zswap},
        {"SwapTotal", &ProcMeminfo::swapTotal},
        {"SwapFree", &ProcMeminfo::swapFree},
    };
    SysfsFiles::forEachLine(text, [&](std::string_view line) {
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            return;
        const std::string_view key = line.substr(0, colon);
        // Most lines are figures the reading does not use: they are passed over before being split.
        if (std::none_of(std::begin(keys), std::end(keys), [&](const auto &entry) { return entry.first == key; }))
            return;
        const auto parts = fields(line.substr(colon + 1));
        // Every figure the reading uses is in kB; a line in any other form is damaged and reads as missing.
        if (parts.size() != 2 || parts[1] != "kB")
            return;
        const auto value = parseUnsigned(parts[0]);
        if (!value || *value > UINT64_MAX / 1024)
            return;
        for (const auto &[name, member] : keys)
            if (name == key && !(info.*member))
                info.*member = *value * 1024;
    });
    return info;
}

std::optional<std::pair<std::uint64_t, std::uint64_t>> ProcfsLiveReader::parseVmstatPaging(std::string_view text)
{
    std::optional<std::uint64_t> in, out;
    SysfsFiles::forEachLine(text, [&](std::string_view line) {
        // Only the two paging lines count; the other hundred-odd are passed over before being split.
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string_view::npos || line.compare(start, 4, "pgpg") != 0)
            return;
        const auto parts = fields(line);
        if (parts.size() != 2)
            return;
        const auto value = parseUnsigned(parts[1]);
        if (!value || *value > UINT64_MAX / 1024)
            return;
        // pgpgin and pgpgout count kibibytes moved between memory and block devices.
        if (parts[0] == "pgpgin")
            in = *value * 1024;
        else if (parts[0] == "pgpgout")
            out = *value * 1024;
    });
    if (!in || !out)
        return std::nullopt;
    return std::pair{*in, *out};
}

std::optional<ProcMemoryPressure> ProcfsLiveReader::parseMemoryPressure(std::string_view text)
{
    std::optional<double> some, full;
    SysfsFiles::forEachLine(text, [&](std::string_view line) {
        const auto parts = fields(line);
        if (parts.size() < 2)
            return;
        const auto average = parseAverage(parts[1], "avg10");
        if (parts[0] == "some")
            some = average;
        else if (parts[0] == "full")
            full = average;
    });
    if (!some)
        return std::nullopt;
    return ProcMemoryPressure{*some, full.value_or(0)};
}

std::optional<DeviceMemorySnapshot> ProcfsLiveReader::memorySnapshot(const ProcMeminfo &info,
                                                                     std::pair<std::uint64_t, std::uint64_t> paging,
                                                                     const std::optional<ProcMemoryPressure> &pressure)
{
    // A machine that reports no memory has given no reading: a total of 0 would show as 0 % used.
    if (!info.memTotal || *info.memTotal == 0 || !info.memAvailable || !info.anonPages || !info.cached)
        return std::nullopt;
    // The memory figures of the pages, from /proc/meminfo:
    //   used        = MemTotal − MemAvailable (what cannot be had back without swapping)
    //   application = AnonPages (memory that processes own)
    //   wired       = Unevictable + SUnreclaim + KernelStack + PageTables (memory the kernel cannot reclaim)
    //   compressed  = Zswap (0 without zswap)
    //   cached      = Cached + Buffers − Shmem (file pages the kernel can drop; shared memory cannot be dropped)
    //   swap used   = SwapTotal − SwapFree
    DeviceMemorySnapshot memory;
    memory.total = *info.memTotal;
    memory.available = std::min(*info.memAvailable, memory.total);
    memory.used = memory.total - memory.available;
    memory.application = *info.anonPages;
    memory.wired = saturatingSum({info.unevictable.value_or(0), info.sUnreclaim.value_or(0),
                                  info.kernelStack.value_or(0), info.pageTables.value_or(0)});
    memory.compressed = info.zswap.value_or(0);
    const std::uint64_t fileBacked = saturatingSum({*info.cached, info.buffers.value_or(0)});
    memory.cached = fileBacked - std::min(fileBacked, info.shmem.value_or(0));
    if (info.swapTotal && info.swapFree && *info.swapFree <= *info.swapTotal)
        memory.swapUsed = *info.swapTotal - *info.swapFree;
    memory.pageIns = paging.first;
    memory.pageOuts = paging.second;
    // Stall shares of the last 10 s: some task waited for memory ≥ 40 % of the time, or every task ≥ 10 %, is
    // critical; some task ≥ 10 % is a warning. A kernel without those figures (no PSI, or PSI switched off) is
    // judged by the share of memory still available instead: below 5 % is critical, below 15 % a warning.
    if (pressure) {
        if (pressure->fullAverage10 >= 10 || pressure->someAverage10 >= 40)
            memory.pressure = DevicePressure::critical;
        else if (pressure->someAverage10 >= 10)
            memory.pressure = DevicePressure::warning;
        else
            memory.pressure = DevicePressure::normal;
    } else {
        const double share = static_cast<double>(memory.available) / static_cast<double>(memory.total);
        if (share < 0.05)
            memory.pressure = DevicePressure::critical;
        else if (share < 0.15)
            memory.pressure = DevicePressure::warning;
        else
            memory.pressure = DevicePressure::normal;
    }
    return memory;
}

std::optional<DeviceCPUTickCounters> ProcfsLiveReader::cpuTicks() const
{
    const std::lock_guard lock(m_mutex);
    const auto text = m_stat.read(1 << 20);
    if (!text)
        return std::nullopt;
    return parseCPUTicks(*text);
}

std::optional<DeviceMemorySnapshot> ProcfsLiveReader::memory() const
{
    const std::lock_guard lock(m_mutex);
    const auto meminfo = m_meminfo.read();
    if (!meminfo)
        return std::nullopt;
    const ProcMeminfo info = parseMeminfo(*meminfo);
    const auto vmstat = m_vmstat.read();
    if (!vmstat)
        return std::nullopt;
    const auto paging = parseVmstatPaging(*vmstat);
    if (!paging)
        return std::nullopt;
    // The pressure file is read on every sample: it is a few dozen bytes, and a kernel without it (or with it
    // switched off, where reading fails) falls back on the available share.
    std::optional<ProcMemoryPressure> pressure;
    if (const auto text = m_pressure.read(4096))
        pressure = parseMemoryPressure(*text);
    return memorySnapshot(info, *paging, pressure);
}

std::optional<std::map<std::string, DeviceInterfaceCounterReading>> ProcfsLiveReader::interfaceCounters() const
{
    const std::lock_guard lock(m_mutex);
    if (!SysfsFiles::listInto(m_netFolder, m_interfaceNames)) {
        if (!SysfsFiles::exists(m_netFolder))
            return std::nullopt;
        m_interfaceNames.clear();
    }
    const bool sameInterfaces =
        std::equal(m_interfaceNames.begin(), m_interfaceNames.end(), m_interfaces.begin(), m_interfaces.end(),
                   [](const std::string &name, const InterfaceFiles &files) { return name == files.name; });
    if (!sameInterfaces) {
        // Both lists are sorted by name: interfaces that went are dropped with their files, new ones get theirs.
        std::vector<InterfaceFiles> interfaces;
        interfaces.reserve(m_interfaceNames.size());
        auto kept = m_interfaces.begin();
        for (const std::string &name : m_interfaceNames) {
            while (kept != m_interfaces.end() && kept->name < name)
                ++kept;
            if (kept != m_interfaces.end() && kept->name == name) {
                interfaces.push_back(std::move(*kept++));
                continue;
            }
            const std::filesystem::path interface = m_netFolder / name;
            InterfaceFiles files;
            files.name = name;
            files.flags = SysfsKeptFile(interface / "flags");
            files.received = SysfsKeptFile(interface / "statistics/rx_bytes");
            files.sent = SysfsKeptFile(interface / "statistics/tx_bytes");
            files.operState = SysfsKeptFile(interface / "operstate");
            files.carrier = SysfsKeptFile(interface / "carrier");
            interfaces.push_back(std::move(files));
        }
        m_interfaces = std::move(interfaces);
    }

    std::map<std::string, DeviceInterfaceCounterReading> counters;
    for (InterfaceFiles &interface : m_interfaces) {
        std::optional<unsigned> flags;
        if (const auto text = interface.flags.readLine())
            flags = parseFlags(*text);
        if (flags && (*flags & kInterfaceLoopback))
            continue;
        // The link type is read once for the interface behind the flags file; the flags file was opened again
        // when the interface was replaced by another of the same name.
        if (!interface.type || interface.typeOpenings != interface.flags.openings()) {
            interface.type = SysfsFiles::readInteger(interface.flags.path().parent_path() / "type");
            interface.typeOpenings = interface.flags.openings();
        }
        if (interface.type == kLoopbackType)
            continue;
        const auto received = interface.received.readInteger();
        const auto sent = interface.sent.readInteger();
        // An interface that vanished between the listing and the read, or whose counters are damaged, reports
        // nothing rather than zero bytes.
        if (!flags || !received || !sent || *received < 0 || *sent < 0)
            continue;
        // Up and running: administratively up, and the link carries traffic. The flags file holds no "running"
        // bit; the operational state does ("unknown" for links without carrier detection, then the carrier).
        bool running = false;
        if (*flags & kInterfaceUp) {
            const auto state = interface.operState.readLine();
            running = state == "up" || (state == "unknown" && interface.carrier.readInteger() == std::int64_t{1});
        }
        counters[interface.name] = DeviceInterfaceCounterReading{
            DeviceNetworkCounter{static_cast<std::uint64_t>(*received), static_cast<std::uint64_t>(*sent)}, running};
    }
    return counters;
}

std::optional<std::map<std::string, DeviceInterfaceMetadata>> ProcfsLiveReader::interfaceMetadata() const
{
    const std::filesystem::path folder = m_root / "sys/class/net";
    if (!SysfsFiles::exists(folder))
        return std::nullopt;
    std::map<std::string, DeviceInterfaceMetadata> metadata;
    for (const std::string &name : SysfsFiles::list(folder)) {
        const std::filesystem::path interface = folder / name;
        if (isLoopback(interface, readFlags(interface)))
            continue;
        DeviceInterfaceMetadata entry{name, false, std::nullopt};
        // A Wi-Fi adapter has a wireless folder (or its radio's link); any other adapter backed by a device is
        // wired. Interfaces without a device (bridges, tunnels, containers' pairs) are virtual.
        if (SysfsFiles::exists(interface / "wireless") || SysfsFiles::exists(interface / "phy80211"))
            entry = {name, true, DeviceTrafficScope::wifi};
        else if (SysfsFiles::exists(interface / "device"))
            entry = {name, true, DeviceTrafficScope::ethernet};
        metadata[name] = entry;
    }
    return metadata;
}

} // namespace ZazovoruVoda
