/*
 * Checks the figures SysfsPerformanceReader derives from sysfs and procfs: model, processors, disk
 * bytes, battery, thermal state, uptime and home volume. Most tests lay out a small tree in a
 * temporary folder and pass it as the reader's first argument, the root under which it looks; the
 * second argument is the path whose volume homeVolume reports. Tables pair a variation of the tree
 * with the expected reading, and nullopt there means the reader must report no figure. Other tests
 * keep one reader while the tree changes, hand text straight to the static parsers, or read the
 * machine they run on.
 */
#include "ZazovoruVoda/DeviceReaders/SysfsPerformanceReader.h"

#include "ZazovoruVoda/DeviceReaders/DeviceFixtureTrees.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;

namespace SysfsPerformanceReaderTestCases {

TEST(SysfsPerformanceReaderTest, ProfilesOfTheFixtureMachines)
{
    struct Row
    {
        const char *label;
        void (*build)(const TemporaryFolder &);
        // An empty optional is checked like any other value: where the tree does not tell, the
        // reader must say so and not answer with 0 or an empty name.
        std::optional<std::string> model;
        std::optional<std::string> chip;
        std::optional<std::int64_t> logical;
        std::optional<std::int64_t> physical;
        // Set only for the machine that mixes two kinds of core; uniform processors expect
        // nullopt. In the hybrid row the kinds add up to the physical count, 4 + 8 = 12, and the
        // 16 logical processors come from four cores with two threads and eight with one.
        std::optional<DeviceCoreKinds> kinds;
    };
    const Row rows[] = {
        {"Lenovo laptop names its model in the version", DeviceFixtures::laptop, "ThinkPad X1 Carbon Gen 9",
         "11th Gen Intel(R) Core(TM) i7-1165G7 @ 2.80GHz", 8, 4, std::nullopt},
        {"desktop whose product name is the firmware's placeholder", DeviceFixtures::desktop, "PRIME Z390-A",
         "Intel(R) Core(TM) i5-9400 CPU @ 2.90GHz", 6, 6, std::nullopt},
        {"Intel hybrid", DeviceFixtures::intelHybrid, std::nullopt, "12th Gen Intel(R) Core(TM) i7-1260P", 16, 12,
         DeviceCoreKinds{4, 8}},
        {"AMD with two threads per core", DeviceFixtures::amd, std::nullopt, "AMD Ryzen 7 5800X 8-Core Processor", 16,
         8, std::nullopt},
        {"container without firmware tables or topology", DeviceFixtures::containerWithoutPSI, std::nullopt,
         "AMD EPYC 7B13", 2, std::nullopt, std::nullopt},
    };
    for (const Row &row : rows) {
        TemporaryFolder tree;
        row.build(tree);
        const SysfsPerformanceReader reader(tree.path(), "/");
        EXPECT_EQ(reader.modelIdentifier(), row.model) << row.label;
        EXPECT_EQ(reader.chipName(), row.chip) << row.label;
        EXPECT_EQ(reader.logicalCPUCount(), row.logical) << row.label;
        EXPECT_EQ(reader.physicalCPUCount(), row.physical) << row.label;
        EXPECT_EQ(reader.coreKinds(), row.kinds) << row.label;
    }
}

TEST(SysfsPerformanceReaderTest, CPUListsAndBrands)
{
    // Ranges include both ends, so 0-3 gives four processors, and the newline the kernel puts at
    // the end is accepted.
    EXPECT_EQ(SysfsPerformanceReader::parseCPUList("0-3,8,10-11\n"), (std::set<int>{0, 1, 2, 3, 8, 10, 11}));
    EXPECT_EQ(SysfsPerformanceReader::parseCPUList("0"), (std::set<int>{0}));
    // One bad entry rejects the whole list, with no partial set: a reversed range, a range without
    // an end, an empty entry between commas. The last one is well formed and refused for its size,
    // since it would put a hundred million numbers in the set.
    for (const char *damaged : {"", "3-1", "0-", "a", "0,,1", "0-99999999"})
        EXPECT_EQ(SysfsPerformanceReader::parseCPUList(damaged), std::nullopt) << damaged;
    // "model name" wins even though the Hardware line stands before it in the text.
    EXPECT_EQ(SysfsPerformanceReader::parseCPUBrand(
                  "processor : 0\nHardware : BCM2835\nmodel name : ARMv7 Processor rev 3 (v7l)\n"),
              "ARMv7 Processor rev 3 (v7l)");
    // Hardware serves only when there is no model name; the tab before the colon is not part of
    // the key.
    EXPECT_EQ(SysfsPerformanceReader::parseCPUBrand("processor : 0\nHardware\t: BCM2835\n"), "BCM2835");
    // A value of nothing but blanks counts as no brand.
    EXPECT_EQ(SysfsPerformanceReader::parseCPUBrand("processor : 0\nmodel name :   \n"), std::nullopt);
}

TEST(SysfsPerformanceReaderTest, WholeDiskCountersOnly)
{
    TemporaryFolder laptop;
    DeviceFixtures::laptop(laptop);
    // The map's key packs the device number, major in the upper 32 bits and minor in the lower:
    // 259:0 becomes 259 << 32, and 8:16 becomes 8 << 32 | 16. The values are bytes read and
    // written, from diskstats counts in sectors of 512 bytes whatever the disk's own sector size.
    const auto counters = SysfsPerformanceReader(laptop.path(), "/").diskCounters();
    // Partitions and loop devices would count the same bytes again.
    EXPECT_EQ(counters, (std::map<std::uint64_t, DeviceNetworkCounter>{{259ull << 32, {2000 * 512, 8000 * 512}}}));

    TemporaryFolder desktop;
    DeviceFixtures::desktop(desktop);
    EXPECT_EQ(SysfsPerformanceReader(desktop.path(), "/").diskCounters(),
              (std::map<std::uint64_t, DeviceNetworkCounter>{{8ull << 32, {4096 * 512, 1024 * 512}},
                                                             {8ull << 32 | 16, {16 * 512, 8 * 512}}}));

    // The line ends after the sectors read, so the written count is missing. The reading as a
    // whole is then dropped; a written count of 0 would look like a real figure.
    desktop.write("proc/diskstats", "   8       0 sda 100 0 4096\n");
    EXPECT_EQ(SysfsPerformanceReader(desktop.path(), "/").diskCounters(), std::nullopt) << "truncated line";
    // A missing file gives nullopt, unlike an empty one, which gives an empty map in the next
    // test.
    std::filesystem::remove(desktop / "proc/diskstats");
    EXPECT_EQ(SysfsPerformanceReader(desktop.path(), "/").diskCounters(), std::nullopt);
}

TEST(SysfsPerformanceReaderTest, DiskstatsLines)
{
    using Counters = std::map<std::uint64_t, DeviceNetworkCounter>;
    // Every device the kernel lists; only those with a device of their own under sys/block count.
    const auto line = [](int major, int minor, const std::string &name, const std::string &read,
                         const std::string &written) {
        // Sectors read are the sixth field and sectors written the tenth. Both are passed as text
        // so that a row can also put in something that is no valid count.
        return std::to_string(major) + " " + std::to_string(minor) + " " + name + " 1 0 " + read + " 0 1 0 " + written +
               " 0 0 0 0 0 0 0 0 0 0\n";
    };
    struct Row
    {
        const char *label;
        std::string diskstats;
        // An empty map means that the list was read and holds no whole disk; nullopt means that
        // the reading failed.
        std::optional<Counters> expected;
    };
    // The limits used below: 18446744073709551616 is 2^64 and does not fit the count itself.
    // 36028797018963968 is 2^55, which fits, but times 512 it is 2^64 bytes and overflows. One
    // sector less gives 2^64 - 512 bytes, the largest result that can be held.
    const Row rows[] = {
        {"a disk and its partitions",
         line(8, 0, "sda", "10", "20") + line(8, 1, "sda1", "6", "2") + line(8, 2, "sda2", "4", "18"),
         Counters{{8ull << 32, {10 * 512, 20 * 512}}}},
        {"memory card and its partition", line(179, 0, "mmcblk0", "3", "4") + line(179, 1, "mmcblk0p1", "3", "4"),
         Counters{{179ull << 32, {3 * 512, 4 * 512}}}},
        {"RAID, device-mapper, compressed RAM, RAM and loop devices",
         line(8, 0, "sda", "1", "1") + line(9, 0, "md0", "9", "9") + line(253, 0, "dm-0", "9", "9") +
             line(252, 0, "zram0", "9", "9") + line(1, 0, "ram0", "9", "9") + line(7, 0, "loop0", "9", "9"),
         Counters{{8ull << 32, {512, 512}}}},
        {"a name with a slash is looked up with \"!\"", line(104, 0, "cciss/c0d0", "2", "2"),
         Counters{{104ull << 32, {1024, 1024}}}},
        {"blank lines are no devices", "\n" + line(8, 0, "sda", "1", "1") + "\n", Counters{{8ull << 32, {512, 512}}}},
        {"no devices at all", "", Counters{}},
        {"a damaged count spoils the reading", line(8, 0, "sda", "1", "1") + line(8, 16, "sdb", "x", "1"),
         std::nullopt},
        {"a negative count", line(8, 16, "sdb", "-5", "1"), std::nullopt},
        {"a count past 64 bits", line(8, 16, "sdb", "18446744073709551616", "1"), std::nullopt},
        {"bytes past 64 bits", line(8, 16, "sdb", "36028797018963968", "1"), std::nullopt},
        {"the largest count whose bytes fit", line(8, 16, "sdb", "36028797018963967", "0"),
         Counters{{8ull << 32 | 16, {36028797018963967ull * 512, 0}}}},
        {"a line cut short", line(8, 0, "sda", "1", "1") + "8 16 sdb 1 0 5\n", std::nullopt},
    };
    for (const Row &row : rows) {
        TemporaryFolder tree;
        // sysfs cannot have a slash in a folder name, so the disk that diskstats calls cciss/c0d0
        // has its folder under cciss!c0d0.
        for (const char *disk : {"sda", "sdb", "mmcblk0", "cciss!c0d0"})
            DeviceFixtures::wholeDisk(tree, disk);
        // These get a folder with nothing but a uevent file, so being found under sys/block is not
        // enough to count as a disk. sda2 and mmcblk0p1 have no folder there at all and must be
        // left out just the same.
        for (const char *virtualDevice : {"sda1", "md0", "dm-0", "zram0", "ram0", "loop0"})
            tree.write(std::filesystem::path("sys/block") / virtualDevice / "uevent", "");
        tree.write("proc/diskstats", row.diskstats);
        EXPECT_EQ(SysfsPerformanceReader(tree.path(), "/").diskCounters(), row.expected) << row.label;
    }
}

TEST(SysfsPerformanceReaderTest, LaptopBattery)
{
    TemporaryFolder tree;
    DeviceFixtures::laptop(tree);
    const auto battery = SysfsPerformanceReader(tree.path(), "/").battery();
    ASSERT_TRUE(battery);
    EXPECT_EQ(battery->percent, 81);
    EXPECT_TRUE(battery->isCharging);
    EXPECT_TRUE(battery->isPluggedIn);
    EXPECT_EQ(battery->timeRemainingMinutes, 60) << "10 Wh to go at 10 W";
    // What the battery holds when full against what it was designed to hold, not rounded: 50 / 57
    // is about 87.7 percent.
    EXPECT_DOUBLE_EQ(*battery->maximumCapacityPercent, 50.0 / 57.0 * 100);
    EXPECT_EQ(battery->cycleCount, 123);
    EXPECT_EQ(battery->health, std::nullopt);
}

TEST(SysfsPerformanceReaderTest, BatteryCases)
{
    struct Row
    {
        const char *label;
        std::vector<std::pair<std::string, std::string>> files;
        std::vector<std::string> removed;
        // Each row looks at different fields, hence a function and not one expected value. A
        // failed ASSERT inside it returns from that function only, so the later rows still run.
        std::function<void(const std::optional<DeviceBatterySnapshot> &)> check;
    };
    // Kept relative so that each row's tree can be put in front of it.
    const std::filesystem::path bat = "sys/class/power_supply/BAT0";
    const Row rows[] = {
        {"discharging on battery, the driver's own estimate",
         {{"sys/class/power_supply/AC/online", "0\n"},
          {(bat / "status").string(), "Discharging\n"},
          {(bat / "time_to_empty_now").string(), "5400\n"}},
         {},
         [](const auto &battery) {
             ASSERT_TRUE(battery);
             EXPECT_FALSE(battery->isCharging);
             EXPECT_FALSE(battery->isPluggedIn);
             // 5400 seconds are 90 minutes. The laptop's energy and power files are still there
             // and would give the 240 minutes of the next row, so this also shows that the
             // driver's own estimate goes first.
             EXPECT_EQ(battery->timeRemainingMinutes, 90);
         }},
        {"discharging, estimate from energy over power",
         {{"sys/class/power_supply/AC/online", "0\n"}, {(bat / "status").string(), "Discharging\n"}},
         {},
         [](const auto &battery) { EXPECT_EQ(battery->timeRemainingMinutes, 240) << "40 Wh at 10 W"; }},
        {"no draw reported: no estimate",
         {{(bat / "status").string(), "Discharging\n"}},
         {(bat / "power_now").string()},
         [](const auto &battery) { EXPECT_EQ(battery->timeRemainingMinutes, std::nullopt); }},
        {"a cycle count of 0 is firmware that does not count",
         {{(bat / "cycle_count").string(), "0\n"}},
         {},
         [](const auto &battery) { EXPECT_EQ(battery->cycleCount, std::nullopt); }},
        {"two batteries: no single cycle count",
         {{"sys/class/power_supply/BAT1/type", "Battery\n"},
          {"sys/class/power_supply/BAT1/capacity", "50\n"},
          {"sys/class/power_supply/BAT1/cycle_count", "7\n"}},
         {},
         [](const auto &battery) {
             ASSERT_TRUE(battery);
             // The second battery stands at 50 percent; the two are neither averaged nor added.
             EXPECT_EQ(battery->percent, 81) << "the first battery in the list";
             // With 123 cycles on one battery and 7 on the other, neither number describes the
             // machine.
             EXPECT_EQ(battery->cycleCount, std::nullopt);
         }},
        {"charge figures instead of energy, no capacity file",
         {{(bat / "charge_now").string(), "3000000\n"},
          {(bat / "charge_full").string(), "4000000\n"},
          {(bat / "charge_full_design").string(), "5000000\n"}},
         {(bat / "capacity").string(), (bat / "energy_now").string(), (bat / "energy_full").string(),
          (bat / "energy_full_design").string()},
         [](const auto &battery) {
             ASSERT_TRUE(battery);
             // 3000000 of 4000000, the charge now against the full charge, stands in for the
             // missing capacity file.
             EXPECT_EQ(battery->percent, 75);
             // 4000000 of 5000000, the full charge against the design charge.
             EXPECT_EQ(battery->maximumCapacityPercent, 80);
         }},
        {"battery removed from its bay",
         {{(bat / "present").string(), "0\n"}},
         {},
         [](const auto &battery) { EXPECT_EQ(battery, std::nullopt) << "the mouse battery does not count"; }},
        {"no charge figure at all",
         {},
         {(bat / "capacity").string(), (bat / "energy_now").string()},
         [](const auto &battery) { EXPECT_EQ(battery, std::nullopt); }},
    };
    for (const Row &row : rows) {
        // The checks do not know their row, so the trace adds its label to every failure they
        // report.
        SCOPED_TRACE(row.label);
        TemporaryFolder tree;
        DeviceFixtures::laptop(tree);
        // The laptop's files are laid down first, then the row takes some away and writes its own,
        // so a row states only how it differs from the laptop.
        for (const auto &file : row.removed)
            std::filesystem::remove(tree / file);
        for (const auto &[path, text] : row.files)
            tree.write(path, text);
        row.check(SysfsPerformanceReader(tree.path(), "/").battery());
    }

    TemporaryFolder desktop;
    DeviceFixtures::desktop(desktop);
    EXPECT_EQ(SysfsPerformanceReader(desktop.path(), "/").battery(), std::nullopt);
}

TEST(SysfsPerformanceReaderTest, ThermalStateFromTrips)
{
    struct Row
    {
        const char *label;
        // Temperatures and trips are in thousandths of a degree Celsius, as sysfs gives them:
        // 60000 is 60 degrees.
        long temperature;
        std::initializer_list<std::pair<const char *, long>> trips;
        DeviceThermalState expected;
    };
    // A trip is reached as soon as the temperature equals it, as the row at 60000 shows, and the
    // gravest trip reached decides: 106000 is past passive, hot and critical, and critical is
    // reported. A trip at 0 has to be skipped, because 40000 is above it and the machine would
    // otherwise never be nominal.
    const Row rows[] = {
        {"below every trip", 40000, {{"passive", 60000}, {"critical", 105000}}, DeviceThermalState::nominal},
        {"an active (fan) trip is no pressure", 55000, {{"active", 50000}}, DeviceThermalState::nominal},
        {"passive reached", 60000, {{"passive", 60000}, {"critical", 105000}}, DeviceThermalState::fair},
        {"hot reached", 95000, {{"passive", 60000}, {"hot", 90000}}, DeviceThermalState::serious},
        {"critical reached",
         106000,
         {{"passive", 60000}, {"hot", 90000}, {"critical", 105000}},
         DeviceThermalState::critical},
        {"disabled trip at 0", 40000, {{"passive", 0}}, DeviceThermalState::nominal},
        {"no trips", 40000, {}, DeviceThermalState::nominal},
    };
    for (const Row &row : rows) {
        TemporaryFolder tree;
        // A second zone that stays below its trip accompanies each row. It must not hide the state
        // of the hotter zone, and the gap between zones 0 and 3 shows that zone numbers need not
        // follow one another.
        DeviceFixtures::thermalZone(tree, 0, 30000, {{"passive", 90000}});
        DeviceFixtures::thermalZone(tree, 3, row.temperature, row.trips);
        EXPECT_EQ(SysfsPerformanceReader(tree.path(), "/").thermalState(), row.expected) << row.label;
    }

    TemporaryFolder laptop;
    DeviceFixtures::laptop(laptop);
    EXPECT_EQ(SysfsPerformanceReader(laptop.path(), "/").thermalState(), DeviceThermalState::fair);
    laptop.write("sys/class/thermal/thermal_zone0/temp", "broken\n");
    EXPECT_EQ(SysfsPerformanceReader(laptop.path(), "/").thermalState(), DeviceThermalState::nominal)
        << "an unreadable zone is left out";
    TemporaryFolder desktop;
    DeviceFixtures::desktop(desktop);
    // A state that cannot be told is reported as unknown and kept apart from nominal, which would
    // claim that the machine is cool.
    EXPECT_EQ(SysfsPerformanceReader(desktop.path(), "/").thermalState(), DeviceThermalState::unknown);
}

TEST(SysfsPerformanceReaderTest, OneReaderFollowsTheTreeBetweenSamples)
{
    // A reader keeps its files open between samples; each sample must still read what the tree holds then.
    TemporaryFolder tree;
    DeviceFixtures::laptop(tree);
    const SysfsPerformanceReader reader(tree.path(), "/");
    // These first samples give the reader files to keep open. Without them the changes below would
    // meet a reader that has nothing stale to fall back on.
    ASSERT_EQ(reader.battery()->percent, 81);
    ASSERT_EQ(reader.thermalState(), DeviceThermalState::fair);
    ASSERT_EQ(reader.uptimeSeconds(), 35127.42);
    ASSERT_EQ(reader.diskCounters()->size(), 1u);

    // The battery is taken out, then another is put in under the same name while the charger is unplugged.
    const std::filesystem::path battery = tree / "sys/class/power_supply/BAT0";
    std::filesystem::remove_all(battery);
    EXPECT_EQ(reader.battery(), std::nullopt) << "the mouse's battery is no machine battery";
    tree.write("sys/class/power_supply/BAT0/type", "Battery\n");
    tree.write("sys/class/power_supply/BAT0/status", "Discharging\n");
    tree.write("sys/class/power_supply/BAT0/charge_now", "1000000\n");
    tree.write("sys/class/power_supply/BAT0/charge_full", "4000000\n");
    tree.write("sys/class/power_supply/AC/online", "0\n");
    auto reading = reader.battery();
    ASSERT_TRUE(reading);
    // 1000000 of 4000000 is a quarter; a kept reading of the old capacity file would still say 81.
    EXPECT_EQ(reading->percent, 25) << "from the charge, the capacity file having gone with the old battery";
    EXPECT_FALSE(reading->isPluggedIn);
    // The new battery has no cycle_count file, and the old battery's 123 must not be carried over.
    EXPECT_EQ(reading->cycleCount, std::nullopt);
    // The sample just taken found no such file for this battery, so its absence must not be
    // remembered either.
    tree.write("sys/class/power_supply/BAT0/present", "0\n");
    EXPECT_EQ(reader.battery(), std::nullopt) << "a file that appears is read";

    // A trip lowered in place, a zone that goes and one that comes.
    tree.write("sys/class/thermal/thermal_zone0/trip_point_0_temp", "64000\n");
    // The zone's temperature has not changed. Lowering the limit alone takes the state from fair
    // to critical, so trips have to be read again along with temperatures.
    EXPECT_EQ(reader.thermalState(), DeviceThermalState::critical);
    std::filesystem::remove_all(tree / "sys/class/thermal/thermal_zone0");
    EXPECT_EQ(reader.thermalState(), DeviceThermalState::nominal);
    // Zone 7 did not exist at the earlier samples, so the reader has to list the zones again to
    // find it. 90000 is past its hot trip at 85000.
    DeviceFixtures::thermalZone(tree, 7, 90000, {{"hot", 85000}});
    EXPECT_EQ(reader.thermalState(), DeviceThermalState::serious);

    // Only the first number is the uptime; the second is the idle time summed over the processors.
    tree.write("proc/uptime", "35128.50 250000.13\n");
    EXPECT_EQ(reader.uptimeSeconds(), 35128.5);
    std::filesystem::remove(tree / "proc/uptime");
    EXPECT_EQ(reader.uptimeSeconds(), std::nullopt);

    // A disk plugged in, and the system's disk gone.
    DeviceFixtures::wholeDisk(tree, "sda");
    // The new text no longer lists 259:0, so that disk has to leave the map, and sda1 is a
    // partition. What remains is sda with 10 * 512 = 5120 bytes read and 20 * 512 = 10240 written.
    tree.write("proc/diskstats", "   8       0 sda 1 0 10 0 1 0 20 0 0 0 0 0 0 0 0 0 0\n"
                                 "   8       1 sda1 1 0 10 0 1 0 20 0 0 0 0 0 0 0 0 0 0\n");
    EXPECT_EQ(reader.diskCounters(), (std::map<std::uint64_t, DeviceNetworkCounter>{{8ull << 32, {5120, 10240}}}));
}

TEST(SysfsPerformanceReaderTest, ProcessorFactsFollowTheOnlineProcessorsWithoutReadingTheirFilesEachSample)
{
    // A sample every two seconds once read /proc/cpuinfo (written afresh for every processor) and two topology
    // files per processor. The brand is read until a reading succeeds; the cores are counted again when the
    // online processors change, and only then.
    TemporaryFolder tree;
    DeviceFixtures::amd(tree);
    const SysfsPerformanceReader reader(tree.path(), "/");
    const std::filesystem::path cpuFolder = tree / "sys/devices/system/cpu";
    // Unlike the rows of the other tables, the steps build on one another: one reader and one tree
    // go through them in order, and each expectation depends on what the earlier steps left
    // behind.
    struct Step
    {
        const char *label;
        std::function<void()> change;
        std::optional<std::int64_t> physical;
        std::optional<std::int64_t> logical;
    };
    // Processors n and n + 8 share a core, so 0-3 and 8-11 make four cores with eight threads.
    // That step succeeds although the topology of processor 5 is gone, because 5 is offline. Once
    // it is back online the count fails as a whole and does not settle for the cores that can be
    // read. The last step leaves the online list alone and still gets 8: a failed count is not
    // kept.
    const Step steps[] = {
        {"all sixteen online: eight cores of two threads", [] {}, 8, 16},
        {"a topology file gone while the same processors run: the count stands",
         [&] { std::filesystem::remove_all(cpuFolder / "cpu5/topology"); }, 8, 16},
        {"processors 4 to 7 and 12 to 15 taken offline", [&] { tree.write(cpuFolder / "online", "0-3,8-11\n"); }, 4, 8},
        {"all brought back: counted again, and the missing topology counts nothing",
         [&] { tree.write(cpuFolder / "online", "0-15\n"); }, std::nullopt, 16},
        {"the topology restored", [&] { DeviceFixtures::cpuTopology(tree, 5, 0, 5); }, 8, 16},
    };
    for (const Step &step : steps) {
        step.change();
        EXPECT_EQ(reader.physicalCPUCount(), step.physical) << step.label;
        // The logical count stays known through each step, even where the cores cannot be counted.
        EXPECT_EQ(reader.logicalCPUCount(), step.logical) << step.label;
    }

    // The brand is asked for here for the first time, so this is the reading that must outlast the
    // rewrite of cpuinfo below.
    EXPECT_EQ(reader.chipName(), "AMD Ryzen 7 5800X 8-Core Processor");
    tree.write("proc/cpuinfo", DeviceFixtures::cpuinfo("Another brand", 16));
    EXPECT_EQ(reader.chipName(), "AMD Ryzen 7 5800X 8-Core Processor") << "a running machine keeps its processors";

    // An empty tree makes the first reading fail; only a brand that was found may be kept.
    TemporaryFolder bare;
    const SysfsPerformanceReader unread(bare.path(), "/");
    EXPECT_EQ(unread.chipName(), std::nullopt);
    bare.write("proc/cpuinfo", DeviceFixtures::cpuinfo("AMD EPYC 7B13", 2));
    EXPECT_EQ(unread.chipName(), "AMD EPYC 7B13") << "a failed reading is tried again";
}

TEST(SysfsPerformanceReaderTest, HomeVolumeAndItsMount)
{
    // The optional fields before the lone "-" vary in number, one in the first two lines and none
    // in the others, so the file system type has to be found from the "-" and not by a fixed
    // position.
    const std::string mountinfo = "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
                                  "40 22 8:3 / /home rw,relatime shared:20 - btrfs /dev/sda3 rw\n"
                                  "41 40 0:50 / /home/ann/My\\040Files rw - fuse.sshfs host: rw\n"
                                  "42 22 0:51 / /homework rw - tmpfs tmpfs rw\n";
    using Mount = std::optional<std::pair<std::string, std::string>>;
    // Both / and /home contain this path, and the deepest mount point wins.
    EXPECT_EQ(SysfsPerformanceReader::mountOf(mountinfo, "/home/ann"), (Mount{{"/home", "btrfs"}}));
    // The table writes a space in a path as the octal escape \040, which has to be decoded before
    // mount points are compared and returned.
    EXPECT_EQ(SysfsPerformanceReader::mountOf(mountinfo, "/home/ann/My Files/x"),
              (Mount{{"/home/ann/My Files", "fuse.sshfs"}}));
    // Mount points match by whole path components: /home and /homework are both leading text of
    // /homework2, yet neither contains it.
    EXPECT_EQ(SysfsPerformanceReader::mountOf(mountinfo, "/homework2"), (Mount{{"/", "ext4"}})) << "not /homework";
    // With no type after the "-" the line is unusable, and no other line covers the path.
    EXPECT_EQ(SysfsPerformanceReader::mountOf("22 1 8:2 / / rw - \n", "/home"), std::nullopt);

    TemporaryFolder tree;
    // Here the real root is used and the temporary folder is the home, because only the machine's
    // own mount table describes where that folder lies.
    const auto volume = SysfsPerformanceReader("/", tree.path()).homeVolume();
    ASSERT_TRUE(volume);
    EXPECT_GT(volume->capacity.total, 0u);
    ASSERT_TRUE(volume->mountPoint);
    EXPECT_TRUE(tree.path().string().starts_with(*volume->mountPoint));
    // value_or makes a missing type fail the same way as an empty one.
    EXPECT_FALSE(volume->fileSystem.value_or("").empty());
    // A home that does not exist gives no volume, although the folder above it lies on one.
    EXPECT_EQ(SysfsPerformanceReader("/", tree / "missing").homeVolume(), std::nullopt);
}

TEST(SysfsPerformanceReaderTest, ThisMachine)
{
    // Without arguments the reader looks at the running machine, so the checks below hold to what
    // can be expected of different machines and compare no fixed figures.
    const SysfsPerformanceReader reader;
    // sysconf gives the number of online processors independently of the reader.
    EXPECT_EQ(reader.logicalCPUCount(), ::sysconf(_SC_NPROCESSORS_ONLN));
    EXPECT_TRUE(reader.chipName());
    const auto uptime = reader.uptimeSeconds();
    ASSERT_TRUE(uptime);
    EXPECT_GT(*uptime, 0);
    // Only a failed reading would be empty here. A machine without a whole disk gives an empty
    // map, which still counts as a value.
    EXPECT_TRUE(reader.diskCounters());
}

} // namespace SysfsPerformanceReaderTestCases
