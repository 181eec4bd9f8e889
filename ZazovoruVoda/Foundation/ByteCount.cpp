#include "ZazovoruVoda/Foundation/ByteCount.h"

#include <array>
#include <charconv>
#include <string_view>

namespace ZazovoruVoda::ByteCount {
namespace {

/// Fixed notation with the given decimals, independent of the process locale (the application may set one whose
/// decimal separator is not a point).
std::string fixedDecimals(double value, int decimals)
{
    std::array<char, 64> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
    return std::string(buffer.data(), result.ptr);
}

struct ByteUnit
{
    std::string_view name;
    int decimals;
};

constexpr std::array<ByteUnit, 7> kByteUnits{
    {{"B", 0}, {"KB", 0}, {"MB", 0}, {"GB", 1}, {"TB", 1}, {"PB", 1}, {"EB", 1}}};
constexpr std::size_t kLastByteUnit = kByteUnits.size() - 1;

} // namespace

std::string formatted(std::optional<std::uint64_t> bytes)
{
    if (!bytes)
        return "—";
    double value = static_cast<double>(*bytes);
    std::size_t unit = 0;
    if (*bytes >= 1000) {
        value /= 1000;
        unit = 1;
        while (value >= 1000 && unit < kLastByteUnit) {
            value /= 1000;
            ++unit;
        }
    }
    // Rounding can reach 1000 of a unit ("1000 KB"); that is shown as 1 of the next unit instead.
    if (unit < kLastByteUnit) {
        const std::string text = fixedDecimals(value, kByteUnits[unit].decimals);
        double shown = 0;
        std::from_chars(text.data(), text.data() + text.size(), shown);
        if (shown >= 1000) {
            value /= 1000;
            ++unit;
        }
    }
    return fixedDecimals(value, kByteUnits[unit].decimals) + " " + std::string(kByteUnits[unit].name);
}

} // namespace ZazovoruVoda::ByteCount
