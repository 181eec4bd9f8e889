/*
 * Checks the bookkeeping that decides when a source is queried again. Traffic samples add to a
 * pending count, isDue weighs that count against times, failures and limits, and a query is framed
 * by beginAttempt and then recordSuccess or recordFailure. The byte count returned by beginAttempt
 * has to be handed to recordSuccess, which removes just that amount. The remaining tests cover
 * clearing failures, the accepted ranges and the JSON form. Times are given relative to the fixed
 * kNow, so no test depends on the clock.
 */
#include "ZazovoruVoda/ServiceUsage/ProviderUsageRefreshState.h"

#include "ZazovoruVoda/ServiceUsage/ProviderUsageRefreshPolicy.h"

#include "ProviderUsageTestData.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests::ProviderUsage;

namespace ProviderUsageRefreshStateTestCases {

namespace {

constexpr std::uint64_t kMaxCount = std::numeric_limits<std::uint64_t>::max();
// Two different starting points for the traffic counters. Samples with different epochs cannot be
// subtracted from each other.
const Date kEpochA = Date::fromUnixSeconds(1'795'000'000);
const Date kEpochB = Date::fromUnixSeconds(1'795'100'000);

// Converts minutes to seconds before kNow: minutesAgo(60) lies 3600 seconds back.
Date minutesAgo(double minutes)
{
    return kNow.addingSeconds(-minutes * 60);
}

TEST(ProviderUsageRefreshStateTest, CountsTrafficOnlyBetweenComparableSamples)
{
    // The steps build on one another and share one state. In the fifth, received falls from 10 to
    // 5 while sent rises from 10 to 20, and the 10 sent bytes are not counted either: one counter
    // going back makes the whole sample a new start. The last step adds 10 + 5 to 320 and gives
    // 335.
    const struct
    {
        ProviderPhysicalTrafficCounter sample;
        std::uint64_t pendingAfter;
    } steps[] = {
        {{kEpochA, 100, 50}, 0},   // first sample only starts the counting
        {{kEpochA, 400, 70}, 320}, // 300 received + 20 sent
        {{kEpochA, 400, 70}, 320}, // nothing new
        {{kEpochB, 10, 10}, 320},  // counters restarted
        {{kEpochB, 5, 20}, 320},   // received went back: restart again
        {{kEpochB, 15, 25}, 335},
    };
    ProviderUsageRefreshState state;
    for (const auto &step : steps) {
        state.recordTraffic(step.sample);
        EXPECT_EQ(state.pendingBytes, step.pendingAfter);
        // The checkpoint moves to the new sample even when nothing was counted. Otherwise the step
        // after a restart would be compared with counters from before it.
        EXPECT_EQ(state.trafficCheckpoint, step.sample);
    }
}

TEST(ProviderUsageRefreshStateTest, TrafficCountsSaturateInsteadOfWrapping)
{
    ProviderUsageRefreshState state;
    state.recordTraffic({kEpochA, 0, 0});
    // Each difference already equals the largest count, so adding the two would wrap around
    // without a limit.
    state.recordTraffic({kEpochA, kMaxCount, kMaxCount}); // the sum of the two differences saturates
    EXPECT_EQ(state.pendingBytes, kMaxCount);
    // An identical sample adds 0, and the full count must stay where it is.
    state.recordTraffic({kEpochA, kMaxCount, kMaxCount});
    EXPECT_EQ(state.pendingBytes, kMaxCount);

    ProviderUsageRefreshState nearlyFull;
    // Room for 10 more bytes. Adding 100 with wrap-around would leave 89, which would look like
    // almost no traffic.
    nearlyFull.pendingBytes = kMaxCount - 10;
    nearlyFull.recordTraffic({kEpochA, 0, 0});
    nearlyFull.recordTraffic({kEpochA, 100, 0}); // the addition saturates
    EXPECT_EQ(nearlyFull.pendingBytes, kMaxCount);
}

// One row of the due test. The reset moment is passed as an argument because it comes from the
// reading and is not part of this state; force stands for a query that is asked for explicitly.
struct DueCase
{
    const char *name;
    std::function<void(ProviderUsageRefreshState &)> state;
    bool force;
    std::optional<Date> resetsAt;
    bool due;
};

/// Policy of every row: 500 MB, at least 60 minutes, at most a day.
const DueCase kDueCases[] = {
    {"never queried", [](ProviderUsageRefreshState &) {}, false, std::nullopt, true},
    {"attempt under way, no result yet", [](ProviderUsageRefreshState &s) { s.lastAttemptAt = minutesAgo(59); }, false,
     std::nullopt, false},
    {"attempt without result, minimum interval passed",
     [](ProviderUsageRefreshState &s) { s.lastAttemptAt = minutesAgo(60); }, false, std::nullopt, true},
    {"failed first attempt whose back-off ran out",
     [](ProviderUsageRefreshState &s) {
         // The attempt is 10 minutes old, well inside the 60-minute interval, yet a query is due.
         // After a failure the retry date decides, whereas an attempt without a result has to wait
         // out the interval.
         s.lastAttemptAt = minutesAgo(10);
         s.retryNotBefore = minutesAgo(5);
         s.failureCount = 1;
     },
     false, std::nullopt, true},
    {"failed first attempt still backing off",
     [](ProviderUsageRefreshState &s) {
         // A first failure backs off for 300 seconds. One minute has passed, so 240 seconds are
         // left.
         s.lastAttemptAt = minutesAgo(1);
         s.retryNotBefore = kNow.addingSeconds(240);
         s.failureCount = 1;
     },
     false, std::nullopt, false},
    {"read 59 minutes ago with huge traffic",
     [](ProviderUsageRefreshState &s) {
         // Even the largest possible count cannot shorten the minimum interval after a success.
         s.lastSuccessAt = minutesAgo(59);
         s.pendingBytes = kMaxCount;
     },
     false, std::nullopt, false},
    {"read 60 minutes ago, traffic reached the threshold",
     [](ProviderUsageRefreshState &s) {
         // Both limits are met exactly, 60 minutes and 500,000,000 bytes, so both comparisons
         // include the limit itself.
         s.lastSuccessAt = minutesAgo(60);
         s.pendingBytes = 500'000'000;
     },
     false, std::nullopt, true},
    {"read 60 minutes ago, traffic one byte short",
     [](ProviderUsageRefreshState &s) {
         // The interval has passed, but a single missing byte keeps the traffic rule from
         // applying, and the reading is far from a day old.
         s.lastSuccessAt = minutesAgo(60);
         s.pendingBytes = 499'999'999;
     },
     false, std::nullopt, false},
    {"reading a day old", [](ProviderUsageRefreshState &s) { s.lastSuccessAt = minutesAgo(1440); }, false, std::nullopt,
     true},
    {"reading a minute short of a day", [](ProviderUsageRefreshState &s) { s.lastSuccessAt = minutesAgo(1439); }, false,
     std::nullopt, false},
    {"reset a second ago, not yet checked", [](ProviderUsageRefreshState &s) { s.lastSuccessAt = minutesAgo(61); },
     false, kNow.addingSeconds(-1), true},
    {"reset a second ago, already checked",
     [](ProviderUsageRefreshState &s) {
         // Differs from the row above only in the remembered reset moment. Once that moment has
         // been checked, it gives no further reason to query.
         s.lastSuccessAt = minutesAgo(61);
         s.lastResetChecked = kNow.addingSeconds(-1);
     },
     false, kNow.addingSeconds(-1), false},
    {"reset right now", [](ProviderUsageRefreshState &s) { s.lastSuccessAt = minutesAgo(61); }, false, kNow, true},
    {"reset still ahead", [](ProviderUsageRefreshState &s) { s.lastSuccessAt = minutesAgo(61); }, false,
     kNow.addingSeconds(1), false},
    {"reset passed but inside the minimum interval",
     [](ProviderUsageRefreshState &s) { s.lastSuccessAt = minutesAgo(30); }, false, kNow.addingSeconds(-1), false},
    {"failure after a success, minimum interval passed",
     [](ProviderUsageRefreshState &s) {
         // There is no traffic, no reset and no day-old reading here. The failure itself is the
         // reason to query again once the minimum interval has passed.
         s.lastSuccessAt = minutesAgo(61);
         s.failureCount = 2;
     },
     false, std::nullopt, true},
    {"failure after a success, still backing off",
     [](ProviderUsageRefreshState &s) {
         // The success is old enough, but a retry date one second ahead still blocks the query.
         s.lastSuccessAt = minutesAgo(120);
         s.failureCount = 2;
         s.retryNotBefore = kNow.addingSeconds(1);
     },
     false, std::nullopt, false},
    {"forced inside the minimum interval", [](ProviderUsageRefreshState &s) { s.lastSuccessAt = minutesAgo(1); }, true,
     std::nullopt, true},
    {"forced during a back-off",
     [](ProviderUsageRefreshState &s) {
         // Force overrides the back-off. The rows that follow show its limits: it overrides
         // neither a running rate limit nor a rejected credential.
         s.failureCount = 5;
         s.retryNotBefore = kNow.addingSeconds(3600);
     },
     true, std::nullopt, true},
    {"forced during a rate limit", [](ProviderUsageRefreshState &s) { s.rateLimitUntil = kNow.addingSeconds(1); }, true,
     std::nullopt, false},
    {"rate limit just ended", [](ProviderUsageRefreshState &s) { s.rateLimitUntil = kNow; }, false, std::nullopt, true},
    {"forced with the credential rejected", [](ProviderUsageRefreshState &s) { s.authenticationRequired = true; }, true,
     std::nullopt, false},
    {"credential rejected long ago",
     [](ProviderUsageRefreshState &s) {
         // A reading about 69 days old would be due by age, so this proves that the rejected
         // credential is looked at first.
         s.authenticationRequired = true;
         s.lastSuccessAt = minutesAgo(100000);
     },
     false, std::nullopt, false},
};

TEST(ProviderUsageRefreshStateTest, DueTestTakesTheFirstRuleThatApplies)
{
    for (const auto &testCase : kDueCases) {
        SCOPED_TRACE(testCase.name);
        // A fresh state per row, so fields that a row does not mention keep their defaults.
        ProviderUsageRefreshState state;
        testCase.state(state);
        EXPECT_EQ(state.isDue(kNow, hourlyPolicy(), testCase.force, testCase.resetsAt), testCase.due);
    }
}

TEST(ProviderUsageRefreshStateTest, SuccessWithAResetMomentEndsThatReasonToQuery)
{
    ProviderUsageRefreshState state;
    // Two hours pass the minimum interval but not the maximum of a day, and no traffic is pending.
    // The reset a minute ago is therefore the only reason to query.
    state.lastSuccessAt = minutesAgo(120);
    const Date resetsAt = minutesAgo(1);
    ASSERT_TRUE(state.isDue(kNow, hourlyPolicy(), false, resetsAt));
    const std::uint64_t consumed = state.beginAttempt(kNow);
    // The reset moment lies before the time of success, so it is recorded as checked. The last
    // check asks again after 3600 seconds, when the minimum interval no longer blocks, so the
    // recorded moment is what keeps the source from being due.
    state.recordSuccess(kNow, consumed, resetsAt);
    EXPECT_EQ(state.lastResetChecked, resetsAt);
    // An hour later the old reading's reset moment no longer makes it due.
    EXPECT_FALSE(state.isDue(kNow.addingSeconds(3600), hourlyPolicy(), false, resetsAt));
}

TEST(ProviderUsageRefreshStateTest, BeginAttemptKeepsTrafficThatArrivesDuringTheQuery)
{
    ProviderUsageRefreshState state;
    state.pendingBytes = 1000;
    // The pending bytes are returned but not yet removed, so a query that fails loses no traffic.
    const std::uint64_t consumed = state.beginAttempt(kNow);
    EXPECT_EQ(consumed, 1000u);
    EXPECT_EQ(state.lastAttemptAt, kNow);
    state.pendingBytes += 250; // counted while the query ran
    // Subtracts the 1000 bytes seen at the start from the present 1250 and leaves 250. Setting the
    // count to 0 would drop the traffic of the last five seconds.
    state.recordSuccess(kNow.addingSeconds(5), consumed, std::nullopt);
    EXPECT_EQ(state.pendingBytes, 250u);
    EXPECT_EQ(state.lastAttemptAt, kNow);
    EXPECT_EQ(state.lastSuccessAt, kNow.addingSeconds(5));

    // A count that shrank meanwhile (a manual reset of the bookkeeping) ends at 0, never wraps.
    state.pendingBytes = 10;
    // An unsigned 10 - 1000 would wrap to a huge count and look like heavy traffic, so the
    // subtraction stops at 0.
    state.recordSuccess(kNow.addingSeconds(6), 1000, std::nullopt);
    EXPECT_EQ(state.pendingBytes, 0u);
}

TEST(ProviderUsageRefreshStateTest, SuccessClearsFailuresButNotARunningRateLimit)
{
    ProviderUsageRefreshState state;
    state.failureCount = 4;
    state.retryNotBefore = kNow.addingSeconds(100);
    state.authenticationRequired = true;
    // Ends after the success recorded below. A success proves that the credential works, but it
    // does not lift a wait imposed by the provider.
    state.rateLimitUntil = kNow.addingSeconds(50);
    state.recordSuccess(kNow, 0, kNow.addingSeconds(10)); // a reset moment still ahead is not recorded
    EXPECT_EQ(state.failureCount, 0);
    EXPECT_EQ(state.retryNotBefore, std::nullopt);
    EXPECT_FALSE(state.authenticationRequired);
    EXPECT_EQ(state.rateLimitUntil, kNow.addingSeconds(50));
    EXPECT_EQ(state.lastResetChecked, std::nullopt);

    // A success at the very moment the limit ends clears it, which matches the due test, where a
    // limit ending right now no longer blocks.
    state.recordSuccess(kNow.addingSeconds(50), 0, std::nullopt);
    EXPECT_EQ(state.rateLimitUntil, std::nullopt);
}

TEST(ProviderUsageRefreshStateTest, BackOffDoublesToSixHoursAndTheCountStopsAtTwenty)
{
    // The wait is 300 seconds doubled for each further failure: the seventh gives 19200, and the
    // eighth would give 38400 but is held at 21600, which is six hours.
    const double expected[] = {300, 600, 1200, 2400, 4800, 9600, 19200, 21600, 21600, 21600};
    ProviderUsageRefreshState state;
    // 25 rounds go past both limits, the longest wait and the highest count. The count must stop
    // at 20 because validation refuses 21.
    for (int i = 0; i < 25; ++i) {
        state.recordFailure(ProviderUsageFailure::transport(), kNow);
        EXPECT_EQ(state.failureCount, std::min(i + 1, 20));
        const double backOff = i < 10 ? expected[i] : 21600;
        // The failures are all recorded at kNow, so the wait runs from the moment of the failure
        // and does not add to the previous retry date.
        EXPECT_EQ(state.retryNotBefore, kNow.addingSeconds(backOff)) << "failure " << i + 1;
        EXPECT_EQ(state.rateLimitUntil, std::nullopt);
    }
}

TEST(ProviderUsageRefreshStateTest, FailuresSetTheCredentialFlagOnlyForAuthentication)
{
    ProviderUsageRefreshState state;
    state.recordFailure(ProviderUsageFailure::authentication(), kNow);
    EXPECT_TRUE(state.authenticationRequired);
    EXPECT_EQ(state.retryNotBefore, kNow.addingSeconds(300));
    // A later failure of another kind takes the credential flag back, while the count goes on from
    // 1 to 2.
    state.recordFailure(ProviderUsageFailure::server(503), kNow);
    EXPECT_FALSE(state.authenticationRequired);
    EXPECT_EQ(state.failureCount, 2);
}

TEST(ProviderUsageRefreshStateTest, CancelledQueriesLeaveNoTrace)
{
    ProviderUsageRefreshState state;
    // The fields start with values that an ordinary failure would change, so a trace of the
    // cancelled query would show up in the comparison.
    state.failureCount = 3;
    state.authenticationRequired = true;
    state.retryNotBefore = kNow;
    const ProviderUsageRefreshState before = state;
    state.recordFailure(ProviderUsageFailure::cancelled(), kNow.addingSeconds(10));
    EXPECT_EQ(state, before);
}

// Both delays are seconds after kNow. They are separate because the retry date follows the new
// failure alone, while the rate limit also takes an older, still running limit into account.
struct RateLimitCase
{
    const char *name;
    std::int64_t failuresBefore;
    std::optional<Date> rateLimitBefore;
    std::optional<double> retryAfter;
    double retryNotBeforeDelay;
    double rateLimitDelay;
};

// The wait is the longer of the back-off and the provider's value: with three earlier failures
// this is the fourth, so 300 * 8 = 2400 beats 60. Missing, negative, NaN and infinite values leave
// the plain back-off, and 10,000,000 seconds are cut to seven days, 604800. A limit already
// running for 5000 seconds stays, although the retry date is set to 300.
const RateLimitCase kRateLimitCases[] = {
    {"a day as the first failure", 0, std::nullopt, 86400, 86400, 86400},
    {"no wait given", 0, std::nullopt, std::nullopt, 300, 300},
    {"negative wait", 0, std::nullopt, -5, 300, 300},
    {"NaN wait", 0, std::nullopt, std::numeric_limits<double>::quiet_NaN(), 300, 300},
    {"infinite wait", 0, std::nullopt, std::numeric_limits<double>::infinity(), 300, 300},
    {"wait beyond seven days", 0, std::nullopt, 10'000'000, 604800, 604800},
    {"back-off longer than the wait", 3, std::nullopt, 60, 2400, 2400},
    {"longer running limit is kept", 0, kNow.addingSeconds(5000), 60, 300, 5000},
    {"shorter running limit is extended", 0, kNow.addingSeconds(100), 60, 300, 300},
};

TEST(ProviderUsageRefreshStateTest, RateLimitsHonourTheProviderAndAreNeverShortened)
{
    for (const auto &testCase : kRateLimitCases) {
        SCOPED_TRACE(testCase.name);
        ProviderUsageRefreshState state;
        // Sets the number of earlier failures directly, since recording them would also set dates.
        state.failureCount = testCase.failuresBefore;
        state.rateLimitUntil = testCase.rateLimitBefore;
        state.recordFailure(ProviderUsageFailure::rateLimited(testCase.retryAfter), kNow);
        EXPECT_EQ(state.retryNotBefore, kNow.addingSeconds(testCase.retryNotBeforeDelay));
        EXPECT_EQ(state.rateLimitUntil, kNow.addingSeconds(testCase.rateLimitDelay));
        EXPECT_FALSE(state.authenticationRequired);
    }
}

TEST(ProviderUsageRefreshStateTest, ClearingFailuresKeepsSuccessAndTraffic)
{
    ProviderUsageRefreshState state;
    state.lastSuccessAt = minutesAgo(300);
    state.lastAttemptAt = minutesAgo(1);
    state.retryNotBefore = kNow.addingSeconds(60);
    state.rateLimitUntil = kNow.addingSeconds(600);
    state.failureCount = 7;
    state.authenticationRequired = true;
    state.pendingBytes = 42;
    // The attempt date goes as well. Left in place without a success, it would hold back the next
    // query for the minimum interval, as the second row of the due table shows.
    state.clearFailures();
    ProviderUsageRefreshState expected;
    expected.lastSuccessAt = minutesAgo(300);
    // The provider's limit survives the clearing, so a user cannot get round it by starting
    // afresh.
    expected.rateLimitUntil = kNow.addingSeconds(600);
    expected.pendingBytes = 42;
    EXPECT_EQ(state, expected);
}

// One change to an empty state, and whether validation accepts the result.
struct CheckCase
{
    const char *name;
    std::function<void(ProviderUsageRefreshState &)> change;
    bool accepted;
};

// Counts run from 0 to 20. Dates must be finite and lie between 1970 and the end of 9999, while
// the pending bytes may take the full range of their type.
const CheckCase kCheckCases[] = {
    {"empty", [](ProviderUsageRefreshState &) {}, true},
    {"twenty failures", [](ProviderUsageRefreshState &s) { s.failureCount = 20; }, true},
    {"twenty-one failures", [](ProviderUsageRefreshState &s) { s.failureCount = 21; }, false},
    {"minus one failure", [](ProviderUsageRefreshState &s) { s.failureCount = -1; }, false},
    {"largest byte count", [](ProviderUsageRefreshState &s) { s.pendingBytes = kMaxCount; }, true},
    {"success before 1970", [](ProviderUsageRefreshState &s) { s.lastSuccessAt = Date::fromUnixSeconds(-1); }, false},
    {"attempt at NaN",
     [](ProviderUsageRefreshState &s) { s.lastAttemptAt = Date{std::numeric_limits<double>::quiet_NaN()}; }, false},
    {"retry after 9999", [](ProviderUsageRefreshState &s) { s.retryNotBefore = Date::fromUnixSeconds(3e11); }, false},
    {"rate limit after 9999", [](ProviderUsageRefreshState &s) { s.rateLimitUntil = Date::fromUnixSeconds(3e11); },
     false},
    {"reset check before 1970", [](ProviderUsageRefreshState &s) { s.lastResetChecked = Date::fromUnixSeconds(-100); },
     false},
    {"checkpoint epoch after 9999",
     [](ProviderUsageRefreshState &s) {
         // Both byte counts are harmless, so the refusal must come from the epoch: the dates
         // inside the checkpoint are checked too.
         s.trafficCheckpoint = ProviderPhysicalTrafficCounter{Date{1e12}, 1, 1};
     },
     false},
    {"every date at the edges",
     [](ProviderUsageRefreshState &s) {
         // Unix second 0 and 253402300799, the last second of 9999 in UTC, are both accepted, so
         // the range includes its ends.
         s.lastSuccessAt = Date::fromUnixSeconds(0);
         s.lastAttemptAt = Date::fromUnixSeconds(253402300799.0);
         s.trafficCheckpoint = ProviderPhysicalTrafficCounter{Date::fromUnixSeconds(0), 0, 0};
     },
     true},
};

TEST(ProviderUsageRefreshStateTest, CheckBoundsTheCountAndTheDates)
{
    for (const auto &testCase : kCheckCases) {
        SCOPED_TRACE(testCase.name);
        ProviderUsageRefreshState state;
        testCase.change(state);
        // A refused state gives "storage" whichever field is at fault.
        EXPECT_EQ(outcomeOf([&] { state.validate(); }), testCase.accepted ? "ok" : "storage");
    }
}

TEST(ProviderUsageRefreshStateTest, JsonWritesOptionalFieldsOnlyWhenPresent)
{
    const ProviderUsageRefreshState empty;
    // The three keys are written even with default values, because reading requires them. Empty
    // dates and the missing checkpoint are left out and not written as null.
    EXPECT_EQ(empty.toJson(), (Json{{"failureCount", 0}, {"authenticationRequired", false}, {"pendingBytes", 0}}));

    // Every optional field is filled, so the round trip below would reveal one that is not written
    // or not read.
    ProviderUsageRefreshState full;
    full.lastSuccessAt = kNow;
    full.lastAttemptAt = kNow.addingSeconds(-5);
    full.retryNotBefore = kNow.addingSeconds(300);
    full.rateLimitUntil = kNow.addingSeconds(600);
    full.lastResetChecked = kNow.addingSeconds(-86400);
    full.failureCount = 2;
    full.authenticationRequired = true;
    full.pendingBytes = kMaxCount;
    full.trafficCheckpoint = ProviderPhysicalTrafficCounter{kEpochA, 1, 2};
    const Json json = full.toJson();
    // The epoch is written as seconds since the reference date used by Date and not as Unix
    // seconds. Changing that would shift the epochs in stored files.
    EXPECT_EQ(json.at("trafficCheckpoint"),
              (Json{{"epoch", kEpochA.secondsSinceReferenceDate}, {"received", 1}, {"sent", 2}}));
    // The largest 64-bit count must survive exactly. A detour through a double would lose its last
    // digits.
    EXPECT_EQ(json.at("pendingBytes").get<std::uint64_t>(), kMaxCount);
    EXPECT_EQ(ProviderUsageRefreshState::fromJson(json, {}), full);

    for (const char *key : {"failureCount", "authenticationRequired", "pendingBytes"}) {
        SCOPED_TRACE(key);
        Json missing = json;
        missing.erase(key);
        EXPECT_EQ(outcomeOf([&] { (void)ProviderUsageRefreshState::fromJson(missing, {}); }), "decoding keyNotFound");
    }
    // The checkpoint may be absent as a whole, but one that is present without its sent bytes is
    // refused and not filled with 0, which would distort the next traffic difference.
    Json partialCheckpoint = json;
    partialCheckpoint["trafficCheckpoint"].erase("sent");
    EXPECT_EQ(outcomeOf([&] { (void)ProviderUsageRefreshState::fromJson(partialCheckpoint, {}); }),
              "decoding keyNotFound");
}

} // namespace

} // namespace ProviderUsageRefreshStateTestCases
