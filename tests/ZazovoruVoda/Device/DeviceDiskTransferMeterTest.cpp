/*
 * Feeds a disk transfer meter with cumulative per-disk counters and checks the rates and running
 * totals it returns. Each reading is compared with the one before it, so a meter carries state and
 * the order of the steps matters. A step yields rates and adds to the totals only if both readings
 * cover the same disks, no counter fell and the time between them is positive and within the
 * maximum gap. Otherwise the new reading just becomes the baseline.
 */
#include "ZazovoruVoda/Device/DeviceDiskTransferMeter.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ZazovoruVoda;

namespace DeviceDiskTransferMeterTestCases {

namespace {

using Counters = std::map<std::uint64_t, DeviceNetworkCounter>;
// The tests only need distinct keys; kNvme + 1 later stands for a different disk.
constexpr std::uint64_t kSda = 8ull << 32, kNvme = 259ull << 32;

// Absent counters mean a failed read, while an empty map means no disks. An absent rate means
// nothing was measured, which differs from a measured zero. The totals are cumulative.
struct Step
{
    const char *label;
    std::optional<Counters> counters;
    double uptime;
    std::optional<double> read, write;
    std::uint64_t totalRead, totalWrite;
};

void run(const std::vector<Step> &steps, double maximumGap = 6)
{
    // One meter serves all the steps, so inserting or reordering a step changes what the later
    // ones must expect.
    DeviceDiskTransferMeter meter;
    for (const Step &step : steps) {
        const auto reading = meter.record(step.counters, step.uptime, maximumGap);
        EXPECT_EQ(reading.readBytesPerSecond, step.read) << step.label;
        EXPECT_EQ(reading.writeBytesPerSecond, step.write) << step.label;
        EXPECT_EQ(reading.recordedRead, step.totalRead) << step.label;
        EXPECT_EQ(reading.recordedWrite, step.totalWrite) << step.label;
    }
}

} // namespace

TEST(DeviceDiskTransferMeterTest, RatesAndTotalsOverTwoDisks)
{
    // At 12 s the two disks have read 2000 bytes each, 4000 in 2 s, so the rate is 2000. By 16 s
    // another 4000 bytes in 4 s give 1000 and a total of 8000.
    run({
        {"first reading is a baseline", Counters{{kSda, {1000, 500}}, {kNvme, {0, 0}}}, 10, std::nullopt, std::nullopt,
         0, 0},
        {"2 s later", Counters{{kSda, {3000, 900}}, {kNvme, {2000, 0}}}, 12, 2000, 200, 4000, 400},
        {"another 4 s", Counters{{kSda, {3000, 900}}, {kNvme, {6000, 4000}}}, 16, 1000, 1000, 8000, 4400},
    });
}

TEST(DeviceDiskTransferMeterTest, BaselinesThatDoNotCount)
{
    const Counters base{{kSda, {1000, 1000}}};
    // A rejected reading still replaces the baseline. After the clock falls back to 20 with 1700
    // bytes read, 2300 at 26 counts 600 bytes over exactly 6 s, giving 100. A failed read instead
    // leaves no baseline.
    run({
        {"baseline", base, 10, std::nullopt, std::nullopt, 0, 0},
        {"a counter went backwards (driver restarted)", Counters{{kSda, {500, 2000}}}, 12, std::nullopt, std::nullopt,
         0, 0},
        {"counted again against the new baseline", Counters{{kSda, {700, 2000}}}, 14, 100, 0, 200, 0},
        {"a disk attached", Counters{{kSda, {900, 2000}}, {kNvme, {5, 5}}}, 16, std::nullopt, std::nullopt, 200, 0},
        {"the same disks again", Counters{{kSda, {1100, 2000}}, {kNvme, {5, 5}}}, 18, 100, 0, 400, 0},
        {"a disk swapped for another", Counters{{kSda, {1100, 2000}}, {kNvme + 1, {5, 5}}}, 20, std::nullopt,
         std::nullopt, 400, 0},
        {"past the maximum gap", Counters{{kSda, {1300, 2000}}, {kNvme + 1, {5, 5}}}, 26.5, std::nullopt, std::nullopt,
         400, 0},
        {"no time passed", Counters{{kSda, {1500, 2000}}, {kNvme + 1, {5, 5}}}, 26.5, std::nullopt, std::nullopt, 400,
         0},
        {"clock went back", Counters{{kSda, {1700, 2000}}, {kNvme + 1, {5, 5}}}, 20, std::nullopt, std::nullopt, 400,
         0},
        {"exactly the maximum gap counts", Counters{{kSda, {2300, 2000}}, {kNvme + 1, {5, 5}}}, 26, 100, 0, 1000, 0},
        {"statistics unreadable", std::nullopt, 27, std::nullopt, std::nullopt, 1000, 0},
        {"no baseline after a failed read", Counters{{kSda, {2400, 2000}}, {kNvme + 1, {5, 5}}}, 28, std::nullopt,
         std::nullopt, 1000, 0},
        {"no disks at all", Counters{}, 29, std::nullopt, std::nullopt, 1000, 0},
    });
}

TEST(DeviceDiskTransferMeterTest, ResetKeepsTotalsAndTotalsSaturate)
{
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    DeviceDiskTransferMeter meter;
    meter.record(Counters{{kSda, {0, 0}}}, 1, 6);
    meter.record(Counters{{kSda, {100, 50}}}, 2, 6);
    // Drops the reading to compare with but keeps the totals, so the 100 bytes read before the
    // next record stay uncounted.
    meter.resetBaseline();
    auto reading = meter.record(Counters{{kSda, {200, 60}}}, 3, 6);
    EXPECT_EQ(reading.readBytesPerSecond, std::nullopt) << "a reset baseline measures nothing";
    EXPECT_EQ(reading.recordedRead, 100u);
    EXPECT_EQ(reading.recordedWrite, 50u);

    // The added disk makes this a new baseline at zero.
    meter.record(Counters{{kSda, {0, 0}}, {kNvme, {0, 0}}}, 10, 6);
    // The two increases overflow when summed, even before the earlier 100 is added, so each
    // addition has to saturate.
    reading = meter.record(Counters{{kSda, {kMax, 0}}, {kNvme, {kMax, 0}}}, 11, 6);
    EXPECT_EQ(reading.recordedRead, kMax) << "sums stay at the largest count";
    EXPECT_EQ(meter.totals().recordedRead, kMax);
}

} // namespace DeviceDiskTransferMeterTestCases
