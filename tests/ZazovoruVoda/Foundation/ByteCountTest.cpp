/*
 * Checks the text made from a byte count, from no value up to the largest 64-bit number.
 */
#include "ZazovoruVoda/Foundation/ByteCount.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

using namespace ZazovoruVoda;

namespace ByteCountTestCases {

TEST(ByteCountTest, FormattedUsesDecimalUnitsWithRoundingCarry)
{
    // KB and MB are whole numbers, GB and above carry one decimal. Rounding comes before the unit
    // is final: 999'500 bytes would read 1000 KB and so becomes 1 MB, and 999'960'000'000 would
    // read 1000.0 GB and becomes 1.0 TB.
    const struct
    {
        std::optional<std::uint64_t> bytes;
        const char *text;
    } cases[] = {
        {std::nullopt, "—"},
        {0, "0 B"},
        {999, "999 B"},
        {1000, "1 KB"},
        {1499, "1 KB"},
        {999'499, "999 KB"},
        {999'500, "1 MB"},
        {999'600, "1 MB"},
        {1'000'000, "1 MB"},
        {999'999'999, "1.0 GB"},
        {1'000'000'000, "1.0 GB"},
        {100'000'000'000, "100.0 GB"},
        {999'940'000'000, "999.9 GB"},
        {999'960'000'000, "1.0 TB"},
        {1'234'567'890'123'456, "1.2 PB"},
        {999'960'000'000'000'000, "1.0 EB"},
        {std::numeric_limits<std::uint64_t>::max(), "18.4 EB"},
    };
    for (const auto &row : cases)
        EXPECT_EQ(ByteCount::formatted(row.bytes), row.text) << (row.bytes ? *row.bytes : 0);
}

} // namespace ByteCountTestCases
