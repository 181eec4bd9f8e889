// The live sampler over scripted readings (baselines, gaps, generations, selections) and over this machine.
#include "QuorvelDarireri/DeviceStatus/ReadingDeviceLiveSampler.h"

#include "QuorvelDarireri/Fixtures/HandDeviceSamplingClock.h"

#include "ZazovoruVoda/DeviceReaders/ProcfsLiveReader.h"

#include <gtest/gtest.h>

using namespace QuorvelDarireri;
using ZazovoruVoda::DeviceLiveNetworkRate;

namespace ReadingDeviceLiveSamplerTestCases {

namespace {

using Kind = DeviceLiveNetworkRate::Reading::Kind;

/// Readings that advance by fixed steps each time they are read.
class ScriptedLiveReading final : public ZazovoruVoda::DeviceLiveReading
{
public:
    // The reading interface is const, so the state that moves with each read is mutable.
    std::optional<ZazovoruVoda::DeviceCPUTickCounters> cpuTicks() const override
    {
        if (!ticksReadable)
            return std::nullopt;
        // Repeats the last counters unchanged, as if no tick had passed between two readings.
        if (!ticksAdvance)
            return ticks;
        // Each read adds 30 + 10 + 60 = 100 ticks, so tick differences can be read directly as
        // percentages: 30 user and 40 busy in total.
        ticks.user += 30;
        ticks.system += 10;
        ticks.idle += 60;
        return ticks;
    }
    std::optional<ZazovoruVoda::DeviceMemorySnapshot> memory() const override
    {
        if (!memoryReadable)
            return std::nullopt;
        ZazovoruVoda::DeviceMemorySnapshot memory;
        memory.total = 8;
        memory.used = 2;
        return memory;
    }
    std::optional<std::map<std::string, ZazovoruVoda::DeviceInterfaceCounterReading>> interfaceCounters() const override
    {
        // The clock moves before the readable check, so a read that fails takes its time as well.
        if (slowClock)
            slowClock->advance(readSeconds);
        if (!countersReadable)
            return std::nullopt;
        // Each successful read moves wlan0 by 4000 down and 1000 up, eth0 by 8000 and 4000, and
        // tun0 by 4000 both ways. The inactive enx1 never changes. A failed read returns earlier
        // and leaves the total as it was.
        bytes += 4000;
        return std::map<std::string, ZazovoruVoda::DeviceInterfaceCounterReading>{
            {"wlan0", {{bytes, bytes / 4}, true}},
            {"eth0", {{bytes * 2, bytes}, true}},
            {"tun0", {{bytes, bytes}, true}},
            {"enx1", {{7, 7}, false}},
        };
    }
    std::optional<std::map<std::string, ZazovoruVoda::DeviceInterfaceMetadata>> interfaceMetadata() const override
    {
        // Counted before the readable check, so failed queries are included in the number.
        ++metadataReads;
        if (!metadataReadable)
            return std::nullopt;
        // enx1 is left out here although it has counters, so the sampler has to judge that adapter
        // by its name.
        return std::map<std::string, ZazovoruVoda::DeviceInterfaceMetadata>{
            {"wlan0", {"Wi-Fi", true, ZazovoruVoda::DeviceTrafficScope::wifi}},
            {"eth0", {"有线", true, ZazovoruVoda::DeviceTrafficScope::ethernet}},
            {"tun0", {"tun0", false, std::nullopt}},
        };
    }

    bool ticksReadable = true;
    bool ticksAdvance = true;
    bool memoryReadable = true;
    bool countersReadable = true;
    bool metadataReadable = true;
    mutable int metadataReads = 0;
    /// A clock each counter reading moves by `readSeconds`, as a slow read would.
    HandDeviceSamplingClock *slowClock = nullptr;
    double readSeconds = 0;
    mutable ZazovoruVoda::DeviceCPUTickCounters ticks;
    mutable std::uint64_t bytes = 0;
};

TEST(ReadingDeviceLiveSamplerTest, TheSecondReadingMeasuresAndAGapOrNewGenerationStartsOver)
{
    HandDeviceSamplingClock clock;
    ScriptedLiveReading reading;
    ReadingDeviceLiveSampler sampler(reading, clock);
    const auto token = ZazovoruVoda::Uuid::random();

    // The first sample has nothing to compare with, so processor and network both report a
    // baseline instead of a value.
    const auto first = sampler.sample(token, std::nullopt, 0, 2);
    EXPECT_FALSE(first.cpu);
    EXPECT_EQ(first.cpuStatus, "正在建立采样基线");
    EXPECT_EQ(first.selected.kind(), Kind::establishingBaseline);

    clock.advance(2);
    const auto second = sampler.sample(token, std::nullopt, 0, 2);
    ASSERT_TRUE(second.cpu);
    // Busy share is (30 + 10) / 100 ticks = 40 %, of which 30 % is user time.
    EXPECT_DOUBLE_EQ(second.cpu->total, 40);
    EXPECT_DOUBLE_EQ(second.cpu->user, 30);
    // Equal segments mean that the points belong to one unbroken line; a changed segment tells the
    // reader to start a new one.
    EXPECT_EQ(second.cpuSegment, first.cpuSegment);
    ASSERT_EQ(second.all.kind(), Kind::measured);
    // Wi-Fi and wired move 4000 + 8000 bytes down in 2 s; the tunnel is not physical and is not counted.
    EXPECT_EQ(second.all.delta()->received, 12000u);
    // Without a chosen list the selection follows the physical interfaces, so it equals the
    // overall count.
    EXPECT_EQ(second.selected.delta()->received, 12000u);

    // For a 2 s interval, 30 s is far beyond both 2.5 × 2 = 5 s and the 6 s floor, so the old
    // baseline is given up and new lines begin.
    clock.advance(30); // more than 2.5 intervals
    const auto late = sampler.sample(token, std::nullopt, 0, 2);
    EXPECT_FALSE(late.cpu);
    EXPECT_NE(late.cpuSegment, second.cpuSegment);
    EXPECT_NE(late.memorySegment, second.memorySegment);
    EXPECT_EQ(late.all.kind(), Kind::establishingBaseline);

    clock.advance(2);
    // Only 2 s have passed, which is well within reach, so the new token alone causes this break.
    const auto renewed = sampler.sample(ZazovoruVoda::Uuid::random(), std::nullopt, 0, 2);
    EXPECT_FALSE(renewed.cpu);
    EXPECT_NE(renewed.allSegment, late.allSegment);
}

// The gap a sample hands on (to the traffic records) is the larger of its own and the previous call's, so a line
// survives a shortened interval; a new generation has no previous call, so its first sample hands on its own gap.
TEST(ReadingDeviceLiveSamplerTest, TheHandedOnGapTakesThePreviousCallsOnlyWithinAGeneration)
{
    struct Case
    {
        const char *label;
        double firstInterval;
        bool sameGeneration;
        double secondInterval;
        double maximumGap;
    };
    // Each call has its own gap of max(2.5 × interval, 6 s). In the first case the second call's
    // own gap is 6 s and the previous one 25 s, so 25 wins; in the last case the new token
    // discards the 25 and leaves 6.
    const Case cases[] = {
        {"10 s then 1 s: the previous 25 s still counts", 10, true, 1, 25},
        {"1 s then 10 s: its own 25 s", 1, true, 10, 25},
        {"2 s then 2 s: at least 6 s", 2, true, 2, 6},
        {"10 s, then a new generation at 1 s: only its own 6 s", 10, false, 1, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        HandDeviceSamplingClock clock;
        ScriptedLiveReading reading;
        ReadingDeviceLiveSampler sampler(reading, clock);
        const auto token = ZazovoruVoda::Uuid::random();
        // Checked for every case before the second call: an interval of 10 s gives 25, while 1 s
        // and 2 s give 2.5 and 5 and are raised to 6.
        EXPECT_DOUBLE_EQ(sampler.sample(token, std::nullopt, 0, c.firstInterval).maximumGap,
                         std::max(2.5 * c.firstInterval, 6.0))
            << "the first call has no previous one";
        clock.advance(1);
        const auto second =
            sampler.sample(c.sameGeneration ? token : ZazovoruVoda::Uuid::random(), std::nullopt, 0, c.secondInterval);
        // Where the token is kept, the larger gap wins whichever call it came from.
        EXPECT_DOUBLE_EQ(second.maximumGap, c.maximumGap);
    }
}

TEST(ReadingDeviceLiveSamplerTest, TheSelectionCountsItsOwnInterfacesAndItsChangeBreaksOnlyItsLine)
{
    HandDeviceSamplingClock clock;
    ScriptedLiveReading reading;
    ReadingDeviceLiveSampler sampler(reading, clock);
    const auto token = ZazovoruVoda::Uuid::random();
    // Interfaces named explicitly are counted even when they are virtual: the tunnel brings its
    // own 4000 bytes here, though the overall count leaves it out.
    const std::optional<std::vector<std::string>> tunnel = std::vector<std::string>{"tun0"};
    sampler.sample(token, tunnel, 0, 2);
    clock.advance(2);
    const auto measured = sampler.sample(token, tunnel, 0, 2);
    ASSERT_EQ(measured.selected.kind(), Kind::measured);
    EXPECT_EQ(measured.selected.delta()->received, 4000u);

    clock.advance(2);
    // The previous bytes belong to tun0 and cannot be compared with those of eth0, so the
    // selection starts a new baseline and segment. The overall line does not depend on the choice
    // and goes on measuring.
    const auto changed = sampler.sample(token, std::vector<std::string>{"eth0"}, 0, 2);
    EXPECT_EQ(changed.selected.kind(), Kind::establishingBaseline);
    EXPECT_NE(changed.selectedSegment, measured.selectedSegment);
    EXPECT_EQ(changed.all.kind(), Kind::measured);
    EXPECT_EQ(changed.allSegment, measured.allSegment);

    const auto &interfaces = changed.network->interfaces;
    // All four interfaces with counters are listed, including the inactive one and the one without
    // metadata.
    ASSERT_EQ(interfaces.size(), 4u);
    const auto tun = std::find_if(interfaces.begin(), interfaces.end(), [](const auto &i) { return i.id == "tun0"; });
    EXPECT_TRUE(tun->isVirtual);
    EXPECT_FALSE(tun->isDefault);
    // Without metadata, an "en" name counts as a physical adapter.
    const auto enx = std::find_if(interfaces.begin(), interfaces.end(), [](const auto &i) { return i.id == "enx1"; });
    EXPECT_FALSE(enx->isVirtual);
    EXPECT_FALSE(enx->isActive);
    // An inactive adapter stays visible in the list, but its counters are kept out of those used
    // for measuring.
    EXPECT_FALSE(changed.network->activeCounters.contains("enx1"));
}

// Going back to the automatic choice breaks the selected line once; the next reading measures again.
TEST(ReadingDeviceLiveSamplerTest, ReturningToTheAutomaticChoiceMeasuresAfterOneBaseline)
{
    HandDeviceSamplingClock clock;
    ScriptedLiveReading reading;
    ReadingDeviceLiveSampler sampler(reading, clock);
    const auto token = ZazovoruVoda::Uuid::random();
    // No value means the automatic choice, which is different from a list of names.
    const std::optional<std::vector<std::string>> automatic;
    const std::optional<std::vector<std::string>> wired = std::vector<std::string>{"eth0"};
    const struct
    {
        const char *label;
        std::optional<std::vector<std::string>> selection;
        Kind kind;
    } steps[] = {
        {"automatic: baseline", automatic, Kind::establishingBaseline},
        {"automatic: measured", automatic, Kind::measured},
        {"eth0: a new baseline", wired, Kind::establishingBaseline},
        {"eth0: measured", wired, Kind::measured},
        {"back to automatic: a new baseline", automatic, Kind::establishingBaseline},
        {"automatic again: measured", automatic, Kind::measured},
        {"and on", automatic, Kind::measured},
    };
    // The token stays the same and each step is 2 s after the last, within the gap, so a change of
    // selection is the only thing that can force a baseline after the first step.
    for (const auto &step : steps) {
        SCOPED_TRACE(step.label);
        EXPECT_EQ(sampler.sample(token, step.selection, 0, 2).selected.kind(), step.kind);
        clock.advance(2);
    }
}

TEST(ReadingDeviceLiveSamplerTest, InterfacesAreListedByNameWithNumbersByValue)
{
    const std::map<std::string, ZazovoruVoda::DeviceInterfaceCounterReading> counters{
        {"enp10s0", {{1, 1}, true}}, {"wlan0", {{1, 1}, true}}, {"enp2s0", {{1, 1}, true}},
        {"eth01", {{1, 1}, true}},   {"eth1", {{1, 1}, false}}, {"enp2s0f1", {{1, 1}, true}},
        {"docker0", {{1, 1}, true}}, {"eth", {{1, 1}, true}},
    };
    // Called with empty metadata, so the order comes from the names alone.
    const auto reading = ReadingDeviceLiveSampler::interfaceReading(counters, {});
    std::vector<std::string> ids;
    for (const auto &interface : reading.interfaces)
        ids.push_back(interface.id);
    // Digits compare as numbers: 2 < 10 puts enp2s0 before enp10s0, where the map's own order has
    // them the other way round. A name that is the start of another comes first, as enp2s0 before
    // enp2s0f1. eth01 and eth1 have the same value and still need a fixed order. The inactive eth1
    // is listed too.
    EXPECT_EQ(ids,
              (std::vector<std::string>{"docker0", "enp2s0", "enp2s0f1", "enp10s0", "eth", "eth01", "eth1", "wlan0"}));
}

TEST(ReadingDeviceLiveSamplerTest, UnreadableTicksSayWhy)
{
    HandDeviceSamplingClock clock;
    ScriptedLiveReading reading;
    // Fails from the very first sample, where a missing value could also mean a baseline; the
    // status has to name the unreadable counters instead.
    reading.ticksReadable = false;
    ReadingDeviceLiveSampler sampler(reading, clock);
    const auto sample = sampler.sample(ZazovoruVoda::Uuid::random(), std::nullopt, 0, 2);
    EXPECT_FALSE(sample.cpu);
    EXPECT_EQ(sample.cpuStatus, "CPU 读数不可用");
}

// A reading that fails in between is no gap: the processor baseline and both lines carry across it, so the next
// reading in reach measures over the two intervals.
TEST(ReadingDeviceLiveSamplerTest, AFailedReadInBetweenKeepsTheBaselineAndTheLines)
{
    HandDeviceSamplingClock clock;
    ScriptedLiveReading reading;
    ReadingDeviceLiveSampler sampler(reading, clock);
    const auto token = ZazovoruVoda::Uuid::random();
    const auto first = sampler.sample(token, std::nullopt, 0, 2);

    clock.advance(2);
    reading.ticksReadable = false;
    reading.memoryReadable = false;
    // Processor and memory have no value this time, but their segments stay, so the lines are not
    // cut by the failure.
    const auto failed = sampler.sample(token, std::nullopt, 0, 2);
    EXPECT_FALSE(failed.cpu);
    EXPECT_EQ(failed.cpuStatus, "CPU 读数不可用");
    EXPECT_FALSE(failed.memory);
    EXPECT_EQ(failed.cpuSegment, first.cpuSegment);
    EXPECT_EQ(failed.memorySegment, first.memorySegment);

    clock.advance(2);
    reading.ticksReadable = true;
    reading.memoryReadable = true;
    // The last good reading is 4 s old, still within the 6 s gap. The scripted ticks stood still
    // while unreadable, so the difference is again 100 ticks and the share 40 %.
    const auto next = sampler.sample(token, std::nullopt, 0, 2);
    ASSERT_TRUE(next.cpu);
    EXPECT_DOUBLE_EQ(next.cpu->total, 40);
    // A measured value carries no status text.
    EXPECT_FALSE(next.cpuStatus);
    EXPECT_EQ(next.cpuSegment, first.cpuSegment);
    EXPECT_EQ(next.memorySegment, first.memorySegment);

    // No tick passed since the baseline: no share can be formed, yet the line goes on.
    clock.advance(2);
    // The counters repeat, so the tick difference is 0 and there is no total to divide by. The
    // sample reports no value rather than 0 %, and the segment is kept.
    reading.ticksAdvance = false;
    const auto idle = sampler.sample(token, std::nullopt, 0, 2);
    EXPECT_FALSE(idle.cpu);
    EXPECT_EQ(idle.cpuStatus, "CPU 读数不可用");
    EXPECT_EQ(idle.cpuSegment, first.cpuSegment);
}

TEST(ReadingDeviceLiveSamplerTest, LateSlowOrFailedSamplesLeaveOneLinePer30Seconds)
{
    HandDeviceSamplingClock clock;
    ScriptedLiveReading reading;
    // From here each counter read moves the clock by the step's readSeconds, which is how the
    // sampler comes to see a duration.
    reading.slowClock = &clock;
    // Declared before the sampler, whose callback refers to it, so it is destroyed after the
    // sampler.
    std::vector<QString> lines;
    ReadingDeviceLiveSampler sampler(reading, clock, [&lines](const QString &line) { lines.push_back(line); });
    const ZazovoruVoda::Uuid token = ZazovoruVoda::Uuid::random();
    // One sample per step: the seconds to wait first, how late the sample is against its due time,
    // how long the read takes, which counters can be read, and the line expected, if any.
    struct Step
    {
        const char *label;
        double wait;
        double late;
        double read;
        bool ticks;
        bool counters;
        std::optional<QString> line;
    };
    // The steps share one sampler, so their times add up. The late sample starts at 4.1 s and
    // logs; the slow one at 6.2 s stays silent; the next starts at 34.8 s, over 30 s after the
    // logged one, and logs again. Waits of 28 s and 31 s also exceed the gap, which is why the
    // last three lines mention baselines. A baseline alone logs nothing, as the first step shows.
    const Step steps[] = {
        {"on time and quick", 0, 0.2, 0.1, true, true, std::nullopt},
        {"a baseline is nothing to report", 2, 1.0, 0, true, true, std::nullopt},
        {"late", 2, 1.5, 0.1, true, true,
         "Device sample delay=1.500 s, duration=0.100 s, CPU=measured, network=measured"},
        {"slow, but within 30 s of the last line", 2, 0, 0.6, true, true, std::nullopt},
        {"slow, 30 s after the last line (and after a gap: new baselines)", 28, 0, 0.75, true, true,
         "Device sample delay=0.000 s, duration=0.750 s, CPU=正在建立采样基线, network=正在建立采样基线"},
        {"no processor reading", 31, 0, 0, false, true,
         "Device sample delay=0.000 s, duration=0.000 s, CPU=CPU 读数不可用, network=正在建立采样基线"},
        {"no network reading", 31, 0, 0, true, false,
         "Device sample delay=0.000 s, duration=0.000 s, CPU=正在建立采样基线, network=网卡读数不可用"},
    };
    for (const Step &step : steps) {
        clock.advance(step.wait);
        reading.readSeconds = step.read;
        reading.ticksReadable = step.ticks;
        reading.countersReadable = step.counters;
        // Taken before the call, so that a step which logs has to add exactly one line and a
        // silent one none.
        const std::size_t before = lines.size();
        // The third argument is the time at which the sample was due. Subtracting the lateness
        // from the present gives a delay of exactly step.late.
        sampler.sample(token, std::nullopt, clock.continuousNow() - step.late, 2);
        if (step.line) {
            ASSERT_EQ(lines.size(), before + 1) << step.label;
            EXPECT_EQ(lines.back(), *step.line) << step.label;
        } else {
            EXPECT_EQ(lines.size(), before) << step.label;
        }
    }
}

TEST(ReadingDeviceLiveSamplerTest, AdapterKindsAreAskedEvery30SecondsAndKeptWhenUnreadable)
{
    HandDeviceSamplingClock clock;
    ScriptedLiveReading reading;
    ReadingDeviceLiveSampler sampler(reading, clock);
    const ZazovoruVoda::Uuid token = ZazovoruVoda::Uuid::random();
    // wlan0 appears among the Wi-Fi counters through the kind given by its metadata, so this shows
    // whether the sampler still knows the kinds.
    const auto wifiCounted = [](const DeviceLiveSample &sample) {
        return sample.network && sample.network->wifi.contains("wlan0");
    };
    EXPECT_TRUE(wifiCounted(sampler.sample(token, std::nullopt, clock.continuousNow(), 2)));
    // At 29 s the stored kinds are still used and no second query is made. The gap restarts the
    // baselines, but the network reading itself is still delivered.
    clock.advance(29);
    EXPECT_TRUE(wifiCounted(sampler.sample(token, std::nullopt, clock.continuousNow(), 2)));
    EXPECT_EQ(reading.metadataReads, 1);
    reading.metadataReadable = false;
    // Exactly 30 s after the first query a second one is due. It fails, and the kinds from the
    // first stay in use.
    clock.advance(1);
    EXPECT_TRUE(wifiCounted(sampler.sample(token, std::nullopt, clock.continuousNow(), 2)))
        << "a failed query keeps the kinds";
    EXPECT_EQ(reading.metadataReads, 2);
    // A failed query restarts the 30 s wait just as a successful one does, so 2 s later the count
    // is still 2.
    clock.advance(2);
    sampler.sample(token, std::nullopt, clock.continuousNow(), 2);
    EXPECT_EQ(reading.metadataReads, 2) << "and waits another 30 s";
}

TEST(ReadingDeviceLiveSamplerTest, OnThisMachineTicksAdvanceAndLoopbackIsLeftOut)
{
    HandDeviceSamplingClock clock;
    ZazovoruVoda::ProcfsLiveReader reader("/");
    ReadingDeviceLiveSampler sampler(reader, clock);
    const auto token = ZazovoruVoda::Uuid::random();
    // Sets the baseline from the machine's real counters; the hand clock decides only how much
    // time the sampler believes has passed.
    sampler.sample(token, std::nullopt, 0, 1);
    // Burn some processor time so that ticks certainly pass.
    volatile double sink = 0;
    for (int i = 0; i < 20'000'000; ++i)
        sink = sink + i * 0.5;
    // The share comes from tick differences, so it does not matter that the loop took some other
    // real time than this 1 s.
    clock.advance(1);
    const auto sample = sampler.sample(token, std::nullopt, 0, 1);
    ASSERT_TRUE(sample.cpu) << sample.cpuStatus.value_or("");
    // The load of a real machine is unknown, so only the range of a percentage can be checked.
    EXPECT_GE(sample.cpu->total, 0);
    EXPECT_LE(sample.cpu->total, 100);
    ASSERT_TRUE(sample.memory);
    EXPECT_GT(sample.memory->total, 0u);
    ASSERT_TRUE(sample.network);
    // A machine may have no interface besides loopback; the list is then empty and the check holds
    // without a single pass.
    for (const auto &interface : sample.network->interfaces)
        EXPECT_NE(interface.id, "lo");
}

} // namespace

} // namespace ReadingDeviceLiveSamplerTestCases
