/*
 * Turns device readings into the short texts shown for them. Percentages and byte counts are
 * formatted by ZazovoruVoda and only converted to QString here, while rates and durations choose
 * their unit in this file, and the remaining functions put words to a reading or state. Nothing is
 * kept between calls, so the order of calls does not matter.
 */
#include "QuorvelDarireri/DeviceStatus/DeviceFormat.h"

#include "ZazovoruVoda/Device/DeviceFormat.h"
#include "ZazovoruVoda/Foundation/UsagePercentage.h"

#include <QStringList>
#include <array>
#include <cmath>

namespace QuorvelDarireri::DeviceFormat {

QString percent(std::optional<double> value)
{
    return QString::fromStdString(ZazovoruVoda::UsagePercentage::percentText(value));
}

QString bytes(std::optional<std::uint64_t> count)
{
    return QString::fromStdString(ZazovoruVoda::DeviceFormat::bytes(count));
}

QString rate(std::optional<double> bytesPerSecond)
{
    if (!bytesPerSecond || !std::isfinite(*bytesPerSecond) || *bytesPerSecond < 0)
        return QStringLiteral("—");
    static constexpr std::array<const char *, 4> kUnits{"B/s", "KB/s", "MB/s", "GB/s"};
    double value = *bytesPerSecond;
    std::size_t unit = 0;
    // Stops at GB/s, the last unit, so a larger rate keeps growing in front of it: 5e12 reads as
    // 5000 GB/s.
    while (value >= 1000 && unit < 3) {
        value /= 1000;
        ++unit;
    }
    if (unit < 3) {
        const int decimals = unit == 0 ? 0 : (value < 9.95 ? 1 : 0);
        // Rounding can reach 1000 although the value is below it. 999.7 B/s would print as "1000
        // B/s"; the rounded text is read back, the value becomes 0.9997 in the next unit and
        // prints as "1.0 KB/s".
        if (ZazovoruVoda::DeviceFormat::readBack(ZazovoruVoda::DeviceFormat::fixed(value, decimals)) >= 1000) {
            value /= 1000;
            ++unit;
        }
    }
    // The limit is 9.95 rather than 10 because one decimal would round such values up to "10.0";
    // from there on they print as "10".
    return QString::fromStdString(ZazovoruVoda::DeviceFormat::fixed(value, unit != 0 && value < 9.95 ? 1 : 0) + " " +
                                  kUnits[unit]);
}

QString duration(double seconds)
{
    // Coverage and uptime are finite and far inside 64 bits; anything else reads as no time at all.
    std::int64_t s = 0;
    // Converting a double outside the 64-bit range is undefined, so the bound stays just under the
    // largest std::int64_t, about 9.22e18. Fractions of a second are cut off.
    if (std::isfinite(seconds) && seconds > 0 && seconds < 9.2e18)
        s = static_cast<std::int64_t>(seconds);
    if (s >= 86400)
        return QStringLiteral("%1 天 %2 小时").arg(s / 86400).arg((s / 3600) % 24);
    if (s < 60)
        return QStringLiteral("%1 秒").arg(s);
    if (s < 3600)
        return QStringLiteral("%1 分钟").arg(s / 60);
    // Whole units only, the rest dropped: 3725 s gives 1 hour and 2 minutes, the 5 seconds are
    // lost.
    return QStringLiteral("%1 小时 %2 分钟").arg(s / 3600).arg((s / 60) % 60);
}

QString temperature(std::optional<double> celsius)
{
    if (!celsius || !std::isfinite(*celsius))
        return QStringLiteral("暂无读数");
    return QString::fromStdString(ZazovoruVoda::DeviceFormat::fixed(*celsius, 0)) + QStringLiteral(" °C");
}

QString batteryCondition(const std::optional<std::string> &health)
{
    if (!health)
        return QStringLiteral("来源未提供");
    if (*health == "Good")
        return QStringLiteral("正常");
    if (*health == "Fair")
        return QStringLiteral("一般");
    if (*health == "Poor")
        return QStringLiteral("建议维修");
    // A condition without a translation is shown in its own words rather than hidden.
    return QString::fromStdString(*health);
}

QString pressureTitle(ZazovoruVoda::DevicePressure pressure)
{
    using ZazovoruVoda::DevicePressure;
    switch (pressure) {
    case DevicePressure::normal:
        return QStringLiteral("压力低");
    case DevicePressure::warning:
        return QStringLiteral("压力中等");
    case DevicePressure::critical:
        return QStringLiteral("压力高");
    // Leaves the switch for the waiting text below, which also serves a value outside the listed
    // ones.
    case DevicePressure::unknown:
        break;
    }
    return QStringLiteral("等待压力通知");
}

QString thermalStateTitle(ZazovoruVoda::DeviceThermalState state)
{
    const std::string_view text = ZazovoruVoda::title(state);
    // A string_view need not end in a null character, so its length is passed along.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace QuorvelDarireri::DeviceFormat
