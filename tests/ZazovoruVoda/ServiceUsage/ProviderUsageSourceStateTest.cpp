/*
 * Checks how a source state picks its status, which renewal observations and histories it accepts,
 * and how both survive JSON. The tables share one pattern: build a valid object, let a case's
 * lambda change it, then compare the status or the word from `outcomeOf`. `confirmedRenewal`
 * supplies the observations that the other builders alter or collect. Times hang on the fixed
 * `kNow`, which is passed in as the current time, so results do not depend on the real clock; the
 * last test is the exception and dates its data from `Date::now()`.
 */
#include "ZazovoruVoda/ServiceUsage/ProviderUsageSourceState.h"

#include "ProviderUsageTestData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <limits>
#include <string>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests::ProviderUsage;

namespace ProviderUsageSourceStateTestCases {

namespace {

/// A confirmed renewal from `previousDay` to `day`, first seen `daysAgo` days before `kNow` and confirmed an hour
/// later.
ProviderUsageResetObservation confirmedRenewal(std::string previousDay, std::string day, double daysAgo)
{
    // `daysAgo` may be a fraction: 0.5 puts the first sighting 43,200 s before `kNow` and the
    // confirmation 39,600 s before it. The three moments stay strictly ordered, an hour apart, as
    // `validate` demands.
    const Date firstNew = kNow.addingSeconds(-daysAgo * 86400);
    return ProviderUsageResetObservation{
        .previousResetDateText = std::move(previousDay),
        .resetDateText = std::move(day),
        .lastOldObservedAt = firstNew.addingSeconds(-3600),
        .firstNewObservedAt = firstNew,
        .confirmedAt = firstNew.addingSeconds(3600),
        .limitBytes = 100 * kGB,
        .firstNewUsedBytes = 1 * kGB,
        .firstNewRemainingBytes = 99 * kGB,
    };
}

ProviderUsageResetObservation pendingRenewal()
{
    // First seen one day before `kNow`. Dropping the confirmation is all that turns a confirmed
    // renewal into a pending one.
    ProviderUsageResetObservation observation = confirmedRenewal("2026-10-25", "2026-11-25", 1);
    observation.confirmedAt.reset();
    return observation;
}

TEST(ProviderUsageStatusTest, TitlesAndRawTexts)
{
    // The raw text and the displayed title are checked separately, so rewording a title must leave
    // the raw text as it is.
    const struct
    {
        ProviderUsageStatus status;
        const char *raw;
        const char *title;
    } cases[] = {
        {ProviderUsageStatus::pending, "pending", "等待连接"},
        {ProviderUsageStatus::ready, "ready", "已更新"},
        {ProviderUsageStatus::stale, "stale", "等待更新"},
        {ProviderUsageStatus::authenticationRequired, "authenticationRequired", "需要重新连接"},
        {ProviderUsageStatus::failed, "failed", "更新失败"},
    };
    for (const auto &testCase : cases) {
        EXPECT_EQ(rawValue(testCase.status), testCase.raw);
        EXPECT_EQ(title(testCase.status), testCase.title);
    }
}

// `change` edits a state that holds a fresh reading and no failures; `status` is what that edited
// state must report.
struct StatusCase
{
    const char *name;
    std::function<void(ProviderUsageSourceState &)> change;
    ProviderUsageStatus status;
};

// Pins the precedence: a rejected credential beats failures and a missing reading, and a failure
// beats a missing reading. The two time limits differ at their edge. A reading aged exactly 86,400
// s is still ready and 86,401 s is stale, while a reset moment equal to now already makes the
// reading stale.
const StatusCase kStatusCases[] = {
    {"fresh reading", [](ProviderUsageSourceState &) {}, ProviderUsageStatus::ready},
    {"no reading", [](ProviderUsageSourceState &s) { s.snapshot.reset(); }, ProviderUsageStatus::pending},
    {"credential rejected, over everything",
     [](ProviderUsageSourceState &s) {
         // The failures alone would give failed and the missing reading alone pending, so the
         // expected result shows that the credential rule is asked first.
         s.refresh.authenticationRequired = true;
         s.refresh.failureCount = 3;
         s.snapshot.reset();
     },
     ProviderUsageStatus::authenticationRequired},
    {"one failure with a fresh reading", [](ProviderUsageSourceState &s) { s.refresh.failureCount = 1; },
     ProviderUsageStatus::failed},
    {"failure without any reading",
     [](ProviderUsageSourceState &s) {
         // Without the failure this state would be pending, which proves that failures are looked
         // at before the absence of a reading.
         s.refresh.failureCount = 1;
         s.snapshot.reset();
     },
     ProviderUsageStatus::failed},
    {"reading exactly as old as allowed",
     [](ProviderUsageSourceState &s) { s.snapshot->observedAt = kNow.addingSeconds(-86400); },
     ProviderUsageStatus::ready},
    {"reading a second older than allowed",
     [](ProviderUsageSourceState &s) { s.snapshot->observedAt = kNow.addingSeconds(-86401); },
     ProviderUsageStatus::stale},
    {"reset moment a second ago", [](ProviderUsageSourceState &s) { s.snapshot->resetsAt = kNow.addingSeconds(-1); },
     ProviderUsageStatus::stale},
    {"reset moment right now", [](ProviderUsageSourceState &s) { s.snapshot->resetsAt = kNow; },
     ProviderUsageStatus::stale},
    {"reset moment ahead", [](ProviderUsageSourceState &s) { s.snapshot->resetsAt = kNow.addingSeconds(1); },
     ProviderUsageStatus::ready},
};

TEST(ProviderUsageSourceStateTest, StatusTakesTheFirstRuleThatApplies)
{
    for (const auto &testCase : kStatusCases) {
        SCOPED_TRACE(testCase.name);
        // A new state for each case keeps one lambda's edits out of the next.
        ProviderUsageSourceState state;
        // The reading is 3,600 s old and has no reset moment, so the unchanged state is ready
        // under the 86,400 s limit.
        state.snapshot = reading();
        testCase.change(state);
        EXPECT_EQ(state.status(kNow, 86400), testCase.status);
    }
}

TEST(ProviderUsageSourceStateTest, ClearingTheFailureCountShowsTheReadingAgain)
{
    ProviderUsageSourceState state;
    state.snapshot = reading();
    // A failure hides the reading but does not discard it. Once the count is cleared, the same
    // snapshot counts again without a new one being stored.
    state.refresh.failureCount = 1;
    EXPECT_EQ(state.status(kNow, 86400), ProviderUsageStatus::failed);
    state.refresh.clearFailures();
    EXPECT_EQ(state.status(kNow, 86400), ProviderUsageStatus::ready);
}

// `change` edits a confirmed renewal that is valid as built; `accepted` tells whether `validate`
// must still let it pass.
struct ObservationCase
{
    const char *name;
    std::function<void(ProviderUsageResetObservation &)> change;
    bool accepted;
};

// Refused cases try to break one rule and leave the others intact. For example, 2026-02-30 sorts
// before 2026-11-25, so only the calendar check can refuse it, and a last old sighting at -1 s
// still precedes the first new one, so only the 1970 bound is hit. Moments may lie up to 300 s
// ahead of now, inclusive; 301 s is refused.
const ObservationCase kObservationCases[] = {
    {"confirmed renewal", [](ProviderUsageResetObservation &) {}, true},
    {"pending renewal", [](ProviderUsageResetObservation &o) { o.confirmedAt.reset(); }, true},
    {"same day", [](ProviderUsageResetObservation &o) { o.resetDateText = o.previousResetDateText; }, false},
    {"day moved back", [](ProviderUsageResetObservation &o) { std::swap(o.previousResetDateText, o.resetDateText); },
     false},
    {"signed month in the new day", [](ProviderUsageResetObservation &o) { o.resetDateText = "2026-+2-25"; }, false},
    {"invalid previous day", [](ProviderUsageResetObservation &o) { o.previousResetDateText = "2026-02-30"; }, false},
    {"old and new at the same time",
     [](ProviderUsageResetObservation &o) { o.lastOldObservedAt = o.firstNewObservedAt; }, false},
    {"first new 300 s ahead",
     [](ProviderUsageResetObservation &o) {
         // The confirmation must go: it lies about two days before `kNow`, so it would precede the
         // moved first sighting and be refused for its order.
         o.firstNewObservedAt = kNow.addingSeconds(300);
         o.confirmedAt.reset();
     },
     true},
    {"first new 301 s ahead",
     [](ProviderUsageResetObservation &o) {
         // With the old confirmation left in place, this case would be refused even if the 300 s
         // tolerance were not enforced.
         o.firstNewObservedAt = kNow.addingSeconds(301);
         o.confirmedAt.reset();
     },
     false},
    {"last old before 1970", [](ProviderUsageResetObservation &o) { o.lastOldObservedAt = Date::fromUnixSeconds(-1); },
     false},
    {"confirmed when first seen", [](ProviderUsageResetObservation &o) { o.confirmedAt = o.firstNewObservedAt; },
     false},
    {"confirmed 301 s ahead", [](ProviderUsageResetObservation &o) { o.confirmedAt = kNow.addingSeconds(301); }, false},
    {"confirmed 300 s ahead", [](ProviderUsageResetObservation &o) { o.confirmedAt = kNow.addingSeconds(300); }, true},
    {"limit 0", [](ProviderUsageResetObservation &o) { o.limitBytes = 0; }, false},
    {"limit above the maximum",
     [](ProviderUsageResetObservation &o) { o.limitBytes = ProviderUsageSnapshot::maximumBytes + 1; }, false},
    {"used above the maximum",
     [](ProviderUsageResetObservation &o) { o.firstNewUsedBytes = ProviderUsageSnapshot::maximumBytes + 1; }, false},
    {"remaining above the maximum",
     [](ProviderUsageResetObservation &o) { o.firstNewRemainingBytes = ProviderUsageSnapshot::maximumBytes + 1; },
     false},
};

TEST(ProviderUsageResetObservationTest, AcceptsOnlyStorableObservations)
{
    for (const auto &testCase : kObservationCases) {
        SCOPED_TRACE(testCase.name);
        // First seen 172,800 s before `kNow` and confirmed an hour later, which leaves room to
        // move single moments without reaching the future bound by accident.
        ProviderUsageResetObservation observation = confirmedRenewal("2026-10-25", "2026-11-25", 2);
        testCase.change(observation);
        EXPECT_EQ(outcomeOf([&] { observation.validate(kNow); }), testCase.accepted ? "ok" : "storage");
    }
}

TEST(ProviderUsageResetObservationTest, IdentityIsTheDayAndTheShortestSecondsSince1970)
{
    ProviderUsageResetObservation observation = pendingRenewal();
    observation.resetDateText = "2026-12-25";
    // 2026-12-25 00:00:00 UTC. A whole number of seconds keeps its ".0", so the identity has one
    // fixed spelling. Changing this format would change the identity of an unchanged observation.
    observation.firstNewObservedAt = Date::fromUnixSeconds(1798156800);
    EXPECT_EQ(observation.id(), "2026-12-25:1798156800.0");
    observation.firstNewObservedAt = Date::fromUnixSeconds(1798156800.25);
    EXPECT_EQ(observation.id(), "2026-12-25:1798156800.25");
    // Zero is written like other numbers. The last old sighting now lies after the first new one,
    // which does not matter here because `id()` does not check the order.
    observation.firstNewObservedAt = Date::fromUnixSeconds(0);
    EXPECT_EQ(observation.id(), "2026-12-25:0.0");
    observation.firstNewObservedAt = Date::fromUnixSeconds(0.5);
    EXPECT_EQ(observation.id(), "2026-12-25:0.5");
}

TEST(ProviderUsageResetObservationTest, JsonOmitsAnAbsentConfirmation)
{
    const ProviderUsageResetObservation pending = pendingRenewal();
    const Json json = pending.toJson();
    EXPECT_FALSE(json.contains("confirmedAt"));
    // The observation has eight fields, and the absent confirmation is left out rather than
    // written as null, which leaves seven keys.
    EXPECT_EQ(json.size(), 7u);
    EXPECT_EQ(ProviderUsageResetObservation::fromJson(json, {}), pending);
    // The confirmed form covers the eighth field, so both shapes are shown to come back equal.
    const ProviderUsageResetObservation confirmed = confirmedRenewal("2026-10-25", "2026-11-25", 2);
    EXPECT_EQ(ProviderUsageResetObservation::fromJson(confirmed.toJson(), {}), confirmed);
}

/// A state with `count` confirmed monthly renewals ending at 2026-11-25.
ProviderUsageSourceState stateWithHistory(int count)
{
    ProviderUsageSourceState state;
    for (int i = 0; i < count; ++i) {
        // Counts down to 0, so the entries run from oldest to newest. A count of 3 gives 2, 1, 0.
        const int monthsBack = count - 1 - i;
        // Months counted from year 0: 2026-11 minus the months back, and the month before that.
        const int month = 2026 * 12 + 10 - monthsBack;
        char day[32];
        char previousDay[32];
        // Ten months back the number is 24,312, which gives 2026-01; its predecessor 24,311 gives
        // 2025-12. Counting in months carries the year over without a special case.
        std::snprintf(day, sizeof day, "%04d-%02d-25", month / 12, month % 12 + 1);
        std::snprintf(previousDay, sizeof previousDay, "%04d-%02d-25", (month - 1) / 12, (month - 1) % 12 + 1);
        // The newest entry is first seen 2 days before `kNow`, the one before it 32, then 62.
        // Steps of 30 days keep the first sightings strictly increasing, as the history check
        // requires.
        state.resetObservations.push_back(confirmedRenewal(previousDay, day, 30.0 * monthsBack + 2));
    }
    return state;
}

// `change` edits a state holding twelve confirmed renewals, the longest history that is accepted.
struct StateCase
{
    const char *name;
    std::function<void(ProviderUsageSourceState &)> change;
    bool accepted;
};

// Index 11 is the newest of the twelve entries and index 10 the one before it. In the same-day
// case entry 10 becomes a move from 2026-09-25 to 2026-11-25, which is a valid observation by
// itself, so the refusal comes from comparing the entries with each other.
const StateCase kStateCases[] = {
    {"twelve confirmed renewals", [](ProviderUsageSourceState &) {}, true},
    {"thirteen confirmed renewals", [](ProviderUsageSourceState &s) { s = stateWithHistory(13); }, false},
    {"empty history", [](ProviderUsageSourceState &s) { s.resetObservations.clear(); }, true},
    {"unconfirmed entry in the history",
     [](ProviderUsageSourceState &s) { s.resetObservations.back().confirmedAt.reset(); }, false},
    {"two entries of the same day",
     [](ProviderUsageSourceState &s) { s.resetObservations[10].resetDateText = s.resetObservations[11].resetDateText; },
     false},
    {"entries out of time order",
     [](ProviderUsageSourceState &s) {
         // After the swap entry 10 is first seen 2 days before `kNow` and entry 11 is first seen
         // 32 days before it.
         std::swap(s.resetObservations[10].firstNewObservedAt, s.resetObservations[11].firstNewObservedAt);
         // The other moments are rebuilt around the swapped ones so that both entries still pass
         // their own check. Without this the case would be refused before the order between
         // entries mattered.
         s.resetObservations[10].lastOldObservedAt = s.resetObservations[10].firstNewObservedAt.addingSeconds(-1);
         s.resetObservations[11].lastOldObservedAt = s.resetObservations[11].firstNewObservedAt.addingSeconds(-1);
         s.resetObservations[10].confirmedAt = s.resetObservations[10].firstNewObservedAt.addingSeconds(1);
         s.resetObservations[11].confirmedAt = s.resetObservations[11].firstNewObservedAt.addingSeconds(1);
     },
     false},
    {"entry that fails its own check", [](ProviderUsageSourceState &s) { s.resetObservations.front().limitBytes = 0; },
     false},
    {"pending after the history",
     [](ProviderUsageSourceState &s) {
         // Half a day before `kNow` is later than the newest entry's two days, and 2026-12-25 is a
         // later reset day, so this pending renewal moves forward in both respects.
         s.pendingResetObservation = confirmedRenewal("2026-11-25", "2026-12-25", 0.5);
         s.pendingResetObservation->confirmedAt.reset();
     },
     true},
    {"pending that carries a confirmation",
     [](ProviderUsageSourceState &s) { s.pendingResetObservation = confirmedRenewal("2026-11-25", "2026-12-25", 0.5); },
     false},
    {"pending of the last confirmed day",
     [](ProviderUsageSourceState &s) {
         // Seen later than the newest entry but announcing the same reset day, so only the day
         // rule is broken.
         s.pendingResetObservation = confirmedRenewal("2026-10-25", "2026-11-25", 0.5);
         s.pendingResetObservation->confirmedAt.reset();
     },
     false},
    {"pending first seen before the last entry",
     [](ProviderUsageSourceState &s) {
         // The reverse of the case above: the day moves forward, but three days before `kNow` is
         // earlier than the newest entry's two days.
         s.pendingResetObservation = confirmedRenewal("2026-11-25", "2026-12-25", 3);
         s.pendingResetObservation->confirmedAt.reset();
     },
     false},
    {"pending alone",
     [](ProviderUsageSourceState &s) {
         // `pendingRenewal` announces 2026-11-25, the day of the newest entry, so it is acceptable
         // only once the history is gone.
         s.resetObservations.clear();
         s.pendingResetObservation = pendingRenewal();
     },
     true},
    // The reading and the bookkeeping belong to the document check.
    {"reading and bookkeeping are not looked at",
     [](ProviderUsageSourceState &s) {
         s.snapshot = reading();
         s.snapshot->limitBytes = 0;
         s.refresh.failureCount = 99;
     },
     true},
};

TEST(ProviderUsageSourceStateTest, StateCheckKeepsTheHistoryShortAndMovingForward)
{
    for (const auto &testCase : kStateCases) {
        SCOPED_TRACE(testCase.name);
        // Twelve entries is the limit itself, so the unchanged case tests that edge and the case
        // with thirteen goes one past it.
        ProviderUsageSourceState state = stateWithHistory(12);
        testCase.change(state);
        EXPECT_EQ(outcomeOf([&] { state.validate(kNow); }), testCase.accepted ? "ok" : "storage");
        // Decoding runs the same check, so a state it refuses never loads.
        EXPECT_EQ(outcomeOf([&] { (void)ProviderUsageSourceState::fromJson(state.toJson(), {}, kNow); }),
                  testCase.accepted ? "ok" : "storage");
    }
}

TEST(ProviderUsageSourceStateTest, JsonAlwaysWritesTheHistoryAndReadsItAsEmptyWhenAbsent)
{
    const ProviderUsageSourceState empty;
    const Json json = empty.toJson();
    // A default state still writes its refresh counters and an empty history, while the absent
    // reading, message and pending renewal leave no keys behind.
    EXPECT_EQ(json, (Json{{"refresh", {{"failureCount", 0}, {"authenticationRequired", false}, {"pendingBytes", 0}}},
                          {"resetObservations", Json::array()}}));
    EXPECT_EQ(ProviderUsageSourceState::fromJson(json, {}, kNow), empty);

    // A missing history is forgiven and read as empty, but missing refresh data is an error. Each
    // removal works on its own copy of the JSON.
    Json withoutHistory = json;
    withoutHistory.erase("resetObservations");
    EXPECT_EQ(ProviderUsageSourceState::fromJson(withoutHistory, {}, kNow), empty);
    Json withoutRefresh = json;
    withoutRefresh.erase("refresh");
    EXPECT_EQ(outcomeOf([&] { (void)ProviderUsageSourceState::fromJson(withoutRefresh, {}, kNow); }),
              "decoding keyNotFound");

    // Fills the optional parts as well, so that one left out by either direction of the coding
    // would break the equality below.
    ProviderUsageSourceState full = stateWithHistory(3);
    full.snapshot = reading();
    full.message = "订单已过期。";
    full.pendingResetObservation = confirmedRenewal("2026-11-25", "2026-12-25", 0.5);
    full.pendingResetObservation->confirmedAt.reset();
    full.refresh.lastSuccessAt = kNow;
    EXPECT_EQ(ProviderUsageSourceState::fromJson(full.toJson(), {}, kNow), full);
}

TEST(ProviderUsageSourceStateTest, DecodingChecksAtTheCurrentTime)
{
    // An observation first seen a day from now is refused today.
    ProviderUsageSourceState state;
    ProviderUsageResetObservation future = pendingRenewal();
    // Both sightings move into the future, a day apart, so their order stays valid and only the
    // bound on future times can refuse them.
    future.lastOldObservedAt = Date::now().addingSeconds(86400);
    future.firstNewObservedAt = Date::now().addingSeconds(2 * 86400);
    state.pendingResetObservation = future;
    // No time is passed here, so decoding has to take the current one itself; this is why the
    // dates come from `Date::now()` and not from `kNow`.
    EXPECT_EQ(outcomeOf([&] { (void)ProviderUsageSourceState::fromJson(state.toJson(), {}); }), "storage");
}

} // namespace

} // namespace ProviderUsageSourceStateTestCases
