#include "ZazovoruVoda/Device/DeviceRecordedTraffic.h"

#include "ZazovoruVoda/Device/DeviceNetworkSnapshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ZazovoruVoda;

namespace DeviceRecordedTrafficTestCases {

namespace {

TEST(DeviceRecordedTrafficTest, ADayIsItsSumInDecimalUnitsOnceAnythingWasRecorded)
{
    struct Case
    {
        const char *name;
        std::uint64_t received, sent;
        double coveredSeconds;
        const char *text;
    };
    const Case cases[] = {
        {"9.6 million bytes are 10 MB, never 9 MB", 9'000'000, 600'000, 600, "10 MB"},
        {"a decimal gigabyte", 700'000'000, 300'000'000, 600, "1.0 GB"},
        {"quiet but recorded", 0, 0, 1, "0 B"},
        {"nothing recorded", 5, 5, 0, "—"},
        {"negative coverage", 5, 5, -1, "—"},
        {"damaged coverage", 5, 5, std::nan(""), "—"},
        {"saturates", std::numeric_limits<std::uint64_t>::max(), 1, 1, "18.4 EB"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DeviceRecordedTraffic::text(DeviceRecordedTraffic::bytes(c.received, c.sent, c.coveredSeconds)),
                  c.text);
        DeviceNetworkSnapshot network;
        network.todayDownload = c.received;
        network.todayUpload = c.sent;
        network.todayCoverageSeconds = c.coveredSeconds;
        EXPECT_EQ(DeviceRecordedTraffic::text(DeviceRecordedTraffic::today(network)), c.text);
    }
}

} // namespace

} // namespace DeviceRecordedTrafficTestCases
