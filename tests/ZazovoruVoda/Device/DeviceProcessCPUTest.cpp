/*
 * Checks how processor ticks become a percentage of the whole machine's capacity. One table gives
 * valid readings and compares the share, including the cap at 100; the other expects no value at
 * all. The label in each row is printed on failure, so the broken case can be found.
 */
#include "ZazovoruVoda/Device/DeviceProcessCPU.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ZazovoruVoda;

namespace DeviceProcessCPUTestCases {

TEST(DeviceProcessCPUTest, ShareOfTheWholeMachine)
{
    constexpr double tenMilliseconds = 1e7; // USER_HZ 100
    struct Row
    {
        const char *label;
        std::uint64_t ticks;
        double nanosecondsPerTick;
        double elapsed;
        int cores;
        double percent;
    };
    // The share is ticks times nanoseconds per tick, divided by the elapsed seconds and the cores:
    // 100 ticks of 1e7 ns are 1 s, and 1 s out of 4 core-seconds is 25. In the last row the
    // product exceeds the range of double.
    const Row rows[] = {
        {"one of four cores busy", 100, tenMilliseconds, 1.0, 4, 25},
        {"idle", 0, tenMilliseconds, 1.0, 4, 0},
        {"every core busy is 100", 400, tenMilliseconds, 1.0, 4, 100},
        {"more than the machine has is cut to 100", 1000, tenMilliseconds, 1.0, 4, 100},
        {"longer interval", 50, tenMilliseconds, 2.0, 1, 25},
        {"nanosecond ticks", 250'000'000, 1.0, 0.5, 2, 25},
        {"overflowing product is cut to 100", std::numeric_limits<std::uint64_t>::max(), 1e300, 1.0, 1, 100},
    };
    for (const Row &row : rows) {
        const auto percent = DeviceProcessCPU::percent(row.ticks, row.nanosecondsPerTick, row.elapsed, row.cores);
        ASSERT_TRUE(percent.has_value()) << row.label;
        EXPECT_DOUBLE_EQ(*percent, row.percent) << row.label;
    }
}

TEST(DeviceProcessCPUTest, NoShareWithoutAPositiveIntervalTimeUnitAndCoreCount)
{
    const double nan = std::nan("");
    const double infinity = std::numeric_limits<double>::infinity();
    struct Row
    {
        const char *label;
        double nanosecondsPerTick;
        double elapsed;
        int cores;
    };
    // Each row spoils one input and keeps the others usable, so a missing check on that input
    // shows up alone.
    const Row rows[] = {
        {"elapsed 0", 1e7, 0, 4},     {"elapsed negative", 1e7, -1, 4},
        {"elapsed NaN", 1e7, nan, 4}, {"elapsed infinite", 1e7, infinity, 4},
        {"time unit 0", 0, 1, 4},     {"time unit negative", -1e7, 1, 4},
        {"time unit NaN", nan, 1, 4}, {"time unit infinite", infinity, 1, 4},
        {"no cores", 1e7, 1, 0},      {"negative cores", 1e7, 1, -2},
    };
    for (const Row &row : rows)
        EXPECT_EQ(DeviceProcessCPU::percent(100, row.nanosecondsPerTick, row.elapsed, row.cores), std::nullopt)
            << row.label;
}

} // namespace DeviceProcessCPUTestCases
