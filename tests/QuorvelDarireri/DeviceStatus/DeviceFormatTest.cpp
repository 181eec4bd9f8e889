// The device page's value texts against the figures users read: unit steps decided on the rounded text, "—" for
// what could not be read.
#include "QuorvelDarireri/DeviceStatus/DeviceFormat.h"

#include "QuorvelDarireri/DesignKit/WorkbenchReadingText.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessFormat.h"
#include "QuorvelDarireri/Fixtures/DeviceFormatRows.h"

#include "ZazovoruVoda/Device/DeviceFormat.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>

namespace DeviceFormatTestCases {

using namespace QuorvelDarireri;

constexpr std::uint64_t KiB = 1024;
constexpr std::uint64_t MiB = 1024 * KiB;
constexpr std::uint64_t GiB = 1024 * MiB;

// The rows the device check reads on every run (a decimal kilobyte and gigabyte, the rate that rounds up to ten, a
// negative rate, days and hours, a share below one percent and one without a sample) are held here as well.
TEST(DeviceFormatTest, TheTextsTheDeviceCheckReadsHold)
{
    for (const DeviceFormatRow &row : deviceFormatRows())
        EXPECT_EQ(row.shown, QString::fromUtf8(row.expected)) << row.name;
}

TEST(DeviceFormatTest, ByteCountsStepBy1024OnTheRoundedText)
{
    struct Case
    {
        std::optional<std::uint64_t> count;
        const char *expected;
    };
    for (const Case &c :
         {Case{std::nullopt, "—"}, Case{0, "0 B"}, Case{999, "999 B"}, Case{1048576, "1 MB"}, Case{16 * GiB, "16.0 GB"},
          Case{GiB + GiB / 2, "1.5 GB"}, Case{999 * MiB, "999 MB"}, Case{1023 * MiB + 629146, "1.0 GB"},
          Case{1024 * GiB, "1.0 TB"}, Case{std::numeric_limits<std::uint64_t>::max(), "16777216.0 TB"}})
        EXPECT_EQ(DeviceFormat::bytes(c.count), QString::fromUtf8(c.expected)) << (c.count ? *c.count : 0);
}

// The device page, its cards, its process rows, home, the Mini and the desktop card show the same memory size the
// same way: near a unit boundary (999.5 to 999.99 MiB print as "1000") each of them moves on to the next unit, and
// an exact half rounds as the C format does (998.5 MiB stays 998 MB).
TEST(DeviceFormatTest, EveryMemoryTextIsTheOneFormatter)
{
    struct Case
    {
        std::uint64_t count;
        const char *expected;
    };
    for (const Case &c :
         {Case{998 * MiB + MiB / 2, "998 MB"}, Case{999 * KiB + KiB / 2, "1 MB"}, Case{999 * MiB + 400 * KiB, "999 MB"},
          Case{999 * MiB + MiB / 2, "1.0 GB"}, Case{999 * MiB + 1013 * KiB, "1.0 GB"},
          Case{999 * GiB + 950 * MiB, "999.9 GB"}, Case{999 * GiB + 983 * MiB, "1.0 TB"}}) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(DeviceFormat::bytes(c.count), QString::fromUtf8(c.expected));
        EXPECT_EQ(WorkbenchReadingText::bytes(c.count), QString::fromUtf8(c.expected));
        EXPECT_EQ(ZazovoruVoda::DeviceFormat::bytes(c.count), c.expected);
        EXPECT_EQ(DeviceProcessFormat::bytes(c.count), QString::fromUtf8(c.expected));
    }
}

TEST(DeviceFormatTest, RatesStepBy1000WithOneDecimalBelowTen)
{
    struct Case
    {
        std::optional<double> value;
        const char *expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    for (const Case &c :
         {Case{std::nullopt, "—"}, Case{nan, "—"}, Case{infinity, "—"}, Case{0, "0 B/s"}, Case{999, "999 B/s"},
          Case{999.6, "1.0 KB/s"}, Case{1234.5, "1.2 KB/s"}, Case{3300, "3.3 KB/s"}, Case{9949, "9.9 KB/s"},
          Case{126000, "126 KB/s"}, Case{999999, "1.0 MB/s"}, Case{1e9, "1.0 GB/s"}, Case{5e12, "5000 GB/s"}})
        EXPECT_EQ(DeviceFormat::rate(c.value), QString::fromUtf8(c.expected)) << (c.value ? *c.value : -99);
}

// In a session whose numbers use a decimal comma (LC_NUMERIC de_DE, as the application object takes it from the
// desktop) the figures still read with a full stop and no grouping. The locale is built for the test in a private
// folder, so the machine needs none installed.
TEST(DeviceFormatTest, FiguresKeepTheFullStopWhateverTheLocale)
{
    ZazovoruVodaTests::TemporaryFolder locales;
    const std::string build = "localedef -i de_DE -f UTF-8 '" + (locales / "de_DE.UTF-8").string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(build.c_str()), 0) << "localedef could not build de_DE";
    // Puts the process's locale and search path back however the test ends.
    struct Restore
    {
        QByteArray path = qgetenv("LOCPATH");
        std::string numeric = std::setlocale(LC_NUMERIC, nullptr);
        ~Restore()
        {
            std::setlocale(LC_NUMERIC, numeric.c_str());
            if (path.isNull())
                qunsetenv("LOCPATH");
            else
                qputenv("LOCPATH", path);
        }
    } restore;
    qputenv("LOCPATH", QByteArray::fromStdString(locales.path().string()));
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    EXPECT_STREQ(probe, "1,5") << "the locale in force writes a decimal comma";
    const std::pair<QString, QString> rows[] = {
        {DeviceFormat::bytes(3 * GiB / 2), QStringLiteral("1.5 GB")},
        {DeviceFormat::bytes(std::uint64_t(2048) * GiB), QStringLiteral("2.0 TB")},
        {DeviceFormat::rate(3300), QStringLiteral("3.3 KB/s")},
        {DeviceFormat::rate(999'700), QStringLiteral("1.0 MB/s")},
        {DeviceFormat::rate(1'234'567'890), QStringLiteral("1.2 GB/s")},
        {DeviceFormat::temperature(52.6), QStringLiteral("53 °C")},
    };
    for (const auto &[shown, expected] : rows)
        EXPECT_EQ(shown, expected);
}

TEST(DeviceFormatTest, DurationsNameTheirLargestUnits)
{
    struct Case
    {
        double seconds;
        const char *expected;
    };
    for (const Case &c : {Case{-5, "0 秒"}, Case{0, "0 秒"}, Case{59.9, "59 秒"}, Case{60, "1 分钟"},
                          Case{3599, "59 分钟"}, Case{3600, "1 小时 0 分钟"}, Case{86399, "23 小时 59 分钟"},
                          Case{86400, "1 天 0 小时"}, Case{std::numeric_limits<double>::quiet_NaN(), "0 秒"},
                          Case{std::numeric_limits<double>::infinity(), "0 秒"}})
        EXPECT_EQ(DeviceFormat::duration(c.seconds), QString::fromUtf8(c.expected)) << c.seconds;
}

TEST(DeviceFormatTest, PercentagesTemperaturesAndSharesShowUnknownAsUnknown)
{
    struct Case
    {
        QString shown;
        const char *expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Case &c :
         {Case{DeviceFormat::percent(std::nullopt), "—"}, Case{DeviceFormat::percent(nan), "—"},
          Case{DeviceFormat::percent(-3), "—"}, Case{DeviceFormat::percent(0), "0%"},
          Case{DeviceFormat::percent(12.7), "12%"}, Case{DeviceFormat::percent(99.9), "99%"},
          Case{DeviceFormat::percent(100), "100%"}, Case{DeviceFormat::temperature(std::nullopt), "暂无读数"},
          Case{DeviceFormat::temperature(52.4), "52 °C"}, Case{DeviceFormat::temperature(52.6), "53 °C"},
          Case{DeviceFormat::temperature(nan), "暂无读数"}, Case{DeviceFormat::percent(0.5), "<1%"},
          Case{DeviceFormat::percent(92), "92%"}})
        EXPECT_EQ(c.shown, QString::fromUtf8(c.expected));
}

TEST(DeviceFormatTest, BatteryConditionsAndTitlesAreExact)
{
    struct Case
    {
        QString shown;
        const char *expected;
    };
    using ZazovoruVoda::DevicePressure;
    using ZazovoruVoda::DeviceThermalState;
    for (const Case &c :
         {Case{DeviceFormat::batteryCondition(std::nullopt), "来源未提供"},
          Case{DeviceFormat::batteryCondition("Good"), "正常"}, Case{DeviceFormat::batteryCondition("Fair"), "一般"},
          Case{DeviceFormat::batteryCondition("Poor"), "建议维修"},
          Case{DeviceFormat::batteryCondition("good"), "good"},
          Case{DeviceFormat::batteryCondition("Check Battery"), "Check Battery"},
          Case{DeviceFormat::pressureTitle(DevicePressure::normal), "压力低"},
          Case{DeviceFormat::pressureTitle(DevicePressure::warning), "压力中等"},
          Case{DeviceFormat::pressureTitle(DevicePressure::critical), "压力高"},
          Case{DeviceFormat::pressureTitle(DevicePressure::unknown), "等待压力通知"},
          Case{DeviceFormat::thermalStateTitle(DeviceThermalState::nominal), "正常"},
          Case{DeviceFormat::thermalStateTitle(DeviceThermalState::fair), "轻度升温"},
          Case{DeviceFormat::thermalStateTitle(DeviceThermalState::serious), "热状态较高"},
          Case{DeviceFormat::thermalStateTitle(DeviceThermalState::critical), "热状态严重"},
          Case{DeviceFormat::thermalStateTitle(DeviceThermalState::unknown), "不可用"}})
        EXPECT_EQ(c.shown, QString::fromUtf8(c.expected));
}

} // namespace DeviceFormatTestCases
