// The dashboard card contents: their texts and layout thresholds, the card surface's marks, and renders of every
// card in light and dark at 2x over a real device model fed by fake samplers.
#include "QuorvelDarireri/DevicePage/DeviceCardContent.h"

#include "QuorvelDarireri/DesignKit/WBHistoryChart.h"
#include "QuorvelDarireri/DesignKit/WorkbenchReadingText.h"
#include "QuorvelDarireri/DevicePage/DeviceThermalReadings.h"
#include "QuorvelDarireri/DeviceStatus/DeviceCardMeters.h"
#include "QuorvelDarireri/DeviceStatus/DeviceProcessIcons.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModelFixture.h"
#include "QuorvelDarireri/Support/KitRender.h"

#include "ZazovoruVoda/Device/OperatingSystemVersion.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QSet>
#include <QToolTip>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>

namespace DeviceCardContentTestCases {

using namespace QuorvelDarireri;
using namespace QuorvelDarireri::DeviceStatusTesting;
using ZazovoruVoda::DarireriAppearance;
using ZazovoruVoda::DeviceCardID;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Both palettes use the same theme and differ in their light and dark settings only, so an
// expectation written against one of them depends on no other choice.
const ThemePalette kLight(ZazovoruVoda::DarireriTheme::qingbiMist, true, DarireriAppearance::light);
const ThemePalette kDark(ZazovoruVoda::DarireriTheme::qingbiMist, false, DarireriAppearance::dark);

TEST(DeviceCardMetersTest, ReadingSplitsItsUnitAndMetersTakeTheirLevelColours)
{
    // A percent sign is cut off by itself and leaves a space before it in the number, so "12 %"
    // gives "12 " and "%". Other texts split at their last space, which is dropped: "1 2 3" gives
    // "1 2" and "3". Without either, the whole text is the number and the unit is empty.
    const struct
    {
        const char *value;
        const char *number;
        const char *unit;
    } splits[] = {
        {"42%", "42", "%"},  {"12 %", "12 ", "%"}, {"3.2 GB", "3.2", "GB"}, {"1.5 MB/s", "1.5", "MB/s"},
        {"— °C", "—", "°C"}, {"—", "—", ""},       {"100", "100", ""},      {"1 2 3", "1 2", "3"},
    };
    for (const auto &row : splits) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(DeviceReading::parts(QString::fromUtf8(row.value)),
                  (DeviceReading::Parts{QString::fromUtf8(row.number), QString::fromUtf8(row.unit)}));
    }
    // The weight changes at exactly 20: smaller numbers are drawn in Medium, and 20 itself is
    // already Normal.
    EXPECT_EQ(DeviceReading::numberFont(19.9).weight(), QFont::Medium);
    EXPECT_EQ(DeviceReading::numberFont(20).weight(), QFont::Normal);

    // Each row names a palette method rather than a colour, and the check calls it on the palette
    // under test. The limits belong to the higher level: 69.99 is still success, 70 is warning and
    // 90 is danger. NaN and negative values take the same tone as an absent reading.
    const struct
    {
        const char *name;
        std::optional<double> value;
        QColor (ThemePalette::*role)() const;
    } levels[] = {
        {"absent", std::nullopt, &ThemePalette::secondaryText},
        {"not a number", kNaN, &ThemePalette::secondaryText},
        {"negative", -5, &ThemePalette::secondaryText},
        {"69.99", 69.99, &ThemePalette::success},
        {"70", 70, &ThemePalette::warning},
        {"90", 90, &ThemePalette::danger},
    };
    for (const auto &row : levels) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(deviceUsageLevelColor(row.value, kLight), (kLight.*row.role)());
    }
    // The fraction is held between 0 and 1 so that a meter cannot be drawn past its ends, but the
    // text is not: 150 fills the meter and still reads "150%". A negative value empties the meter
    // and reads as a dash.
    EXPECT_DOUBLE_EQ(deviceMeterFraction(150), 1);
    EXPECT_DOUBLE_EQ(deviceMeterFraction(-5), 0);
    EXPECT_DOUBLE_EQ(deviceMeterFraction(kNaN), 0);
    EXPECT_DOUBLE_EQ(deviceMeterFraction(42), 0.42);
    EXPECT_EQ(deviceMeterPercentText(150), "150%");
    EXPECT_EQ(deviceMeterPercentText(-5), "—");
    EXPECT_EQ(DeviceUsageBar::accessibleText(std::nullopt), "暂无读数");
    // The spoken share drops its decimals, so 42.7 is read as 42 and not 43.
    EXPECT_EQ(DeviceUsageBar::accessibleText(42.7), "已用 42%");

    // Here the limits belong to the lower level: 10 is danger and 10.5 is warning, 20 is warning
    // and 20.5 is ink. External power turns the low levels off, yet an invalid reading keeps the
    // secondary tone even then. Negative zero is not less than zero, so it counts as a real, empty
    // battery.
    const struct
    {
        const char *name;
        bool pluggedIn;
        double percent;
        QColor (ThemePalette::*role)() const;
    } batteries[] = {
        {"10 on battery", false, 10, &ThemePalette::danger},
        {"10.5 on battery", false, 10.5, &ThemePalette::warning},
        {"20 on battery", false, 20, &ThemePalette::warning},
        {"20.5 on battery", false, 20.5, &ThemePalette::ink},
        {"5 plugged in", true, 5, &ThemePalette::ink},
        {"not a number", false, kNaN, &ThemePalette::secondaryText},
        {"negative", true, -1, &ThemePalette::secondaryText},
        {"negative zero", false, -0.0, &ThemePalette::danger},
    };
    for (const auto &row : batteries) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(deviceBatteryTone(row.pluggedIn, row.percent, kDark), (kDark.*row.role)());
    }
    EXPECT_EQ(deviceMemoryPressureTone(ZazovoruVoda::DevicePressure::warning, kLight), kLight.warning());
    EXPECT_EQ(deviceMemoryPressureTone(std::nullopt, kLight), kLight.secondaryText());
    // The tones are the accent with its own alpha scaled, not with a fixed alpha. The tolerance of
    // 0.005 is a little more than one of 255 alpha steps, about 0.0039, and so allows for
    // rounding.
    EXPECT_NEAR(deviceStorageFreeTone(kLight).alphaF(), kLight.accent().alphaF() * 0.2, 0.005);
    EXPECT_NEAR(deviceStorageReclaimableTone(kLight).alphaF(), kLight.accent().alphaF() * 0.34, 0.005);

    // With nothing held back, the share is 630 of 630 + 370, which is 63%. The immediately free
    // amount is left unset and must read as a dash, while the reclaimable estimate is a known zero
    // and reads as "0 B".
    ZazovoruVoda::DeviceDiskSnapshot disk;
    disk.total = 1000;
    disk.used = 630;
    disk.available = 370;
    disk.reclaimableEstimate = 0;
    EXPECT_EQ(DeviceStorageBar::accessibleText(disk), "已用 63%，系统可回收（估算）0 B，立即空闲 —");
    // 100 bytes kept back for root are neither used nor available: df's share of the other 900, rounded up.
    disk.available = 270;
    EXPECT_EQ(DeviceStorageBar::accessibleText(disk), "已用 70%，系统可回收（估算）0 B，立即空闲 —");
    EXPECT_EQ(DeviceStorageBar::accessibleText(std::nullopt), "暂无读数");
}

TEST(DeviceThermalReadingsTest, TemperaturesFansAndPowerReadAsTheCardShowsThem)
{
    ZazovoruVoda::DeviceSnapshot snapshot;
    snapshot.thermalSampledAt = ZazovoruVoda::Date{1};
    snapshot.thermalState = ZazovoruVoda::DeviceThermalState::nominal;
    ZazovoruVoda::DeviceTemperatureRule rule;
    // The colour is chosen from the raw temperature and the text from the rounded one, so 84.6
    // prints as "85 °C" but stays ink while 85.0 is a warning. A serious system state colours even
    // 60 as danger. A missing or implausible reading goes before both and takes the secondary
    // tone, though 180 is still printed.
    const struct
    {
        const char *name;
        std::optional<double> cpu;
        ZazovoruVoda::DeviceThermalState state;
        QColor (ThemePalette::*role)() const;
        const char *text;
    } temperatures[] = {
        {"just below the threshold prints as it yet stays ink", 84.6, ZazovoruVoda::DeviceThermalState::nominal,
         &ThemePalette::ink, "85 °C"},
        {"at the threshold", 85.0, ZazovoruVoda::DeviceThermalState::nominal, &ThemePalette::warning, "85 °C"},
        {"serious system state", 60, ZazovoruVoda::DeviceThermalState::serious, &ThemePalette::danger, "60 °C"},
        {"missing", std::nullopt, ZazovoruVoda::DeviceThermalState::serious, &ThemePalette::secondaryText, "— °C"},
        {"implausible", 180, ZazovoruVoda::DeviceThermalState::nominal, &ThemePalette::secondaryText, "180 °C"},
    };
    for (const auto &row : temperatures) {
        SCOPED_TRACE(row.name);
        snapshot.cpuTemperature = row.cpu;
        snapshot.thermalState = row.state;
        // The method answers a pair of colours, and the CPU's is the first.
        EXPECT_EQ(DeviceTemperatureReadings::colors(snapshot, rule, kLight).first, (kLight.*row.role)());
        EXPECT_EQ(DeviceTemperatureReadings::valueText(row.cpu), QString::fromUtf8(row.text));
    }

    // The locale is given explicitly so that the thousands separator in "1,850 RPM" does not
    // depend on the machine.
    const QLocale english(QLocale::English);
    using Fans = std::vector<DeviceFanReading>;
    // There are two levels of absence. No list at all means the count is unknown and gives two
    // placeholder rows, while an empty list means there are no fans and gives no rows. A missing
    // entry is a fan that exists but cannot be read, and 0 is a real speed.
    const struct
    {
        const char *name;
        std::optional<std::vector<std::optional<double>>> rpm;
        Fans fans;
    } fanCases[] = {
        {"unknown count", std::nullopt, {{"左风扇", "— RPM"}, {"右风扇", "— RPM"}}},
        {"no fans", std::vector<std::optional<double>>{}, {}},
        {"one unreadable fan", std::vector<std::optional<double>>{std::nullopt}, {{"风扇 1", "— RPM"}}},
        {"two fans", std::vector<std::optional<double>>{1850, 0}, {{"左风扇", "1,850 RPM"}, {"右风扇", "0 RPM"}}},
        {"three fans show two",
         std::vector<std::optional<double>>{1000.5, 2000, 3000},
         {{"风扇 1", "1,001 RPM"}, {"风扇 2", "2,000 RPM"}}},
    };
    // Exactly two fans are named left and right; one or three are numbered, and no more than two
    // rows are shown. Speeds are rounded to whole turns, so 1000.5 becomes "1,001 RPM".
    for (const auto &row : fanCases) {
        SCOPED_TRACE(row.name);
        snapshot.fanRPM = row.rpm;
        EXPECT_EQ(DeviceFanRows::fans(snapshot, english), row.fans);
    }
    EXPECT_EQ(DeviceFanRows::speedText(kNaN, english), "— RPM");

    // The charge is rounded, unlike the usage share read out for a bar: 56.5 becomes 57.
    EXPECT_EQ(DevicePowerLine::chargeText(56.5), "57%");
    EXPECT_EQ(DevicePowerLine::chargeText(kNaN), "—%");
    ZazovoruVoda::DeviceBatterySnapshot battery;
    battery.isPluggedIn = true;
    EXPECT_EQ(DevicePowerLine::statusText(battery), "已接电源");
    // Charging takes precedence over being plugged in, since both flags are set at this point and
    // the text is the one for charging.
    battery.isCharging = true;
    EXPECT_EQ(DevicePowerLine::statusText(battery), "正在充电");
    battery = {};
    EXPECT_EQ(DevicePowerLine::statusText(battery), "电池供电");
}

TEST(DeviceCardContentTest, LayoutThresholdsFollowTheContentArea)
{
    // The content is the tile less 28 across and 60 down, so 300 by 200 leaves 272 by 140. A tile
    // smaller than that gives zero and not a negative size, which the layout methods would
    // otherwise have to handle.
    EXPECT_EQ(DeviceCardContent::contentSize(QSizeF(20, 50)), QSizeF(0, 0));
    EXPECT_EQ(DeviceCardContent::contentSize(QSizeF(300, 200)), QSizeF(272, 140));

    // The wide row needs both conditions, strictly: more than 520 across and less than 120 down.
    // The sizes here are content sizes, not tile sizes.
    EXPECT_TRUE(DeviceCardContent::profileLayout(QSizeF(521, 119)).wideRow);
    EXPECT_FALSE(DeviceCardContent::profileLayout(QSizeF(520, 119)).wideRow);
    EXPECT_FALSE(DeviceCardContent::profileLayout(QSizeF(521, 120)).wideRow);
    // One fact unit is what remains after the identity and four gaps of 16, divided by 1.6 + 1 + 1
    // + 1 shares. For a width of 600 that is (600 - 160 - 64) / 4.6, or about 81.7.
    const DeviceProfileLayout narrow = DeviceCardContent::profileLayout(QSizeF(600, 100));
    EXPECT_DOUBLE_EQ(narrow.identityWidth, 160);
    EXPECT_DOUBLE_EQ(narrow.factUnit, (600 - 160 - 64) / 4.6);
    EXPECT_DOUBLE_EQ(DeviceCardContent::profileLayout(QSizeF(1000, 100)).identityWidth, 230);
    EXPECT_TRUE(DeviceCardContent::profileLayout(QSizeF(451, 200)).twoFactColumns);
    EXPECT_FALSE(DeviceCardContent::profileLayout(QSizeF(450, 200)).twoFactColumns);
    // Height decides the spacing and the padding together: above 260 the column is loose, and at
    // 260 it falls back to tight spacing and no top padding. The display fact has its own, higher
    // limit and needs more than 300.
    const DeviceProfileLayout tall = DeviceCardContent::profileLayout(QSizeF(300, 261));
    EXPECT_DOUBLE_EQ(tall.spacing, 23);
    EXPECT_DOUBLE_EQ(tall.topPadding, 8);
    const DeviceProfileLayout shorter = DeviceCardContent::profileLayout(QSizeF(300, 260));
    EXPECT_DOUBLE_EQ(shorter.spacing, 14);
    EXPECT_DOUBLE_EQ(shorter.topPadding, 0);
    EXPECT_TRUE(DeviceCardContent::profileLayout(QSizeF(300, 301)).showsDisplay);
    EXPECT_FALSE(DeviceCardContent::profileLayout(QSizeF(300, 300)).showsDisplay);

    // The grid is rows first, then columns. The height sets the rows and the width the columns,
    // each without regard to the other, and there is at least one row even when there is no height
    // to draw it in.
    const struct
    {
        const char *name;
        QSizeF content;
        std::pair<int, int> grid;
    } processes[] = {
        {"below 68 is one row", {300, 67.9}, {1, 1}},     {"68 is two rows", {300, 68}, {2, 1}},
        {"530 is one column", {530, 200}, {7, 1}},        {"531 is two columns", {531, 200}, {7, 2}},
        {"no height is still one row", {300, 0}, {1, 1}},
    };
    for (const auto &row : processes) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DeviceCardContent::processGrid(row.content), row.grid);
    }

    EXPECT_EQ(DeviceCardContent::titleReserve(DeviceCardID::memory, true), 60);
    EXPECT_EQ(DeviceCardContent::titleReserve(DeviceCardID::cpu, true), 28);
    EXPECT_EQ(DeviceCardContent::titleReserve(DeviceCardID::thermal, true), 24);
    EXPECT_EQ(DeviceCardContent::titleReserve(DeviceCardID::storage, false), 0);
}

TEST(DeviceCardContentTest, TextsOfMissingReadingsNeverReadAsZero)
{
    ZazovoruVoda::DeviceTrafficSummary summary;
    EXPECT_EQ(DeviceCardContent::recordedTotalText(std::nullopt), "—");
    EXPECT_EQ(DeviceCardContent::recordedTotalText(summary), "—") << "nothing covered yet";
    EXPECT_EQ(DeviceCardContent::trafficNoteText(summary), "暂无采集记录");
    summary.coveredSeconds = 10;
    // The sum is beyond the 64-bit range: plain unsigned addition would wrap round to 94. The
    // total has to stop at the largest value instead, or a huge amount of traffic would read as a
    // few bytes.
    summary.received = std::numeric_limits<std::uint64_t>::max() - 5;
    summary.sent = 100;
    EXPECT_EQ(DeviceCardContent::recordedTotalText(summary),
              WorkbenchReadingText::decimalBytes(std::numeric_limits<std::uint64_t>::max()));
    EXPECT_EQ(DeviceCardContent::trafficNoteText(summary), "本机连续采集时段");

    // Without a sampling time, nothing has been read yet and the texts say that reading is in
    // progress. Once the time is set, a value that is still missing is reported as unavailable
    // instead, as the following checks show.
    ZazovoruVoda::DeviceSnapshot snapshot;
    EXPECT_EQ(DeviceCardContent::coreSummary(snapshot), "读取中");
    for (const DeviceCardFact &fact : DeviceCardContent::profileHardwareFacts(snapshot))
        EXPECT_EQ(fact.value, "读取中") << fact.label.toStdString();
    snapshot.sampledAt = ZazovoruVoda::Date{1};
    snapshot.physicalCPUCount = 10;
    EXPECT_EQ(DeviceCardContent::coreSummary(snapshot), "10 核");
    EXPECT_EQ(DeviceCardContent::profileHardwareFacts(snapshot)[1].value, "核心构成未提供");
    EXPECT_EQ(DeviceCardContent::profileHardwareFacts(snapshot)[2].value, "—");
    // The two kinds of core change the texts only when they are known; until then the plain count
    // stands alone. The facts are read by position here: 0 is the core count, 1 the kinds of core
    // and 2 the memory.
    snapshot.performanceCores = 4;
    snapshot.efficiencyCores = 6;
    EXPECT_EQ(DeviceCardContent::coreSummary(snapshot), "10 核（4 性能 + 6 能效）");
    EXPECT_EQ(DeviceCardContent::profileHardwareFacts(snapshot)[0].value, "10 核");
    EXPECT_EQ(DeviceCardContent::profileHardwareFacts(snapshot)[1].value, "4 性能核 + 6 能效核");
    // The memory is plain "内存" (no shared-memory hardware here) and the system line names the distribution as
    // the running system's os-release does, not a bare version number.
    EXPECT_EQ(DeviceCardContent::profileHardwareFacts(snapshot)[2].label, "内存");
    const auto system = DeviceCardContent::profileSystemFacts(snapshot);
    EXPECT_EQ(system[1].label, "操作系统");
    EXPECT_EQ(system[1].value, QString::fromStdString(ZazovoruVoda::OperatingSystemVersion::prettyName()));
    EXPECT_FALSE(system[1].value.startsWith(QStringLiteral("系统 ")));

    EXPECT_EQ(DeviceCardContent::capacityUsageText(std::nullopt), "等待采样");
    // A share above zero but below one is written as "<1%", so a small use is not mistaken for
    // none.
    EXPECT_EQ(DeviceCardContent::capacityUsageText(0.4), "已用 <1%");
    EXPECT_EQ(DeviceCardContent::capacityUsageText(42), "已用 42%");

    const auto values = [](const std::vector<DeviceCardFact> &facts) {
        QStringList list;
        for (const DeviceCardFact &fact : facts)
            list << fact.value;
        return list;
    };
    // The second argument is the content height. Three facts show up to 200, a fourth above 200
    // and a fifth above 230, so both limits themselves still belong to the smaller list.
    EXPECT_EQ(values(DeviceCardContent::memoryFacts(snapshot, 200)), (QStringList{"—", "等待压力通知", "— / —"}));
    EXPECT_EQ(DeviceCardContent::memoryFacts(snapshot, 200.5).size(), 4u);
    EXPECT_EQ(DeviceCardContent::memoryFacts(snapshot, 230).size(), 4u);
    EXPECT_EQ(DeviceCardContent::memoryFacts(snapshot, 231).size(), 5u);
    // An identifier ends in the fact's position counted from zero. The third fact has one and the
    // fourth has none, so code that looks facts up by identifier cannot reach the fourth.
    EXPECT_TRUE(DeviceCardContent::memoryFacts(snapshot, 300)[3].identifier.isEmpty());
    EXPECT_EQ(DeviceCardContent::memoryFacts(snapshot, 300)[2].identifier, "qz.device.capacity.memory.fact.2");

    snapshot.memory = ZazovoruVoda::DeviceMemorySnapshot{};
    // 1,048,576 is 1024 times 1024 and so reads as exactly 1 MB, while the disk's trillion bytes
    // read as 1.0 TB. The two facts use different bases and should not share one formatter.
    snapshot.memory->available = 1'048'576;
    snapshot.disk = ZazovoruVoda::DeviceDiskSnapshot{};
    snapshot.disk->available = 1'000'000'000'000;
    EXPECT_EQ(DeviceCardContent::memoryFacts(snapshot, 0)[0].value, "1 MB") << "memory counts in steps of 1024";
    EXPECT_EQ(DeviceCardContent::storageFacts(snapshot, 0, kLight)[0].value, "1.0 TB") << "storage in steps of 1000";
    // The dot beside this fact uses the same tone function as the free part of the storage, so the
    // list can serve as the legend of the bar.
    EXPECT_EQ(DeviceCardContent::storageFacts(snapshot, 0, kLight)[1].dot, deviceStorageFreeTone(kLight));
    EXPECT_EQ(DeviceCardContent::storageFacts(snapshot, 231, kLight).size(), 5u);
}

TEST(DeviceCardContentTest, ProcessesSortByShareWithMissingSharesLast)
{
    ZazovoruVoda::DeviceSnapshot snapshot;
    const auto process = [](std::int32_t pid, std::optional<double> share) {
        ZazovoruVoda::DeviceProcess p;
        p.pid = pid;
        p.name = "p" + std::to_string(pid);
        p.cpuPercent = share;
        return p;
    };
    // Processes 9 and 1 share 12.5 and are listed with 9 first, so only a comparison by process
    // number puts 1 ahead. A share of 0 is a reading and comes before process 5, which has none.
    snapshot.processes = {process(5, std::nullopt), process(3, 0), process(9, 12.5), process(1, 12.5), process(7, 40)};
    std::vector<std::int32_t> order;
    for (const auto &p : DeviceCardContent::shownProcesses(snapshot, QSizeF(300, 500)))
        order.push_back(p.pid);
    EXPECT_EQ(order, (std::vector<std::int32_t>{7, 1, 9, 3, 5}));
    // The limit is rows times columns: 300 by 68 has room for 2 by 1, and 531 by 68 for 2 by 2, so
    // one of the five processes is left out.
    EXPECT_EQ(DeviceCardContent::shownProcesses(snapshot, QSizeF(300, 68)).size(), 2u);
    EXPECT_EQ(DeviceCardContent::shownProcesses(snapshot, QSizeF(531, 68)).size(), 4u);
}

/// A device model whose fake samplers report a busy machine, with a few minutes of history.
class DeviceCardRenderTest : public DeviceStatusModelFixture
{
protected:
    // The sampler's next snapshot is filled before the model is made, so that the first sample
    // already describes the busy machine. Sampling then runs over 120 on the fixture clock, which
    // gives the trend charts a history to draw.
    void SetUp() override
    {
        ZazovoruVoda::DeviceSnapshot &next = sampler.next;
        next.deviceName = "工作站";
        next.chipName = "AMD Ryzen 7 7840U";
        next.modelIdentifier = "20XW0055CD";
        next.physicalCPUCount = 8;
        next.performanceCores = 8;
        next.efficiencyCores = 0;
        next.gpuTemperature = 47;
        next.fanRPM = std::vector<std::optional<double>>{1850, 2100};
        next.thermalState = ZazovoruVoda::DeviceThermalState::nominal;
        ZazovoruVoda::DeviceBatterySnapshot battery;
        battery.percent = 57;
        battery.isCharging = true;
        battery.isPluggedIn = true;
        next.battery = battery;
        ZazovoruVoda::DeviceDiskSnapshot disk;
        // 50 GB kept back for root: the card shows df's 59 %, not 63 % of the whole volume.
        disk.total = 512'000'000'000;
        // The used share is 272 of 272 + 190, or 58.9%, which is shown rounded up as 59%. The 50
        // GB that are neither used nor available stay out of the sum.
        disk.used = 272'000'000'000;
        disk.available = 190'000'000'000;
        disk.immediatelyFree = 150'200'000'000;
        disk.reclaimableEstimate = 12'400'000'000;
        disk.readBytesPerSecond = 1'200'000;
        disk.writeBytesPerSecond = 56'000;
        next.disk = disk;
        for (int i = 0; i < 6; ++i) {
            ZazovoruVoda::DeviceProcess process;
            process.pid = 100 + i;
            process.name = std::vector<std::string>{"firefox", "code", "Xorg", "pipewire", "quorvel", "kworker"}[i];
            // The shares are 30, 15, 10, 7.5, 6 and 5, already in falling order, so the rows of
            // the process card come in the order of these names. The 7.5 is shown as 7%.
            process.cpuPercent = 30.0 / (i + 1);
            next.processes.push_back(process);
        }
        makeModel();
        model->startSampling(2);
        advance(120);
    }

    /// The card at its tile size with the given marks, rendered in both appearances; answers the two images.
    std::vector<QImage> render(DeviceCardID id, QSize tile, const QString &name, bool editing = false,
                               bool hovered = false, bool focused = false,
                               ZazovoruVoda::DeviceMeterStyle meter = ZazovoruVoda::DeviceMeterStyle::bar)
    {
        std::vector<QImage> images;
        for (const auto &appearance : {KitRender::AppearanceCase{DarireriAppearance::light, true},
                                       KitRender::AppearanceCase{DarireriAppearance::dark, false}}) {
            // Each appearance gets a host of its own, and the card is its child, so both are gone
            // before the next image. The environment has to be applied to the host before the
            // palette is read from it further down.
            QWidget host;
            host.resize(tile);
            KitRender::applyEnvironment(&host, appearance.appearance, appearance.systemLight);
            // The cards as the page makes them, their trends ending at the fixture clock's now.
            auto *card = static_cast<DeviceCardContent *>(DeviceCards::factory(&clock)(id, &host));
            card->resize(tile);
            DeviceCardContext context;
            context.card.id = id;
            context.card.meter = meter;
            context.model = model.get();
            context.trafficSummary =
                model->trafficSummary(ZazovoruVoda::DeviceBudgetPeriod::day, ZazovoruVoda::DeviceTrafficScope::all);
            context.palette = WorkbenchEnvironment::paletteOf(&host);
            context.editing = editing;
            context.hovered = hovered;
            context.keyboardFocused = focused;
            // Everything the card shows reaches it through this one call, so the context must be
            // complete by now, including the marks for editing, hover and focus.
            card->updateCard(context);
            images.push_back(KitRender::renderAndSave(&host, name, appearance.appearance, appearance.systemLight));
        }
        // The light image is always first and the dark one second.
        return images;
    }
};

TEST_F(DeviceCardRenderTest, EveryCardRendersInBothAppearances)
{
    // The two profile tiles reach different layouts. 740 by 160 leaves a content of 712 by 100 and
    // gives the wide row, while 360 by 380 leaves 332 by 320, which is a column tall enough to
    // include the display.
    const struct
    {
        DeviceCardID id;
        QSize tile;
        const char *name;
        ZazovoruVoda::DeviceMeterStyle meter;
    } cards[] = {
        {DeviceCardID::cpu, {360, 250}, "device-card-cpu", ZazovoruVoda::DeviceMeterStyle::bar},
        {DeviceCardID::thermal, {360, 250}, "device-card-thermal", ZazovoruVoda::DeviceMeterStyle::bar},
        {DeviceCardID::network, {360, 250}, "device-card-network", ZazovoruVoda::DeviceMeterStyle::bar},
        {DeviceCardID::traffic, {360, 250}, "device-card-traffic", ZazovoruVoda::DeviceMeterStyle::bar},
        {DeviceCardID::profile, {740, 160}, "device-card-profile-wide", ZazovoruVoda::DeviceMeterStyle::bar},
        {DeviceCardID::profile, {360, 380}, "device-card-profile-column", ZazovoruVoda::DeviceMeterStyle::bar},
        {DeviceCardID::memory, {360, 300}, "device-card-memory-bar", ZazovoruVoda::DeviceMeterStyle::bar},
        {DeviceCardID::memory, {360, 250}, "device-card-memory-ring", ZazovoruVoda::DeviceMeterStyle::ring},
        {DeviceCardID::storage, {360, 300}, "device-card-storage-bar", ZazovoruVoda::DeviceMeterStyle::bar},
        {DeviceCardID::storage, {360, 250}, "device-card-storage-ring", ZazovoruVoda::DeviceMeterStyle::ring},
        {DeviceCardID::processes, {740, 250}, "device-card-processes", ZazovoruVoda::DeviceMeterStyle::bar},
    };
    for (const auto &row : cards) {
        SCOPED_TRACE(row.name);
        const std::vector<QImage> images =
            render(row.id, row.tile, QString::fromUtf8(row.name), false, false, false, row.meter);
        ASSERT_EQ(images.size(), 2u);
        // The images are at 2x, so a tile of 360 by 250 gives 720 by 500 pixels.
        EXPECT_EQ(images[0].size(), row.tile * 2);
        EXPECT_NE(images[0], images[1]) << "light and dark differ";
    }
}

// The wide profile row gives the core text 1.6 fact units and each other fact one: every label starts where its
// share puts it, 16 after the end of the one before.
TEST_F(DeviceCardRenderTest, TheWideProfileRowSharesItsWidthOnePointSixToOneEach)
{
    const QSize tile(740, 160);
    // The content starts 14 from the left and 46 from the top and is 712 by 100 for this tile,
    // which matches the 28 and 60 that contentSize takes off.
    const QRectF content(14, 14 + 22 + 10, tile.width() - 28, tile.height() - 60);
    const DeviceProfileLayout layout = DeviceCardContent::profileLayout(content.size());
    ASSERT_TRUE(layout.wideRow);
    const std::vector<QRectF> frames = DeviceCardContent::profileFactFrames(content, layout);
    ASSERT_EQ(frames.size(), 4u);
    const double shares[] = {1.6, 1, 1, 1};
    // The first fact starts 16 after the identity. Each round moves on by one width and one gap,
    // so after the loop the value lies one gap beyond the last fact, and that gap is taken off
    // again before comparing it with the right edge.
    double left = content.left() + layout.identityWidth + 16;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_DOUBLE_EQ(frames[i].left(), left) << i;
        EXPECT_DOUBLE_EQ(frames[i].width(), shares[i] * layout.factUnit) << i;
        left += frames[i].width() + 16;
    }
    EXPECT_NEAR(left - 16, content.right(), 1e-9) << "the four facts fill the row";

    for (const QImage &image : render(DeviceCardID::profile, tile, QStringLiteral("device-card-profile-facts"))) {
        // Frames are in points and the image in pixels, so the factor, 2 here, turns one into the
        // other.
        const double scale = image.width() / double(tile.width());
        // A column holds a label's ink when a pixel of the label line differs from the plain surface above the row.
        const auto inked = [&](double x) {
            const int column = int(x * scale);
            // The reference colour comes from the same pixel column, 6 points above the label
            // line. A pixel counts as ink only if its three channels differ from it by more than
            // 90 in total, which ignores faint variation of the surface.
            const QColor plain = image.pixelColor(column, int((frames[0].top() - 6) * scale));
            for (int y = int(frames[0].top() * scale); y < int((frames[0].top() + 14) * scale); ++y) {
                const QColor at = image.pixelColor(column, y);
                if (std::abs(at.red() - plain.red()) + std::abs(at.green() - plain.green()) +
                        std::abs(at.blue() - plain.blue()) >
                    90)
                    return true;
            }
            return false;
        };
        for (std::size_t i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE(i);
            bool blankBefore = true;
            // A step of 0.5 is one pixel at 2x. The scan stops one point short of the label, so
            // that the soft edge of its first letter is not taken for ink in the gap.
            for (double x = frames[i].left() - 12; x < frames[i].left() - 1; x += 0.5)
                blankBefore = blankBefore && !inked(x);
            EXPECT_TRUE(blankBefore) << "the gap before the label is empty";
            bool starts = false;
            // A letter may leave a little blank space at its left, so the ink is accepted anywhere
            // in the first 4 points.
            for (double x = frames[i].left(); x < frames[i].left() + 4; x += 0.5)
                starts = starts || inked(x);
            EXPECT_TRUE(starts) << "the label starts at its share's edge";
        }
    }
}

TEST_F(DeviceCardRenderTest, EditingReplacesTheHoverFillAndTheFocusRing)
{
    const QSize tile(360, 250);
    const std::vector<QImage> editing =
        render(DeviceCardID::storage, tile, QStringLiteral("device-card-editing"), true);
    const std::vector<QImage> editingHovered =
        render(DeviceCardID::storage, tile, QStringLiteral("device-card-editing-hovered"), true, true, true);
    // The vectors are equal only if both the light and the dark images match, so hover and focus
    // must leave no trace in either appearance while the card is being edited.
    EXPECT_EQ(editing, editingHovered);
    const std::vector<QImage> plain = render(DeviceCardID::storage, tile, QStringLiteral("device-card-plain"));
    const std::vector<QImage> hovered =
        render(DeviceCardID::storage, tile, QStringLiteral("device-card-hovered"), false, true);
    const std::vector<QImage> focused =
        render(DeviceCardID::storage, tile, QStringLiteral("device-card-focused"), false, false, true);
    // Hover, focus and editing each have to change the plain card. Without these checks the
    // equality above would also hold for a card that ignores all three marks.
    EXPECT_NE(plain, hovered);
    EXPECT_NE(plain, focused);
    EXPECT_NE(plain, editing);
}

} // namespace

} // namespace DeviceCardContentTestCases

namespace DeviceCardContentTestCases {

/// Resting the pointer on the profile card's core fact or model line explains it; the rest of the card has no help.
/// Each part with help is where its text is painted.
TEST_F(DeviceCardRenderTest, TheProfileCardExplainsItsCoreKindsAndModelLine)
{
    const QString cores = QStringLiteral(
        "性能核适合编译、渲染等繁重任务；能效核以较低功耗处理日常与后台任务。系统会自动分配，不需要手动切换。");
    const QString model = QStringLiteral("这是硬件厂商用于区分硬件机型的标识，不是系统版本。");
    // The content sizes pick the layout: 740 by 160 gives the wide row, which has no model line;
    // 600 by 300 leaves 572 by 240, enough for two columns of facts; 360 by 380 leaves a width of
    // 332 and one column.
    const struct
    {
        const char *name;
        QSize tile;
        QStringList texts;
    } layouts[] = {
        {"wide row", {740, 160}, {cores}},
        {"two columns", {600, 300}, {model, cores}},
        {"one column", {360, 380}, {model, cores}},
    };
    for (const auto &row : layouts) {
        SCOPED_TRACE(row.name);
        QWidget host;
        host.resize(row.tile);
        KitRender::applyEnvironment(&host, DarireriAppearance::light, true);
        auto *card = static_cast<DeviceCardContent *>(DeviceCards::make(DeviceCardID::profile, &host));
        card->resize(row.tile);
        DeviceCardContext context;
        context.card.id = DeviceCardID::profile;
        // The local text called model hides the fixture's member of that name, so the device model
        // has to be reached through this.
        context.model = this->model.get();
        context.palette = WorkbenchEnvironment::paletteOf(&host);
        card->updateCard(context);
        // The tooltip and accessibility checks below work in screen coordinates, so the card must
        // be in a shown window.
        host.show();
        QApplication::processEvents();
        // At a scale of 1 one image pixel is one point of the card, and the areas found by the
        // scan can be used as pixel positions directly.
        const QImage image = KitRender::grab(card, 1.0);

        // The parts are found by the help the card gives, scanning it point by point.
        QRectF coreArea, modelArea;
        for (int y = 0; y < row.tile.height(); ++y)
            for (int x = 0; x < row.tile.width(); ++x) {
                // Each point is probed at its centre, and the areas grow to the smallest rectangle
                // around all points with the same help. Any third text fails at the first point
                // that gives it.
                const QString shown = card->helpAt(QPointF(x + 0.5, y + 0.5));
                if (shown == cores)
                    coreArea |= QRectF(x, y, 1, 1);
                else if (shown == model)
                    modelArea |= QRectF(x, y, 1, 1);
                else
                    ASSERT_EQ(shown, QString()) << x << "," << y;
            }
        EXPECT_FALSE(coreArea.isEmpty());
        // The model line's area must exist exactly when the layout lists its help, so a wide row
        // that explained a line it does not paint would fail as well.
        EXPECT_EQ(!modelArea.isEmpty(), row.texts.contains(model));
        // Each area holds painted text: more than the card's surface colour inside it.
        for (const QRectF &area : {coreArea, modelArea}) {
            if (area.isEmpty())
                continue;
            // Plain surface has hardly any different colours, while smoothed letters bring in many
            // shades. More than three colours are therefore taken as a sign of text.
            QSet<QRgb> colours;
            for (int y = int(area.top()); y <= int(area.bottom()); ++y)
                for (int x = int(area.left()); x <= int(area.right()); ++x)
                    colours.insert(image.pixel(x, y));
            EXPECT_GT(colours.size(), 3) << "text is painted where the help is";
        }
        // The pointer resting there shows the help as a tooltip; resting on the device's name shows none.
        // A part without help leaves the event to the parent (the tooltip that may still be fading out is not
        // the card's).
        const auto tooltipAt = [&](QPointF point) {
            // The event carries both the position in the card and the one on the screen. Its
            // accepted flag tells whether the card answered it, and without it a tooltip left from
            // an earlier probe could be taken for the card's.
            QHelpEvent help(QEvent::ToolTip, point.toPoint(), card->mapToGlobal(point.toPoint()));
            QApplication::sendEvent(card, &help);
            const QString shown = help.isAccepted() && QToolTip::isVisible() ? QToolTip::text() : QString();
            // Hides the tooltip before the next probe, after its text has been read.
            QToolTip::hideText();
            return shown;
        };
        EXPECT_EQ(tooltipAt(coreArea.center()), cores);
        if (!modelArea.isEmpty()) {
            EXPECT_EQ(tooltipAt(modelArea.center()), model);
        }
        // The point lies 8 points below the top of the content, which starts at 14 + 22 + 10, and
        // 6 points in from its left edge.
        EXPECT_EQ(tooltipAt(QPointF(20, 14 + 22 + 10 + 8)), QString());

        // A screen reader finds the same help: each explained part is an element named by what it shows, with the
        // help as its description, where the help is.
        QAccessibleInterface *element = QAccessible::queryAccessibleInterface(card);
        ASSERT_NE(element, nullptr);
        QStringList helps;
        for (int index = 0; index < element->childCount(); ++index) {
            QAccessibleInterface *child = element->child(index);
            // A child with an object is a real widget. The painted parts have none, and those
            // without a description have no help to compare.
            if (child == nullptr || child->object() != nullptr || child->text(QAccessible::Description).isEmpty())
                continue;
            const QString help = child->text(QAccessible::Description);
            helps << help;
            EXPECT_FALSE(child->text(QAccessible::Name).isEmpty());
            // Accessible rectangles are in screen coordinates, so the centre is mapped back to the
            // card before it is compared with the areas from the scan.
            const QPointF middle = card->mapFromGlobal(child->rect().center());
            EXPECT_TRUE((help == cores ? coreArea : modelArea).contains(middle)) << help.toStdString();
        }
        QStringList expected = row.texts;
        // Sorting both lists leaves the order of the elements open but still catches a help text
        // that is missing or offered twice.
        std::sort(expected.begin(), expected.end());
        std::sort(helps.begin(), helps.end());
        EXPECT_EQ(helps, expected);
    }
}

/// The processor, thermal and process cards paint their readings: each reading is an element of the card's
/// accessibility tree, named by what it shows and framed where it is painted (text lies inside its frame), and a
/// process card made before the first processes arrive lists every row once they do.
TEST_F(DeviceCardRenderTest, TheCardsReadingsAreElementsWhereTheyArePainted)
{
    // The caller supplies the host because the card is its child: the card is valid only as long
    // as that host, so the host must stay in scope while the returned pointer is used.
    const auto show = [&](DeviceCardID id, QSize tile, QWidget &host) {
        host.resize(tile);
        KitRender::applyEnvironment(&host, DarireriAppearance::light, true);
        auto *card = static_cast<DeviceCardContent *>(DeviceCards::make(id, &host));
        card->resize(tile);
        DeviceCardContext context;
        context.card.id = id;
        context.model = this->model.get();
        context.palette = WorkbenchEnvironment::paletteOf(&host);
        card->updateCard(context);
        host.show();
        QApplication::processEvents();
        return card;
    };
    // The names of the card's painted elements, each checked to be shown where text is painted.
    const auto readings = [](DeviceCardContent *card) {
        const QImage image = KitRender::grab(card, 1.0);
        QAccessibleInterface *element = QAccessible::queryAccessibleInterface(card);
        QStringList names;
        for (int index = 0; index < element->childCount(); ++index) {
            QAccessibleInterface *child = element->child(index);
            if (child == nullptr || child->object() != nullptr)
                continue;
            const QString name = child->text(QAccessible::Name);
            names << name;
            // Only the corner has to be mapped from the screen to the card; the size is the same
            // in both.
            const QRect frame(card->mapFromGlobal(child->rect().topLeft()), child->rect().size());
            EXPECT_FALSE(child->state().invisible) << name.toStdString();
            EXPECT_TRUE(card->rect().contains(frame)) << name.toStdString();
            QSet<QRgb> colours;
            // The right and bottom of a QRect are its last pixels, hence the inclusive bounds.
            // They stay within the image as long as the frame lies inside the card, which was
            // checked just above.
            for (int y = frame.top(); y <= frame.bottom(); ++y)
                for (int x = frame.left(); x <= frame.right(); ++x)
                    colours.insert(image.pixel(x, y));
            EXPECT_GT(colours.size(), 3) << "text is painted where " << name.toStdString() << " is";
        }
        return names;
    };
    // The change is applied to the busy machine's snapshot before the card is made, and a row
    // without one leaves it as it is. The expected names are compared in order, since that is the
    // order in which a screen reader meets them. Two process columns give the pair of headings
    // twice, even when no process is listed.
    const struct
    {
        const char *name;
        DeviceCardID id;
        QSize tile;
        std::function<void(ZazovoruVoda::DeviceSnapshot &)> change;
        QStringList expected;
    } cases[] = {
        {"processor", DeviceCardID::cpu, {360, 250}, {}, {"当前使用率 15%", "用户进程 10%", "系统 5%"}},
        {"two fans, charging",
         DeviceCardID::thermal,
         {360, 250},
         {},
         {"CPU 温度 50 °C", "GPU 温度 47 °C", "左风扇 1,850 RPM", "右风扇 2,100 RPM", "57% 正在充电"}},
        {"no fans, no battery",
         DeviceCardID::thermal,
         {360, 250},
         [](ZazovoruVoda::DeviceSnapshot &next) {
             // An empty list says that the machine has no fans, and the card then names the kind
             // of cooling instead of showing speeds. The missing battery is likewise replaced by a
             // line about external power, while the missing GPU temperature keeps its line with a
             // dash.
             next.fanRPM = std::vector<std::optional<double>>{};
             next.battery.reset();
             next.gpuTemperature.reset();
         },
         {"CPU 温度 50 °C", "GPU 温度 — °C", "散热方式 无风扇", "外部供电 无内置电池"}},
        {"network speed", DeviceCardID::network, {360, 250}, {}, {"↓ 下载 500 B/s", "↑ 上传 250 B/s"}},
        {"today's traffic without a record",
         DeviceCardID::traffic,
         {360, 250},
         {},
         {"实时下载 500 B/s", "实时上传 250 B/s", "今日已记录 —", "暂无采集记录", "关闭与睡眠期间不补记"}},
        {"memory: each row reads whole",
         DeviceCardID::memory,
         {360, 250},
         {},
         {"已用内存 250 B / 1 KB", "已用内存 已用 25%", "250 B / 1 KB", "已用 25%", "可用内存 0 B",
          "内存压力 等待压力通知", "压缩 / 交换 0 B / —"}},
        {"storage: each row reads whole, the bar its segments",
         DeviceCardID::storage,
         {360, 250},
         {},
         {"已用空间 272.0 GB / 512.0 GB", "已用空间 已用 59%", "272.0 GB / 512.0 GB",
          "已用 59%，系统可回收（估算）12.4 GB，立即空闲 150.2 GB", "可用空间 190.0 GB", "立即空闲 150.2 GB",
          "系统可回收（估算） 12.4 GB"}},
        {"processes in two columns",
         DeviceCardID::processes,
         {740, 250},
         {},
         {"名称", "CPU 占用", "名称", "CPU 占用", "firefox，CPU 占用 30%", "code，CPU 占用 15%", "Xorg，CPU 占用 10%",
          "pipewire，CPU 占用 7%", "quorvel，CPU 占用 6%", "kworker，CPU 占用 5%"}},
        {"processes not read yet",
         DeviceCardID::processes,
         {740, 250},
         [](ZazovoruVoda::DeviceSnapshot &next) { next.processes.clear(); },
         {"名称", "CPU 占用", "名称", "CPU 占用", "正在读取可访问的进程"}},
    };
    // Each row starts again from this copy, so that what one row removes is back for the next.
    const ZazovoruVoda::DeviceSnapshot busy = sampler.next;
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        sampler.next = busy;
        if (row.change)
            row.change(sampler.next);
        // The model samples at an interval of 2, so advancing by 4 lets it take in the changed
        // snapshot before a card is built from it.
        advance(4);
        QWidget host;
        DeviceCardContent *card = show(row.id, row.tile, host);
        EXPECT_EQ(readings(card), row.expected);
    }

    // A process card read before any process arrived lists each row once they are sampled.
    sampler.next = busy;
    // Keeps only the first process, so the card begins with its four headings and a single row.
    sampler.next.processes.resize(1);
    advance(4);
    QWidget host;
    DeviceCardContent *card = show(DeviceCardID::processes, {740, 250}, host);
    EXPECT_EQ(readings(card), (QStringList{"名称", "CPU 占用", "名称", "CPU 占用", "firefox，CPU 占用 30%"}));
    sampler.next = busy;
    advance(4);
    // The card is handed its own context again. The context points to the same model, so the new
    // processes reach the card through that model and not through a changed field.
    DeviceCardContext context = card->context();
    card->updateCard(context);
    QApplication::processEvents();
    // Four headings and six processes make ten. The same card has to answer the longer list, so
    // its accessible children cannot be fixed at the first query.
    EXPECT_EQ(readings(card).size(), 10);
}

/// The process card draws each application's own icon from the icon theme or its file; where no icon at all is
/// installed, the dashed application mark of the detail pages stands in, never a letter on a tile. Rendered in both
/// appearances.
TEST_F(DeviceCardRenderTest, TheProcessCardShowsApplicationIcons)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    const std::filesystem::path theme = folder.path() / "icons" / "quorvel-card-check";
    std::filesystem::create_directories(theme / "16x16/apps");
    {
        // The inner scope closes the file, which writes out its contents before the icon theme is
        // read from the folder.
        QFile index(QString::fromStdString((theme / "index.theme").string()));
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        index.write(
            "[Icon Theme]\nName=quorvel-card-check\nDirectories=16x16/apps\n\n[16x16/apps]\nSize=16\nType=Fixed\n");
    }
    // A single flat colour makes one pixel enough to recognise the icon. 32 pixels are what a 16
    // point icon covers at 2x.
    QImage green(32, 32, QImage::Format_ARGB32);
    green.fill(QColor(20, 160, 60));
    ASSERT_TRUE(green.save(QString::fromStdString((theme / "16x16/apps/quorvel-card-browser.png").string())));
    QImage blue(32, 32, QImage::Format_ARGB32);
    blue.fill(QColor(30, 80, 220));
    const std::filesystem::path file = folder.path() / "code.png";
    ASSERT_TRUE(blue.save(QString::fromStdString(file.string())));
    // The icon theme is shared by the whole process, so the old settings are kept for the tests
    // that follow. No assertion that could leave the test stands between the change and the
    // restoring.
    const QStringList savedPaths = QIcon::themeSearchPaths();
    const QString savedName = QIcon::themeName();
    QIcon::setThemeSearchPaths({QString::fromStdString((folder.path() / "icons").string())});
    QIcon::setThemeName(QStringLiteral("quorvel-card-check"));
    // Icons found under the previous theme must not be reused here, and those found here must not
    // remain afterwards, so the cache is cleared after both changes of theme.
    DeviceProcessIcons::clearCache();

    // The last field names the icon. The first process gives a name to be looked up in the theme
    // and the second a full path to a file, so both ways of finding an icon are covered.
    sampler.next.processes[0].application =
        ZazovoruVoda::DeviceProcessApplication{"/usr/share/applications/firefox.desktop", "firefox.desktop", "Firefox",
                                               "/usr/lib/firefox/firefox", "quorvel-card-browser"};
    sampler.next.processes[1].application = ZazovoruVoda::DeviceProcessApplication{
        "/usr/share/applications/code.desktop", "code.desktop", "Code", "/usr/share/code/code", file.string()};
    advance(4);
    // The theme has no generic application icon: the third process, with no application, gets none.
    const bool noGenericIcon = DeviceProcessIcons::generic().isNull();
    const std::vector<QImage> images =
        render(DeviceCardID::processes, {740, 250}, QStringLiteral("device-card-processes-icons"));
    QIcon::setThemeSearchPaths(savedPaths);
    QIcon::setThemeName(savedName);
    DeviceProcessIcons::clearCache();

    ASSERT_EQ(images.size(), 2u);
    for (const QImage &image : images) {
        // First column: the busiest process's row, then the second's; each icon 16 points square at 14 from the left.
        EXPECT_EQ(image.pixelColor(2 * 22, 2 * 78), QColor(20, 160, 60));
        EXPECT_EQ(image.pixelColor(2 * 22, 2 * 102), QColor(30, 80, 220));
    }
    ASSERT_TRUE(noGenericIcon) << "the fixture theme must leave the third process without any icon";
    for (std::size_t look = 0; look < images.size(); ++look) {
        SCOPED_TRACE(look == 0 ? "light" : "dark");
        const QImage &image = images[look];
        // The third row's icon square, 14…30 across and 118…134 down, at 2x; the card's own surface left of it,
        // which a faint texture varies by a few steps.
        const QColor surface = image.pixelColor(2 * 8, 2 * 126);
        // Compares by the channel that differs most, so a shift of up to 12 in all three channels
        // still counts as surface.
        const auto near = [&surface](QColor colour) {
            return std::max({std::abs(colour.red() - surface.red()), std::abs(colour.green() - surface.green()),
                             std::abs(colour.blue() - surface.blue())}) <= 12;
        };
        const QRect square(2 * 14, 2 * 118, 2 * 16, 2 * 16);
        // The square has 32 by 32, or 1024, pixels. More than 20 must differ from the surface for
        // a mark to count as drawn, while the two single points checked next must not differ.
        int marked = 0;
        for (int y = square.top(); y <= square.bottom(); ++y)
            for (int x = square.left(); x <= square.right(); ++x)
                marked += near(image.pixelColor(x, y)) ? 0 : 1;
        // The dashed frame draws corners and dashes inside a 3-point inset: the middle and the edge stay the card's.
        EXPECT_GT(marked, 20) << "nothing stands in for the missing icon";
        EXPECT_TRUE(near(image.pixelColor(square.center()))) << "the middle of the square is filled (a tile)";
        // Two pixels are one point, so this spot lies inside the square but outside the inset
        // where the dashed frame begins. A filled tile would colour it.
        EXPECT_TRUE(near(image.pixelColor(square.left() + 2, square.center().y())))
            << "the square is filled to its edge (a tile)";
    }
}

} // namespace DeviceCardContentTestCases
