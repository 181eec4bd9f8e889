/*
 * Drives updateResetObservations on a source state by hand, to pin down when a changed reset day
 * counts as a renewal of the allowance. One reading that shows a later day, less usage and more
 * remaining opens a pending change, and a later reading must agree with it before it moves into
 * the history. The table covers single updates from a prepared state, and the two tests after it
 * feed sequences of readings. The update compares the new reading with the one stored in the state
 * and does not store it, so a caller has to update first and replace the snapshot afterwards.
 */
#include "ZazovoruVoda/ServiceUsage/ProviderUsageSourceState.h"

#include "ProviderUsageTestData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests::ProviderUsage;

namespace ProviderUsageResetTrackingTestCases {

namespace {

/// An IPRoyal reading of `usedGB` out of 100 GB with reset day `day`, taken `hour` hours after a fixed start.
ProviderUsageSnapshot dayReading(const std::string &day, double usedGB, double hour)
{
    // Starts from the shared valid reading, which reports no remaining figure, so remaining is
    // worked out as limit minus used: 1 GB used of 100 leaves 99.
    ProviderUsageSnapshot snapshot = reading();
    snapshot.resetDateText = day;
    snapshot.usedBytes = static_cast<std::uint64_t>(usedGB * kGB);
    // The start lies 30 days, or 720 hours, before kNow, so the hours used here stay in the past
    // and validate(kNow) does not refuse them as future readings. Negative hours reach back before
    // the start.
    snapshot.observedAt = kNow.addingSeconds(-30 * 86400 + hour * 3600);
    return snapshot;
}

// Has to use the same formula as dayReading, because expected observations are compared with the
// times of readings for equality.
Date hour(double h)
{
    return kNow.addingSeconds(-30 * 86400 + h * 3600);
}

/// The pending change opened by `dayReading("2026-12-25", 1, 2)` after `dayReading("2026-11-25", 80, 1)`.
ProviderUsageResetObservation decemberRenewal()
{
    // lastOldObservedAt and firstNewObservedAt bracket the moment of the renewal: the old day was
    // last seen at hour 1 and the new one first seen at hour 2. An empty confirmedAt marks the
    // change as still pending.
    return ProviderUsageResetObservation{
        .previousResetDateText = "2026-11-25",
        .resetDateText = "2026-12-25",
        .lastOldObservedAt = hour(1),
        .firstNewObservedAt = hour(2),
        .confirmedAt = std::nullopt,
        .limitBytes = 100 * kGB,
        .firstNewUsedBytes = 1 * kGB,
        .firstNewRemainingBytes = 99 * kGB,
    };
}

// Takes the observation by value, so the caller's pending version stays as it was. Confirming
// changes nothing but confirmedAt; the figures remain those of the first new reading.
ProviderUsageResetObservation confirmed(ProviderUsageResetObservation observation, Date at)
{
    observation.confirmedAt = at;
    return observation;
}

// An already confirmed renewal from long before the table's readings, used to fill a history that
// an update must leave alone.
ProviderUsageResetObservation octoberRenewal()
{
    ProviderUsageResetObservation observation = decemberRenewal();
    observation.previousResetDateText = "2026-09-25";
    observation.resetDateText = "2026-10-25";
    observation.lastOldObservedAt = hour(-900);
    observation.firstNewObservedAt = hour(-899);
    observation.confirmedAt = hour(-898);
    return observation;
}

// One update: before prepares the state, newReading is offered to it as a reading of the given
// kind, and the last two fields say what must be left.
struct TrackingCase
{
    const char *name;
    ProviderUsageKind kind;
    /// Fills the state before the update: its previous reading, pending change and history.
    std::function<void(ProviderUsageSourceState &)> before;
    ProviderUsageSnapshot newReading;
    // An empty value here means that no change may be pending afterwards, whereas an empty
    // historyAfter means the history stays as it was.
    std::optional<ProviderUsageResetObservation> pendingAfter;
    /// The history after the update; none means unchanged.
    std::optional<std::vector<ProviderUsageResetObservation>> historyAfter;
};

void previous(ProviderUsageSourceState &state, ProviderUsageSnapshot snapshot)
{
    state.snapshot = std::move(snapshot);
}

// The usual state before a renewal: 80 GB used and 20 GB remaining on the November day, nothing
// pending.
const auto kNovemberAt80 = [](ProviderUsageSourceState &s) { previous(s, dayReading("2026-11-25", 80, 1)); };
// The state once the renewal has been noticed and its reading stored. The stored reading and the
// pending change both date from hour 2, so a confirming reading has to be later than that.
const auto kDecemberPending = [](ProviderUsageSourceState &s) {
    previous(s, dayReading("2026-12-25", 1, 2));
    s.pendingResetObservation = decemberRenewal();
};

// Most cases break one condition and keep the others favourable, so that a failure points at one
// rule. A change keeps strictly written day texts, which is why "2026-12-+5" opens nothing
// although a reading may carry it.
const TrackingCase kTrackingCases[] = {
    {"renewal opens a pending change", ProviderUsageKind::iproyal, kNovemberAt80, dayReading("2026-12-25", 1, 2),
     decemberRenewal(), std::nullopt},
    {"reported remaining is what the change keeps", ProviderUsageKind::iproyal, kNovemberAt80,
     [] {
         ProviderUsageSnapshot snapshot = dayReading("2026-12-25", 1, 2);
         // Differs from the 99 GB that limit minus used would give, which shows that the
         // provider's own figure goes into the change.
         snapshot.remainingBytes = 98 * kGB;
         return snapshot;
     }(),
     [] {
         ProviderUsageResetObservation observation = decemberRenewal();
         observation.firstNewRemainingBytes = 98 * kGB;
         return observation;
     }(),
     std::nullopt},
    {"a newer reading of the new day confirms it", ProviderUsageKind::iproyal, kDecemberPending,
     dayReading("2026-12-25", 2, 3), std::nullopt,
     std::vector<ProviderUsageResetObservation>{confirmed(decemberRenewal(), hour(3))}},
    {"unchanged figures confirm too", ProviderUsageKind::iproyal, kDecemberPending, dayReading("2026-12-25", 1, 3),
     std::nullopt, std::vector<ProviderUsageResetObservation>{confirmed(decemberRenewal(), hour(3))}},
    {"usage below the first new reading drops it", ProviderUsageKind::iproyal, kDecemberPending,
     dayReading("2026-12-25", 0.5, 3), std::nullopt, std::nullopt},
    {"usage below the first new reading drops it even with less remaining", ProviderUsageKind::iproyal,
     kDecemberPending,
     [] {
         ProviderUsageSnapshot snapshot = dayReading("2026-12-25", 0.5, 3);
         // Less remaining than the 99 GB of the first new reading would fit a confirmation, so the
         // fall in usage from 1 to 0.5 GB has to be enough on its own.
         snapshot.remainingBytes = 98 * kGB;
         return snapshot;
     }(),
     std::nullopt, std::nullopt},
    {"a different limit drops it", ProviderUsageKind::iproyal, kDecemberPending,
     [] {
         ProviderUsageSnapshot snapshot = dayReading("2026-12-25", 2, 3);
         snapshot.limitBytes = 200 * kGB;
         // Set by hand because the doubled limit would otherwise leave 198 GB, and the case would
         // then be dropped for having more remaining than 99 GB instead of for its limit.
         snapshot.remainingBytes = 98 * kGB;
         return snapshot;
     }(),
     std::nullopt, std::nullopt},
    {"a confirming figure from an earlier moment than the change drops it", ProviderUsageKind::iproyal,
     [](ProviderUsageSourceState &s) {
         // The stored reading predates the pending change (it was stored by hand); the new one is newer than the
         // reading but not than the change.
         previous(s, dayReading("2026-12-25", 1, 1));
         s.pendingResetObservation = decemberRenewal();
     },
     dayReading("2026-12-25", 2, 1.5), std::nullopt, std::nullopt},
    {"more remaining than the first new reading drops it", ProviderUsageKind::iproyal, kDecemberPending,
     [] {
         ProviderUsageSnapshot snapshot = dayReading("2026-12-25", 2, 3);
         // Usage rose from 1 to 2 GB as expected, so the 99.5 GB against the earlier 99 GB is the
         // one figure that disagrees.
         snapshot.remainingBytes = 99.5 * kGB;
         return snapshot;
     }(),
     std::nullopt, std::nullopt},
    {"a reading at the same time keeps it", ProviderUsageKind::iproyal, kDecemberPending,
     dayReading("2026-12-25", 5, 2), decemberRenewal(), std::nullopt},
    {"an older reading keeps it", ProviderUsageKind::iproyal, kDecemberPending, dayReading("2026-11-25", 80, 1.5),
     decemberRenewal(), std::nullopt},
    {"a dropped change makes way for the next renewal", ProviderUsageKind::iproyal,
     [](ProviderUsageSourceState &s) {
         // The January reading cannot confirm December, but compared with this stored reading it
         // is a renewal itself: usage falls from 30 to 0.5 GB and remaining grows from 70 to 99.5
         // GB. One update therefore drops the old change and opens the new one.
         previous(s, dayReading("2026-12-25", 30, 2));
         s.pendingResetObservation = decemberRenewal();
     },
     dayReading("2027-01-25", 0.5, 3),
     ProviderUsageResetObservation{
         .previousResetDateText = "2026-12-25",
         .resetDateText = "2027-01-25",
         .lastOldObservedAt = hour(2),
         .firstNewObservedAt = hour(3),
         .confirmedAt = std::nullopt,
         .limitBytes = 100 * kGB,
         .firstNewUsedBytes = 500'000'000,
         .firstNewRemainingBytes = 99'500'000'000ULL,
     },
     std::nullopt},
    {"later day while usage grew is no renewal", ProviderUsageKind::iproyal, kNovemberAt80,
     dayReading("2026-12-25", 81, 2), std::nullopt, std::nullopt},
    {"later day with a new limit is no renewal", ProviderUsageKind::iproyal, kNovemberAt80,
     [] {
         ProviderUsageSnapshot snapshot = dayReading("2026-12-25", 1, 2);
         // Usage falls and remaining grows to 199 GB, as in a renewal, but a changed limit may
         // explain that by itself.
         snapshot.limitBytes = 200 * kGB;
         return snapshot;
     }(),
     std::nullopt, std::nullopt},
    {"later day without more remaining is no renewal", ProviderUsageKind::iproyal, kNovemberAt80,
     [] {
         ProviderUsageSnapshot snapshot = dayReading("2026-12-25", 1, 2);
         // Exactly what the November reading had left, 100 minus 80, so an equal remaining figure
         // does not count as more.
         snapshot.remainingBytes = 20 * kGB;
         return snapshot;
     }(),
     std::nullopt, std::nullopt},
    {"day moving backwards opens nothing", ProviderUsageKind::iproyal,
     [](ProviderUsageSourceState &s) {
         // The figures look like a renewal, 80 GB falling to 1, so the direction of the day alone
         // has to stop it.
         previous(s, dayReading("2026-12-25", 80, 1));
         s.resetObservations = {octoberRenewal()};
     },
     dayReading("2026-11-25", 1, 2), std::nullopt, std::nullopt},
    {"a day already in the history opens nothing", ProviderUsageKind::iproyal,
     [](ProviderUsageSourceState &s) {
         previous(s, dayReading("2026-11-25", 80, 1));
         // The recorded December change lies wholly before the stored reading, with its three
         // moments moved back in order. The match is therefore on the day text, not on the times.
         ProviderUsageResetObservation december = confirmed(decemberRenewal(), hour(-5));
         december.lastOldObservedAt = hour(-7);
         december.firstNewObservedAt = hour(-6);
         s.resetObservations = {december};
     },
     dayReading("2026-12-25", 1, 2), std::nullopt, std::nullopt},
    {"搬瓦工 never tracks and clears a left-over change", ProviderUsageKind::bandwagon, kDecemberPending,
     dayReading("2026-12-25", 2, 3), std::nullopt, std::nullopt},
    {"搬瓦工 does not open one either", ProviderUsageKind::bandwagon, kNovemberAt80, dayReading("2026-12-25", 1, 2),
     std::nullopt, std::nullopt},
    {"no previous reading clears it", ProviderUsageKind::iproyal,
     [](ProviderUsageSourceState &s) { s.pendingResetObservation = decemberRenewal(); }, dayReading("2026-12-25", 2, 3),
     std::nullopt, std::nullopt},
    {"another source's reading clears it", ProviderUsageKind::iproyal, kDecemberPending,
     [] {
         ProviderUsageSnapshot snapshot = dayReading("2026-12-25", 2, 3);
         // The figures would confirm the change, but they belong to another source and say nothing
         // about this one.
         snapshot.sourceID = kSourceB;
         return snapshot;
     }(),
     std::nullopt, std::nullopt},
    {"a reading without a day clears it", ProviderUsageKind::iproyal, kDecemberPending,
     [] {
         ProviderUsageSnapshot snapshot = dayReading("2026-12-25", 2, 3);
         // Without a day text there is nothing to compare with the pending day, so the change
         // cannot be kept waiting.
         snapshot.resetDateText.reset();
         return snapshot;
     }(),
     std::nullopt, std::nullopt},
    {"an exact reset moment clears it", ProviderUsageKind::iproyal, kDecemberPending,
     [] {
         ProviderUsageSnapshot snapshot = dayReading("2026-12-25", 2, 3);
         // Once a reading gives the exact moment of the reset, it no longer has to be inferred
         // from changes of the day text.
         snapshot.resetsAt = kNow.addingSeconds(86400);
         return snapshot;
     }(),
     std::nullopt, std::nullopt},
    {"an exact moment even on an older reading clears it", ProviderUsageKind::iproyal,
     [](ProviderUsageSourceState &s) {
         kDecemberPending(s);
         // The new reading is from hour 1 and the stored one from hour 2. An older reading would
         // normally leave the change pending, so the exact moment has to be looked at before the
         // times are compared.
         s.snapshot->resetsAt = kNow;
     },
     dayReading("2026-12-25", 5, 1), std::nullopt, std::nullopt},
    {"a day text a stored change could not keep is not recorded", ProviderUsageKind::iproyal, kNovemberAt80,
     dayReading("2026-12-+5", 1, 2), std::nullopt, std::nullopt},
    {"a limit beyond the storable maximum is not recorded", ProviderUsageKind::iproyal,
     [](ProviderUsageSourceState &s) {
         ProviderUsageSnapshot snapshot = dayReading("2026-11-25", 80, 1);
         // Both readings carry the same oversized limit, so the limits agree and the usage falls;
         // the maximum is the one thing that keeps the change from opening.
         snapshot.limitBytes = ProviderUsageSnapshot::maximumBytes + 1;
         previous(s, snapshot);
     },
     [] {
         ProviderUsageSnapshot snapshot = dayReading("2026-12-25", 1, 2);
         snapshot.limitBytes = ProviderUsageSnapshot::maximumBytes + 1;
         return snapshot;
     }(),
     std::nullopt, std::nullopt},
};

TEST(ProviderUsageResetTrackingTest, BelievesARenewalOnlyWhenALaterReadingConfirmsIt)
{
    for (const auto &testCase : kTrackingCases) {
        SCOPED_TRACE(testCase.name);
        ProviderUsageSourceState state;
        testCase.before(state);
        // Copied before the update, as the reference for everything that must not change.
        const ProviderUsageSourceState before = state;
        state.updateResetObservations(testCase.newReading, testCase.kind);
        EXPECT_EQ(state.pendingResetObservation, testCase.pendingAfter);
        EXPECT_EQ(state.resetObservations, testCase.historyAfter.value_or(before.resetObservations));
        // The rule never touches the reading itself, the bookkeeping or the message.
        EXPECT_EQ(state.snapshot, before.snapshot);
        EXPECT_EQ(state.refresh, before.refresh);
        // Whatever it leaves is a state the store accepts.
        EXPECT_EQ(outcomeOf([&] { state.validate(kNow); }), "ok");
    }
}

// The history holds twelve entries at most, so the thirteenth confirmation pushes out the first.
TEST(ProviderUsageResetTrackingTest, ATwelveEntryHistoryDropsItsOldestOnTheNextConfirmation)
{
    // Thirteen monthly renewals, each seen once and confirmed by the next reading, as the model feeds them.
    ProviderUsageSourceState state;
    // High usage before the first renewal, because a change opens only if usage falls.
    ProviderUsageSnapshot current = dayReading("2025-01-25", 90, -2000);
    state.snapshot = current;
    std::vector<std::string> confirmedDays;
    for (int month = 2; month <= 14; ++month) {
        char day[16];
        // Month 2 gives 2025-02-25, month 12 gives 2025-12-25, and months 13 and 14 roll over to
        // 2026-01-25 and 2026-02-25.
        std::snprintf(day, sizeof day, "%04d-%02d-25", 2025 + (month - 1) / 12, (month - 1) % 12 + 1);
        const double start = -2000 + month * 100;
        // The 1 GB reading opens the change, the 2 GB reading an hour later confirms it, and the
        // 90 GB reading raises the usage again so that the next month shows a fall.
        for (const auto &[used, offset] : {std::pair{1.0, 0.0}, std::pair{2.0, 1.0}, std::pair{90.0, 50.0}}) {
            const ProviderUsageSnapshot next = dayReading(day, used, start + offset);
            state.updateResetObservations(next, ProviderUsageKind::iproyal);
            // Has to follow the update: stored earlier, the reading would be compared with itself
            // and would never be newer than the stored one.
            state.snapshot = next;
            ASSERT_EQ(outcomeOf([&] { state.validate(kNow); }), "ok");
        }
        confirmedDays.push_back(day);
    }
    ASSERT_EQ(confirmedDays.size(), 13u);
    ASSERT_EQ(state.resetObservations.size(), 12u);
    // February 2025 at index 0 has been dropped, so the oldest entry left is March.
    EXPECT_EQ(state.resetObservations.front().resetDateText, confirmedDays[1]);
    EXPECT_EQ(state.resetObservations.back().resetDateText, "2026-02-25");
    // The last month starts at hour -600 and its second reading comes an hour later, so the
    // confirmation carries hour -599.
    EXPECT_EQ(state.resetObservations.back().confirmedAt, hour(-2000 + 14 * 100 + 1));
    EXPECT_EQ(state.pendingResetObservation, std::nullopt);
}

// A confirmation needs a reading taken later than the one that opened the change, not just a
// second call.
TEST(ProviderUsageResetTrackingTest, TheRevealingReadingNeverConfirmsItsOwnChange)
{
    ProviderUsageSourceState state;
    // Stays the stored reading through both calls. The repeated reading is thus still newer than
    // the stored one, and only its time against the change's own firstNewObservedAt can show that
    // it is no new evidence.
    state.snapshot = dayReading("2026-11-25", 80, 1);
    const ProviderUsageSnapshot revealing = dayReading("2026-12-25", 1, 2);
    state.updateResetObservations(revealing, ProviderUsageKind::iproyal);
    ASSERT_TRUE(state.pendingResetObservation);
    // The model offers the same reading again (a repeated answer) before storing it.
    state.updateResetObservations(revealing, ProviderUsageKind::iproyal);
    EXPECT_TRUE(state.resetObservations.empty());
    EXPECT_EQ(state.pendingResetObservation, decemberRenewal());
}

} // namespace

} // namespace ProviderUsageResetTrackingTestCases
