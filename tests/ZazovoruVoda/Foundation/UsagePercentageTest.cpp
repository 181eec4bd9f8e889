/*
 * Checks how a usage reading is written as text, with and without the percent sign. Both forms run
 * over one table, so they must agree on rounding and on which readings count as unknown.
 */
#include "ZazovoruVoda/Foundation/UsagePercentage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

using namespace ZazovoruVoda;

namespace UsagePercentageTestCases {

namespace {

// NaN compares false with everything, so a test for negative values alone would let it through.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct PercentCase
{
    const char *name;
    std::optional<double> percent;
    const char *text;
    const char *percentText;
};

// Values between 0 and 1 show as "<1", so slight use does not look like none. Negative zero is not
// below zero and is therefore a valid reading.
const PercentCase kPercentCases[] = {
    {"zero", 0.0, "0", "0%"},          {"negative zero, a valid reading of nothing used", -0.0, "0", "0%"},
    {"a sliver", 0.0001, "<1", "<1%"}, {"half a percent", 0.5, "<1", "<1%"},
    {"one", 1.0, "1", "1%"},           {"rounded down, never up", 1.99, "1", "1%"},
    {"almost all", 99.9, "99", "99%"}, {"over the allowance, no grouping", 1500.0, "1500", "1500%"},
    {"negative", -1.0, "—", "—"},      {"not a number", kNaN, "—", "—"},
    {"infinite", kInfinity, "—", "—"}, {"absent", std::nullopt, "—", "—"},
};

} // namespace

TEST(UsagePercentageTest, WritesWholePercentsRoundedDown)
{
    for (const auto &c : kPercentCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UsagePercentage::text(c.percent), c.text);
        EXPECT_EQ(UsagePercentage::percentText(c.percent), c.percentText);
    }
}

TEST(UsagePercentageTest, HugeValuesAreWrittenInFull)
{
    // 1e20 is beyond any 64-bit integer, so the digits cannot come from a conversion to one.
    EXPECT_EQ(UsagePercentage::text(1e20), "100000000000000000000");
    EXPECT_EQ(UsagePercentage::text(std::numeric_limits<double>::max()).size(), 309u);
}

} // namespace UsagePercentageTestCases
