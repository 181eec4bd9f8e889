#include "ZazovoruVoda/Device/DeviceFormat.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace ZazovoruVoda::DeviceFormat {

std::string fixed(double value, int decimals)
{
    // Room for the longest fixed text of a double (309 digits before the point).
    std::array<char, 400> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return "—";
    return std::string(buffer.data(), result.ptr);
}

double readBack(const std::string &text)
{
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    return value;
}

std::string bytes(std::optional<std::uint64_t> value)
{
    if (!value)
        return "—";
    static constexpr std::array<const char *, 5> units{"B", "KB", "MB", "GB", "TB"};
    double amount = static_cast<double>(*value);
    std::size_t unit = 0;
    // Each step is decided on the text the user would see, so 999.6 MiB, which prints as "1000", reads 1.0 GB.
    while (unit < 3 && readBack(fixed(amount, 0)) >= 1000) {
        amount /= 1024;
        ++unit;
    }
    int decimals = 0;
    if (unit == 3) {
        decimals = 1;
        if (readBack(fixed(amount, 1)) >= 1000) {
            amount /= 1024;
            unit = 4;
        }
    }
    return fixed(amount, decimals) + " " + units[unit];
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
        const std::string number = fixed(amount, unit == 0 || amount >= 9.95 ? 0 : 1);
        if (readBack(number) >= 1000 && unit + 1 < units.size()) {
            amount /= 1000;
            ++unit;
            continue;
        }
        return number + " " + units[unit];
    }
}

} // namespace ZazovoruVoda::DeviceFormat
