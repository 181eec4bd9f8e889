/*
 * Pairs of interface counter readings are fed to a DeviceTrafficAccumulator, and the returned
 * delta and the per-day figures in its ledger are checked. The counters are running totals, so the
 * first sample only sets a baseline and returns nullopt; traffic appears from the second sample
 * on, as the difference. One ingest call updates the Wi-Fi, wired and combined scopes, while its
 * return value describes the combined one. The remaining tests cover what interrupts counting: a
 * broken continuity, a day boundary in the ledger's time zone and a scope that was absent at the
 * start.
 */
#include "ZazovoruVoda/Device/DeviceTrafficAccumulator.h"

#include "TrafficTestSupport.h"

#include <gtest/gtest.h>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::deviceOutcome;
using ZazovoruVodaTests::utc;

namespace DeviceTrafficAccumulatorTestCases {

namespace {

using Counters = DeviceTrafficAccumulator::Counters;

// The lookup uses at, so a scope missing from the ledger ends the test with an error and is not
// quietly created. The result is a reference, so the accumulator has to outlive its use.
const DeviceNetworkLedger &scope(const DeviceTrafficAccumulator &accumulator, DeviceTrafficScope which)
{
    return accumulator.ledger().scopes.at(which);
}

} // namespace

TEST(DeviceTrafficAccumulatorTest, EachScopeCountsItsOwnInterfaces)
{
    DeviceTrafficAccumulator accumulator(DeviceTrafficLedger(utc(2025, 3, 1), "GMT"));
    EXPECT_EQ(accumulator.ingest({{"wlan0", {100, 10}}}, {{"eth0", {1000, 100}}}, utc(2025, 3, 1, 10), 60),
              std::nullopt);
    // Wi-Fi grew by 50 received and 10 sent, the wired interface by 300 and 100. The combined
    // delta is therefore 350 and 110 over 30 seconds.
    const auto delta =
        accumulator.ingest({{"wlan0", {150, 20}}}, {{"eth0", {1300, 200}}}, utc(2025, 3, 1, 10, 0, 30), 60);
    EXPECT_EQ(delta, (DeviceNetworkDelta{350, 110, 30}));

    EXPECT_EQ(scope(accumulator, DeviceTrafficScope::all).days.at("2025-03-01").received, 350u);
    EXPECT_EQ(scope(accumulator, DeviceTrafficScope::wifi).days.at("2025-03-01").received, 50u);
    EXPECT_EQ(scope(accumulator, DeviceTrafficScope::ethernet).days.at("2025-03-01").received, 300u);
    EXPECT_EQ(scope(accumulator, DeviceTrafficScope::ethernet).recordingSent, 100u);
    EXPECT_EQ(deviceOutcome([&] { accumulator.ledger().validate(); }), "ok");
}

// The combined scope uses the Wi-Fi counter for the shared name: 160 - 100 = 60. The wired scope
// still follows its own list, 9000 - 5000 = 4000, so the scopes need not add up when a name
// appears in both lists.
TEST(DeviceTrafficAccumulatorTest, AnInterfaceListedTwiceIsCountedOnceWithItsWifiCounter)
{
    DeviceTrafficAccumulator accumulator(DeviceTrafficLedger(utc(2025, 3, 1), "GMT"));
    accumulator.ingest({{"en0", {100, 0}}}, {{"en0", {5000, 0}}}, utc(2025, 3, 1, 10), 60);
    const auto delta = accumulator.ingest({{"en0", {160, 0}}}, {{"en0", {9000, 0}}}, utc(2025, 3, 1, 10, 0, 30), 60);
    EXPECT_EQ(delta, (DeviceNetworkDelta{60, 0, 30}));
    EXPECT_EQ(scope(accumulator, DeviceTrafficScope::ethernet).days.at("2025-03-01").received, 4000u);
}

TEST(DeviceTrafficAccumulatorTest, ReturnsTheAllScopeDeltaEvenWhenOnlyEthernetMoved)
{
    DeviceTrafficAccumulator accumulator(DeviceTrafficLedger(utc(2025, 3, 1), "GMT"));
    accumulator.ingest({{"wlan0", {1, 1}}}, {{"eth0", {10, 10}}}, utc(2025, 3, 1, 10), 60);
    // The Wi-Fi counters stand still, so the whole delta comes from the wired interface: 70 - 10 =
    // 60 received and 40 - 10 = 30 sent.
    EXPECT_EQ(accumulator.ingest({{"wlan0", {1, 1}}}, {{"eth0", {70, 40}}}, utc(2025, 3, 1, 10, 0, 20), 60),
              (DeviceNetworkDelta{60, 30, 20}));

    // Without Wi-Fi interfaces the Wi-Fi scope has nothing to compare and leaves the interval out; `all` counts it.
    DeviceTrafficAccumulator wired(DeviceTrafficLedger(utc(2025, 3, 1), "GMT"));
    wired.ingest({}, {{"eth0", {10, 10}}}, utc(2025, 3, 1, 10), 60);
    EXPECT_EQ(wired.ingest({}, {{"eth0", {20, 20}}}, utc(2025, 3, 1, 10, 0, 20), 60), (DeviceNetworkDelta{10, 10, 20}));
    EXPECT_EQ(scope(wired, DeviceTrafficScope::wifi).days.at("2025-03-01"),
              (DeviceNetworkDay{0, 0, 0, std::nullopt, std::nullopt, 1}));
}

TEST(DeviceTrafficAccumulatorTest, AMissingScopeStartsEmptyAtTheLedgersStartAndJoinsOnFirstSample)
{
    DeviceTrafficLedger ledger(utc(2025, 2, 1), "GMT");
    ledger.scopes.erase(DeviceTrafficScope::ethernet);
    ledger.scopes.at(DeviceTrafficScope::wifi).recordingStartedAt = utc(2025, 2, 15);
    DeviceTrafficAccumulator accumulator(ledger);
    // Construction leaves the ledger as it was given. The absent scope is added by the first
    // ingest, not before.
    EXPECT_EQ(accumulator.ledger(), ledger);

    accumulator.ingest({{"wlan0", {0, 0}}}, {}, utc(2025, 3, 1, 10), 60);
    ASSERT_TRUE(accumulator.ledger().scopes.contains(DeviceTrafficScope::ethernet));
    // The added scope takes the ledger's start of 1 February, not the time of the sample, and has
    // no days yet because no wired interface was listed.
    EXPECT_EQ(scope(accumulator, DeviceTrafficScope::ethernet), DeviceNetworkLedger(utc(2025, 2, 1)));
    // A scope that was already there keeps its own later start; filling in the missing one must
    // not reset it.
    EXPECT_EQ(scope(accumulator, DeviceTrafficScope::wifi).recordingStartedAt, utc(2025, 2, 15));
    EXPECT_EQ(deviceOutcome([&] { accumulator.ledger().validate(); }), "ok");
}

TEST(DeviceTrafficAccumulatorTest, BreakingContinuityAffectsEveryScope)
{
    DeviceTrafficAccumulator accumulator(DeviceTrafficLedger(utc(2025, 3, 1), "GMT"));
    accumulator.ingest({{"wlan0", {0, 0}}}, {{"eth0", {0, 0}}}, utc(2025, 3, 1, 10), 60);
    accumulator.ingest({{"wlan0", {5, 5}}}, {{"eth0", {5, 5}}}, utc(2025, 3, 1, 10, 0, 30), 60);
    accumulator.breakContinuity();
    // The sample after the break is a new baseline. Each interface rose from 5 to 9, and those 4
    // bytes are dropped, since the call returns nullopt.
    EXPECT_EQ(accumulator.ingest({{"wlan0", {9, 9}}}, {{"eth0", {9, 9}}}, utc(2025, 3, 1, 10, 1), 60), std::nullopt);
    for (const DeviceTrafficScope which : allCases<DeviceTrafficScope>()) {
        SCOPED_TRACE(std::string(rawValue(which)));
        // The gap since the last counted sample is recorded once; no bytes of it are counted.
        EXPECT_EQ(scope(accumulator, which).days.at("2025-03-01").excludedIntervals, 1);
        EXPECT_EQ(scope(accumulator, which).days.at("2025-03-01").lastSample, utc(2025, 3, 1, 10, 0, 30));
    }
    // Counting resumes from the values of 10:01:00, not from those before the break. Each
    // interface received 10 - 9 = 1, giving 2 together, and nothing was sent.
    EXPECT_EQ(accumulator.ingest({{"wlan0", {10, 9}}}, {{"eth0", {10, 9}}}, utc(2025, 3, 1, 10, 1, 30), 60),
              (DeviceNetworkDelta{2, 0, 30}));
}

TEST(DeviceTrafficAccumulatorTest, DaysAreCountedInTheLedgersTimeZone)
{
    // 16:00 UTC is midnight in Shanghai: the interval crosses into a new ledger day and is left out.
    DeviceTrafficAccumulator shanghai(DeviceTrafficLedger(utc(2025, 3, 1), "Asia/Shanghai"));
    // In Shanghai the two samples fall at 23:59:50 on 1 March and 00:00:10 on 2 March. The
    // excluded interval is booked on the later day, the one the second sample belongs to.
    shanghai.ingest({{"wlan0", {0, 0}}}, {}, utc(2025, 3, 1, 15, 59, 50), 60);
    EXPECT_EQ(shanghai.ingest({{"wlan0", {10, 0}}}, {}, utc(2025, 3, 1, 16, 0, 10), 60), std::nullopt);
    EXPECT_EQ(scope(shanghai, DeviceTrafficScope::all).days.at("2025-03-02").excludedIntervals, 1);

    // A zone nobody knows counts in GMT, where the same interval is an ordinary one.
    DeviceTrafficAccumulator unknown(DeviceTrafficLedger(utc(2025, 3, 1), "Nowhere/Atlantis"));
    unknown.ingest({{"wlan0", {0, 0}}}, {}, utc(2025, 3, 1, 15, 59, 50), 60);
    EXPECT_EQ(unknown.ingest({{"wlan0", {10, 0}}}, {}, utc(2025, 3, 1, 16, 0, 10), 60),
              (DeviceNetworkDelta{10, 0, 20}));
    EXPECT_TRUE(scope(unknown, DeviceTrafficScope::all).days.contains("2025-03-01"));
}

} // namespace DeviceTrafficAccumulatorTestCases
