/*
 * Covers the values a device snapshot shows before and after readings arrive. It starts from the
 * placeholder, then follows the thermal presentation, the disk percentages and the copying of
 * ledger totals into the network part, and ends with the label and equality of a network
 * interface. Absent readings stay empty optionals and do not turn into zeros that would look
 * measured.
 */
#include "ZazovoruVoda/Device/DeviceSnapshot.h"

#include "ZazovoruVoda/Device/DeviceNetworkInterface.h"
#include "ZazovoruVoda/Device/DeviceNetworkLedger.h"
#include "ZazovoruVoda/Foundation/DeviceCalendar.h"

#include <gtest/gtest.h>

using namespace ZazovoruVoda;

namespace DeviceSnapshotTestCases {

// The placeholder must hold no reading and no sample time, because the sample times tell \"not
// read yet\" from \"read, but nothing found\". The reasons for missing GPU, temperature and fan
// figures are there from the start, so the map is compared as a whole: an extra or missing key
// fails too.
TEST(DeviceSnapshotTest, Placeholder)
{
    const DeviceSnapshot snapshot = DeviceSnapshot::placeholder();
    EXPECT_EQ(snapshot.deviceName, "电脑");
    EXPECT_EQ(snapshot.modelIdentifier, "—");
    EXPECT_EQ(snapshot.chipName, "正在读取");
    EXPECT_EQ(snapshot.sensorSource, "正在读取传感器");
    EXPECT_FALSE(snapshot.osVersion.empty());
    EXPECT_FALSE(snapshot.sampledAt || snapshot.performanceSampledAt || snapshot.memorySampledAt ||
                 snapshot.thermalSampledAt);
    EXPECT_FALSE(snapshot.cpuPercent || snapshot.gpuPercent || snapshot.cpuTemperature || snapshot.gpuTemperature ||
                 snapshot.fanRPM);
    EXPECT_EQ(snapshot.logicalCPUCount, 0);
    EXPECT_EQ(snapshot.uptime, 0);
    EXPECT_FALSE(snapshot.memory || snapshot.disk || snapshot.battery);
    EXPECT_EQ(snapshot.network, DeviceNetworkSnapshot{});
    EXPECT_EQ(snapshot.allNetwork, DeviceNetworkSnapshot{});
    EXPECT_EQ(snapshot.thermalState, DeviceThermalState::unknown);
    EXPECT_TRUE(snapshot.processes.empty());
    EXPECT_EQ(snapshot.unavailableReasons,
              (std::map<std::string, std::string>{{"gpu", "系统未提供适用于此设备的公开 GPU 使用率接口。"},
                                                  {"temperature", "当前硬件未返回有效温度读数。"},
                                                  {"fan", "当前硬件未返回有效风扇读数；仍由系统自动控制。"}}));
}

// Both presentations have the same empty temperatures, unknown state and reason text; they differ
// only in the flag that says reading is still going on. That flag depends on whether
// thermalSampledAt is set, not on whether a temperature was found.
TEST(DeviceSnapshotTest, ThermalPresentationIsStillReadingUntilTheFirstThermalReading)
{
    DeviceSnapshot snapshot = DeviceSnapshot::placeholder();
    const DeviceTemperatureRule rule;
    const auto reading = snapshot.thermalPresentation();
    EXPECT_EQ(reading, DeviceThermalPresentation(std::nullopt, std::nullopt, DeviceThermalState::unknown, rule, true,
                                                 std::string("当前硬件未返回有效温度读数。")));
    // Any date will do here, since only its presence matters.
    snapshot.thermalSampledAt = Date{};
    const auto unavailable = snapshot.thermalPresentation();
    EXPECT_EQ(unavailable, DeviceThermalPresentation(std::nullopt, std::nullopt, DeviceThermalState::unknown, rule,
                                                     false, std::string("当前硬件未返回有效温度读数。")));
    EXPECT_NE(reading, unavailable);
}

TEST(DeviceSnapshotTest, UsedPercentages)
{
    EXPECT_EQ(DeviceDiskSnapshot{}.usedPercent(), std::nullopt);
    DeviceDiskSnapshot disk;
    // The share is df's: of used + available, rounded up; the 50 bytes kept back for root count in neither.
    disk.total = 200;
    disk.used = 50;
    disk.available = 100;
    // 50 of 150 bytes is 33.3 %, which rounds up to 34. The fraction below is not rounded.
    EXPECT_EQ(disk.usedPercent(), 34.0);
    EXPECT_DOUBLE_EQ(disk.usedFraction().value_or(-1), 50.0 / 150.0);
    // Used and available above the total contradict each other: no share rather than one above 100 %.
    disk.available = 160;
    // 50 used and 160 available make 210, more than the total of 200.
    EXPECT_EQ(disk.usedPercent(), std::nullopt);
    EXPECT_EQ(disk.usedFraction(), std::nullopt);
}

// applyLedger() fills two groups of figures: the session figures from the running record, and
// today's from the bucket of the day that the given time falls on in the given calendar. Fields
// that do not come from the ledger, such as rates and interface names, must survive the call.
TEST(DeviceSnapshotTest, ApplyingALedger)
{
    const DeviceCalendar calendar = DeviceCalendar::utc();
    const Date noon = Date::fromUnixSeconds(1700049600); // 2023-11-15 12:00 UTC
    // The record starts three days earlier and has larger totals than today's bucket, so a mix-up
    // of the two groups would show.
    DeviceNetworkLedger ledger(noon.addingSeconds(-86400 * 3));
    ledger.recordingReceived = 5000;
    ledger.recordingSent = 600;
    ledger.recordingCoveredSeconds = 7200;
    DeviceNetworkDay today;
    today.received = 300;
    today.sent = 20;
    today.coveredSeconds = 60;
    today.firstSample = noon.addingSeconds(-60);
    today.lastSample = noon;
    today.excludedIntervals = 2;
    // Buckets are keyed by calendar day as year-month-day, so the key has to match noon in UTC.
    ledger.days["2023-11-15"] = today;

    DeviceNetworkSnapshot snapshot;
    snapshot.downloadBytesPerSecond = 12;
    snapshot.interfaceNames = {"wlp2s0"};
    snapshot.applyLedger(ledger, noon, calendar);
    EXPECT_EQ(snapshot.sessionDownload, 5000u);
    EXPECT_EQ(snapshot.sessionUpload, 600u);
    EXPECT_EQ(snapshot.sessionCoverageSeconds, 7200);
    EXPECT_EQ(snapshot.recordedSince, ledger.recordingStartedAt);
    EXPECT_EQ(snapshot.todayDownload, 300u);
    EXPECT_EQ(snapshot.todayUpload, 20u);
    EXPECT_EQ(snapshot.todayLastSample, noon);
    EXPECT_EQ(snapshot.excludedIntervals, 2);
    EXPECT_EQ(snapshot.downloadBytesPerSecond, 12) << "rates stay";
    EXPECT_EQ(snapshot.interfaceNames, std::vector<std::string>{"wlp2s0"});

    // The next day has no bucket: today's totals are zero, the record's stay.
    snapshot.applyLedger(ledger, noon.addingSeconds(86400), calendar);
    EXPECT_EQ(snapshot.todayDownload, 0u);
    EXPECT_EQ(snapshot.todayCoverageSeconds, 0);
    EXPECT_EQ(snapshot.todayFirstSample, std::nullopt);
    EXPECT_EQ(snapshot.excludedIntervals, 0);
    EXPECT_EQ(snapshot.sessionDownload, 5000u);
}

// The label is the display name, a separator and the system name. It shrinks to the system name
// alone when the display name is empty or exactly equal to it; sharing only a prefix, as \"eth0
// (USB)\" does, keeps both.
TEST(DeviceSnapshotTest, AnInterfaceIsNamedOnceWhenItsDisplayNameIsItsSystemName)
{
    struct Case
    {
        const char *name;
        DeviceNetworkInterface interface;
        const char *label;
    };
    const Case cases[] = {
        {"a display name of its own", {"eth0", "有线网络"}, "有线网络 · eth0"},
        {"the system name twice", {"eth0", "eth0"}, "eth0"},
        {"no display name", {"wlan0", ""}, "wlan0"},
        {"a name that only starts like the system name", {"eth0", "eth0 (USB)"}, "eth0 (USB) · eth0"},
    };
    for (const Case &item : cases)
        EXPECT_EQ(item.interface.label(), item.label) << item.name;
}

// Equality has to take in isActive, or a comparison of two readings would miss an interface going
// down.
TEST(DeviceSnapshotTest, InterfacesDifferingOnlyInActivityDiffer)
{
    const DeviceNetworkInterface up{"wlp2s0", "wlp2s0", false, true, true};
    DeviceNetworkInterface down = up;
    down.isActive = false;
    EXPECT_NE(up, down);
}

} // namespace DeviceSnapshotTestCases
