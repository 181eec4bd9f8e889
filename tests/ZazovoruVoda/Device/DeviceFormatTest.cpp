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

TEST(DeviceFormatTest, BytesStepBy1000AndMoveOnBeforeReading1000)
{
    struct Case
    {
        const char *name;
        std::optional<std::uint64_t> bytes;
        const char *text;
    };
    const Case cases[] = {
        {"absent", std::nullopt, "—"},
        {"zero", 0, "0 B"},
        {"under a kilobyte", 999, "999 B"},
        {"1000 bytes reads one kilobyte", 1000, "1 KB"},
        {"1024 bytes are still one kilobyte", 1024, "1 KB"},
        {"999.5 KB prints as 1000 and so reads 1 MB", 999'500, "1 MB"},
        {"999.4 MB stays in megabytes", 999'400'000, "999 MB"},
        {"999.5 MB prints as 1000 and so reads 1.0 GB", 999'500'000, "1.0 GB"},
        {"a decimal gigabyte", 1'000'000'000, "1.0 GB"},
        {"a binary gigabyte is 1.1 GB", 1ull << 30, "1.1 GB"},
        {"one and a half gigabytes", 1'500'000'000, "1.5 GB"},
        {"the memory of a machine sold as 24 GiB", 25'270'000'000, "25.3 GB"},
        {"sixteen binary gigabytes", 16ull << 30, "17.2 GB"},
        {"999.9 GB stays in gigabytes", 999'940'000'000, "999.9 GB"},
        {"999.96 GB prints as 1000.0 and so reads 1.0 TB", 999'960'000'000, "1.0 TB"},
        {"one terabyte", 1'000'000'000'000, "1.0 TB"},
        {"largest count stays in terabytes", std::numeric_limits<std::uint64_t>::max(), "18446744.1 TB"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DeviceFormat::bytes(c.bytes), c.text);
    }
}

// The locale-free text rounds exactly as C's printf does in the C locale, halves and binary neighbours included.
TEST(DeviceFormatTest, FixedTextsRoundAsCsPrintf)
{
    const double values[] = {0,     0.05,  0.15,   0.25, 0.45, 1.5,       2.5,  9.95,      9.949999, 99.95,
                             999.5, 999.6, 1000.5, -0.4, -2.5, 1.0 / 3.0, 1e15, 123456.78, 5e-324,   1e300};
    for (const double value : values)
        for (const int decimals : {0, 1, 2}) {
            char expected[512];
            std::snprintf(expected, sizeof expected, "%.*f", decimals, value);
            EXPECT_EQ(DeviceFormat::fixed(value, decimals), expected) << value << " to " << decimals;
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
