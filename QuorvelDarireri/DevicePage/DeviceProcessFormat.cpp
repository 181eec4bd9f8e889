#include "QuorvelDarireri/DevicePage/DeviceProcessFormat.h"

#include <array>
#include <cmath>

namespace QuorvelDarireri::DeviceProcessFormat {

QString percent(std::optional<double> value)
{
    if (!value || !std::isfinite(*value) || *value < 0)
        return QStringLiteral("—");
    if (*value > 0 && *value < 1)
        return QStringLiteral("<1%");
    return QString::number(static_cast<long long>(std::floor(*value))) + QLatin1Char('%');
}

QString bytes(std::optional<std::uint64_t> value)
{
    if (!value)
        return QStringLiteral("—");
    static constexpr std::array<const char *, 5> units{"B", "KB", "MB", "GB", "TB"};
    double number = static_cast<double>(*value);
    std::size_t unit = 0;
    const auto shown = [&] { return unit >= 3 ? std::round(number * 10) / 10 : std::round(number); };
    while (unit + 1 < units.size() && shown() >= 1000) {
        number /= 1000;
        ++unit;
    }
    const QString text = unit >= 3 ? QString::number(shown(), 'f', 1) : QString::number(shown(), 'f', 0);
    return text + QLatin1Char(' ') + QLatin1String(units[unit]);
}

} // namespace QuorvelDarireri::DeviceProcessFormat
