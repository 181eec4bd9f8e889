// The figures of the cards as text: unit steps decided on the rounded text, and "—" for what could not be read.
#include "QuorvelDarireri/DesignKit/WorkbenchReadingText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

namespace WorkbenchReadingTextTestCases {

using namespace QuorvelDarireri;

namespace {

// An optional that holds this still has a value, so the formatter has to test the number itself as
// well as the optional.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

TEST(DeviceCardTextTest, FiguresFollowTheirStepsAndNeverShowAMissingValueAsZero)
{
    const std::uint64_t GiB = 1024ull * 1024 * 1024;
    // Sizes divide by 1024, yet the unit moves up as soon as the rounded figure would need four
    // digits: 1000 bytes are 0.98 KB and read "1 KB", and 1,000,000,000 / 1,048,576 = 953.7 reads
    // "954 MB". The GB and TB rows keep one decimal.
    const struct
    {
        const char *name;
        std::optional<std::uint64_t> count;
        const char *text;
    } bytes[] = {
        {"absent", std::nullopt, "—"},
        {"zero", 0, "0 B"},
        {"999", 999, "999 B"},
        {"1000 moves up", 1000, "1 KB"},
        {"a mebibyte", 1'048'576, "1 MB"},
        {"a decimal gigabyte", 1'000'000'000, "954 MB"},
        {"16 GiB", 16 * GiB, "16.0 GB"},
        {"1.5 GiB", GiB + GiB / 2, "1.5 GB"},
        {"999 MiB", 999ull * 1024 * 1024, "999 MB"},
        {"1023.6 MiB", static_cast<std::uint64_t>(1023.6 * 1024 * 1024), "1.0 GB"},
        {"1 TiB", 1024 * GiB, "1.0 TB"},
    };
    for (const auto &row : bytes) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(WorkbenchReadingText::bytes(row.count), QString::fromUtf8(row.text));
    }

    // Rates divide by 1000, unlike the sizes above. From KB/s up, one decimal stays while the
    // rounded figure is below 10: 9949 gives 9.9, 9950 gives 10. 999.6 would round to 1000 B/s, so
    // it becomes 1.0 KB/s. GB/s is the last unit, so 5e12 stays at 5000.
    const struct
    {
        const char *name;
        std::optional<double> value;
        const char *text;
    } rates[] = {
        {"absent", std::nullopt, "—"},
        {"not a number", kNaN, "—"},
        {"infinite", std::numeric_limits<double>::infinity(), "—"},
        {"negative", -1, "—"},
        {"zero", 0, "0 B/s"},
        {"999", 999, "999 B/s"},
        {"999.6 rounds up a unit", 999.6, "1.0 KB/s"},
        {"1234.5", 1234.5, "1.2 KB/s"},
        {"3300", 3300, "3.3 KB/s"},
        {"9949", 9949, "9.9 KB/s"},
        {"9950", 9950, "10 KB/s"},
        {"126000", 126000, "126 KB/s"},
        {"999999", 999999, "1.0 MB/s"},
        {"a gigabyte", 1e9, "1.0 GB/s"},
        {"beyond the last unit", 5e12, "5000 GB/s"},
    };
    for (const auto &row : rates) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(WorkbenchReadingText::rate(row.value), QString::fromUtf8(row.text));
    }

    // Percentages are cut, not rounded (42.7 reads 42%), and are not capped at 100. A small load
    // reads "<1%" so that it differs from a true zero.
    const struct
    {
        const char *name;
        std::optional<double> value;
        const char *text;
    } percents[] = {
        {"absent", std::nullopt, "—"}, {"negative", -5, "—"},      {"small", 0.4, "<1%"}, {"zero", 0, "0%"},
        {"rounded down", 42.7, "42%"}, {"above 100", 130, "130%"},
    };
    for (const auto &row : percents) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(WorkbenchReadingText::percent(row.value), QString::fromUtf8(row.text));
    }
    // A missing temperature is told in words, not by the dash, and a present one rounds to the
    // nearest degree, where a percentage of 84.6 would be cut to 84.
    EXPECT_EQ(WorkbenchReadingText::temperature(std::nullopt), "暂无读数");
    EXPECT_EQ(WorkbenchReadingText::temperature(84.6), "85 °C");
}

} // namespace WorkbenchReadingTextTestCases
