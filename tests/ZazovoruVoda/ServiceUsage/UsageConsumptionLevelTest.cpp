/*
 * Checks how a used percentage is graded into a consumption level and how levels map to raw
 * integers. The table sits close around both thresholds and adds the inputs that can't be graded.
 * Those end as the unknown level, while a raw integer outside the range gives no level at all.
 */
#include "ZazovoruVoda/ServiceUsage/UsageConsumptionLevel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

using namespace ZazovoruVoda;

namespace UsageConsumptionLevelTestCases {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct LevelCase
{
    const char *name;
    std::optional<double> percent;
    UsageConsumptionLevel level;
};

// Thresholds belong to the higher level: 69.999 is normal and 70 a warning, 89.999 a warning and
// 90 critical. There is no upper limit for finite values, so 250 stays critical, yet infinity is
// unknown. Negative zero compares equal to zero and is normal, so a test of the sign bit would be
// wrong. NaN fails every ordered comparison and could slip through a check written as percent < 0.
const LevelCase kLevelCases[] = {
    {"zero", 0.0, UsageConsumptionLevel::normal},
    {"negative zero", -0.0, UsageConsumptionLevel::normal},
    {"just below warning", 69.999, UsageConsumptionLevel::normal},
    {"warning threshold", 70.0, UsageConsumptionLevel::warning},
    {"just below critical", 89.999, UsageConsumptionLevel::warning},
    {"critical threshold", 90.0, UsageConsumptionLevel::critical},
    {"over the allowance", 250.0, UsageConsumptionLevel::critical},
    {"negative", -0.5, UsageConsumptionLevel::unknown},
    {"not a number", kNaN, UsageConsumptionLevel::unknown},
    {"infinite", kInfinity, UsageConsumptionLevel::unknown},
    {"absent", std::nullopt, UsageConsumptionLevel::unknown},
};

} // namespace

TEST(UsageConsumptionLevelTest, GradesAUsedPercentage)
{
    for (const auto &c : kLevelCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UsageConsumptionLevels::fromPercent(c.percent), c.level);
    }
}

TEST(UsageConsumptionLevelTest, RawValuesRunFromMinusOneToTwo)
{
    EXPECT_EQ(UsageConsumptionLevels::fromRawValue(-1), UsageConsumptionLevel::unknown);
    EXPECT_EQ(UsageConsumptionLevels::fromRawValue(0), UsageConsumptionLevel::normal);
    EXPECT_EQ(UsageConsumptionLevels::fromRawValue(2), UsageConsumptionLevel::critical);
    // Both neighbours of the range -1 to 2 are tried, so a bound that is off by one shows up.
    EXPECT_EQ(UsageConsumptionLevels::fromRawValue(-2), std::nullopt);
    EXPECT_EQ(UsageConsumptionLevels::fromRawValue(3), std::nullopt);
    EXPECT_EQ(UsageConsumptionLevels::rawValue(UsageConsumptionLevel::warning), 1);
}

} // namespace UsageConsumptionLevelTestCases
