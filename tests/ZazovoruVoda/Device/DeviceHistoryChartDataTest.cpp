/*
 * Checks how recorded device readings become chart lines. The chart data keeps the points inside a
 * time window that ends at a given date, picks the value range for the chart's kind, and places
 * each usable reading at a fraction of the width and height. Asking for runs scales those
 * fractions to a drawing size and splits a series wherever its line must break. A date can also be
 * matched back to a sample, as a pointer over the chart needs. Ages in seconds before a fixed end
 * keep the tests independent of the clock.
 */
#include "ZazovoruVoda/Device/DeviceHistoryChartData.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

using namespace ZazovoruVoda;

namespace DeviceHistoryChartDataTestCases {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// A fixed end date, passed to each chart, so that the window's edges can be tested exactly.
const Date kEnd{800'000'000};

/// A point `age` seconds before the chart's end in `segment`.
DeviceHistoryPoint pointAt(double age, const Uuid &segment)
{
    // Readings not set by the caller stay absent, so a test sets just those it needs. A negative
    // age gives a point after the end.
    DeviceHistoryPoint point;
    point.date = kEnd.addingSeconds(-age);
    point.segment = segment;
    return point;
}

/// One hour of samples every 2 seconds, all readings valid, one segment: 1801 points ending at `kEnd`.
std::vector<DeviceHistoryPoint> hourOfSamples()
{
    // One shared segment for the whole hour; a new one per point would break the line at each
    // sample.
    const Uuid segment = Uuid::random();
    std::vector<DeviceHistoryPoint> points;
    for (int age = 3600; age >= 0; age -= 2) {
        DeviceHistoryPoint point = pointAt(age, segment);
        point.cpuPercent = 40;
        point.downloadBytesPerSecond = 2000 + age;
        point.uploadBytesPerSecond = 500;
        point.memoryPercent = 60;
        point.cpuTemperature = 50;
        point.gpuTemperature = 45;
        points.push_back(point);
    }
    return points;
}

TEST(DeviceHistoryChartDataTest, EmptyHistoryDrawsNothingAndKeepsItsDefaultRange)
{
    // Empty history still yields one series per line of the chart, two for network and thermal,
    // and a range with some height, so axes can be drawn before the first sample arrives.
    const struct
    {
        const char *name;
        DeviceChartKind kind;
        std::size_t series;
        double minValue;
        double maxValue;
    } cases[] = {
        {"cpu", DeviceChartKind::cpu, 1, 0, 100},
        {"network", DeviceChartKind::network, 2, 0, 1000},
        {"thermal", DeviceChartKind::thermal, 2, 30, 70},
        {"memory", DeviceChartKind::memory, 1, 0, 100},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const DeviceHistoryChartData data({}, row.kind, 5, false, kEnd);
        EXPECT_TRUE(data.visible.empty());
        ASSERT_EQ(data.series.size(), row.series);
        for (const auto &series : data.series)
            EXPECT_TRUE(series.empty());
        EXPECT_FALSE(data.hasReadings);
        EXPECT_DOUBLE_EQ(data.minValue, row.minValue);
        EXPECT_DOUBLE_EQ(data.maxValue, row.maxValue);
        EXPECT_TRUE(data.runs(0, 300, 100).empty());
    }
}

TEST(DeviceHistoryChartDataTest, WindowKeepsPointsFromNowBackToExactlyOneWindowOld)
{
    const Uuid segment = Uuid::random();
    // Both edges are inclusive: an age of 0 and an age of exactly 300 are kept for five minutes,
    // while 300.001 and anything after the end are dropped. Zero or negative minutes are raised to
    // one, so an age of 60 still fits and 61 does not.
    const struct
    {
        const char *name;
        int minutes;
        double age;
        bool visible;
    } cases[] = {
        {"at the end", 5, 0, true},
        {"exactly one window old", 5, 300, true},
        {"just older than the window", 5, 300.001, false},
        {"after the end", 5, -0.5, false},
        {"zero minutes count as one", 0, 60, true},
        {"zero minutes, older than one minute", 0, 61, false},
        {"negative minutes count as one", -3, 59, true},
        {"an hour window", 60, 3600, true},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        DeviceHistoryPoint point = pointAt(row.age, segment);
        // The point needs a reading, since hasReadings must follow what is visible and not what
        // was passed in.
        point.cpuPercent = 10;
        const DeviceHistoryChartData data({point}, DeviceChartKind::cpu, row.minutes, false, kEnd);
        EXPECT_EQ(data.visible.size(), row.visible ? 1u : 0u);
        EXPECT_EQ(data.hasReadings, row.visible);
    }
}

TEST(DeviceHistoryChartDataTest, AnHourOfSamplesShowsTheLast151AsOneRunPerNetworkSeries)
{
    const DeviceHistoryChartData data(hourOfSamples(), DeviceChartKind::network, 5, false, kEnd);
    // Five minutes at one sample every 2 s is 300 / 2 + 1 = 151 points, as both ends count.
    ASSERT_EQ(data.visible.size(), 151u);
    EXPECT_EQ(data.visible.front().date, kEnd.addingSeconds(-300));
    for (std::size_t s = 0; s < 2; ++s) {
        const auto runs = data.runs(s, 300, 100);
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs.front().size(), 151u);
        // The oldest visible sample sits exactly on the left edge and the newest on the right edge
        // of the 300 wide area.
        EXPECT_DOUBLE_EQ(runs.front().front().x, 0);
        EXPECT_DOUBLE_EQ(runs.front().back().x, 300);
    }
    // A network chart has series 0 and 1; asking for a series beyond them gives no runs.
    EXPECT_TRUE(data.runs(2, 300, 100).empty());
}

TEST(DeviceHistoryChartDataTest, VerticalRangeFollowsOnlyVisibleReadings)
{
    const Uuid segment = Uuid::random();
    // Turns pairs of download and upload rates into samples 2 s apart in one segment, starting 100
    // s before the end and so well inside the window.
    const auto network = [&](std::vector<std::pair<double, double>> rates) {
        std::vector<DeviceHistoryPoint> points;
        double age = 100;
        for (const auto &[down, up] : rates) {
            DeviceHistoryPoint point = pointAt(age, segment);
            point.downloadBytesPerSecond = down;
            point.uploadBytesPerSecond = up;
            points.push_back(point);
            age -= 2;
        }
        return points;
    };
    // The length is taken from the cpu list, so the gpu list must have at least as many entries;
    // std::nullopt marks a sensor without a reading.
    const auto thermal = [&](std::vector<std::optional<double>> cpu, std::vector<std::optional<double>> gpu) {
        std::vector<DeviceHistoryPoint> points;
        for (std::size_t i = 0; i < cpu.size(); ++i) {
            DeviceHistoryPoint point = pointAt(100 - 2.0 * i, segment);
            point.cpuTemperature = cpu[i];
            point.gpuTemperature = gpu[i];
            points.push_back(point);
        }
        return points;
    };
    std::vector<DeviceHistoryPoint> oldPeak = network({{500, 500}});
    // At 400 s old this peak lies outside the five-minute window. It goes in at the front to keep
    // the points in time order.
    DeviceHistoryPoint peak = pointAt(400, segment);
    peak.downloadBytesPerSecond = 9e9;
    oldPeak.insert(oldPeak.begin(), peak);
    std::vector<DeviceHistoryPoint> oldHeat = thermal({50}, {std::nullopt});
    DeviceHistoryPoint heat = pointAt(400, segment);
    heat.cpuTemperature = 140;
    oldHeat.insert(oldHeat.begin(), heat);
    DeviceHistoryPoint hotCPU = pointAt(10, segment);
    hotCPU.cpuPercent = 140;

    // The network top is the peak times 1.15 and at least 1000: 869 gives 999.35 and so 1000, and
    // 2000 gives 2300. With the network scale on, that result is rounded up to a step, so
    // 3,000,000 becomes 3,450,000 and then 5,000,000. Thermal limits are tens around the readings,
    // with the bottom kept at 0 or above, and cpu stays at 0 to 100 even for a reading of 140.
    const struct
    {
        const char *name;
        std::vector<DeviceHistoryPoint> points;
        DeviceChartKind kind;
        bool networkScale;
        double minValue;
        double maxValue;
    } cases[] = {
        {"network at most 869 B/s stays at 1 KB/s", network({{869, 12}}), DeviceChartKind::network, false, 0, 1000},
        {"network 500 B/s", network({{500, 500}}), DeviceChartKind::network, false, 0, 1000},
        {"network unrounded 1.15 x peak", network({{2000, 0}}), DeviceChartKind::network, false, 0, 2300},
        {"network scale rounds to a 5 step", network({{1000, 3'000'000}}), DeviceChartKind::network, true, 0,
         5'000'000},
        {"network scale: 2000 B/s peak", network({{2000, 0}}), DeviceChartKind::network, true, 0, 5000},
        {"network peak older than the window", oldPeak, DeviceChartKind::network, false, 0, 1000},
        {"network non-finite readings are not pooled", network({{kInfinity, kNaN}}), DeviceChartKind::network, false, 0,
         1000},
        {"thermal 46 and 79", thermal({46}, {79}), DeviceChartKind::thermal, false, 40, 90},
        {"thermal single 33", thermal({33}, {std::nullopt}), DeviceChartKind::thermal, false, 20, 70},
        {"thermal single 95", thermal({95}, {std::nullopt}), DeviceChartKind::thermal, false, 90, 110},
        {"thermal low reading keeps the bottom at 0", thermal({2}, {std::nullopt}), DeviceChartKind::thermal, false, 0,
         70},
        {"thermal peak older than the window", oldHeat, DeviceChartKind::thermal, false, 40, 70},
        {"cpu above 100 keeps 0 to 100", {hotCPU}, DeviceChartKind::cpu, false, 0, 100},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const DeviceHistoryChartData data(row.points, row.kind, 5, row.networkScale, kEnd);
        EXPECT_DOUBLE_EQ(data.minValue, row.minValue);
        EXPECT_DOUBLE_EQ(data.maxValue, row.maxValue);
        // Positions are fractions of this range, so it must have some height even with a single
        // reading.
        EXPECT_GT(data.maxValue, data.minValue);
    }

    const DeviceHistoryChartData hot({hotCPU}, DeviceChartKind::cpu, 5, false, kEnd);
    ASSERT_TRUE(hot.series[0][0].location);
    // A reading above the range is held at the top edge. Heights are measured downwards, so the
    // top is 0.
    EXPECT_DOUBLE_EQ(hot.series[0][0].location->y, 0);
}

TEST(DeviceHistoryChartDataTest, NetworkCeilingRoundsUpToTheNextOneTwoFiveStep)
{
    // Steps are 1, 2 and 5 times a power of ten, so 2300 goes to 5000 and 6000 to 10000. A value a
    // tiny fraction above a step still takes that step, which keeps rounding noise from more than
    // doubling the axis. Zero, negative and non-finite values fall back to 1000.
    const struct
    {
        const char *name;
        double value;
        double ceiling;
    } cases[] = {
        {"on a step", 1000, 1000},
        {"just above a step", 1001, 2000},
        {"to two", 1500, 2000},
        {"to five", 2300, 5000},
        {"to ten", 6000, 10000},
        {"millions", 3'450'000, 5'000'000},
        {"a hair above a step still counts as the step", 2000.0005, 2000},
        {"zero", 0, 1000},
        {"negative", -5, 1000},
        {"not a number", kNaN, 1000},
        {"infinite", kInfinity, 1000},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_DOUBLE_EQ(DeviceHistoryChartData::networkCeiling(row.value), row.ceiling);
    }
}

TEST(DeviceHistoryChartDataTest, GapsAndSegmentChangesBreakOnlyTheirOwnSeries)
{
    const Uuid first = Uuid::random();
    const Uuid second = Uuid::random();
    const Uuid network = Uuid::random();
    const Uuid otherNetwork = Uuid::random();
    std::vector<DeviceHistoryPoint> points;
    // Ten samples: download missing at 2, infinite at 5, selected network segment changes at 7; cpu segment
    // changes at 8; upload always present.
    for (int i = 0; i < 10; ++i) {
        // The general segment changes at sample 8 and the selected network segment at 7. The
        // different positions show which of the two a chart obeys.
        DeviceHistoryPoint point = pointAt(20 - 2.0 * i, i < 8 ? first : second);
        point.selectedNetworkSegment = i < 7 ? network : otherNetwork;
        point.cpuPercent = 30;
        point.uploadBytesPerSecond = 100;
        if (i != 2)
            point.downloadBytesPerSecond = i == 5 ? kInfinity : 800;
        points.push_back(point);
    }

    const DeviceHistoryChartData data(points, DeviceChartKind::network, 5, false, kEnd);
    // A missing or infinite reading keeps its slot without a location, so indices in a series
    // match those of the visible points. The upload series is unaffected at the same samples.
    EXPECT_FALSE(data.series[0][2].location);
    EXPECT_FALSE(data.series[0][5].location);
    EXPECT_TRUE(data.series[1][2].location);
    EXPECT_TRUE(data.series[1][5].location);

    // Compares run lengths only, which is enough to locate the breaks because the samples are in
    // order.
    const auto runSizes = [](const std::vector<std::vector<DevicePoint>> &runs) {
        std::vector<std::size_t> sizes;
        for (const auto &run : runs)
            sizes.push_back(run.size());
        return sizes;
    };
    // Download: 0-1 | 3-4 | 6 | 7-9 (the segment change at 7 splits 6 from 7).
    EXPECT_EQ(runSizes(data.runs(0, 300, 100)), (std::vector<std::size_t>{2, 2, 1, 3}));
    // Upload: the selected-network change is its only break.
    EXPECT_EQ(runSizes(data.runs(1, 300, 100)), (std::vector<std::size_t>{7, 3}));

    // Built from the same points, so the different split comes from the chart's kind alone.
    const DeviceHistoryChartData cpu(points, DeviceChartKind::cpu, 5, false, kEnd);
    // The processor line ignores the network segment and breaks at its own change.
    EXPECT_EQ(runSizes(cpu.runs(0, 300, 100)), (std::vector<std::size_t>{8, 2}));
}

TEST(DeviceHistoryChartDataTest, PositionsComeFromDatesSoAnUnsampledTailStaysEmpty)
{
    const Uuid segment = Uuid::random();
    std::vector<DeviceHistoryPoint> points;
    // The 208 s between the second and third samples is a long pause without a missing reading or
    // a segment change.
    for (const double age : {270.0, 268.0, 60.0, 30.0}) {
        DeviceHistoryPoint point = pointAt(age, segment);
        point.memoryPercent = 50;
        points.push_back(point);
    }
    const DeviceHistoryChartData data(points, DeviceChartKind::memory, 5, false, kEnd);
    ASSERT_EQ(data.series[0].size(), 4u);
    // An age of 270 in a 300 s window is 30 s from the left edge, or 0.1 of the width; an age of
    // 30 gives 0.9. Spacing by index would have put the last sample at 1.
    EXPECT_DOUBLE_EQ(data.series[0][0].location->x, 0.1);
    EXPECT_DOUBLE_EQ(data.series[0][3].location->x, 0.9);
    EXPECT_DOUBLE_EQ(data.series[0][3].location->y, 0.5);
    const auto runs = data.runs(0, 600, 200);
    // Elapsed time alone does not break a line, so the long pause is drawn through as one run.
    ASSERT_EQ(runs.size(), 1u);
    // The fractions 0.9 and 0.5 scale by the requested size of 600 by 200 to 540 and 100.
    EXPECT_DOUBLE_EQ(runs[0].back().x, 540);
    EXPECT_DOUBLE_EQ(runs[0].back().y, 100);
}

TEST(DeviceHistoryChartDataTest, PointerMatchesANeighbourOnlyWithinToleranceOrOnADrawnLine)
{
    const Uuid segment = Uuid::random();
    const Uuid other = Uuid::random();
    // Takes the reading as an optional so that a row can describe a sample that exists but has no
    // value.
    const auto at = [&](double age, const Uuid &seg, std::optional<double> cpu) {
        DeviceHistoryPoint point = pointAt(age, seg);
        point.cpuPercent = cpu;
        return point;
    };
    // Ages: 100, 90 (one line); 60 (no reading); 40 | 30 (segment change); 1.
    const std::vector<DeviceHistoryPoint> points = {
        at(100, segment, 10), at(90, segment, 20), at(60, segment, std::nullopt),
        at(40, segment, 30),  at(30, other, 40),   at(1, other, 50),
    };
    const DeviceHistoryChartData data(points, DeviceChartKind::cpu, 5, false, kEnd);
    // Within the tolerance, limits included, the nearest sample matches even without a reading, as
    // at age 61. Farther away, a match needs a line drawn between both neighbours: 97 is 3 s from
    // 100 and 7 s from 90, which are joined, so it gives 100. Age 75 lies beside a missing reading
    // and 35 between two segments, so neither matches. On equal distance the earlier sample wins,
    // and outside the samples only the tolerance counts.
    const struct
    {
        const char *name;
        double targetAge;
        double tolerance;
        std::optional<double> expectedAge;
    } cases[] = {
        {"exactly on a sample", 90, 0, 90},
        {"within tolerance", 92, 2, 90},
        {"between two samples of one line, beyond tolerance", 97, 2, 100},
        {"equal distance picks the earlier", 95, 2, 100},
        {"gap after a missing reading", 75, 2, std::nullopt},
        {"within tolerance of the point without reading", 61, 2, 60},
        {"between two segments", 35, 2, std::nullopt},
        {"before the first sample", 200, 2, std::nullopt},
        {"before the first sample, within tolerance", 101, 2, 100},
        {"right edge, sample one second old", 0, 2, 1},
        {"beyond the sampled tail", -10, 2, std::nullopt},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const auto matched = data.point(kEnd.addingSeconds(-row.targetAge), DeviceChartKind::cpu, row.tolerance);
        // Stops the row's checks when presence differs, so the expected age below is read only
        // where there is one.
        ASSERT_EQ(matched.has_value(), row.expectedAge.has_value());
        if (matched) {
            EXPECT_EQ(matched->date, kEnd.addingSeconds(-*row.expectedAge));
        }
    }
}

TEST(DeviceHistoryChartDataTest, KindsReadTheirOwnReadingsSegmentsAndStatus)
{
    // Each reading gets its own number, so a mixed-up field shows in the result. The 7 for all
    // downloads must not appear in the network readings, which use 2 and 3.
    DeviceHistoryPoint point = pointAt(0, Uuid::random());
    point.cpuPercent = 1;
    point.downloadBytesPerSecond = 2;
    point.uploadBytesPerSecond = 3;
    point.cpuTemperature = 4;
    point.gpuTemperature = 5;
    point.memoryPercent = 6;
    point.allDownloadBytesPerSecond = 7;
    point.cpuStatus = "CPU 读数不可用";
    point.networkStatus = "网卡读数不可用";
    const Uuid network = Uuid::random();
    const Uuid memory = Uuid::random();

    using Readings = std::vector<std::optional<double>>;
    EXPECT_EQ(DeviceHistoryChartData::readings(point, DeviceChartKind::cpu), (Readings{1}));
    EXPECT_EQ(DeviceHistoryChartData::readings(point, DeviceChartKind::network), (Readings{2, 3}));
    EXPECT_EQ(DeviceHistoryChartData::readings(point, DeviceChartKind::thermal), (Readings{4, 5}));
    EXPECT_EQ(DeviceHistoryChartData::readings(point, DeviceChartKind::memory), (Readings{6}));

    // While their own segments are unset, network and memory fall back to the general one. The
    // same calls are repeated below after both are set.
    EXPECT_EQ(DeviceHistoryChartData::segment(point, DeviceChartKind::network), point.segment);
    EXPECT_EQ(DeviceHistoryChartData::segment(point, DeviceChartKind::memory), point.segment);
    point.selectedNetworkSegment = network;
    point.memorySegment = memory;
    EXPECT_EQ(DeviceHistoryChartData::segment(point, DeviceChartKind::network), network);
    EXPECT_EQ(DeviceHistoryChartData::segment(point, DeviceChartKind::memory), memory);
    // Thermal has no segment of its own here and keeps the general one even when the other two are
    // set.
    EXPECT_EQ(DeviceHistoryChartData::segment(point, DeviceChartKind::thermal), point.segment);

    EXPECT_EQ(DeviceHistoryChartData::status(point, DeviceChartKind::cpu), "CPU 读数不可用");
    EXPECT_EQ(DeviceHistoryChartData::status(point, DeviceChartKind::network), "网卡读数不可用");
    // Thermal and memory report no status although cpu and network texts are set on the same
    // point, so a message does not spill over to another chart.
    EXPECT_EQ(DeviceHistoryChartData::status(point, DeviceChartKind::thermal), std::nullopt);
    EXPECT_EQ(DeviceHistoryChartData::status(point, DeviceChartKind::memory), std::nullopt);
}

} // namespace

} // namespace DeviceHistoryChartDataTestCases
