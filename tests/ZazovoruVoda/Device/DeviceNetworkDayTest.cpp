/*
 * Checks the arithmetic and JSON form of a single day's record, and the JSON form of an interface
 * counter. Adding days clamps at fixed bounds instead of wrapping, and gives the same result in
 * either order. Decoding reports failures with the path passed in by the caller, which
 * deviceOutcome turns into comparable text.
 */
#include "ZazovoruVoda/Device/DeviceNetworkDay.h"

#include "ZazovoruVoda/Device/DeviceNetworkCounter.h"

#include "TrafficTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::deviceOutcome;
using ZazovoruVodaTests::utc;

namespace DeviceNetworkDayTestCases {

namespace {

constexpr std::uint64_t kMaxBytes = std::numeric_limits<std::uint64_t>::max();
constexpr std::int64_t kMaxCount = std::numeric_limits<std::int64_t>::max();

// The excluded count comes before the sample times here, unlike in the aggregate, so that cases
// without samples can omit both dates.
DeviceNetworkDay day(std::uint64_t received, std::uint64_t sent, double covered, std::int64_t excluded,
                     std::optional<Date> first = std::nullopt, std::optional<Date> last = std::nullopt)
{
    return DeviceNetworkDay{received, sent, covered, first, last, excluded};
}

} // namespace

TEST(DeviceNetworkDayTest, EmptyDayAndTotalBytes)
{
    const DeviceNetworkDay empty;
    EXPECT_EQ(empty, day(0, 0, 0, 0));
    EXPECT_EQ(empty.totalBytes(), 0u);
    EXPECT_EQ(day(5, 7, 0, 0).totalBytes(), 12u);
    // The sum would pass 2^64 - 1 by 6, so the total saturates instead of wrapping round to 5.
    EXPECT_EQ(day(kMaxBytes - 1, 7, 0, 0).totalBytes(), kMaxBytes);
}

TEST(DeviceNetworkDayTest, AddSaturatesEveryCount)
{
    // Coverage of 1.4e12 is cut to 1e12, and excluded counts stop at 10^9, far below what their
    // type can hold. With kMaxCount + 1 a plain signed sum would overflow before any cap could
    // apply.
    const struct
    {
        const char *name;
        DeviceNetworkDay a;
        DeviceNetworkDay b;
        DeviceNetworkDay expected;
    } cases[] = {
        {"plain sums", day(1, 2, 30, 1), day(10, 20, 60, 2), day(11, 22, 90, 3)},
        {"bytes past 2^64 - 1", day(kMaxBytes - 5, kMaxBytes, 0, 0), day(6, 1, 0, 0), day(kMaxBytes, kMaxBytes, 0, 0)},
        {"coverage 7e11 + 7e11", day(0, 0, 7e11, 0), day(0, 0, 7e11, 0), day(0, 0, 1e12, 0)},
        {"excluded intervals stop at 10^9", day(0, 0, 0, 600'000'000), day(0, 0, 0, 600'000'000),
         day(0, 0, 0, 1'000'000'000)},
        {"excluded intervals that overflow stop at 10^9", day(0, 0, 0, kMaxCount), day(0, 0, 0, 1),
         day(0, 0, 0, 1'000'000'000)},
        {"earlier first and later last", day(0, 0, 0, 0, utc(2025, 3, 1, 8), utc(2025, 3, 1, 9)),
         day(0, 0, 0, 0, utc(2025, 3, 1, 7), utc(2025, 3, 1, 8)),
         day(0, 0, 0, 0, utc(2025, 3, 1, 7), utc(2025, 3, 1, 9))},
        {"samples only on one side", day(0, 0, 0, 0), day(0, 0, 0, 0, utc(2025, 3, 1, 7), utc(2025, 3, 1, 8)),
         day(0, 0, 0, 0, utc(2025, 3, 1, 7), utc(2025, 3, 1, 8))},
        {"no samples on either side", day(0, 0, 0, 0), day(0, 0, 0, 0), day(0, 0, 0, 0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DeviceNetworkDay forward = c.a;
        forward.add(c.b);
        EXPECT_EQ(forward, c.expected);
        // Adding in the other order must match too, which also covers an absent sample time on the
        // receiving side and on the added side.
        DeviceNetworkDay backward = c.b;
        backward.add(c.a);
        EXPECT_EQ(backward, c.expected);
    }
}

TEST(DeviceNetworkDayTest, JsonLeavesOutAbsentSamples)
{
    const DeviceNetworkDay plain = day(1, 2, 3.5, 4);
    const Json json = plain.toJson();
    EXPECT_EQ(json, (Json{{"received", 1}, {"sent", 2}, {"coveredSeconds", 3.5}, {"excludedIntervals", 4}}));
    EXPECT_EQ(DeviceNetworkDay::fromJson(json, {}), plain);

    // Going through encoded text shows that the largest 64-bit count survives as an exact integer;
    // a double could not hold it.
    const DeviceNetworkDay sampled = day(kMaxBytes, 0, 0, 0, utc(2025, 3, 1), utc(2025, 3, 1, 1));
    EXPECT_EQ(DeviceNetworkDay::fromJson(JsonDocument::parse(JsonDocument::encode(sampled.toJson())), {}), sampled);

    // A missing key is reported at the enclosing object's path, d, whereas a value of the wrong
    // kind is reported at its own, d.received.
    for (const char *key : {"received", "sent", "coveredSeconds", "excludedIntervals"}) {
        SCOPED_TRACE(key);
        Json damaged = json;
        damaged.erase(key);
        EXPECT_EQ(deviceOutcome([&] { (void)DeviceNetworkDay::fromJson(damaged, "d"); }), "decoding keyNotFound at d");
    }
    Json negative = json;
    negative["received"] = -1;
    EXPECT_EQ(deviceOutcome([&] { (void)DeviceNetworkDay::fromJson(negative, "d"); }),
              "decoding typeMismatch at d.received");
}

TEST(DeviceNetworkDayTest, CounterJson)
{
    const DeviceNetworkCounter counter{kMaxBytes, 7};
    EXPECT_EQ(DeviceNetworkCounter::fromJson(counter.toJson(), {}), counter);
    EXPECT_EQ(deviceOutcome([] {
                  (void)DeviceNetworkCounter::fromJson(Json{{"received", 1}}, "c");
              }),
              "decoding keyNotFound at c");
}

} // namespace DeviceNetworkDayTestCases
