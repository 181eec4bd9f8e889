/*
 * Answers questions about a Linux machine's model, processors, uptime, home volume, disk traffic,
 * battery and heat from text files below a root folder. Slowly changing facts are read by path,
 * and the chip name and core count are cached. Repeated samples go through SysfsKeptFile objects,
 * some of them grouped in KeptFolder lists that `syncFolders` matches to the present listing. Kept
 * files, lists, caches and the name buffer are used under `m_mutex`, since a text from a kept file
 * is a view that its next read overwrites.
 */
#include "ZazovoruVoda/DeviceReaders/SysfsPerformanceReader.h"

#include "ZazovoruVoda/Device/DeviceBatteryCycleCount.h"
#include "ZazovoruVoda/DeviceReaders/MountVolumeName.h"
#include "ZazovoruVoda/DeviceReaders/SysfsFiles.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>

namespace ZazovoruVoda {
namespace SysfsPerformanceReaderParts {
namespace {

/// Texts firmware writes where the maker left a field unset.
bool isPlaceholderText(std::string_view text)
{
    static const std::string_view kPlaceholders[] = {"To Be Filled By O.E.M.",
                                                     "To be filled by O.E.M.",
                                                     "System Product Name",
                                                     "System Version",
                                                     "Default string",
                                                     "Not Applicable",
                                                     "None",
                                                     "Type1ProductConfigId",
                                                     "O.E.M.",
                                                     "0"};
    // The whole text must match, including case, which is why two spellings of one phrase are
    // listed. A longer text that merely contains a placeholder passes as real.
    for (const std::string_view placeholder : kPlaceholders)
        if (text == placeholder)
            return true;
    return false;
}

// Tabs become spaces and a run of either becomes one space, so "A \t B" gives "A B".
std::string collapsedSpaces(std::string_view text)
{
    std::string result;
    for (const char c : SysfsFiles::trimmed(text)) {
        const bool space = c == ' ' || c == '\t';
        if (space && !result.empty() && result.back() == ' ')
            continue;
        result.push_back(space ? ' ' : c);
    }
    return result;
}

/// (package, core) of each CPU, or none when the topology is missing for any of them.
std::optional<std::set<std::pair<std::int64_t, std::int64_t>>> coresOf(const std::filesystem::path &cpuFolder,
                                                                       const std::set<int> &cpus)
{
    std::set<std::pair<std::int64_t, std::int64_t>> cores;
    // The set merges threads of one core: CPUs 0 and 1 that both read package 0, core 0 leave one
    // entry. The package belongs to the key because core numbers may repeat in another package.
    // One unreadable CPU makes the result none, since leaving it out could give too low a count.
    for (const int cpu : cpus) {
        const std::filesystem::path topology = cpuFolder / ("cpu" + std::to_string(cpu)) / "topology";
        const auto package = SysfsFiles::readInteger(topology / "physical_package_id");
        const auto core = SysfsFiles::readInteger(topology / "core_id");
        if (!package || !core)
            return std::nullopt;
        cores.emplace(*package, *core);
    }
    return cores;
}

// Zero and negative values count as no reading. Callers can divide by the result without a check
// and move on to their next source.
std::optional<double> positiveNumber(SysfsKeptFile &file)
{
    const auto value = file.readInteger();
    if (!value || *value <= 0)
        return std::nullopt;
    return static_cast<double>(*value);
}

// Gives the states an explicit order, so that comparing them does not depend on how the
// enumeration is declared. Unknown ranks lowest, which lets the first zone with a reading replace
// it.
int severity(DeviceThermalState state)
{
    switch (state) {
    case DeviceThermalState::nominal:
        return 1;
    case DeviceThermalState::fair:
        return 2;
    case DeviceThermalState::serious:
        return 3;
    case DeviceThermalState::critical:
        return 4;
    case DeviceThermalState::unknown:
        return 0;
    }
    return 0;
}

std::filesystem::path defaultHomeFolder()
{
    // A relative or empty HOME is passed over, and the user's entry in the password database is
    // asked next.
    if (const char *home = std::getenv("HOME"); home && home[0] == '/')
        return home;
    if (const passwd *entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/";
}

} // namespace
} // namespace SysfsPerformanceReaderParts

using namespace SysfsPerformanceReaderParts;

// The kept files only store their paths here and are opened at their first read. An empty home
// folder means the current user's own.
SysfsPerformanceReader::SysfsPerformanceReader(std::filesystem::path root, std::filesystem::path homeFolder)
    : m_root(std::move(root)), m_home(homeFolder.empty() ? defaultHomeFolder() : std::move(homeFolder)),
      m_powerSupplyFolder(m_root / "sys/class/power_supply"), m_thermalFolder(m_root / "sys/class/thermal"),
      m_blockFolder(m_root / "sys/block"), m_uptime(m_root / "proc/uptime"), m_diskStats(m_root / "proc/diskstats")
{
}

SysfsPerformanceReader::~SysfsPerformanceReader() = default;

// Finds a kept file by name or adds an unopened one. The entry stays even when the file does not
// exist on disk, and each later read then tries the path again, so a file that appears afterwards
// is picked up.
SysfsKeptFile &SysfsPerformanceReader::KeptFolder::file(std::string_view fileName)
{
    for (auto &[name, kept] : files)
        if (name == fileName)
            return kept;
    files.emplace_back(std::string(fileName), SysfsKeptFile(path / fileName));
    return files.back().second;
}

// Brings `kept` in line with the folder while leaving the open files of unchanged entries alone.
// It fills the shared `m_names`, so the caller must hold `m_mutex`. When listing fails the names
// are cleared, and `kept` ends up empty too.
bool SysfsPerformanceReader::syncFolders(const std::filesystem::path &folder, std::vector<KeptFolder> &kept) const
{
    const bool listed = SysfsFiles::listInto(folder, m_names);
    if (!listed)
        m_names.clear();
    // With both ends given, lists of different lengths compare unequal, so an added or removed
    // last entry is noticed.
    const bool same = std::equal(m_names.begin(), m_names.end(), kept.begin(), kept.end(),
                                 [](const std::string &name, const KeptFolder &entry) { return name == entry.name; });
    if (same)
        return listed;
    // Both lists are sorted by name: folders that went are dropped with their files, new ones start empty.
    std::vector<KeptFolder> folders;
    folders.reserve(m_names.size());
    // One forward walk over both lists is enough because they are sorted. With BAT0 and BAT1 kept
    // and AC and BAT0 listed, AC starts new, BAT0 moves over with its open files, and BAT1 is left
    // behind.
    auto previous = kept.begin();
    for (const std::string &name : m_names) {
        while (previous != kept.end() && previous->name < name)
            ++previous;
        if (previous != kept.end() && previous->name == name)
            folders.push_back(std::move(*previous++));
        else
            folders.push_back(KeptFolder{name, folder / name, {}});
    }
    // The assignment destroys the folders that were not moved over, which closes their
    // descriptors.
    kept = std::move(folders);
    return listed;
}

// Tries the sources in order and takes the first whose text is neither missing nor a placeholder;
// the board name is the last resort.
std::optional<std::string> SysfsPerformanceReader::modelIdentifier() const
{
    const std::filesystem::path dmi = m_root / "sys/class/dmi/id";
    const auto usable = [](const std::optional<std::string> &text) {
        // The placeholder check sees the text before its inner spaces are collapsed.
        return text && !isPlaceholderText(*text) ? std::optional<std::string>(collapsedSpaces(*text)) : std::nullopt;
    };
    // Lenovo keeps a machine-type code in the product name and the model's name in the product version.
    if (SysfsFiles::readLine(dmi / "sys_vendor") == std::optional<std::string>("LENOVO"))
        if (auto version = usable(SysfsFiles::readLine(dmi / "product_version")))
            return version;
    if (auto product = usable(SysfsFiles::readLine(dmi / "product_name")))
        return product;
    return usable(SysfsFiles::readLine(dmi / "board_name"));
}

std::optional<std::string> SysfsPerformanceReader::parseCPUBrand(std::string_view cpuinfo)
{
    // The order of the keys decides, not the order of the lines: a "model name" anywhere in the
    // text wins over an earlier "Hardware". For one key, the first line with a value wins.
    for (const std::string_view wanted : {"model name", "Hardware", "Processor", "cpu model"}) {
        std::optional<std::string> found;
        SysfsFiles::forEachLine(cpuinfo, [&](std::string_view line) {
            // `forEachLine` cannot be stopped, so once a value is found the remaining lines are
            // passed over. The key is compared whole, so "model" does not match "model name", and
            // only the first colon separates, so colons inside the value stay.
            const std::size_t colon = line.find(':');
            if (found || colon == std::string_view::npos || SysfsFiles::trimmed(line.substr(0, colon)) != wanted)
                return;
            std::string value = collapsedSpaces(line.substr(colon + 1));
            if (!value.empty())
                found = std::move(value);
        });
        if (found)
            return found;
    }
    return std::nullopt;
}

std::optional<std::string> SysfsPerformanceReader::chipName() const
{
    {
        // The lock covers only the look at the cache. The file is read without it, so other
        // methods need not wait; two early callers may both parse the file.
        const std::lock_guard lock(m_mutex);
        if (m_chipName)
            return m_chipName;
    }
    // The brand of a running machine's processors does not change: a failed reading is tried again next time.
    const auto cpuinfo = SysfsFiles::read(m_root / "proc/cpuinfo", 4 << 20);
    auto brand = cpuinfo ? parseCPUBrand(*cpuinfo) : std::nullopt;
    const std::lock_guard lock(m_mutex);
    m_chipName = brand;
    return brand;
}

// Reads a kernel CPU list: "0-3,8" gives 0, 1, 2, 3 and 8. A single bad item makes the whole list
// none, so no caller counts from a partial one.
std::optional<std::set<int>> SysfsPerformanceReader::parseCPUList(std::string_view text)
{
    std::set<int> cpus;
    text = SysfsFiles::trimmed(text);
    if (text.empty())
        return std::nullopt;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        const std::size_t dash = item.find('-');
        const auto first = SysfsFiles::parseUnsigned(item.substr(0, dash));
        const auto last = dash == std::string_view::npos ? first : SysfsFiles::parseUnsigned(item.substr(dash + 1));
        // A reversed range such as "3-1" is refused. The upper bound limits the loop and the set,
        // and keeps the cast to int in range.
        if (!first || !last || *first > *last || *last >= 65536)
            return std::nullopt;
        for (std::uint64_t cpu = *first; cpu <= *last; ++cpu)
            cpus.insert(static_cast<int>(cpu));
    }
    return cpus;
}

std::optional<std::int64_t> SysfsPerformanceReader::logicalCPUCount() const
{
    // Counts the CPUs now online: "0-7" gives 8, and a CPU taken offline lowers the number.
    if (const auto online = SysfsFiles::read(m_root / "sys/devices/system/cpu/online", 4096))
        if (const auto cpus = parseCPUList(*online))
            return static_cast<std::int64_t>(cpus->size());
    return std::nullopt;
}

std::optional<std::int64_t> SysfsPerformanceReader::physicalCPUCount() const
{
    const std::filesystem::path cpuFolder = m_root / "sys/devices/system/cpu";
    const auto online = SysfsFiles::read(cpuFolder / "online", 4096);
    const auto cpus = online ? parseCPUList(*online) : std::nullopt;
    if (!cpus)
        return std::nullopt;
    {
        const std::lock_guard lock(m_mutex);
        // The count is kept together with the text it was made for. When a CPU goes on or off line
        // the text differs, and the cores are counted again.
        if (m_countedCores && m_coresCountedFor == *online)
            return m_countedCores;
    }
    // This opens two files for each CPU, so it runs without the lock and only when the cache does
    // not fit.
    const auto cores = coresOf(cpuFolder, *cpus);
    // A failure is not stored, so the next call tries again.
    if (!cores || cores->empty())
        return std::nullopt;
    const auto count = static_cast<std::int64_t>(cores->size());
    const std::lock_guard lock(m_mutex);
    m_coresCountedFor = *online;
    m_countedCores = count;
    return count;
}

std::optional<DeviceCoreKinds> SysfsPerformanceReader::coreKinds() const
{
    // Hybrid Intel processors list their two kinds of cores as two processor devices.
    const auto performanceText = SysfsFiles::read(m_root / "sys/devices/cpu_core/cpus", 4096);
    const auto efficiencyText = SysfsFiles::read(m_root / "sys/devices/cpu_atom/cpus", 4096);
    // Both lists are needed; a machine without this split answers none rather than one kind with a
    // count of zero.
    if (!performanceText || !efficiencyText)
        return std::nullopt;
    const auto performance = parseCPUList(*performanceText);
    const auto efficiency = parseCPUList(*efficiencyText);
    if (!performance || !efficiency)
        return std::nullopt;
    // A performance core runs two threads: count cores, not logical processors, where the topology says which
    // threads share one.
    const std::filesystem::path cpuFolder = m_root / "sys/devices/system/cpu";
    const auto performanceCores = coresOf(cpuFolder, *performance);
    const auto efficiencyCores = coresOf(cpuFolder, *efficiency);
    // The fallback to logical processors is decided for each kind by itself. A performance list
    // "0-15" with two threads per core gives 8, or 16 if its topology cannot be read.
    return DeviceCoreKinds{static_cast<std::int64_t>(performanceCores ? performanceCores->size() : performance->size()),
                           static_cast<std::int64_t>(efficiencyCores ? efficiencyCores->size() : efficiency->size())};
}

std::optional<double> SysfsPerformanceReader::uptimeSeconds() const
{
    // The lock must last until the number is parsed, because `text` and `parts` point into the
    // kept file's buffer.
    const std::lock_guard lock(m_mutex);
    const auto text = m_uptime.read(256);
    if (!text)
        return std::nullopt;
    const auto parts = SysfsFiles::fields(SysfsFiles::trimmed(*text));
    if (parts.empty())
        return std::nullopt;
    // `strtod` needs a closing zero, which a view does not promise, so the first field is copied.
    const std::string first(parts[0]);
    char *end = nullptr;
    const double seconds = std::strtod(first.c_str(), &end);
    // The whole field must be a number, and a finite one, since `strtod` also accepts "inf" and
    // "nan". A text "12345.67 54321.00" gives 12345.67.
    if (end != first.c_str() + first.size() || !std::isfinite(seconds) || seconds < 0)
        return std::nullopt;
    return seconds;
}

std::optional<std::pair<std::string, std::string>> SysfsPerformanceReader::mountOf(std::string_view mountinfo,
                                                                                   const std::string &path)
{
    const auto mount = MountVolumeName::mountOf(mountinfo, path);
    if (!mount)
        return std::nullopt;
    return std::pair{mount->mountPoint, mount->fileSystem};
}

std::optional<DeviceVolumeReading> SysfsPerformanceReader::homeVolume() const
{
    // The capacity is required. The mount details are extras: if the mount table cannot be read or
    // has no match, the volume is still returned without them.
    const auto capacity = DeviceStorageCapacity::read(m_home);
    if (!capacity)
        return std::nullopt;
    DeviceVolumeReading volume{*capacity, std::nullopt, std::nullopt};
    if (const auto mountinfo = SysfsFiles::read(m_root / "proc/self/mountinfo", 4 << 20))
        if (const auto mount = MountVolumeName::mountOf(*mountinfo, m_home.lexically_normal().string())) {
            volume.mountPoint = mount->mountPoint;
            volume.fileSystem = mount->fileSystem;
            volume.capacity.volumeName = MountVolumeName::nameOf(*mount, m_root);
        }
    return volume;
}

// Returns bytes read and written for each whole disk, keyed by device number. The lock guards the
// kept file's buffer and the remembered kinds in `m_wholeDisks`. One damaged line discards the
// entire reading, so callers do not mistake a partial set for a complete one.
std::optional<std::map<std::uint64_t, DeviceNetworkCounter>> SysfsPerformanceReader::diskCounters() const
{
    const std::lock_guard lock(m_mutex);
    const auto text = m_diskStats.read(4 << 20);
    if (!text)
        return std::nullopt;
    // A name keeps its kind: a disk's name is a disk's while it lives, and a partition or a loop device never gains
    // a device of its own. A name found without one is looked at again now and then, in case its disk was read in
    // the moment between its listing and its device link.
    constexpr int kRecheckEvery = 30;
    // Names of devices that have gone are not removed one by one. Clearing the map bounds its size
    // and costs only a new look at each name.
    if (m_wholeDisks.size() > 1024)
        m_wholeDisks.clear();
    std::map<std::uint64_t, DeviceNetworkCounter> counters;
    bool damaged = false;
    SysfsFiles::forEachLine(*text, [&](std::string_view line) {
        const auto parts = SysfsFiles::fields(line);
        if (parts.empty())
            return;
        // Field 9 is the last one used, so a line needs at least 10 fields.
        if (parts.size() < 10) {
            damaged = true;
            return;
        }
        // Only whole physical disks: partitions would count their disk's bytes twice, and loop, device-mapper,
        // RAID and compressed-RAM devices have no device of their own.
        std::string name(parts[2]);
        // Sysfs writes a slash in a device name as "!", because a folder name cannot hold one.
        std::replace(name.begin(), name.end(), '/', '!');
        auto kind = m_wholeDisks.find(name);
        if (kind == m_wholeDisks.end())
            kind = m_wholeDisks.emplace(name, WholeDisk{}).first;
        // A name known as a whole disk is not looked up again. After a miss the age is 30: the
        // next 30 readings count it down and the one after them looks again.
        if (!kind->second.whole && kind->second.age-- <= 0) {
            kind->second.whole = SysfsFiles::exists(m_blockFolder / name / "device");
            kind->second.age = kRecheckEvery;
        }
        // Leaving before the numbers are parsed means a bad number on a partition or loop device
        // does not spoil the reading.
        if (!kind->second.whole)
            return;
        // Fields 0 and 1 are the device number, field 5 the sectors read and field 9 the sectors
        // written. A count of 2048 sectors becomes 1048576 bytes.
        const auto major = SysfsFiles::parseUnsigned(parts[0]);
        const auto minor = SysfsFiles::parseUnsigned(parts[1]);
        const auto sectorsRead = SysfsFiles::parseUnsigned(parts[5]);
        const auto sectorsWritten = SysfsFiles::parseUnsigned(parts[9]);
        // Bytes are sectors × 512: a count whose bytes pass 64 bits is as damaged as one that is no number.
        constexpr std::uint64_t kLargestSectors = UINT64_MAX / 512;
        // Each half of the key must fit in 32 bits, or two devices could share one key. Major 8
        // with minor 0 gives 34359738368.
        if (!major || !minor || !sectorsRead || !sectorsWritten || *major > UINT32_MAX || *minor > UINT32_MAX ||
            *sectorsRead > kLargestSectors || *sectorsWritten > kLargestSectors) {
            damaged = true;
            return;
        }
        // The statistics count 512-byte sectors whatever the disk's own sector size.
        counters[*major << 32 | *minor] = DeviceNetworkCounter{*sectorsRead * 512, *sectorsWritten * 512};
    });
    if (damaged)
        return std::nullopt;
    return counters;
}

// Works in two passes. The first finds the batteries and whether outside power is present, which
// must be settled before any battery is described because the supply may sort after it. The second
// describes the first battery, in name order, that has a usable charge level, and returns it.
std::optional<DeviceBatterySnapshot> SysfsPerformanceReader::battery() const
{
    const std::lock_guard lock(m_mutex);
    // The result can be ignored: a failed listing empties the supplies, and the method then
    // answers none.
    syncFolders(m_powerSupplyFolder, m_supplies);
    // A machine has a handful of supplies: their pointers sit on the stack rather than in a list of its own.
    KeptFolder *batteries[16];
    // The pointers stay valid because `m_supplies` is not changed again before the method returns;
    // asking for files alters only the folders themselves.
    std::size_t batteryCount = 0;
    std::vector<KeptFolder *> moreBatteries;
    std::optional<bool> externalPower;
    for (KeptFolder &supply : m_supplies) {
        const auto type = supply.file("type").readLine();
        if (type && *type == "Battery") {
            // Mice, keyboards and headsets report their batteries with the scope "Device".
            if (const auto scope = supply.file("scope").readLine(); scope && *scope == "Device")
                continue;
            // Only a written 0 means an empty bay. Where the file is missing, the battery counts
            // as present.
            if (supply.file("present").readInteger() == std::int64_t{0})
                continue;
            if (batteryCount < std::size(batteries))
                batteries[batteryCount++] = &supply;
            else
                moreBatteries.push_back(&supply);
        } else if (type) {
            // One supply reading 1 is enough, and a later 0 does not undo it. If no supply gives a
            // reading the value stays unset, and the battery's status decides instead.
            if (const auto online = supply.file("online").readInteger())
                externalPower = externalPower.value_or(false) || *online == 1;
        }
    }

    const std::size_t batteryTotal = batteryCount + moreBatteries.size();
    for (std::size_t index = 0; index < batteryTotal; ++index) {
        KeptFolder &supply = index < batteryCount ? *batteries[index] : *moreBatteries[index - batteryCount];
        std::optional<double> percent;
        // A capacity of 0 is a real reading. Without one, the level is computed from energy and
        // then from charge: 30000000 of 40000000 gives 75 percent.
        if (const auto capacity = supply.file("capacity").readInteger(); capacity && *capacity >= 0)
            percent = static_cast<double>(*capacity);
        else if (const auto now = positiveNumber(supply.file("energy_now")),
                 full = positiveNumber(supply.file("energy_full"));
                 now && full)
            percent = *now / *full * 100;
        else if (const auto chargeNow = positiveNumber(supply.file("charge_now")),
                 chargeFull = positiveNumber(supply.file("charge_full"));
                 chargeNow && chargeFull)
            percent = *chargeNow / *chargeFull * 100;
        // A battery with no level is passed over and the next one is tried, though it still counts
        // in `batteryTotal`.
        if (!percent)
            continue;

        DeviceBatterySnapshot battery;
        battery.percent = std::isfinite(*percent) ? std::clamp(*percent, 0.0, 100.0) : 0;
        // The copy gives later comparisons a plain string; a missing status matches none of the
        // states.
        const std::string status(supply.file("status").readLine().value_or(""));
        battery.isCharging = status == "Charging";
        battery.isPluggedIn =
            externalPower.value_or(status == "Charging" || status == "Full" || status == "Not charging");

        // Minutes left: the driver's own estimate, else the energy (or charge) left over the present draw.
        std::optional<double> seconds =
            positiveNumber(supply.file(battery.isCharging ? "time_to_full_now" : "time_to_empty_now"));
        // A full or idle battery has no meaningful time left, so an estimate is made only for
        // these two states.
        if (!seconds && (status == "Charging" || status == "Discharging")) {
            // Energy goes with power and charge with current, so the units cancel and the quotient
            // is in hours. With 30000000 left and a draw of 10000000, that is 3 hours, 10800
            // seconds or 180 minutes.
            for (const auto &[now, full, rate] : {std::tuple{"energy_now", "energy_full", "power_now"},
                                                  std::tuple{"charge_now", "charge_full", "current_now"}}) {
                const auto left = positiveNumber(supply.file(now));
                const auto capacity = positiveNumber(supply.file(full));
                const auto draw = positiveNumber(supply.file(rate));
                if (!left || !draw)
                    continue;
                // While charging, the amount is what is still missing. If the full value is
                // unknown it is 0 and no estimate is made.
                const double amount = battery.isCharging ? (capacity ? *capacity - *left : 0) : *left;
                if (amount > 0)
                    seconds = amount / *draw * 3600;
                // The first set with both an amount and a draw settles the matter, even when it
                // gave no estimate.
                break;
            }
        }
        // Less than a minute, or an absurdly long time from a tiny draw, is left out. The cast
        // drops the fraction: 119 seconds is 1 minute.
        if (seconds && *seconds >= 60 && *seconds < 1e9)
            battery.timeRemainingMinutes = static_cast<std::int64_t>(*seconds / 60);

        for (const auto &[full, design] :
             {std::pair{"energy_full", "energy_full_design"}, std::pair{"charge_full", "charge_full_design"}}) {
            const auto fullValue = positiveNumber(supply.file(full));
            const auto designValue = positiveNumber(supply.file(design));
            if (fullValue && designValue) {
                // A new battery may hold more than its design value, so 52000 against 50000 gives
                // 100 rather than 104.
                battery.maximumCapacityPercent = std::min(*fullValue / *designValue * 100, 100.0);
                break;
            }
        }
        if (const auto health = supply.file("health").readLine())
            battery.health = std::string(*health);

        // Many firmware tables report 0 cycles when they do not count them; 0 is taken as no reading.
        std::vector<std::optional<Json>> counts;
        // The count is read only when there is a single battery; with more, `resolve` gets their
        // number and an empty list.
        if (batteryTotal == 1)
            if (const auto cycles = supply.file("cycle_count").readInteger(); cycles && *cycles > 0)
                counts.emplace_back(Json(*cycles));
        if (const auto cycles = DeviceBatteryCycleCount::resolve(static_cast<int>(batteryTotal), counts))
            battery.cycleCount = *cycles;
        return battery;
    }
    return std::nullopt;
}

// Returns the worst state reached in any thermal zone. It stays unknown when no zone gives a
// temperature, while a zone that can be read counts as at least nominal.
DeviceThermalState SysfsPerformanceReader::thermalState() const
{
    const std::lock_guard lock(m_mutex);
    syncFolders(m_thermalFolder, m_zones);
    // The trip files' names, made once rather than on every reading.
    static const auto kTripNames = [] {
        std::vector<std::pair<std::string, std::string>> names;
        for (int trip = 0; trip < 64; ++trip) {
            const std::string prefix = "trip_point_" + std::to_string(trip);
            names.emplace_back(prefix + "_type", prefix + "_temp");
        }
        return names;
    }();
    DeviceThermalState state = DeviceThermalState::unknown;
    for (KeptFolder &zone : m_zones) {
        // The same folder also lists cooling devices, which have no temperature to judge.
        if (!zone.name.starts_with("thermal_zone"))
            continue;
        const auto temperature = zone.file("temp").readInteger();
        if (!temperature)
            continue;
        DeviceThermalState zoneState = DeviceThermalState::nominal;
        for (const auto &[typeName, limitName] : kTripNames) {
            const auto typeText = zone.file(typeName).readLine();
            // Trips are numbered from 0 without gaps, so the first missing type file ends the
            // search well before 64.
            if (!typeText)
                break;
            // Other trip types, such as "active", stay nominal and do not raise the zone's state.
            DeviceThermalState reached = DeviceThermalState::nominal;
            if (*typeText == "passive")
                reached = DeviceThermalState::fair;
            else if (*typeText == "hot")
                reached = DeviceThermalState::serious;
            else if (*typeText == "critical")
                reached = DeviceThermalState::critical;
            // The temperature and the limits are both in thousandths of a degree and compare
            // directly. At 96000, a passive trip at 95000 is reached and a critical one at 105000
            // is not, so the zone is fair.
            const auto limit = zone.file(limitName).readInteger();
            // Disabled trips read 0 or less (or an impossible value).
            if (!limit || *limit <= 0 || *limit >= 1'000'000 || *temperature < *limit)
                continue;
            // Trips need not come in order of severity, so the worst one reached is kept rather
            // than the last.
            if (severity(reached) > severity(zoneState))
                zoneState = reached;
        }
        if (severity(zoneState) > severity(state))
            state = zoneState;
    }
    return state;
}

} // namespace ZazovoruVoda
