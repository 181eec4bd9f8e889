/*
 * Checks what a DeviceProcessGroup derives from its member list: a processor share, a memory total
 * and a main process. Each test builds small groups by hand and asks for one of these values. One
 * absent or non-finite member share makes the group's share absent, while memory stops at the
 * largest 64-bit value instead of wrapping.
 */
#include "ZazovoruVoda/Device/DeviceProcessGroup.h"

#include "ZazovoruVoda/Device/DeviceProcessTestData.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;

namespace DeviceProcessGroupTestCases {

namespace {

DeviceProcessGroup groupOf(std::vector<DeviceProcess> processes)
{
    return DeviceProcessGroup{.id = "g", .name = "g", .application = std::nullopt, .processes = std::move(processes)};
}

DeviceProcess withCPU(std::int32_t pid, std::optional<double> cpu)
{
    DeviceProcess process = makeProcess(pid, "p");
    process.cpuPercent = cpu;
    return process;
}

} // namespace

TEST(DeviceProcessGroupTest, CPUIsTheSumOnlyWhenEveryMemberHasAFiniteShare)
{
    struct Row
    {
        const char *label;
        std::vector<DeviceProcess> members;
        std::optional<double> cpu;
    };
    // An empty group has a measured share of 0.0, but 9.0 beside an absent share gives no value at
    // all, not 9.0.
    const Row rows[] = {
        {"no members", {}, 0.0},
        {"two halves of five", {withCPU(1, 2.5), withCPU(2, 2.5)}, 5.0},
        {"one member without a share", {withCPU(1, 9.0), withCPU(2, std::nullopt)}, std::nullopt},
        {"one infinite member", {withCPU(1, std::numeric_limits<double>::infinity())}, std::nullopt},
        {"one NaN member", {withCPU(1, 1.0), withCPU(2, std::nan(""))}, std::nullopt},
    };
    for (const Row &row : rows)
        EXPECT_EQ(groupOf(row.members).cpuPercent(), row.cpu) << row.label;
}

TEST(DeviceProcessGroupTest, MemorySumSaturates)
{
    DeviceProcess big = makeProcess(1, "big");
    big.residentBytes = std::numeric_limits<std::uint64_t>::max() - 10;
    DeviceProcess small = makeProcess(2, "small");
    // One more than the room left, so plain unsigned addition would wrap max - 10 + 11 round to 0.
    small.residentBytes = 11;
    EXPECT_EQ(groupOf({big, small}).residentBytes(), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(groupOf({big, small, small}).residentBytes(), std::numeric_limits<std::uint64_t>::max());
    // Now the sum lands exactly on the maximum without overflowing.
    small.residentBytes = 10;
    EXPECT_EQ(groupOf({big, small}).residentBytes(), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(groupOf({small, small}).residentBytes(), 20u);
    EXPECT_EQ(groupOf({}).residentBytes(), 0u);
}

TEST(DeviceProcessGroupTest, MainProcessIsTheFirstMainMember)
{
    const DeviceProcessApplication app = makeApplication("App");
    DeviceProcess firstMain = makeMainProcess(5, app);
    DeviceProcess secondMain = makeMainProcess(7, app);
    // The helper has the lowest pid and is listed first, so neither fact alone makes a process the
    // main one.
    const DeviceProcess helper = makeHelperProcess(3, app, "helper");
    EXPECT_EQ(groupOf({helper, firstMain, secondMain}).mainProcess(), firstMain);
    EXPECT_EQ(groupOf({helper}).mainProcess(), std::nullopt);
    EXPECT_EQ(groupOf({}).mainProcess(), std::nullopt);
}

} // namespace DeviceProcessGroupTestCases
