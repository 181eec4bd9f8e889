#include "ZazovoruVoda/Device/DeviceFormat.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace ZazovoruVoda::DeviceFormat {

namespace {

std::string printed(const char *format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

} // namespace

std::string bytes(std::optional<std::uint64_t> value)
{
    if (!value)
        return "—";
    static constexpr std::array<const char *, 5> units{"B", "KB", "MB", "GB", "TB"};
    double amount = static_cast<double>(*value);
    std::size_t unit = 0;
    // Each step is decided on the text the user would see, so 999.6 MiB, which prints as "1000", reads 1.0 GB.
    while (unit < 3 && std::stod(printed("%.0f", amount)) >= 1000) {
        amount /= 1024;
        ++unit;
    }
    const char *format = "%.0f";
    if (unit == 3) {
        format = "%.1f";
        if (std::stod(printed("%.1f", amount)) >= 1000) {
            amount /= 1024;
            unit = 4;
        }
    }
    return printed(format, amount) + " " + units[unit];
}

std::string rate(std::optional<double> bytesPerSecond)
{
    if (!bytesPerSecond || !std::isfinite(*bytesPerSecond) || *bytesPerSecond < 0)
        return "—";
    static constexpr std::array<const char *, 4> units{"B/s", "KB/s", "MB/s", "GB/s"};
    double amount = *bytesPerSecond;
    std::size_t unit = 0;
    while (amount >= 1000 && unit + 1 < units.size()) {
        amount /= 1000;
        ++unit;
    }
    for (;;) {
        const char *format = unit == 0 || amount >= 9.95 ? "%.0f" : "%.1f";
        const std::string number = printed(format, amount);
        if (std::stod(number) >= 1000 && unit + 1 < units.size()) {
            amount /= 1000;
            ++unit;
            continue;
        }
        return number + " " + units[unit];
    }
}

} // namespace ZazovoruVoda::DeviceFormat
