/*
 * Pins the back-off that sensor reading follows after failures. The state holds a failure count, a
 * retry time and the time of the last failure; failed() moves all three on, succeeded() resets
 * them, and canAttempt() answers from them for a given time. Times are plain seconds handed in by
 * the caller, so the tests need no real clock.
 */
#include "ZazovoruVoda/Device/DeviceSensorRetryState.h"

#include <gtest/gtest.h>

using namespace ZazovoruVoda;

namespace DeviceSensorRetryStateTestCases {

namespace {

TEST(DeviceSensorRetryStateTest, ANewStateMayAlwaysAttempt)
{
    const DeviceSensorRetryState state;
    EXPECT_EQ(state, (DeviceSensorRetryState{0, std::nullopt, std::nullopt}));
    EXPECT_TRUE(state.canAttempt(-1e9));
    EXPECT_TRUE(state.canAttempt(0));
}

// The waits are 5, 15, 30, 60 and then 300 seconds, counted from the failure itself and not from
// the previous retry time: the failure at 900 gives 1200. The count stops at 5, so later failures
// keep the longest wait.
TEST(DeviceSensorRetryStateTest, EachConsecutiveFailureWaitsLonger)
{
    const struct
    {
        double failedAt;
        std::int64_t failureCount;
        double retryAt;
    } steps[] = {
        {100, 1, 105}, {105, 2, 120}, {120, 3, 150}, {150, 4, 210}, {210, 5, 510}, {510, 5, 810}, {900, 5, 1200},
    };
    DeviceSensorRetryState state;
    for (const auto &step : steps) {
        state.failed(step.failedAt);
        EXPECT_EQ(state, (DeviceSensorRetryState{step.failureCount, step.retryAt, step.failedAt}))
            << "failure at " << step.failedAt;
    }
}

TEST(DeviceSensorRetryStateTest, AttemptsWaitForTheRetryTimeUnlessTheClockWentBack)
{
    DeviceSensorRetryState state;
    state.failed(100);
    // After the failure at 100 the retry time is 105, and that instant is already allowed. A time
    // before the failure, such as 99.9, is allowed too; otherwise a clock set back could block
    // attempts for a long while.
    const struct
    {
        double now;
        bool allowed;
    } cases[] = {
        {100, false}, {104.9, false}, {105, true}, {1000, true}, {99.9, true}, {50, true},
    };
    for (const auto &row : cases)
        EXPECT_EQ(state.canAttempt(row.now), row.allowed) << row.now;
}

TEST(DeviceSensorRetryStateTest, ASuccessClearsEveryFailure)
{
    DeviceSensorRetryState state;
    for (int failure = 0; failure < 7; ++failure)
        state.failed(1000 + failure);
    state.succeeded();
    EXPECT_EQ(state, DeviceSensorRetryState{});
    EXPECT_TRUE(state.canAttempt(1000));
    state.failed(2000);
    EXPECT_EQ(state.retryAt, 2005) << "the back-off starts over";
}

// A count outside the known steps is brought into range before it is used: -4 acts like no
// failures and gives 1, while the largest integer gives 5 without overflowing.
TEST(DeviceSensorRetryStateTest, AnOutOfRangeCountStillGivesARealDelay)
{
    DeviceSensorRetryState negative{-4, std::nullopt, std::nullopt};
    negative.failed(0);
    EXPECT_EQ(negative, (DeviceSensorRetryState{1, 5.0, 0.0}));
    DeviceSensorRetryState huge{std::numeric_limits<std::int64_t>::max(), std::nullopt, std::nullopt};
    huge.failed(0);
    EXPECT_EQ(huge, (DeviceSensorRetryState{5, 300.0, 0.0}));
}

} // namespace

} // namespace DeviceSensorRetryStateTestCases
