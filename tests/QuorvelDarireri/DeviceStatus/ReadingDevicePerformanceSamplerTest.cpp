// The performance sampler over scripted readings: the home volume read at most every 30 s, disk rates and totals
// between full readings of one generation, and the applications of the process list from a catalog source.
#include "QuorvelDarireri/DeviceStatus/ReadingDevicePerformanceSampler.h"

#include "QuorvelDarireri/Fixtures/HandDeviceSamplingClock.h"
#include "QuorvelDarireri/SystemServices/DeviceApplicationCatalogSource.h"

#include "ZazovoruVoda/Device/DeviceProcessListReading.h"
#include "ZazovoruVoda/Device/DeviceSensorReader.h"
#include "ZazovoruVoda/DeviceReaders/HwmonSensorTransport.h"

#include "tests/Fakes/FakeDeviceReaders.h"
#include "tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

using namespace QuorvelDarireri;

namespace ReadingDevicePerformanceSamplerTestCases {

namespace {

/// A machine whose disk counts 1 MB read and 0.5 MB written between readings.
class ScriptedPerformanceReading final : public ZazovoruVoda::DevicePerformanceReading
{
public:
    // Each reader that a test wants counted raises its own counter first, so a test can tell a
    // value kept by the sampler from one read again. The methods are const in the interface, hence
    // the mutable counters.
    std::optional<std::string> modelIdentifier() const override
    {
        ++modelReads;
        return model;
    }
    std::optional<std::string> chipName() const override { return chip; }
    // Derived from the one field physical, so a test changes both counts at once: physical 4 gives
    // 8 logical.
    std::optional<std::int64_t> logicalCPUCount() const override { return 2 * physical; }
    std::optional<std::int64_t> physicalCPUCount() const override { return physical; }
    std::optional<ZazovoruVoda::DeviceCoreKinds> coreKinds() const override
    {
        ++kindReads;
        // Both numbers are 1 while physical is 2, but with physical at 4 the second would be 3. A
        // sampler that asked again after cores came online could therefore show a different split.
        return ZazovoruVoda::DeviceCoreKinds{1, physical - 1};
    }
    std::optional<double> uptimeSeconds() const override { return 100; }
    std::optional<ZazovoruVoda::DeviceVolumeReading> homeVolume() const override
    {
        // Counted before the readable check, so a failed attempt counts as well. The test without
        // a capacity relies on this to see that a failure is not retried at once.
        ++volumeReads;
        if (!volumeReadable)
            return std::nullopt;
        ZazovoruVoda::DeviceVolumeReading volume;
        // With 400 of 1000 available, the disk's used bytes must come out as 600.
        volume.capacity.total = 1000;
        volume.capacity.available = 400;
        volume.capacity.immediatelyFree = 400;
        volume.capacity.volumeName = volumeName;
        // Lower case on purpose: the snapshot is expected to hold "EXT4", so the change of case
        // has to happen in the sampler.
        volume.fileSystem = "ext4";
        volume.mountPoint = mountPoint;
        return volume;
    }
    std::optional<std::map<std::uint64_t, ZazovoruVoda::DeviceNetworkCounter>> diskCounters() const override
    {
        ++counterReads;
        // The counters grow per call and not with the clock. The expected rate is therefore
        // 1,000,000 divided by the seconds a test lets pass: 500,000 after 2 s, 250,000 after 4 s.
        read += 1'000'000;
        written += 500'000;
        // One disk under the same key at every call, so that two readings can be matched and
        // subtracted. The pair holds the bytes read first, then the bytes written.
        return std::map<std::uint64_t, ZazovoruVoda::DeviceNetworkCounter>{{8ull << 32, {read, written}}};
    }
    std::optional<ZazovoruVoda::DeviceBatterySnapshot> battery() const override { return std::nullopt; }
    ZazovoruVoda::DeviceThermalState thermalState() const override { return ZazovoruVoda::DeviceThermalState::nominal; }

    // The fields from here to physical are the script: a test sets them before the sample that
    // should see them, and may change them between samples.
    bool volumeReadable = true;
    std::optional<std::string> volumeName;
    std::optional<std::string> mountPoint = "/home";
    std::optional<std::string> model = "Fixture";
    std::optional<std::string> chip = "Fixture CPU";
    std::int64_t physical = 2;
    mutable int modelReads = 0;
    mutable int kindReads = 0;
    mutable int volumeReads = 0;
    mutable int counterReads = 0;
    mutable std::uint64_t read = 0;
    mutable std::uint64_t written = 0;
};

// A process list with one process whose processor time grows by 100 ticks per listing. At 1e7 ns
// per tick that is 1 s of processor time between two listings, however far the clock has moved.
class OneProcess final : public ZazovoruVoda::DeviceProcessListReading
{
public:
    std::optional<ZazovoruVoda::DeviceProcessListing> readProcesses() const override
    {
        // Raised before the ticks are computed, so the first listing holds 100 ticks and the
        // second 200.
        ++reads;
        ZazovoruVoda::DeviceProcessRecord record;
        record.pid = 42;
        record.name = "editor";
        record.executablePath = "/opt/editor/bin/editor";
        // Half a core's time per second of the hand clock's 2-second steps.
        record.ticks = 100 * static_cast<std::uint64_t>(reads);
        return ZazovoruVoda::DeviceProcessListing{1, {record}};
    }
    // No single process can be looked up, so whatever the sampler shows must come from the whole
    // list.
    std::optional<ZazovoruVoda::DeviceProcessRecord> readProcess(std::int32_t) const override { return std::nullopt; }
    double nanosecondsPerTick() const override { return 1e7; }
    mutable int reads = 0;
};

// Hands out one fixed catalog and counts how often it is asked. The reference points to its own
// member, so the object has to outlive the use of it.
class CountingCatalogs final : public DeviceApplicationCatalogSource
{
public:
    const ZazovoruVoda::DeviceApplicationCatalog &catalog() override
    {
        ++asked;
        return applications;
    }
    // The entry's last value equals the executable path that OneProcess reports. This is what ties
    // the process to the application name "编辑器".
    ZazovoruVoda::DeviceApplicationCatalog applications{
        {{"/apps/editor.desktop", "editor.desktop", "编辑器", "/opt/editor/bin/editor"}}};
    int asked = 0;
};

} // namespace

// Runs one combined reading per scripted hwmon tree and compares the reasons given for the missing
// temperature and fan values.
TEST(ReadingDevicePerformanceSamplerTest, EachMissingSensorIsNamedAndOnlyAnUnreadFanListIsMissing)
{
    // The machine's own hwmon tree, read through the production transport: which drivers it has decides what
    // the reading holds.
    struct Case
    {
        const char *name;
        std::vector<std::pair<std::string, std::string>> files; // under sys/class/hwmon
        // No value means that the snapshot must hold no reason at all under that key; a text must
        // match in full.
        std::optional<std::string> temperatureReason;
        std::optional<std::string> fanReason;
    };
    // The second and third rows each lack one of the two temperatures, and just that one is named.
    // Neither has a fan file, yet no fan reason is expected, because the sensors were reached and
    // the list was merely empty. The last row has a driver that is not used for either
    // temperature: both are named, the connection is reported as unavailable and the fan list
    // counts as unread.
    const Case cases[] = {
        {"processor, graphics and a fan",
         {{"hwmon0/name", "coretemp"},
          {"hwmon0/temp1_label", "Package id 0"},
          {"hwmon0/temp1_input", "55000"},
          {"hwmon1/name", "amdgpu"},
          {"hwmon1/temp1_label", "edge"},
          {"hwmon1/temp1_input", "47000"},
          {"hwmon2/name", "thinkpad"},
          {"hwmon2/fan1_input", "2900"}},
         std::nullopt,
         std::nullopt},
        {"no graphics sensor, no fan: a fanless machine read its (empty) fan list",
         {{"hwmon0/name", "k10temp"}, {"hwmon0/temp1_label", "Tctl"}, {"hwmon0/temp1_input", "61000"}},
         "GPU 温度传感器未返回有效读数。",
         std::nullopt},
        {"graphics only",
         {{"hwmon0/name", "nouveau"}, {"hwmon0/temp1_input", "50000"}},
         "CPU 温度传感器未返回有效读数。",
         std::nullopt},
        {"no known sensor at all: the source is unavailable and no fan list was read",
         {{"hwmon0/name", "acpitz"}, {"hwmon0/temp1_input", "40000"}},
         "CPU、GPU 温度传感器未返回有效读数。hwmon 传感器连接不可用，等待重试。",
         "当前硬件未返回有效风扇读数。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder per row, so no sensor file of an earlier row can be found by a later one.
        ZazovoruVodaTests::TemporaryFolder tree;
        for (const auto &[file, value] : c.files)
            tree.write(std::filesystem::path("sys/class/hwmon") / file, value + "\n");
        HandDeviceSamplingClock clock;
        ScriptedPerformanceReading reading;
        // The reader takes over the transport, which searches below the temporary folder instead
        // of the real system root. Its time function keeps returning 100, so the result does not
        // depend on the real clock.
        ZazovoruVoda::DeviceSensorReader sensors(std::make_unique<ZazovoruVoda::HwmonSensorTransport>(tree.path()),
                                                 [] { return 100.0; });
        // The sampler gets the reading and the clock by reference and the sensors by pointer. They
        // are declared before it and so are destroyed after it. The null stands where other tests
        // pass a process list.
        ReadingDevicePerformanceSampler sampler(reading, clock, nullptr, &sensors);
        // The arguments are the generation, whether this is a full reading, whether temperatures
        // are read, the sampling interval in seconds and whether the processes are wanted.
        const auto snapshot = sampler.sample(ZazovoruVoda::Uuid::random(), true, true, 2, true);
        // A missing key becomes no value, which compares equal to the rows that expect no reason.
        // An empty text under the key would still count as a difference.
        const auto reason = [&](const char *key) -> std::optional<std::string> {
            const auto found = snapshot.unavailableReasons.find(key);
            if (found == snapshot.unavailableReasons.end())
                return std::nullopt;
            return found->second;
        };
        EXPECT_EQ(reason("temperature"), c.temperatureReason);
        EXPECT_EQ(reason("fan"), c.fanReason);
        // A processor temperature is expected unless the reason starts with "CPU". The second
        // row's reason starts with "GPU", so find does not return 0 and a value must be there; the
        // third and fourth rows start with "CPU" and must have none.
        EXPECT_EQ(snapshot.cpuTemperature.has_value(), !c.temperatureReason || c.temperatureReason->find("CPU") != 0);
    }
}

// One sampler goes through all steps, so each row depends on the state the rows before it left
// behind. Reordering or removing a row changes the expected values of the later ones.
TEST(ReadingDevicePerformanceSamplerTest, DiskRatesAndTotalsBetweenFullReadings)
{
    HandDeviceSamplingClock clock;
    ScriptedPerformanceReading reading;
    ReadingDevicePerformanceSampler sampler(reading, clock);
    const auto token = ZazovoruVoda::Uuid::random();

    // No value in readRate means that the reading sets a baseline or reads no disk. totalRead and
    // volumeReads are running sums over all steps so far, not the amounts of one step.
    struct Step
    {
        const char *label;
        double wait;
        bool newToken;
        bool full;
        std::optional<double> readRate;
        std::uint64_t totalRead;
        int volumeReads;
    };
    // The clock stands at 0, 2, 4, 6, 10, 12, 32 and 37 s. The volume is read at 0 and next at 32,
    // the first step at least 30 s later. Totals grow just by measured differences: what the
    // counters gain up to a new baseline is left out, so three measured steps give 3,000,000,
    // although the counters themselves have moved further.
    const Step steps[] = {
        {"first full reading: a baseline", 0, false, true, std::nullopt, 0, 1},
        {"2 s later: 1 MB in 2 s", 2, false, true, 500'000, 1'000'000, 1},
        {"a temperature-only reading breaks the baseline", 2, false, false, std::nullopt, 1'000'000, 1},
        {"so the next full reading starts over", 2, false, true, std::nullopt, 1'000'000, 1},
        {"measured again", 4, false, true, 250'000, 2'000'000, 1},
        {"a new generation starts over, totals stay", 2, true, true, std::nullopt, 2'000'000, 1},
        {"30 s after the first capacity reading it is read again", 20, false, true, std::nullopt, 2'000'000, 2},
        {"measured", 5, false, true, 200'000, 3'000'000, 2},
    };
    ZazovoruVoda::Uuid current = token;
    for (const Step &step : steps) {
        clock.advance(step.wait);
        // The new token is kept for the steps after it. Going back to the old one would be another
        // change of generation, and the later rows could not be measured as expected.
        if (step.newToken)
            current = ZazovoruVoda::Uuid::random();
        // A step that is not full reads temperatures instead, so each row is one kind of reading
        // or the other.
        const auto snapshot = sampler.sample(current, step.full, !step.full, 2, true);
        EXPECT_EQ(reading.volumeReads, step.volumeReads) << step.label;
        // The volume count is checked for every step, but the disk values just for full readings.
        if (!step.full)
            continue;
        ASSERT_TRUE(snapshot.disk) << step.label;
        EXPECT_EQ(snapshot.disk->readBytesPerSecond, step.readRate) << step.label;
        // The script writes half of what it reads, so the write rate and the write total must be
        // half of the read ones. Without a read rate there is nothing to halve.
        if (step.readRate) {
            EXPECT_EQ(snapshot.disk->writeBytesPerSecond, *step.readRate / 2) << step.label;
        }
        EXPECT_EQ(snapshot.disk->recordedRead, step.totalRead) << step.label;
        EXPECT_EQ(snapshot.disk->recordedWrite, step.totalRead / 2) << step.label;
        EXPECT_EQ(snapshot.disk->fileSystem, "EXT4");
        EXPECT_EQ(snapshot.disk->used, 600u);
        EXPECT_EQ(snapshot.disk->mountPoint, "/home");
    }
}

// The disk is called by its volume's name; a volume the system gives no name (the usual unlabelled root) is the
// startup volume, never its mount point.
TEST(ReadingDevicePerformanceSamplerTest, AnUnnamedVolumeIsTheStartupVolume)
{
    // In name stands the expected disk name: the volume's own name if it has one, else "启动卷",
    // whatever the mount point is.
    const struct
    {
        const char *label;
        std::optional<std::string> volumeName;
        std::optional<std::string> mountPoint;
        const char *name;
    } rows[] = {
        {"a labelled volume", "数据盘", "/home", "数据盘"},
        {"an unlabelled root", std::nullopt, "/", "启动卷"},
        {"no name and no mount point", std::nullopt, std::nullopt, "启动卷"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.label);
        // Clock, reading and sampler are new for each row. A sampler used again would still hold
        // the capacity reading of the row before, with its volume name, for up to 30 s.
        HandDeviceSamplingClock clock;
        ScriptedPerformanceReading reading;
        reading.volumeName = row.volumeName;
        reading.mountPoint = row.mountPoint;
        ReadingDevicePerformanceSampler sampler(reading, clock);
        const auto snapshot = sampler.sample(ZazovoruVoda::Uuid::random(), true, false, 2, true);
        ASSERT_TRUE(snapshot.disk);
        EXPECT_EQ(snapshot.disk->name, row.name);
        // The mount point is passed on as it was read, even when it is absent; it just never takes
        // the place of the name.
        EXPECT_EQ(snapshot.disk->mountPoint, row.mountPoint);
    }
}

// Changes the number of cores between readings to tell the values kept from the first full reading
// from those refreshed at each one.
TEST(ReadingDevicePerformanceSamplerTest, TheModelAndItsKindsOfCoresAreReadOnceTheCountsEveryFullReading)
{
    HandDeviceSamplingClock clock;
    ScriptedPerformanceReading reading;
    ReadingDevicePerformanceSampler sampler(reading, clock);
    const auto token = ZazovoruVoda::Uuid::random();
    struct Step
    {
        const char *label;
        bool full;
        std::int64_t physicalNow;
        std::int64_t shownPhysical;
        std::int64_t shownLogical;
    };
    // The counts are 0 until a full reading has run. The fourth row changes the machine to 3 cores
    // but still shows 4 and 8, and the fifth then shows 3 and 6.
    const Step steps[] = {
        {"a temperature-only reading reads no hardware", false, 2, 0, 0},
        {"the first full reading", true, 2, 2, 4},
        {"a processor's cores brought online show at the next full reading", true, 4, 4, 8},
        {"and a temperature-only reading keeps what the last full one read", false, 3, 4, 8},
        {"a full reading after it", true, 3, 3, 6},
    };
    for (const Step &step : steps) {
        // Set before the sample, so that a full reading in this step already sees the new number.
        reading.physical = step.physicalNow;
        clock.advance(2);
        const auto snapshot = sampler.sample(token, step.full, !step.full, 2, false);
        EXPECT_EQ(snapshot.physicalCPUCount, step.shownPhysical) << step.label;
        EXPECT_EQ(snapshot.logicalCPUCount, step.shownLogical) << step.label;
        if (step.full) {
            EXPECT_EQ(snapshot.chipName, "Fixture CPU") << step.label;
            EXPECT_EQ(snapshot.modelIdentifier, "Fixture") << step.label;
            // The kinds of the first full reading: a machine's cores do not change kind.
            EXPECT_EQ(snapshot.efficiencyCores, 1) << step.label;
        }
    }
    // Three full readings have run by now, so a count of 1 shows that the model was kept after the
    // first.
    EXPECT_EQ(reading.modelReads, 1);
    EXPECT_EQ(reading.kindReads, 1);
}

// Checks the order of fallbacks: the device is called by the machine's name, else by its model,
// else "电脑"; a processor without a name is "处理器".
TEST(ReadingDevicePerformanceSamplerTest, TheMachineIsNamedOnceAndUnnamedHardwareHasTheGeneralNames)
{
    struct Row
    {
        const char *label;
        std::optional<std::string> machineName;
        std::optional<std::string> model;
        std::optional<std::string> chip;
        const char *deviceName;
        const char *modelIdentifier;
        const char *chipName;
    };
    // In the third row the name is present but empty, and the result is the same as with no name:
    // the model is shown.
    const Row rows[] = {
        {"the name the user gave the machine", "Ann's Laptop", "ThinkPad T14", "AMD Ryzen 7", "Ann's Laptop",
         "ThinkPad T14", "AMD Ryzen 7"},
        {"no name: the machine is called by its model", std::nullopt, "ThinkPad T14", "AMD Ryzen 7", "ThinkPad T14",
         "ThinkPad T14", "AMD Ryzen 7"},
        {"an empty name is no name", "", "ThinkPad T14", "AMD Ryzen 7", "ThinkPad T14", "ThinkPad T14", "AMD Ryzen 7"},
        {"hardware that names neither itself nor its processor", std::nullopt, std::nullopt, std::nullopt, "电脑",
         "电脑", "处理器"},
    };
    for (const Row &row : rows) {
        HandDeviceSamplingClock clock;
        ScriptedPerformanceReading reading;
        // Replaced before the sampler first reads, because the model is read once and a later
        // change would not show.
        reading.model = row.model;
        reading.chip = row.chip;
        ZazovoruVodaTests::FakeDeviceMachineName names;
        names.name = row.machineName;
        ReadingDevicePerformanceSampler sampler(reading, clock);
        // The sampler is given a pointer to the local names, which is declared before it and so
        // outlives it.
        sampler.setMachineName(&names);
        const auto token = ZazovoruVoda::Uuid::random();
        // A temperature-only reading first: the sensors need the processor's name, never the placeholder.
        EXPECT_EQ(sampler.sample(token, false, true, 2, false).chipName, row.chipName) << row.label;
        // Two full readings, so that a second request for the name would show in the count of
        // calls.
        for (int step = 0; step < 2; ++step) {
            clock.advance(2);
            const auto snapshot = sampler.sample(token, true, false, 2, false);
            EXPECT_EQ(snapshot.deviceName, row.deviceName) << row.label;
            EXPECT_EQ(snapshot.modelIdentifier, row.modelIdentifier) << row.label;
            EXPECT_EQ(snapshot.chipName, row.chipName) << row.label;
        }
        // This holds for the rows without a usable name too: an absent or empty answer is final
        // and is not asked for again.
        EXPECT_EQ(names.calls, 1) << row.label << ": the name is asked once";
    }
}

// Follows a capacity that cannot be read at first: there is no disk in the snapshot, no retry
// within the refresh time, and a disk again once the volume can be read.
TEST(ReadingDevicePerformanceSamplerTest, NoCapacityNoDiskAndCountersLeftAlone)
{
    HandDeviceSamplingClock clock;
    ScriptedPerformanceReading reading;
    reading.volumeReadable = false;
    ReadingDevicePerformanceSampler sampler(reading, clock);
    const auto token = ZazovoruVoda::Uuid::random();
    EXPECT_FALSE(sampler.sample(token, true, false, 2, true).disk);
    clock.advance(2);
    EXPECT_FALSE(sampler.sample(token, true, false, 2, true).disk);
    // Two full readings, 2 s apart, made one attempt between them.
    EXPECT_EQ(reading.volumeReads, 1) << "a failed capacity reading is kept until the next refresh";
    // The counters are not even asked for, since there is no disk whose rates they could fill.
    EXPECT_EQ(reading.counterReads, 0);
    reading.volumeReadable = true;
    // The clock is now 32 s past the failed attempt, so the next full reading tries the volume
    // again and finds it.
    clock.advance(30);
    EXPECT_TRUE(sampler.sample(token, true, false, 2, true).disk);
}

// Takes the same process through three readings: without a catalog source, with one, and with a
// reading that lists no processes.
TEST(ReadingDevicePerformanceSamplerTest, ProcessesTakeTheirApplicationsFromTheSource)
{
    HandDeviceSamplingClock clock;
    ScriptedPerformanceReading reading;
    OneProcess processes;
    CountingCatalogs catalogs;
    ReadingDevicePerformanceSampler sampler(reading, clock, &processes);
    const auto token = ZazovoruVoda::Uuid::random();
    auto snapshot = sampler.sample(token, true, false, 2, true);
    ASSERT_EQ(snapshot.processes.size(), 1u);
    EXPECT_FALSE(snapshot.processes[0].application) << "no source: the empty list given at construction";

    // Set after the sampler has already run: the source is used from the next listing on, with no
    // new sampler needed.
    sampler.setApplicationCatalogSource(&catalogs);
    snapshot = sampler.sample(token, true, false, 2, true);
    ASSERT_EQ(snapshot.processes.size(), 1u);
    ASSERT_TRUE(snapshot.processes[0].application);
    EXPECT_EQ(snapshot.processes[0].application->name, "编辑器");
    EXPECT_EQ(catalogs.asked, 1);
    // The processes are wanted here, but the reading is not a full one, so they are not listed and
    // the catalog is not needed.
    sampler.sample(token, false, true, 2, true);
    EXPECT_EQ(catalogs.asked, 1) << "a reading without processes asks nothing";
}

// The processes are read only when the caller says a view shows them; a full reading without them keeps the list
// read last and breaks the baseline of the shares, so that a share always spans two readings in a row.
TEST(ReadingDevicePerformanceSamplerTest, AFullReadingListsTheProcessesOnlyWhenAsked)
{
    // reads is the running number of listings, and share the processor share expected in the
    // snapshot, which may be one kept from an earlier step.
    struct Step
    {
        const char *label;
        bool full;
        bool processes;
        int reads;
        std::optional<double> share;
    };
    // 1 s of processor time in a 2 s step is half a core, and spread over the 4 logical processors
    // of the script that is 12.5 percent. The third row reads no list and still shows 12.5. The
    // fourth lists again but has no share, because the full reading before it had no processes to
    // measure from.
    const Step steps[] = {
        {"the device page's first reading: a baseline", true, true, 1, std::nullopt},
        {"the next one measures the share", true, true, 2, 12.5},
        {"another page: the disk and battery without the processes", true, false, 2, 12.5},
        {"the device page again starts a new baseline", true, true, 3, std::nullopt},
        {"and measures from there", true, true, 4, 12.5},
        {"the processes without a full reading are not read", false, true, 4, 12.5},
    };
    HandDeviceSamplingClock clock;
    ScriptedPerformanceReading reading;
    OneProcess processes;
    ReadingDevicePerformanceSampler sampler(reading, clock, &processes);
    const auto token = ZazovoruVoda::Uuid::random();
    for (const Step &step : steps) {
        SCOPED_TRACE(step.label);
        // The same 2 s before every step, including those that read no list, so that each measured
        // share spans exactly one step.
        clock.advance(2);
        const auto snapshot = sampler.sample(token, step.full, false, 2, step.processes);
        EXPECT_EQ(processes.reads, step.reads);
        // The list never becomes empty once it has been read, also in the steps that do not read
        // it.
        ASSERT_EQ(snapshot.processes.size(), 1u);
        EXPECT_EQ(snapshot.processes[0].cpuPercent, step.share);
        if (step.full) {
            EXPECT_EQ(snapshot.performanceSampledAt, clock.now());
        }
    }
}

} // namespace ReadingDevicePerformanceSamplerTestCases

namespace ReadingDevicePerformanceSamplerTestCases {

// A process share spans two full readings no further apart than max(2.5 × interval, 6) s of the reading that
// measures it; the gap the previous reading allowed does not count once the cadence has become shorter.
TEST(ReadingDevicePerformanceSamplerTest, AProcessShareSpansOnlyTheGapOfTheReadingThatMeasuresIt)
{
    // measured says whether the second reading may have a share. The two intervals differ in some
    // rows to show which of them sets the limit.
    struct Case
    {
        const char *label;
        double firstInterval;
        double pause;
        double secondInterval;
        bool measured;
    };
    // At 2 s the limit is max(5, 6) = 6 s, at 10 s it is max(25, 6) = 25 s. In the fourth row the
    // first reading would have allowed 25 s, but the second allows 6, so 8 s is too long. The
    // fifth row is the reverse: 20 s fits the new 25. Both limits still count as measured when met
    // exactly.
    const Case cases[] = {
        {"6 s apart at 2 s: on the 6-s limit", 2, 6, 2, true},
        {"7 s apart at 2 s: past it", 2, 7, 2, false},
        {"25 s apart at 10 s: on the 25-s limit", 10, 25, 10, true},
        {"8 s apart after 10 s became 2 s: past the new 6-s limit", 10, 8, 2, false},
        {"20 s apart after 2 s became 10 s: within the new 25-s limit", 2, 20, 10, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        HandDeviceSamplingClock clock;
        ScriptedPerformanceReading reading;
        OneProcess processes;
        ReadingDevicePerformanceSampler sampler(reading, clock, &processes);
        const auto token = ZazovoruVoda::Uuid::random();
        clock.advance(2);
        sampler.sample(token, true, false, c.firstInterval, true);
        clock.advance(c.pause);
        const auto snapshot = sampler.sample(token, true, false, c.secondInterval, true);
        ASSERT_EQ(snapshot.processes.size(), 1u);
        // Just the presence is compared, since the share itself changes with the pause: 1 s of
        // processor time over 6 s and 4 processors is about 4.2 percent, over 20 s it is 1.25.
        EXPECT_EQ(snapshot.processes[0].cpuPercent.has_value(), c.measured);
    }
}

} // namespace ReadingDevicePerformanceSamplerTestCases
