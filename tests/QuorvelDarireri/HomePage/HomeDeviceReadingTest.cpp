// The device card's overall status and tone, its power, fan and memory lines, and the rule that a memory reading
// without a total is no reading.
#include "QuorvelDarireri/HomePage/HomeDeviceReading.h"

#include <gtest/gtest.h>

using namespace QuorvelDarireri;
using ZazovoruVoda::DevicePressure;

namespace HomeDeviceReadingTestCases {

namespace {

/// A battery reading with only the charge and the power state; everything else unknown.
ZazovoruVoda::DeviceBatterySnapshot battery(double percent, bool isCharging, bool isPluggedIn)
{
    // Charging and plugged in are separate facts: (15, false, true) is a machine on mains power
    // whose battery is not charging.
    ZazovoruVoda::DeviceBatterySnapshot reading;
    reading.percent = percent;
    reading.isCharging = isCharging;
    reading.isPluggedIn = isPluggedIn;
    return reading;
}

// The baseline the tables alter: sampled, thermally nominal, with 50 and 45 degrees, so a row's
// result comes from its own change. Memory stays as the placeholder has it, which is why the
// status rows set or clear it themselves.
ZazovoruVoda::DeviceSnapshot sampled()
{
    ZazovoruVoda::DeviceSnapshot snapshot = ZazovoruVoda::DeviceSnapshot::placeholder();
    snapshot.sampledAt = ZazovoruVoda::Date{1000};
    snapshot.performanceSampledAt = ZazovoruVoda::Date{1000};
    snapshot.thermalState = ZazovoruVoda::DeviceThermalState::nominal;
    snapshot.cpuTemperature = 50;
    snapshot.gpuTemperature = 45;
    return snapshot;
}

ZazovoruVoda::DeviceMemorySnapshot memory(DevicePressure pressure, std::uint64_t total = 16ull << 30,
                                          std::uint64_t used = 8ull << 30)
{
    // The defaults are 16 GiB and 8 GiB, which make a fraction of exactly 0.5. The `ull` suffix
    // matters, as 16 << 30 does not fit a 32-bit int.
    ZazovoruVoda::DeviceMemorySnapshot reading;
    reading.total = total;
    reading.used = used;
    reading.pressure = pressure;
    return reading;
}

TEST(HomeDeviceReadingTest, StatusTakesTheFirstRuleThatApplies)
{
    struct Case
    {
        const char *name;
        std::function<void(ZazovoruVoda::DeviceSnapshot &)> change;
        std::string title;
        HomeTone tone;
    };
    // The rows fix the precedence as well as the words. Heat comes before memory: 95 degrees with
    // critical memory reads "温度偏高", not "内存压力高". A missing full sample comes before a normal
    // memory reading, and an unknown pressure never passes for "运行正常".
    const Case cases[] = {
        {"all normal", [](auto &s) { s.memory = memory(DevicePressure::normal); }, "运行正常", HomeTone::success},
        {"thermal warning beats memory critical, danger tone",
         [](auto &s) {
             // The thermal state stays nominal, so the CPU temperature alone has to raise the
             // warning.
             s.cpuTemperature = 95;
             s.memory = memory(DevicePressure::critical);
         },
         "温度偏高", HomeTone::danger},
        {"memory critical", [](auto &s) { s.memory = memory(DevicePressure::critical); }, "内存压力高",
         HomeTone::danger},
        {"memory warning with normal thermal", [](auto &s) { s.memory = memory(DevicePressure::warning); },
         "内存压力偏高", HomeTone::warning},
        {"no full sample yet",
         [](auto &s) {
             // `sampledAt` stays set. Clearing the performance time alone must give "读取中", which
             // tells a reading still to come from one that is missing after a sample, "部分读数缺失".
             s.performanceSampledAt.reset();
             s.memory = memory(DevicePressure::normal);
         },
         "读取中", HomeTone::secondaryText},
        {"pressure unknown after a sample", [](auto &s) { s.memory = memory(DevicePressure::unknown); }, "部分读数缺失",
         HomeTone::secondaryText},
        {"no memory reading", [](auto &s) { s.memory.reset(); }, "部分读数缺失", HomeTone::secondaryText},
        {"memory without a total counts as missing", [](auto &s) { s.memory = memory(DevicePressure::normal, 0, 0); },
         "部分读数缺失", HomeTone::secondaryText},
        {"thermal critical from the system state",
         [](auto &s) {
             // The temperatures stay at 50 and 45, so the system's state has to decide without
             // them.
             s.thermalState = ZazovoruVoda::DeviceThermalState::critical;
             s.memory = memory(DevicePressure::normal);
         },
         "严重高温", HomeTone::danger},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh snapshot for each row, since `change` edits it in place and would otherwise
        // carry one row's values into the next.
        ZazovoruVoda::DeviceSnapshot snapshot = sampled();
        c.change(snapshot);
        const HomeDeviceReading reading = HomeDeviceReading::make(snapshot, {});
        EXPECT_EQ(reading.statusTitle, c.title);
        EXPECT_EQ(reading.statusTone, c.tone);
    }
}

TEST(HomeDeviceReadingTest, MissingReadingsHaveTheirOwnWordsAndNeverReadAsZero)
{
    struct Case
    {
        const char *name;
        std::function<void(ZazovoruVoda::DeviceSnapshot &)> change;
        std::string memoryText;
        std::string pressureText;
        std::string progressLabel;
        // Also 0 when there is no reading, so the number cannot tell a missing reading from an
        // empty memory; the dash and the "读数不可用" label do.
        double fraction;
    };
    // Worked through for the two small changes: 4 MiB more is 8196 / 16384 = 0.50024, which
    // becomes 0.5, and 40 MiB more is 8232 / 16384 = 0.50244, which becomes 0.502. The text still
    // says 8.0 GB and the label 50%, because both round more coarsely than the bar.
    const Case cases[] = {
        {"half used", [](auto &s) { s.memory = memory(DevicePressure::normal); }, "8.0 GB / 16.0 GB", "压力正常",
         "运行内存已用比例，50%", 0.5},
        {"no reading", [](auto &s) { s.memory.reset(); }, "—", "压力未提供", "运行内存已用比例，读数不可用", 0},
        {"total 0 is no reading, not 0%", [](auto &s) { s.memory = memory(DevicePressure::normal, 0, 0); }, "—",
         "压力未提供", "运行内存已用比例，读数不可用", 0},
        {"pressure warning", [](auto &s) { s.memory = memory(DevicePressure::warning); }, "8.0 GB / 16.0 GB",
         "压力偏高", "运行内存已用比例，50%", 0.5},
        // The bar moves in thousandths: the few megabytes a resting machine's memory moves by at each sample
        // leave it where it stands, and so repaint nothing.
        {"four megabytes more",
         [](auto &s) { s.memory = memory(DevicePressure::normal, 16ull << 30, (8ull << 30) + (4ull << 20)); },
         "8.0 GB / 16.0 GB", "压力正常", "运行内存已用比例，50%", 0.5},
        {"forty megabytes more",
         [](auto &s) { s.memory = memory(DevicePressure::normal, 16ull << 30, (8ull << 30) + (40ull << 20)); },
         "8.0 GB / 16.0 GB", "压力正常", "运行内存已用比例，50%", 0.502},
        {"all of it", [](auto &s) { s.memory = memory(DevicePressure::critical, 16ull << 30, 16ull << 30); },
         "16.0 GB / 16.0 GB", "压力很高", "运行内存已用比例，100%", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ZazovoruVoda::DeviceSnapshot snapshot = sampled();
        c.change(snapshot);
        const HomeDeviceReading reading = HomeDeviceReading::make(snapshot, {});
        EXPECT_EQ(reading.memoryText, c.memoryText);
        EXPECT_EQ(reading.pressureText, c.pressureText);
        EXPECT_EQ(reading.memoryProgressLabel, c.progressLabel);
        // The comparison allows a few units in the last place, so an unrounded 0.50024 would fail
        // against 0.5.
        EXPECT_DOUBLE_EQ(reading.memoryFraction, c.fraction);
        // The summary replaces the card's dash with "读数不可用", so the expected piece is "内存 8.0 GB /
        // 16.0 GB" for a reading and "内存 读数不可用" without one. Searching for a substring leaves the
        // rest of the sentence free.
        EXPECT_NE(reading.summary.find("内存 " + (c.memoryText == "—" ? std::string("读数不可用") : c.memoryText)),
                  std::string::npos)
            << reading.summary;
    }
}

TEST(HomeDeviceReadingTest, FansBatteryAndTemperaturesReadAsTheCardShowsThem)
{
    ZazovoruVoda::DeviceSnapshot snapshot = sampled();
    snapshot.fanRPM.reset();
    EXPECT_EQ(HomeDeviceReading::make(snapshot, {}).fanText, "—");
    // An empty list is a known answer, no fans, and must not read like the absent list above,
    // which is unknown.
    snapshot.fanRPM = std::vector<std::optional<double>>{};
    EXPECT_EQ(HomeDeviceReading::make(snapshot, {}).fanText, "无风扇设计");
    // One line covers three fans: 1200.4 is rounded, a fan without a reading keeps its place as a
    // dash, and a standing fan shows 0.
    snapshot.fanRPM = std::vector<std::optional<double>>{1200.4, std::nullopt, 0.0};
    EXPECT_EQ(HomeDeviceReading::make(snapshot, {}).fanText, "1200 / — / 0");

    struct Battery
    {
        const char *name;
        std::optional<ZazovoruVoda::DeviceBatterySnapshot> battery;
        std::string text;
        HomeTone tone;
        std::string power;
    };
    // The tone depends on the power source as well as the charge: 15% is a warning on battery but
    // plain ink when plugged in, and 10% on battery is danger. Charging takes precedence over
    // plugged in for the power text. A charge of -1 is printed as it is, yet gets the secondary
    // tone instead of counting as dangerously low.
    const Battery batteries[] = {
        {"none", std::nullopt, "—", HomeTone::secondaryText, "电源读数不可用"},
        {"15% on battery", battery(15, false, false), "15%", HomeTone::warning, "使用电池"},
        {"15% plugged in", battery(15, false, true), "15%", HomeTone::ink, "已连接电源"},
        {"charging", battery(40, true, true), "40%", HomeTone::ink, "正在充电"},
        {"10% on battery", battery(10, false, false), "10%", HomeTone::danger, "使用电池"},
        {"negative", battery(-1, false, false), "-1%", HomeTone::secondaryText, "使用电池"},
    };
    for (const Battery &b : batteries) {
        SCOPED_TRACE(b.name);
        // Assigning the optional also clears it, so the snapshot can be shared by the rows.
        snapshot.battery = b.battery;
        const HomeDeviceReading reading = HomeDeviceReading::make(snapshot, {});
        EXPECT_EQ(reading.batteryText, b.text);
        EXPECT_EQ(reading.batteryTone, b.tone);
        EXPECT_EQ(reading.powerText, b.power);
    }

    // 49.6 shows as 50°, so the text is rounded, not cut off.
    snapshot.cpuTemperature = 49.6;
    snapshot.gpuTemperature.reset();
    const HomeDeviceReading reading = HomeDeviceReading::make(snapshot, {});
    EXPECT_EQ(reading.cpuText, "50°");
    EXPECT_EQ(reading.cpuTone, HomeTone::ink);
    EXPECT_EQ(reading.gpuText, "—");
    EXPECT_EQ(reading.gpuTone, HomeTone::secondaryText);
    // The summary spells out what the card abbreviates: "50°" becomes "50 度" and the GPU's dash
    // becomes "读数不可用".
    EXPECT_NE(reading.summary.find("CPU 50 度，GPU 读数不可用"), std::string::npos) << reading.summary;
}

} // namespace
} // namespace HomeDeviceReadingTestCases
