#include "ZazovoruVoda/DeviceReaders/ProcfsLiveReader.h"

#include "ZazovoruVoda/DeviceReaders/DeviceFixtureTrees.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;

namespace ProcfsLiveReaderTestCases {

constexpr std::uint64_t KiB = 1024;

TEST(ProcfsLiveReaderTest, ProcessorTicksFoldIntoFourCounters)
{
    struct Row
    {
        const char *label;
        const char *text;
        std::optional<DeviceCPUTickCounters> expected;
    };
    const Row rows[] = {
        {"all ten fields: iowait is idle, interrupts and steal are system",
         "cpu  1000 20 300 5000 40 5 6 7 0 0\ncpu0 1 1 1 1\n", DeviceCPUTickCounters{1000, 20, 318, 5040}},
        {"an old kernel's four fields", "cpu 1 2 3 4\n", DeviceCPUTickCounters{1, 2, 3, 4}},
        {"the summary line after others", "intr 1\ncpu  5 6 7 8 9\n", DeviceCPUTickCounters{5, 6, 7, 17}},
        {"counters past 32 bits stay whole", "cpu  5000000000 0 0 1\n", DeviceCPUTickCounters{5000000000, 0, 0, 1}},
        {"only per-processor lines", "cpu0 1 2 3 4\n", std::nullopt},
        {"truncated line", "cpu  1 2 3\n", std::nullopt},
        {"a damaged number", "cpu  1 2 x 4\n", std::nullopt},
        {"a negative number", "cpu  1 -2 3 4\n", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Row &row : rows)
        EXPECT_EQ(ProcfsLiveReader::parseCPUTicks(row.text), row.expected) << row.label;
}

TEST(ProcfsLiveReaderTest, TickIncreasesNeedEveryCounterToGrow)
{
    const DeviceCPUTickCounters earlier{100, 10, 50, 1000};
    EXPECT_EQ((DeviceCPUTickCounters{150, 10, 70, 1100}.increaseSince(earlier)),
              (DeviceCPUTickIncrease{50, 20, 100, 0}));
    // A counter that went back (a restored snapshot, a reset) gives no share rather than a huge one.
    EXPECT_EQ((DeviceCPUTickCounters{150, 9, 70, 1100}.increaseSince(earlier)), std::nullopt);
    EXPECT_DOUBLE_EQ((DeviceCPUTickCounters{150, 10, 70, 1100}.increaseSince(earlier))->percentages()->total,
                     70.0 / 170.0 * 100);
}

TEST(ProcfsLiveReaderTest, MemoryFiguresFollowTheDocumentedMapping)
{
    TemporaryFolder tree;
    DeviceFixtures::laptop(tree);
    const auto memory = ProcfsLiveReader(tree.path()).memory();
    ASSERT_TRUE(memory);
    EXPECT_EQ(memory->total, 16303452 * KiB);
    EXPECT_EQ(memory->used, (16303452 - 9000000) * KiB);
    EXPECT_EQ(memory->available, 9000000 * KiB);
    EXPECT_EQ(memory->application, 4000000 * KiB);
    EXPECT_EQ(memory->wired, (1000 + 150000 + 20000 + 60000) * KiB);
    EXPECT_EQ(memory->compressed, 12345 * KiB);
    EXPECT_EQ(memory->cached, (3000000 + 200000 - 500000) * KiB);
    EXPECT_EQ(memory->swapUsed, (2097148 - 2000000) * KiB);
    EXPECT_EQ(memory->pageIns, 123456 * KiB);
    EXPECT_EQ(memory->pageOuts, 654321 * KiB);
    EXPECT_EQ(memory->pressure, DevicePressure::warning);
    EXPECT_DOUBLE_EQ(*memory->usedPercent(), 7303452.0 / 16303452.0 * 100);
}

TEST(ProcfsLiveReaderTest, PressureLevelsFromStallShares)
{
    struct Row
    {
        const char *label;
        std::optional<std::string> file;
        DevicePressure expected;
    };
    const Row rows[] = {
        {"calm", "some avg10=0.00 avg60=0.00 avg300=0.00 total=1\nfull avg10=0.00 avg60=0 avg300=0 total=1\n",
         DevicePressure::normal},
        {"some just under 10", "some avg10=9.99 avg60=0 avg300=0 total=1\nfull avg10=0.00 avg60=0 avg300=0 total=1\n",
         DevicePressure::normal},
        {"some at 10", "some avg10=10.00 avg60=0 avg300=0 total=1\nfull avg10=0.00 avg60=0 avg300=0 total=1\n",
         DevicePressure::warning},
        {"some at 40", "some avg10=40.00 avg60=0 avg300=0 total=1\nfull avg10=0.00 avg60=0 avg300=0 total=1\n",
         DevicePressure::critical},
        {"full at 10", "some avg10=11.00 avg60=0 avg300=0 total=1\nfull avg10=10.00 avg60=0 avg300=0 total=1\n",
         DevicePressure::critical},
        {"an older kernel without the full line", "some avg10=12.00 avg60=0 avg300=0 total=1\n",
         DevicePressure::warning},
        // Without readable stall figures the laptop's 55 % of memory still available decides: normal.
        {"damaged figure", "some avg10=abc avg60=0 avg300=0 total=1\n", DevicePressure::normal},
        {"empty file (pressure switched off)", "", DevicePressure::normal},
        {"no file", std::nullopt, DevicePressure::normal},
    };
    for (const Row &row : rows) {
        TemporaryFolder tree;
        DeviceFixtures::laptop(tree);
        std::filesystem::remove(tree / "proc/pressure/memory");
        if (row.file)
            tree.write("proc/pressure/memory", *row.file);
        const auto memory = ProcfsLiveReader(tree.path()).memory();
        ASSERT_TRUE(memory) << row.label;
        EXPECT_EQ(memory->pressure, row.expected) << row.label;
    }
}

// A kernel without pressure stall information (no /proc/pressure/memory, or PSI switched off) is judged by the
// share of memory still available: below 5 % critical, below 15 % a warning, else normal. The stall figures,
// where the kernel has them, decide alone.
TEST(ProcfsLiveReaderTest, WithoutStallFiguresTheAvailableShareDecides)
{
    struct Row
    {
        const char *label;
        std::uint64_t availableKiB; // of a total of 1,000,000 kB
        std::optional<std::string> pressureFile;
        DevicePressure expected;
    };
    const std::string calm = "some avg10=0.00 avg60=0 avg300=0 total=1\nfull avg10=0.00 avg60=0 avg300=0 total=1\n";
    const std::string stalled = "some avg10=45.00 avg60=0 avg300=0 total=1\n";
    const Row rows[] = {
        {"nothing available", 0, std::nullopt, DevicePressure::critical},
        {"just under 5 %", 49'999, std::nullopt, DevicePressure::critical},
        {"exactly 5 %", 50'000, std::nullopt, DevicePressure::warning},
        {"just under 15 %", 149'999, std::nullopt, DevicePressure::warning},
        {"exactly 15 %", 150'000, std::nullopt, DevicePressure::normal},
        {"plenty", 800'000, std::nullopt, DevicePressure::normal},
        {"more available than the total (clamped)", 1'200'000, std::nullopt, DevicePressure::normal},
        {"pressure switched off: empty file", 10'000, "", DevicePressure::critical},
        {"damaged stall figures", 100'000, "some avg10=x avg60=0 avg300=0 total=1\n", DevicePressure::warning},
        {"calm stall figures outrank a low share", 10'000, calm, DevicePressure::normal},
        {"stall figures outrank a high share", 900'000, stalled, DevicePressure::critical},
    };
    for (const Row &row : rows) {
        TemporaryFolder tree;
        DeviceFixtures::laptop(tree);
        tree.write("proc/meminfo", "MemTotal:        1000000 kB\nMemAvailable:   " + std::to_string(row.availableKiB) +
                                       " kB\nAnonPages:       100000 kB\nCached:          100000 kB\n");
        std::filesystem::remove(tree / "proc/pressure/memory");
        if (row.pressureFile)
            tree.write("proc/pressure/memory", *row.pressureFile);
        const auto memory = ProcfsLiveReader(tree.path()).memory();
        ASSERT_TRUE(memory) << row.label;
        EXPECT_EQ(memory->pressure, row.expected) << row.label;
    }
}

TEST(ProcfsLiveReaderTest, PressureIsReadAgainOnEverySample)
{
    TemporaryFolder tree;
    DeviceFixtures::laptop(tree);
    const ProcfsLiveReader reader(tree.path());
    EXPECT_EQ(reader.memory()->pressure, DevicePressure::warning);
    tree.write("proc/pressure/memory",
               "some avg10=0.50 avg60=0 avg300=0 total=1\nfull avg10=0 avg60=0 avg300=0 total=1\n");
    EXPECT_EQ(reader.memory()->pressure, DevicePressure::normal);
}

TEST(ProcfsLiveReaderTest, FixtureMachinesReadExactly)
{
    {
        TemporaryFolder tree;
        DeviceFixtures::desktop(tree);
        const ProcfsLiveReader reader(tree.path());
        const auto memory = reader.memory();
        ASSERT_TRUE(memory);
        EXPECT_EQ(memory->pressure, DevicePressure::critical);
        EXPECT_EQ(memory->compressed, 0u) << "no zswap line: nothing compressed";
        EXPECT_EQ(memory->swapUsed, 0u) << "no swap configured is a reading of 0";
        EXPECT_EQ(memory->wired, (80000 + 10000 + 20000) * KiB);
        EXPECT_EQ(reader.cpuTicks(), (DeviceCPUTickCounters{2000, 0, 500, 90100}));
    }
    {
        TemporaryFolder tree;
        DeviceFixtures::containerWithoutPSI(tree);
        const auto memory = ProcfsLiveReader(tree.path()).memory();
        ASSERT_TRUE(memory);
        EXPECT_EQ(memory->pressure, DevicePressure::critical) << "no stall figures; 2.4 % of memory available";
        EXPECT_EQ(memory->used, (2048000 - 50000) * KiB);
        EXPECT_EQ(memory->swapUsed, std::nullopt) << "no swap lines: not read";
        EXPECT_EQ(memory->cached, 100000 * KiB);
    }
}

TEST(ProcfsLiveReaderTest, DamagedMemoryFilesGiveNoReadingNeverZero)
{
    struct Row
    {
        const char *label;
        const char *file;
        std::optional<std::string> text;
    };
    const Row rows[] = {
        {"no total", "proc/meminfo", "MemAvailable: 100 kB\nAnonPages: 1 kB\nCached: 1 kB\n"},
        {"total of 0", "proc/meminfo", "MemTotal: 0 kB\nMemAvailable: 0 kB\nAnonPages: 0 kB\nCached: 0 kB\n"},
        {"no available figure", "proc/meminfo", "MemTotal: 100 kB\nAnonPages: 1 kB\nCached: 1 kB\n"},
        {"damaged available figure", "proc/meminfo",
         "MemTotal: 100 kB\nMemAvailable: 1x kB\nAnonPages: 1 kB\nCached: 1 kB\n"},
        {"available figure in another unit", "proc/meminfo",
         "MemTotal: 100 kB\nMemAvailable: 100\nAnonPages: 1 kB\nCached: 1 kB\n"},
        {"truncated file", "proc/meminfo", "MemTotal:       16303452 kB\nMemFr"},
        {"no meminfo", "proc/meminfo", std::nullopt},
        {"no paging counters", "proc/vmstat", "nr_free_pages 1\n"},
        {"no vmstat", "proc/vmstat", std::nullopt},
    };
    for (const Row &row : rows) {
        TemporaryFolder tree;
        DeviceFixtures::laptop(tree);
        std::filesystem::remove(tree / row.file);
        if (row.text)
            tree.write(row.file, *row.text);
        EXPECT_EQ(ProcfsLiveReader(tree.path()).memory(), std::nullopt) << row.label;
    }
}

TEST(ProcfsLiveReaderTest, UsedPercentIsAbsentWithoutATotal)
{
    DeviceMemorySnapshot memory;
    EXPECT_EQ(memory.usedPercent(), std::nullopt);
    memory.total = 100;
    memory.used = 150;
    EXPECT_EQ(memory.usedPercent(), 150.0) << "not clamped";
}

TEST(ProcfsLiveReaderTest, InterfacesWithCountersStateAndKind)
{
    TemporaryFolder tree;
    DeviceFixtures::laptop(tree);
    const ProcfsLiveReader reader(tree.path());
    const auto counters = reader.interfaceCounters();
    ASSERT_TRUE(counters);
    const std::map<std::string, DeviceInterfaceCounterReading> expected{
        {"docker0", {{3000, 4000}, true}},
        {"enp0s31f6", {{100, 200}, false}},
        {"tun0", {{777, 888}, true}},
        {"wlp2s0", {{987654321, 12345678}, true}},
    };
    EXPECT_EQ(*counters, expected);

    const auto metadata = reader.interfaceMetadata();
    ASSERT_TRUE(metadata);
    const std::map<std::string, DeviceInterfaceMetadata> kinds{
        {"docker0", {"docker0", false, std::nullopt}},
        {"enp0s31f6", {"enp0s31f6", true, DeviceTrafficScope::ethernet}},
        {"tun0", {"tun0", false, std::nullopt}},
        {"wlp2s0", {"wlp2s0", true, DeviceTrafficScope::wifi}},
    };
    EXPECT_EQ(*metadata, kinds);
}

TEST(ProcfsLiveReaderTest, DamagedInterfacesAreLeftOutAndAMissingListIsNoReading)
{
    TemporaryFolder tree;
    DeviceFixtures::laptop(tree);
    tree.write("sys/class/net/docker0/statistics/rx_bytes", "garbage\n");
    std::filesystem::remove(tree / "sys/class/net/tun0/flags");
    const ProcfsLiveReader reader(tree.path());
    const auto counters = reader.interfaceCounters();
    ASSERT_TRUE(counters);
    EXPECT_FALSE(counters->contains("docker0"));
    EXPECT_FALSE(counters->contains("tun0"));
    EXPECT_TRUE(counters->contains("wlp2s0"));

    TemporaryFolder container;
    DeviceFixtures::containerWithoutPSI(container);
    EXPECT_EQ(ProcfsLiveReader(container.path()).interfaceMetadata()->at("eth0").physical, false)
        << "a container's link has no device behind it";
    std::filesystem::remove_all(container / "sys/class/net");
    EXPECT_EQ(ProcfsLiveReader(container.path()).interfaceCounters(), std::nullopt);
    std::filesystem::create_directories(container / "sys/class/net");
    EXPECT_EQ(ProcfsLiveReader(container.path()).interfaceCounters(),
              (std::map<std::string, DeviceInterfaceCounterReading>{}))
        << "no interfaces is a valid, empty reading";
}

TEST(ProcfsLiveReaderTest, OneReaderFollowsTheTreeBetweenSamples)
{
    // A reader keeps its files open between samples; each sample must still read what the tree holds then.
    TemporaryFolder tree;
    DeviceFixtures::laptop(tree);
    const ProcfsLiveReader reader(tree.path());
    ASSERT_TRUE(reader.memory());
    ASSERT_EQ(reader.interfaceCounters()->size(), 4u);
    ASSERT_TRUE(reader.cpuTicks());

    // An interface that goes, one that comes back as another link under the same name (now a loopback), and one
    // that is new.
    std::filesystem::remove_all(tree / "sys/class/net/wlp2s0");
    std::filesystem::remove_all(tree / "sys/class/net/docker0");
    DeviceFixtures::networkInterface(tree, "docker0", DeviceFixtures::Link::loopback, "0x1003", "up", 1, 1);
    DeviceFixtures::networkInterface(tree, "eth1", DeviceFixtures::Link::ethernet, "0x1003", "unknown", 11, 22);
    tree.write("sys/class/net/enp0s31f6/statistics/rx_bytes", "150\n");
    const std::map<std::string, DeviceInterfaceCounterReading> expected{
        {"enp0s31f6", {{150, 200}, false}},
        {"eth1", {{11, 22}, true}},
        {"tun0", {{777, 888}, true}},
    };
    EXPECT_EQ(reader.interfaceCounters(), expected);
    std::filesystem::remove_all(tree / "sys/class/net");
    EXPECT_EQ(reader.interfaceCounters(), std::nullopt) << "no interface list is no reading";
    DeviceFixtures::networkInterface(tree, "eth1", DeviceFixtures::Link::ethernet, "0x1003", "down", 5, 6);
    EXPECT_EQ(reader.interfaceCounters(),
              (std::map<std::string, DeviceInterfaceCounterReading>{{"eth1", {{5, 6}, false}}}))
        << "the list back, with its files opened again";

    // Memory files that go, come back by a rename, or change in place.
    std::filesystem::remove(tree / "proc/meminfo");
    EXPECT_EQ(reader.memory(), std::nullopt);
    tree.write("proc/meminfo.next", DeviceFixtures::kLaptopMeminfo);
    std::filesystem::rename(tree / "proc/meminfo.next", tree / "proc/meminfo");
    tree.write("proc/vmstat", "pgpgin 1\npgpgout 2\n");
    std::filesystem::remove(tree / "proc/pressure/memory");
    auto memory = reader.memory();
    ASSERT_TRUE(memory);
    EXPECT_EQ(memory->pageIns, 1024u);
    EXPECT_EQ(memory->pressure, DevicePressure::normal) << "the pressure file gone: the available share decides";
    tree.write("proc/pressure/memory", "some avg10=50.00 avg60=0 avg300=0 total=1\n");
    EXPECT_EQ(reader.memory()->pressure, DevicePressure::critical) << "pressure that appears is read";

    tree.write("proc/stat", "cpu  2000 20 300 5000 40 5 6 7 0 0\n");
    EXPECT_EQ(reader.cpuTicks(), (DeviceCPUTickCounters{2000, 20, 318, 5040}));
    std::filesystem::remove(tree / "proc/stat");
    EXPECT_EQ(reader.cpuTicks(), std::nullopt);
}

std::uint64_t memTotalOfThisMachine()
{
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t value = 0;
    while (meminfo >> key >> value)
        if (key == "MemTotal:")
            return value * 1024;
    return 0;
}

TEST(ProcfsLiveReaderTest, ThisMachine)
{
    const ProcfsLiveReader reader;
    const auto memory = reader.memory();
    ASSERT_TRUE(memory);
    EXPECT_EQ(memory->total, memTotalOfThisMachine());
    EXPECT_LE(memory->used, memory->total);
    EXPECT_EQ(memory->used + memory->available, memory->total);

    const auto before = reader.cpuTicks();
    ASSERT_TRUE(before);
    // Keep a processor busy until the kernel's tick counters move (a tick is at most 10 ms).
    std::optional<DeviceCPUTickCounters> after;
    for (int attempt = 0; attempt < 200; ++attempt) {
        volatile std::uint64_t spin = 0;
        for (int index = 0; index < 2'000'000; ++index)
            spin = spin + static_cast<std::uint64_t>(index);
        after = reader.cpuTicks();
        if (after && after->increaseSince(*before) && after->increaseSince(*before)->percentages())
            break;
    }
    ASSERT_TRUE(after);
    const auto increase = after->increaseSince(*before);
    ASSERT_TRUE(increase) << "the counters never go back";
    EXPECT_TRUE(increase->percentages()) << "ticks advance";

    const auto counters = reader.interfaceCounters();
    ASSERT_TRUE(counters);
    EXPECT_FALSE(counters->contains("lo"));
    const auto metadata = reader.interfaceMetadata();
    ASSERT_TRUE(metadata);
    EXPECT_FALSE(metadata->contains("lo"));
}

} // namespace ProcfsLiveReaderTestCases
