#include "ZazovoruVoda/Device/DeviceLiveNetworkRate.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ZazovoruVoda;

namespace DeviceLiveNetworkRateTestCases {

namespace {

using Reading = DeviceLiveNetworkRate::Reading;
using Counters = DeviceLiveNetworkRate::Counters;

Counters en0(std::uint64_t received, std::uint64_t sent)
{
    return {{"en0", DeviceNetworkCounter{received, sent}}};
}

} // namespace

TEST(DeviceLiveNetworkRateTest, MeasuresWithinASegment)
{
    DeviceLiveNetworkRate rate;
    const Uuid segment = rate.segment();
    EXPECT_EQ(rate.ingest(en0(100, 10), 50, 5), Reading::establishingBaseline());
    EXPECT_EQ(rate.segment(), segment);
    const Reading reading = rate.ingest(en0(300, 30), 52, 5);
    EXPECT_EQ(reading, Reading::measured(DeviceNetworkDelta{200, 20, 2}));
    EXPECT_EQ(reading.delta()->downloadBytesPerSecond(), 100);
    EXPECT_EQ(rate.segment(), segment);
    EXPECT_EQ(Reading::noActiveInterface().delta(), std::nullopt);
    EXPECT_NE(Reading::readFailed(), Reading::noActiveInterface());
}

TEST(DeviceLiveNetworkRateTest, FailedReadChangesNothing)
{
    DeviceLiveNetworkRate rate;
    rate.ingest(en0(100, 10), 50, 5);
    const Uuid segment = rate.segment();
    EXPECT_EQ(rate.ingest(std::nullopt, 52, 5), Reading::readFailed());
    EXPECT_EQ(rate.segment(), segment);
    EXPECT_EQ(rate.ingest(en0(400, 40), 53, 5), Reading::measured(DeviceNetworkDelta{300, 30, 3}));
}

TEST(DeviceLiveNetworkRateTest, EveryBreakStartsANewSegment)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        const char *name;
        double previousGap;
        Counters next;
        double uptime;
        double gap;
    } cases[] = {
        {"uptime did not move", 5, en0(200, 20), 50, 5},       {"uptime went back", 5, en0(200, 20), 40, 5},
        {"uptime not a number", 5, en0(200, 20), nan, 5},      {"longer than both gaps", 5, en0(200, 20), 58, 2},
        {"gap not a number", 5, en0(200, 20), 51, nan},        {"counter reset", 5, en0(50, 20), 52, 5},
        {"another interface", 5, {{"en1", {200, 20}}}, 52, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DeviceLiveNetworkRate rate;
        rate.ingest(en0(100, 10), 50, c.previousGap);
        const Uuid segment = rate.segment();
        EXPECT_EQ(rate.ingest(c.next, c.uptime, c.gap), Reading::establishingBaseline());
        EXPECT_NE(rate.segment(), segment);
        EXPECT_TRUE(rate.hasBaseline());
    }
}

TEST(DeviceLiveNetworkRateTest, TheLargerOfTheTwoGapsApplies)
{
    DeviceLiveNetworkRate widened;
    widened.ingest(en0(0, 0), 10, 10);
    EXPECT_EQ(widened.ingest(en0(8, 8), 18, 2), Reading::measured(DeviceNetworkDelta{8, 8, 8}));

    DeviceLiveNetworkRate narrowed;
    narrowed.ingest(en0(0, 0), 10, 2);
    EXPECT_EQ(narrowed.ingest(en0(8, 8), 18, 10), Reading::measured(DeviceNetworkDelta{8, 8, 8}));

    DeviceLiveNetworkRate tight;
    tight.ingest(en0(0, 0), 10, 2);
    EXPECT_EQ(tight.ingest(en0(8, 8), 18, 2), Reading::establishingBaseline());
}

TEST(DeviceLiveNetworkRateTest, EmptyReadingEndsTheSegmentAndLeavesNoBaseline)
{
    DeviceLiveNetworkRate rate;
    const Uuid unused = rate.segment();
    EXPECT_EQ(rate.ingest(Counters{}, 10, 5), Reading::noActiveInterface());
    EXPECT_EQ(rate.segment(), unused);

    rate.ingest(en0(0, 0), 11, 5);
    EXPECT_EQ(rate.ingest(Counters{}, 12, 5), Reading::noActiveInterface());
    EXPECT_NE(rate.segment(), unused);
    EXPECT_FALSE(rate.hasBaseline());
    EXPECT_EQ(rate.ingest(en0(5, 5), 13, 5), Reading::establishingBaseline());
}

TEST(DeviceLiveNetworkRateTest, ExplicitBreak)
{
    DeviceLiveNetworkRate rate;
    rate.ingest(en0(0, 0), 10, 5);
    const Uuid segment = rate.segment();
    rate.breakContinuity();
    EXPECT_NE(rate.segment(), segment);
    EXPECT_FALSE(rate.hasBaseline());
    EXPECT_EQ(rate.ingest(en0(5, 5), 11, 5), Reading::establishingBaseline());
}

} // namespace DeviceLiveNetworkRateTestCases
