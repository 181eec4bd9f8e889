/*
 * Checks how CPU shares in percent come from two readings of tick counters, ordered user, system,
 * idle, nice. The earlier reading is subtracted from the later one, nice ticks are added to user,
 * and each share is divided by the sum of the four increases. The cases include counters that
 * wrap, readings that do not differ and increases whose sum exceeds 64 bits.
 */
#include "ZazovoruVoda/Device/DeviceCPUTicks.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ZazovoruVoda;

namespace DeviceCPUTicksTestCases {

namespace {

void expectShares(const std::optional<DeviceCPUShares> &shares, double user, double system, double total,
                  const char *label)
{
    // A failed ASSERT returns from this helper before the empty optional is dereferenced, and the
    // caller's loop still goes on to its next row.
    ASSERT_TRUE(shares.has_value()) << label;
    EXPECT_DOUBLE_EQ(shares->user, user) << label;
    EXPECT_DOUBLE_EQ(shares->system, system) << label;
    EXPECT_DOUBLE_EQ(shares->total, total) << label;
}

} // namespace

TEST(DeviceCPUTicksTest, SharesOfTheTicksThatPassed)
{
    struct Row
    {
        const char *label;
        DeviceCPUTicks earlier;
        DeviceCPUTicks later;
        double user;
        double system;
        double total;
    };
    // In the first row the increases are 100, 50, 200 and 20, together 370, so user is (100 + 20)
    // / 370. In the row with one wrapped counter, 5 - 4294967290 modulo 2^32 is 11, and 89 idle
    // ticks bring the sum to 100. In the last row the increases are 1, 1, 2 and 1, hence 2/5, 1/5
    // and 3/5.
    const Row rows[] = {
        {"nice counts as user",
         {100, 50, 800, 10},
         {200, 100, 1000, 30},
         120.0 / 370 * 100,
         50.0 / 370 * 100,
         170.0 / 370 * 100},
        {"idle only", {1, 1, 1, 1}, {1, 1, 101, 1}, 0, 0, 0},
        {"busy only", {0, 0, 0, 0}, {30, 70, 0, 0}, 30, 70, 100},
        {"a user counter that wrapped counts its true increase of 11",
         {4'294'967'290u, 0, 0, 0},
         {5, 0, 89, 0},
         11,
         0,
         11},
        {"every counter wrapped", {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}, {0, 0, 1, 0}, 40, 20, 60},
    };
    for (const Row &row : rows)
        expectShares(row.later.percentages(row.earlier), row.user, row.system, row.total, row.label);
}

TEST(DeviceCPUTicksTest, NoSharesWhenNoTickPassed)
{
    const DeviceCPUTicks reading{123, 456, 789, 10};
    // Equal readings make the total 0, and dividing by it would give NaN, so the result is empty
    // instead.
    EXPECT_EQ(reading.percentages(reading), std::nullopt);
    EXPECT_EQ(DeviceCPUTickIncrease{}.percentages(), std::nullopt);
}

TEST(DeviceCPUTicksTest, SixtyFourBitIncreasesAreNotTruncated)
{
    constexpr std::uint64_t large = 1ULL << 40;
    // Truncated to 32 bits these would all be zero and give no shares at all.
    expectShares(DeviceCPUTickIncrease{.user = large, .system = 0, .idle = large, .nice = 0}.percentages(), 50, 0, 50,
                 "beyond 32 bits");
    // The sum of four maximal increases overflows a 64-bit integer; the shares must still be right.
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    // User and nice are two of four equal parts, hence 50, and system is one, hence 25. With
    // wrapped 64-bit sums, both user plus nice and the divisor would lie near 2^64 and user would
    // come out near 100.
    expectShares(DeviceCPUTickIncrease{.user = most, .system = most, .idle = most, .nice = most}.percentages(), 50, 25,
                 75, "sum beyond 64 bits");
}

} // namespace DeviceCPUTicksTestCases
