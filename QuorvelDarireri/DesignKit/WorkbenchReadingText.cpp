/*
 * Turns device readings into the short texts of the cards. Percentages and byte counts go to the
 * ZazovoruVoda formatters, while temperatures and rates are rounded here through `cardFixed`. No
 * call depends on an earlier one; only the system name is kept between calls.
 */
#include "QuorvelDarireri/DesignKit/WorkbenchReadingText.h"

#include "ZazovoruVoda/Device/DeviceFormat.h"
#include "ZazovoruVoda/Device/OperatingSystemVersion.h"
#include "ZazovoruVoda/Foundation/ByteCount.h"
#include "ZazovoruVoda/Foundation/UsagePercentage.h"

#include <cmath>

namespace QuorvelDarireri {

namespace {

/// `value` printed with a fixed number of decimals and a full stop, whatever the locale.
QString cardFixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

double cardReadBack(double value, int decimals)
{
    return cardFixed(value, decimals).toDouble();
}

} // namespace

QString WorkbenchReadingText::percent(std::optional<double> value)
{
    return QString::fromStdString(ZazovoruVoda::UsagePercentage::percentText(value));
}

QString WorkbenchReadingText::temperature(std::optional<double> celsius)
{
    if (!celsius)
        return QStringLiteral("暂无读数");
    return cardFixed(*celsius, 0) + QStringLiteral(" °C");
}

QString WorkbenchReadingText::bytes(std::optional<std::uint64_t> count)
{
    return QString::fromStdString(ZazovoruVoda::DeviceFormat::bytes(count));
}

QString WorkbenchReadingText::decimalBytes(std::optional<std::uint64_t> count)
{
    return QString::fromStdString(ZazovoruVoda::ByteCount::formatted(count));
}

QString WorkbenchReadingText::rate(std::optional<double> bytesPerSecond)
{
    static const char *const units[] = {"B/s", "KB/s", "MB/s", "GB/s"};
    if (!bytesPerSecond || !std::isfinite(*bytesPerSecond) || *bytesPerSecond < 0)
        return QStringLiteral("—");
    double value = *bytesPerSecond;
    int unit = 0;
    // GB/s is the last unit, so larger rates just grow: 2,500,000,000,000 reads "2500 GB/s".
    while (value >= 1000 && unit < 3) {
        value /= 1000;
        ++unit;
    }
    // Rounding can still lift a value below 1000 to "1000": 999.7 B/s moves up a unit to 0.9997
    // and reads "1.0 KB/s".
    if (unit < 3) {
        const int check = unit == 0 ? 0 : (value < 9.95 ? 1 : 0);
        if (cardReadBack(value, check) >= 1000) {
            value /= 1000;
            ++unit;
        }
    }
    // From 9.95 on, one decimal would round to "10.0", so it is dropped: 9.96 KB/s reads "10
    // KB/s". Plain bytes never take a decimal.
    const int decimals = unit != 0 && value < 9.95 ? 1 : 0;
    return cardFixed(value, decimals) + QLatin1Char(' ') + QLatin1String(units[unit]);
}

QString WorkbenchReadingText::pressureTitle(ZazovoruVoda::DevicePressure pressure)
{
    switch (pressure) {
    case ZazovoruVoda::DevicePressure::normal:
        return QStringLiteral("压力低");
    case ZazovoruVoda::DevicePressure::warning:
        return QStringLiteral("压力中等");
    case ZazovoruVoda::DevicePressure::critical:
        return QStringLiteral("压力高");
    case ZazovoruVoda::DevicePressure::unknown:
        break;
    }
    // Reached by `unknown` and by any value outside the enumerators.
    return QStringLiteral("等待压力通知");
}

QString WorkbenchReadingText::operatingSystemName()
{
    // The distribution names itself in os-release; it cannot change while the program runs, so it is read once.
    static const QString text = QString::fromStdString(ZazovoruVoda::OperatingSystemVersion::prettyName());
    return text;
}

} // namespace QuorvelDarireri
