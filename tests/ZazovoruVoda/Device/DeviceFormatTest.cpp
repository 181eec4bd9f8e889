// The texts of memory sizes (steps of 1024) and rates (steps of 1000) on the workbench's cards.
#include "ZazovoruVoda/Device/DeviceFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

using namespace ZazovoruVoda;

namespace DeviceFormatTestCases {

namespace {

// The unit follows the rounded text, not the raw value. 1,023,488 bytes are 999.5 KB, which would
// print as 1000, so the text moves on to 1 MB.
TEST(DeviceFormatTest, BytesStepBy1024AndMoveOnBeforeReading1000)
{
    struct Case
    {
        const char *name;
        std::optional<std::uint64_t> bytes;
        const char *text;
    };
    // Units up to megabytes print whole numbers and larger ones print one decimal, so gigabytes
    // move on only from about 999.95. Terabytes are the last unit: the largest count, about 2 to
    // the power 64, divided by 2 to the power 40 gives 16777216.0.
    const Case cases[] = {
        {"absent", std::nullopt, "—"},
        {"zero", 0, "0 B"},
        {"under a kilobyte", 999, "999 B"},
        {"1000 bytes still reads in kilobytes", 1000, "1 KB"},
        {"one kilobyte", 1024, "1 KB"},
        {"just under a megabyte rounds into the next unit", 1024 * 1024 - 1, "1 MB"},
        {"999.5 KiB prints as 1000 and so reads 1 MB", 1'023'488, "1 MB"},
        {"999.4 MiB stays in megabytes", 1'047'947'264, "999 MB"},
        {"999.5 MiB prints as 1000 and so reads 1.0 GB", 1'048'051'712, "1.0 GB"},
        {"999.99 MiB reads 1.0 GB", 1'048'565'268, "1.0 GB"},
        {"1023.6 MiB reads 1.0 GB", 1'073'322'394, "1.0 GB"},
        {"a decimal gigabyte is 954 MB", 1'000'000'000, "954 MB"},
        {"one and a half gigabytes", 3ull << 29, "1.5 GB"},
        {"999.9 GiB stays in gigabytes", 1'073'634'712'371, "999.9 GB"},
        {"999.96 GiB prints as 1000.0 and so reads 1.0 TB", 1'073'698'132'623, "1.0 TB"},
        {"eight gigabytes", 8ull << 30, "8.0 GB"},
        {"sixteen gigabytes", 16ull << 30, "16.0 GB"},
        {"one terabyte", 1ull << 40, "1.0 TB"},
        {"largest count stays in terabytes", std::numeric_limits<std::uint64_t>::max(), "16777216.0 TB"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DeviceFormat::bytes(c.bytes), c.text);
    }
}

// The locale-free text rounds exactly as C's printf does in the C locale, halves and binary neighbours included.
TEST(DeviceFormatTest, FixedTextsRoundAsCsPrintf)
{
    // Mixes exact halves such as 0.25 and 2.5, decimals with no exact binary form such as 0.15,
    // and the extremes 5e-324 and 1e300.
    const double values[] = {0,     0.05,  0.15,   0.25, 0.45, 1.5,       2.5,  9.95,      9.949999, 99.95,
                             999.5, 999.6, 1000.5, -0.4, -2.5, 1.0 / 3.0, 1e15, 123456.78, 5e-324,   1e300};
    for (const double value : values)
        for (const int decimals : {0, 1, 2}) {
            // Large enough for 1e300, which prints 301 digits before the decimal point.
            char expected[512];
            std::snprintf(expected, sizeof expected, "%.*f", decimals, value);
            EXPECT_EQ(DeviceFormat::fixed(value, decimals), expected) << value << " to " << decimals;
            // Parses the rounded text, not the original value, so readBack must agree with strtod
            // on the same characters.
            EXPECT_DOUBLE_EQ(DeviceFormat::readBack(expected), std::strtod(expected, nullptr)) << expected;
        }
}

TEST(DeviceFormatTest, RatesStepBy1000WithOneDecimalBelowTen)
{
    struct Case
    {
        const char *name;
        std::optional<double> rate;
        const char *text;
    };
    // Negative and non-finite rates read as absent. 999.6 would round to 1000 B/s and so becomes
    // 1.0 KB/s. The decimal is dropped from 9.95 upwards, because one decimal would then read
    // 10.0: 9940 gives 9.9 and 9950 gives 10.
    const Case cases[] = {
        {"absent", std::nullopt, "—"},        {"negative", -1, "—"},
        {"not a number", std::nan(""), "—"},  {"infinite", std::numeric_limits<double>::infinity(), "—"},
        {"bytes are whole", 999, "999 B/s"},  {"a rate that would read 1000 B/s moves on", 999.6, "1.0 KB/s"},
        {"a kilobyte", 1000, "1.0 KB/s"},     {"below ten keeps a decimal", 9940, "9.9 KB/s"},
        {"from 9.95 whole", 9950, "10 KB/s"}, {"999.7 KB reads as megabytes", 999'700, "1.0 MB/s"},
        {"gigabytes", 2.5e9, "2.5 GB/s"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DeviceFormat::rate(c.rate), c.text);
    }
}

} // namespace
} // namespace DeviceFormatTestCases
