/*
 * Checks which processes each filter lets through. The first test fixes the order of the cases,
 * their conversion to raw values and back, and the two thresholds; the second puts processes on
 * both sides of each limit. The thresholds are repeated as plain numbers in the second table, so
 * changing a constant means revising both tests.
 */
#include "ZazovoruVoda/Device/DeviceProcessFilter.h"

#include "ZazovoruVoda/Device/DeviceProcess.h"
#include "ZazovoruVoda/Device/DeviceProcessTestData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;

namespace DeviceProcessFilterTestCases {

TEST(DeviceProcessFilterTest, CasesAndThresholds)
{
    const std::vector<DeviceProcessFilter> expected{DeviceProcessFilter::all, DeviceProcessFilter::applications,
                                                    DeviceProcessFilter::background, DeviceProcessFilter::highCPU,
                                                    DeviceProcessFilter::highMemory};
    EXPECT_EQ(allCases<DeviceProcessFilter>(), expected);
    // The round trip fails if a case is missing from the conversion or if two cases share a raw
    // value, since one of them would come back as the other.
    for (DeviceProcessFilter filter : expected)
        EXPECT_EQ(enumFromRawValue<DeviceProcessFilter>(rawValue(filter)), filter);
    EXPECT_EQ(rawValue(DeviceProcessFilter::highCPU), "highCPU");
    EXPECT_EQ(DeviceProcessFilterThreshold::highCPU, 5.0);
    EXPECT_EQ(DeviceProcessFilterThreshold::highMemory, 500ULL * 1024 * 1024);
}

TEST(DeviceProcessFilterTest, PerProcessRule)
{
    const auto withCPU = [](std::optional<double> cpu) {
        DeviceProcess process = makeProcess(10, "p");
        process.cpuPercent = cpu;
        return process;
    };
    const auto withMemory = [](std::uint64_t bytes) {
        DeviceProcess process = makeProcess(10, "p");
        process.residentBytes = bytes;
        return process;
    };
    const DeviceProcess background = makeProcess(10, "p");
    const DeviceProcess ofApplication = makeHelperProcess(11, makeApplication("App"), "helper");
    const double infinity = std::numeric_limits<double>::infinity();

    struct Row
    {
        const char *label;
        DeviceProcessFilter filter;
        DeviceProcess process;
        bool passes;
    };
    // Both limits are inclusive: 5.0 passes and 4.999 does not. The memory limit is 500 * 1024 *
    // 1024 = 524,288,000 bytes, so 500,000,000 falls short. Infinity is greater than 5 and would
    // pass a bare comparison, so the share must also be finite. A missing share is left out
    // instead of being an error.
    const Row rows[] = {
        {"all takes a background process", DeviceProcessFilter::all, background, true},
        {"applications takes an application's process", DeviceProcessFilter::applications, ofApplication, true},
        {"applications leaves a background process", DeviceProcessFilter::applications, background, false},
        {"background takes a background process", DeviceProcessFilter::background, background, true},
        {"background leaves an application's process", DeviceProcessFilter::background, ofApplication, false},
        {"highCPU at exactly 5", DeviceProcessFilter::highCPU, withCPU(5.0), true},
        {"highCPU just below 5", DeviceProcessFilter::highCPU, withCPU(4.999), false},
        {"highCPU without a share", DeviceProcessFilter::highCPU, withCPU(std::nullopt), false},
        {"highCPU with an infinite share", DeviceProcessFilter::highCPU, withCPU(infinity), false},
        {"highCPU with a NaN share", DeviceProcessFilter::highCPU, withCPU(std::nan("")), false},
        {"highMemory at exactly 500 MiB", DeviceProcessFilter::highMemory, withMemory(524'288'000), true},
        {"highMemory one byte below", DeviceProcessFilter::highMemory, withMemory(524'287'999), false},
        {"highMemory is not 500 MB", DeviceProcessFilter::highMemory, withMemory(500'000'000), false},
    };
    for (const Row &row : rows)
        EXPECT_EQ(includes(row.filter, row.process), row.passes) << row.label;
}

} // namespace DeviceProcessFilterTestCases
