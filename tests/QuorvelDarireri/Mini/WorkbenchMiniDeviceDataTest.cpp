/*
 * Checks how a device snapshot, a traffic summary and a list of history points become the texts,
 * fractions and curve of WorkbenchMiniDeviceData. One builder makes a snapshot of a chosen age,
 * another wraps it with a fixed now and opening time, and the tests change a few fields before
 * they call make. The rule behind most expectations is that a value which is absent, too old or
 * not covered shows a dash or a status, never a zero.
 */
#include "QuorvelDarireri/Mini/WorkbenchMiniDeviceData.h"

#include "ZazovoruVoda/Calendar/Calendar.h"

#include <gtest/gtest.h>

namespace QuorvelDarireri {
namespace {

using ZazovoruVoda::Date;
using ZazovoruVoda::DeviceSnapshot;

const Date kMiniDeviceNow = *ZazovoruVoda::Calendar("UTC").date(2026, 10, 25, 14, 24);

/// A reading taken `age` seconds before now for every group, with memory, disk, network and sensors present.
DeviceSnapshot miniDeviceReading(double age)
{
    DeviceSnapshot snapshot;
    // The four timestamps share one instant, so differences between the groups come from their
    // limits and not from their times. A negative age puts them after now.
    const Date at = kMiniDeviceNow.addingSeconds(-age);
    snapshot.sampledAt = at;
    snapshot.performanceSampledAt = at;
    snapshot.memorySampledAt = at;
    snapshot.thermalSampledAt = at;
    // Shown as 42%: the half is dropped, not rounded up.
    snapshot.cpuPercent = 42.5;
    snapshot.cpuUserPercent = 30;
    snapshot.cpuSystemPercent = 12.5;
    snapshot.cpuTemperature = 50;
    snapshot.gpuTemperature = 45;
    // The second fan is listed but has no value, so the right fan shows a dash even in a fresh
    // reading.
    snapshot.fanRPM = std::vector<std::optional<double>>{1200, std::nullopt};
    // Fills the optional first, because writing through -> on an empty one is undefined.
    snapshot.memory = ZazovoruVoda::DeviceMemorySnapshot{};
    // The ull suffix keeps the shift in 64 bits; 16 << 30 does not fit a 32-bit int.
    snapshot.memory->total = 16ull << 30;
    snapshot.memory->used = 8ull << 30;
    snapshot.memory->pressure = ZazovoruVoda::DevicePressure::warning;
    snapshot.disk = ZazovoruVoda::DeviceDiskSnapshot{};
    snapshot.disk->name = "系统";
    snapshot.disk->total = 500'000'000'000;
    snapshot.disk->used = 250'000'000'000;
    snapshot.disk->available = 250'000'000'000;
    snapshot.allNetwork.downloadBytesPerSecond = 1500;
    snapshot.allNetwork.uploadBytesPerSecond = 20;
    snapshot.allNetwork.interfaceNames = {"eth0"};
    snapshot.thermalState = ZazovoruVoda::DeviceThermalState::nominal;
    return snapshot;
}

WorkbenchMiniDeviceData::Inputs miniDeviceInputs(DeviceSnapshot snapshot)
{
    WorkbenchMiniDeviceData::Inputs in;
    in.snapshot = std::move(snapshot);
    // Opened 600 s ago, earlier than the oldest reading used, which is 300 s old. The age rows are
    // therefore not mixed up with the rule for readings taken before the opening.
    in.openedAt = kMiniDeviceNow.addingSeconds(-600);
    in.now = kMiniDeviceNow;
    return in;
}

TEST(WorkbenchMiniDeviceDataTest, EachReadingGroupShowsOnlyWithinItsOwnAge)
{
    struct Row
    {
        const char *name;
        double age;
        bool cpu;
        bool memory;
        bool storage;
    };
    // 10 s for the processor and network, 90 s for memory and sensors, 300 s for storage; the limit itself is old.
    for (const Row &row :
         {Row{"9.9 s", 9.9, true, true, true}, Row{"10 s", 10, false, true, true}, Row{"89 s", 89, false, true, true},
          Row{"90 s", 90, false, false, true}, Row{"299 s", 299, false, false, true},
          Row{"300 s", 300, false, false, false}, Row{"in the future", -1, false, false, false}}) {
        SCOPED_TRACE(row.name);
        const auto data = WorkbenchMiniDeviceData::make(miniDeviceInputs(miniDeviceReading(row.age)));
        EXPECT_EQ(data.cpu, row.cpu ? QStringLiteral("42%") : QStringLiteral("—"));
        EXPECT_EQ(data.cpuFraction.has_value(), row.cpu);
        // An empty status goes with a current value; 更新中 says that a reading exists but is too old
        // to show.
        EXPECT_EQ(data.cpuStatus, row.cpu ? QString() : QStringLiteral("更新中"));
        EXPECT_EQ(data.download, row.cpu ? QStringLiteral("1.5 KB/s") : QStringLiteral("—"));
        EXPECT_EQ(data.networkStatus, row.cpu ? QString() : QStringLiteral("更新中"));
        EXPECT_EQ(data.memory, row.memory ? QStringLiteral("8.0 GB / 16.0 GB") : QStringLiteral("—"));
        EXPECT_EQ(data.memoryStatus, row.memory ? QString() : QStringLiteral("更新中"));
        EXPECT_EQ(data.temperature, row.memory ? QStringLiteral("50°C") : QStringLiteral("—"));
        EXPECT_EQ(data.leftFan, row.memory ? QStringLiteral("1200 RPM") : QStringLiteral("—"));
        EXPECT_EQ(data.rightFan, QStringLiteral("—"));
        // The thermal state has a word of its own for a reading that is too old, where the numbers
        // turn into a dash.
        EXPECT_EQ(data.thermalState, row.memory ? QStringLiteral("正常") : QStringLiteral("读取中"));
        // Storage is decimal, memory binary.
        EXPECT_EQ(data.disk, row.storage ? QStringLiteral("250.0 GB / 500.0 GB") : QStringLiteral("—"));
        EXPECT_EQ(data.diskStatus, row.storage ? QString() : QStringLiteral("更新中"));
        // At 10 s and 89 s the processor is already out of date but no note appears, so the note
        // follows the memory and sensor limit.
        EXPECT_EQ(data.note.has_value(), !row.memory) << "the note only says a reading is being taken";
    }
}

// The statuses tell different gaps apart: 读取中 before any reading, 更新中 for an old one, 建立采样 for a
// fresh sample without a percentage or rate, and 读数不可用 for a fresh sample that lacks memory or
// disk.
TEST(WorkbenchMiniDeviceDataTest, MissingReadingsNeverBecomeZeroAndAGenuineZeroStays)
{
    struct Row
    {
        const char *name;
        std::function<void(WorkbenchMiniDeviceData::Inputs &)> change;
        std::function<void(const WorkbenchMiniDeviceData &)> expect;
    };
    // Each row pairs a change to the inputs with the checks for it. In the Fahrenheit row the
    // snapshot's 50°C becomes 50 × 9 / 5 + 32 = 122°F.
    const std::vector<Row> rows{
        {"before the first reading", [](auto &in) { in.snapshot = DeviceSnapshot{}; },
         [](const auto &d) {
             EXPECT_EQ(d.cpuStatus, QStringLiteral("读取中"));
             EXPECT_EQ(d.memoryStatus, QStringLiteral("读取中"));
             EXPECT_EQ(d.diskStatus, QStringLiteral("读取中"));
             EXPECT_EQ(d.todayTraffic, QStringLiteral("—"));
         }},
        {"taken before the window opened", [](auto &in) { in.openedAt = kMiniDeviceNow; },
         [](const auto &d) {
             // The reading is one second old, within its limit, but was taken before the opening.
             // The value stays on show and is marked as updating, unlike a reading past its limit,
             // which loses its value.
             EXPECT_EQ(d.cpu, QStringLiteral("42%"));
             EXPECT_EQ(d.cpuStatus, QStringLiteral("更新中"));
             EXPECT_TRUE(d.thermalUpdating);
             EXPECT_EQ(d.note, QStringLiteral("正在更新，暂显示最近有效的本机读数。"));
         }},
        {"processor at 0 %", [](auto &in) { in.snapshot.cpuPercent = 0; },
         [](const auto &d) {
             EXPECT_EQ(d.cpu, QStringLiteral("0%"));
             // An empty optional does not equal 0.0, so this also proves that a fraction is
             // present.
             EXPECT_EQ(d.cpuFraction, 0.0);
         }},
        {"processor missing", [](auto &in) { in.snapshot.cpuPercent.reset(); },
         [](const auto &d) {
             EXPECT_EQ(d.cpu, QStringLiteral("—"));
             EXPECT_EQ(d.cpuStatus, QStringLiteral("建立采样"));
             EXPECT_FALSE(d.cpuFraction);
         }},
        {"fresh sample without memory or disk",
         [](auto &in) {
             // The timestamps stay fresh, so the missing groups cannot be explained by age.
             in.snapshot.memory.reset();
             in.snapshot.disk.reset();
         },
         [](const auto &d) {
             EXPECT_EQ(d.memoryStatus, QStringLiteral("读数不可用"));
             EXPECT_EQ(d.diskStatus, QStringLiteral("读数不可用"));
             EXPECT_EQ(d.memory, QStringLiteral("—"));
         }},
        {"no rates and no interface",
         [](auto &in) {
             in.snapshot.allNetwork.downloadBytesPerSecond.reset();
             in.snapshot.allNetwork.uploadBytesPerSecond.reset();
             // With no interface name the missing rates read as no active interface; the next row
             // keeps eth0 and reads as sampling being set up.
             in.snapshot.allNetwork.interfaceNames.clear();
         },
         [](const auto &d) { EXPECT_EQ(d.networkStatus, QStringLiteral("无活动接口")); }},
        {"no rates yet on an interface",
         [](auto &in) {
             in.snapshot.allNetwork.downloadBytesPerSecond.reset();
             in.snapshot.allNetwork.uploadBytesPerSecond.reset();
         },
         [](const auto &d) {
             EXPECT_EQ(d.networkStatus, QStringLiteral("建立采样"));
             EXPECT_EQ(d.download, QStringLiteral("—"));
         }},
        {"the sampler's own status",
         [](auto &in) {
             // eth0 is still listed, so without liveReadingStatus this would read 建立采样 as in the
             // row above. The sampler's own text comes first.
             in.snapshot.allNetwork.downloadBytesPerSecond.reset();
             in.snapshot.allNetwork.uploadBytesPerSecond.reset();
             in.snapshot.allNetwork.liveReadingStatus = "采样已暂停";
         },
         [](const auto &d) { EXPECT_EQ(d.networkStatus, QStringLiteral("采样已暂停")); }},
        {"Fahrenheit", [](auto &in) { in.unit = ZazovoruVoda::WeatherTemperatureUnit::fahrenheit; },
         [](const auto &d) { EXPECT_EQ(d.temperature, QStringLiteral("122°F")); }},
        {"uncovered day with zero counters", [](auto &in) { in.snapshot.allNetwork.todayCoverageSeconds = 0; },
         [](const auto &d) { EXPECT_EQ(d.todayTraffic, QStringLiteral("—")); }},
        {"covered day",
         [](auto &in) {
             // Coverage above zero is what lets the day's total show: 1.5 MB down and 0.5 MB up
             // make 2 MB. The row before has zero coverage and gets a dash.
             in.snapshot.allNetwork.todayCoverageSeconds = 60;
             in.snapshot.allNetwork.todayDownload = 1'500'000;
             in.snapshot.allNetwork.todayUpload = 500'000;
         },
         [](const auto &d) { EXPECT_EQ(d.todayTraffic, QStringLiteral("2 MB")); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        auto in = miniDeviceInputs(miniDeviceReading(1));
        row.change(in);
        row.expect(WorkbenchMiniDeviceData::make(in));
    }
}

// The storage bar of the Mini and the island is the share df gives: used of used + available. A volume whose file
// system keeps 168 GB back for root is a quarter full, not a tenth.
TEST(WorkbenchMiniDeviceDataTest, TheStorageBarIsTheShareDfGives)
{
    DeviceSnapshot snapshot = miniDeviceReading(1);
    snapshot.disk->total = 270'000'000'000;
    snapshot.disk->used = 26'000'000'000;
    snapshot.disk->available = 76'000'000'000;
    // miniDeviceInputs takes the snapshot by value, so the local one can be changed and passed
    // again below.
    const WorkbenchMiniDeviceData data = WorkbenchMiniDeviceData::make(miniDeviceInputs(snapshot));
    ASSERT_TRUE(data.diskFraction);
    EXPECT_DOUBLE_EQ(*data.diskFraction, 26.0 / 102.0);
    // The row reads df's 26 % (25.5 rounded up), as home and the cleaning page do, not the bar's floored 25 %.
    EXPECT_EQ(data.diskPercent, 26.0);
    // The text keeps the full 270 GB as its total, while the bar divides by 26 + 76 = 102.
    EXPECT_EQ(data.disk, QStringLiteral("26.0 GB / 270.0 GB"));
    // Figures that contradict each other draw no bar rather than one past its end.
    snapshot.disk->available = 250'000'000'000;
    // 26 GB used and 250 GB available make 276 GB, more than the volume's 270 GB, so both the
    // fraction and the percentage are left out.
    const WorkbenchMiniDeviceData contradictory = WorkbenchMiniDeviceData::make(miniDeviceInputs(snapshot));
    EXPECT_EQ(contradictory.diskFraction, std::nullopt);
    EXPECT_EQ(contradictory.diskPercent, std::nullopt);
}

TEST(WorkbenchMiniDeviceDataTest, TheBudgetPeriodShowsOnlyCoveredTrafficInItsOwnZone)
{
    ZazovoruVoda::DeviceTrafficSummary summary;
    const ZazovoruVoda::Calendar shanghai("Asia/Shanghai");
    // Both bounds are midnights in Shanghai: the start is 9/30 16:00 UTC and the end 10/31 16:00
    // UTC. The end is exclusive, so the note prints 10/31 for 11/1 00:00.
    summary.periodStart = *shanghai.date(2026, 10, 1);
    summary.periodEnd = *shanghai.date(2026, 11, 1);
    summary.measuredAt = kMiniDeviceNow;
    summary.recordingStartedAt = summary.periodStart;
    summary.timeZoneIdentifier = "Asia/Shanghai";
    summary.received = 10'000'000'000;
    summary.sent = 2'000'000'000;
    // The totals above are not zero; coverage alone decides that no traffic is shown.
    summary.coveredSeconds = 0;
    ZazovoruVoda::DeviceTrafficBudget budget;
    budget.enabled = true;
    budget.limitGB = 10;

    auto in = miniDeviceInputs(miniDeviceReading(1));
    in.trafficSummary = summary;
    in.budget = budget;
    auto data = WorkbenchMiniDeviceData::make(in);
    EXPECT_EQ(data.periodTraffic, QStringLiteral("—")) << "nothing recorded is not 0";
    EXPECT_EQ(data.trafficNote, QStringLiteral("尚未采集流量"));
    EXPECT_FALSE(data.trafficFraction);

    // Covers the time from the period start up to now. That counts as the whole period, although
    // its end is still a week away.
    in.trafficSummary->coveredSeconds =
        kMiniDeviceNow.secondsSinceReferenceDate - summary.periodStart.secondsSinceReferenceDate;
    data = WorkbenchMiniDeviceData::make(in);
    EXPECT_EQ(data.periodTraffic, QStringLiteral("12.0 GB / 10.0 GB"));
    // 12 GB against a limit of 10 GB; the fraction may pass 1 and is not cut off.
    EXPECT_DOUBLE_EQ(*data.trafficFraction, 1.2);
    EXPECT_EQ(data.trafficNote,
              QStringLiteral("10/1–10/31 · 全部网络\n本机已采集流量；覆盖当前周期。预算为本机自设额度。"));

    // Sixteen seconds short of full coverage is already reported as partial.
    in.trafficSummary->coveredSeconds -= 16;
    in.trafficSummary->timeZoneIdentifier = "Nowhere/Special";
    in.budget->enabled = false;
    data = WorkbenchMiniDeviceData::make(in);
    // With the budget disabled the limit leaves the text, although limitGB still holds 10.
    EXPECT_EQ(data.periodTraffic, QStringLiteral("12.0 GB"));
    EXPECT_FALSE(data.trafficFraction);
    // An unknown zone reads the period at offset 0: the Shanghai midnight is the day before there.
    EXPECT_EQ(data.trafficNote,
              QStringLiteral("9/30–10/31 · 全部网络\n本机已采集流量；仅覆盖部分时间。尚未启用流量预算。"));
}

TEST(WorkbenchMiniDeviceDataTest, TheCurveLooksAtTheNewest64PointsAndBreaksAtGapsSegmentsAndTimeGoingBack)
{
    auto in = miniDeviceInputs(miniDeviceReading(1));
    const ZazovoruVoda::Uuid first = ZazovoruVoda::Uuid::random();
    for (int index = 0; index < 100; ++index) {
        ZazovoruVoda::DeviceHistoryPoint point;
        // Index 0 is 59.5 s old and index 99 is 10 s old. All 100 points lie within the 60 s
        // window, so the cut to 64 is what removes some.
        point.date = kMiniDeviceNow.addingSeconds(-59.5 + index * 0.5);
        point.segment = first;
        point.allDownloadBytesPerSecond = 100;
        point.allUploadBytesPerSecond = 10;
        in.history.push_back(point);
    }
    auto data = WorkbenchMiniDeviceData::make(in);
    ASSERT_EQ(data.networkPoints.size(), 64u);
    // 100 − 64 = 36, so the points at 0 to 35, the oldest, are dropped.
    EXPECT_EQ(data.networkPoints.front().date, in.history[36].date);
    EXPECT_EQ(data.networkSegments(false).size(), 1u);

    // A, B, C, D, E: B lacks its download, D belongs to another segment, E went back in time.
    const ZazovoruVoda::Uuid second = ZazovoruVoda::Uuid::random();
    // Upload is set on each point, so the upload and download curves differ at B alone.
    const auto point = [&](double ago, ZazovoruVoda::Uuid segment, std::optional<double> down) {
        ZazovoruVoda::DeviceHistoryPoint made;
        made.date = kMiniDeviceNow.addingSeconds(-ago);
        made.segment = segment;
        made.allDownloadBytesPerSecond = down;
        made.allUploadBytesPerSecond = 5;
        return made;
    };
    in.history = {point(50, first, 1),  point(40, first, std::nullopt), point(30, first, 3),
                  point(20, second, 4), point(25, second, 5),           point(70, first, 9)};
    data = WorkbenchMiniDeviceData::make(in);
    ASSERT_EQ(data.networkPoints.size(), 5u) << "a point older than 60 s is outside the window";
    // The download runs are A, C, D and E. The missing value at B parts A from C, the new segment
    // parts D from C, and E, five seconds older than D, starts again. Points keep the order they
    // were given in: sorted by date, E and D would join and leave three runs.
    const auto runs = data.networkSegments(false);
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].size(), 1u);
    EXPECT_EQ(runs[1].size(), 1u);
    EXPECT_EQ(runs[2].size(), 1u);
    EXPECT_EQ(runs[3].size(), 1u);
    const auto upload = data.networkSegments(true);
    ASSERT_EQ(upload.size(), 3u) << "upload keeps B, so A, B, C run together";
    EXPECT_EQ(upload[0].size(), 3u);
}

} // namespace
} // namespace QuorvelDarireri
