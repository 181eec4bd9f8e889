/*
 * Turns optional process readings into display text, working out percentages here and handing byte
 * counts to the shared device formatter.
 */
#include "QuorvelDarireri/DevicePage/DeviceProcessFormat.h"

#include "ZazovoruVoda/Device/DeviceFormat.h"

#include <cmath>

namespace QuorvelDarireri::DeviceProcessFormat {

QString percent(std::optional<double> value)
{
    if (!value || !std::isfinite(*value) || *value < 0)
        return QStringLiteral("—");
    if (*value > 0 && *value < 1)
        return QStringLiteral("<1%");
    // 12.9 gives "12%", and exactly 0 gives "0%".
    return QString::number(static_cast<long long>(std::floor(*value))) + QLatin1Char('%');
}

QString bytes(std::optional<std::uint64_t> value)
{
    return QString::fromStdString(ZazovoruVoda::DeviceFormat::bytes(value));
}

} // namespace QuorvelDarireri::DeviceProcessFormat
