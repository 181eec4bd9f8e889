#pragma once

#include <array>
#include <cstdint>

/// The promulgated Chinese lunar calendar for the lunar years 1900 to 2100, packed one row per lunar year. The rows
/// are generated from Calendar/data/chinese-lunar-months-1900-2100.tsv by scripts/generate-lunar-table.py.
namespace ZazovoruVoda::ChineseLunarTable {

struct Year
{
    /// The civil day (China Standard Time) on which the first month begins, in days since 1970-01-01.
    std::int32_t firstDay;
    /// Bit i is set when the i-th month of the year, counted in order with the leap month in its place, has 30
    /// days; a clear bit means 29.
    std::uint16_t longMonths;
    /// The number of the month the leap month follows (and shares its number with); 0 when there is none.
    std::uint8_t leapMonth;
};

inline constexpr int kFirstYear = 1900;
inline constexpr int kLastYear = 2100;

extern const std::array<Year, kLastYear - kFirstYear + 1> kYears;

} // namespace ZazovoruVoda::ChineseLunarTable
