/*
 * Feeds cumulative byte counters into DeviceNetworkAccumulator::ingest and checks what each
 * reading leaves in the ledger. A reading is compared with the previous one, the baseline: a
 * countable interval returns a delta and adds to the day bucket and the recording totals, while
 * any other returns nullopt and may raise excludedIntervals on the later reading's day.
 * isContinuous tells whether a baseline is held. Since a result depends on the readings before it,
 * order matters within a test, and table-driven tests build a new accumulator for each case.
 */
#include "ZazovoruVoda/Device/DeviceNetworkAccumulator.h"

#include "ZazovoruVoda/Foundation/DeviceCalendar.h"

#include "TrafficTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::dayKeyAfter;
using ZazovoruVodaTests::deviceOutcome;
using ZazovoruVodaTests::utc;

namespace DeviceNetworkAccumulatorTestCases {

namespace {

using Counters = DeviceNetworkAccumulator::Counters;
constexpr std::uint64_t kMaxBytes = std::numeric_limits<std::uint64_t>::max();

Counters en0(std::uint64_t received, std::uint64_t sent)
{
    return {{"en0", DeviceNetworkCounter{received, sent}}};
}

class DeviceNetworkAccumulatorTest : public ::testing::Test
{
protected:
    const DeviceCalendar gmt = DeviceCalendar::utc();
    DeviceNetworkAccumulator accumulator{DeviceNetworkLedger(utc(2025, 3, 1))};

    // The gap is the longest interval, in seconds, that may be counted; with the default of 60,
    // readings 30 seconds apart qualify.
    std::optional<DeviceNetworkDelta> ingest(const Counters &counters, Date at, double gap = 60)
    {
        return accumulator.ingest(counters, at, gap, gmt);
    }
};

} // namespace

TEST_F(DeviceNetworkAccumulatorTest, FirstReadingOnlySetsTheBaseline)
{
    EXPECT_EQ(ingest(en0(100, 10), utc(2025, 3, 1, 10)), std::nullopt);
    EXPECT_TRUE(accumulator.ledger().days.empty());
    EXPECT_TRUE(accumulator.isContinuous());
}

TEST_F(DeviceNetworkAccumulatorTest, FirstReadingAfterARecordedSampleCountsTheGap)
{
    DeviceNetworkLedger ledger(utc(2025, 3, 1));
    // A newly built accumulator has no baseline, so its first reading is measured against this
    // last sample, 09:00:30 on 1 March. The reading on 2 March is later, so the missed time is
    // charged to the reading's own day.
    ledger.days["2025-03-01"] = DeviceNetworkDay{5, 5, 30, utc(2025, 3, 1, 9), utc(2025, 3, 1, 9, 0, 30), 0};
    DeviceNetworkAccumulator later(ledger);
    EXPECT_EQ(later.ingest(en0(1, 1), utc(2025, 3, 2, 8), 60, gmt), std::nullopt);
    EXPECT_EQ(later.ledger().days.at("2025-03-02").excludedIntervals, 1);
    EXPECT_EQ(later.ledger().days.at("2025-03-01"), ledger.days.at("2025-03-01"));

    // A reading that is not later than the last counted sample is no gap.
    DeviceNetworkAccumulator earlier(ledger);
    EXPECT_EQ(earlier.ingest(en0(1, 1), utc(2025, 3, 1, 8), 60, gmt), std::nullopt);
    EXPECT_EQ(earlier.ledger(), ledger);
}

TEST_F(DeviceNetworkAccumulatorTest, ContinuousReadingsAreCounted)
{
    ingest(en0(1000, 100), utc(2025, 3, 1, 10));
    const auto delta = ingest(en0(4000, 700), utc(2025, 3, 1, 10, 0, 30));
    ASSERT_TRUE(delta);
    EXPECT_EQ(*delta, (DeviceNetworkDelta{3000, 600, 30}));
    EXPECT_EQ(delta->downloadBytesPerSecond(), 100);
    EXPECT_EQ(delta->uploadBytesPerSecond(), 20);

    const DeviceNetworkDay today = accumulator.ledger().days.at("2025-03-01");
    EXPECT_EQ(today, (DeviceNetworkDay{3000, 600, 30, utc(2025, 3, 1, 10), utc(2025, 3, 1, 10, 0, 30), 0}));
    EXPECT_EQ(accumulator.ledger().recordingReceived, 3000u);
    EXPECT_EQ(accumulator.ledger().recordingSent, 600u);
    EXPECT_EQ(accumulator.ledger().recordingCoveredSeconds, 30);

    // The second reading has become the baseline, so this interval adds 5000 - 4000 = 1000 bytes
    // and 30 seconds to the same bucket. The first sample stays put and only the last one moves.
    ingest(en0(5000, 800), utc(2025, 3, 1, 10, 1));
    const DeviceNetworkDay after = accumulator.ledger().days.at("2025-03-01");
    EXPECT_EQ(after.received, 4000u);
    EXPECT_EQ(after.coveredSeconds, 60);
    EXPECT_EQ(after.firstSample, utc(2025, 3, 1, 10));
    EXPECT_EQ(after.lastSample, utc(2025, 3, 1, 10, 1));
}

TEST_F(DeviceNetworkAccumulatorTest, IntervalsThatCannotBeCountedAreExcluded)
{
    // Each case spoils one condition for counting. The midnight interval lasts 20 seconds, well
    // inside its gap of 60, yet is refused because its ends fall on different days. A drop of one
    // sent byte, 100 to 99, rejects the whole interval although received rose by 10.
    const struct
    {
        const char *name;
        Counters first;
        Date firstAt;
        Counters second;
        Date secondAt;
        double gap;
        const char *excludedDay;
    } cases[] = {
        {"longer than the allowed gap", en0(0, 0), utc(2025, 3, 1, 10), en0(10, 10), utc(2025, 3, 1, 10, 0, 30), 20,
         "2025-03-01"},
        {"across midnight", en0(0, 0), utc(2025, 3, 1, 23, 59, 50), en0(10, 10), utc(2025, 3, 2, 0, 0, 10), 60,
         "2025-03-02"},
        {"received counter went down", en0(100, 0), utc(2025, 3, 1, 10), en0(50, 10), utc(2025, 3, 1, 10, 0, 30), 60,
         "2025-03-01"},
        {"sent counter went down", en0(0, 100), utc(2025, 3, 1, 10), en0(10, 99), utc(2025, 3, 1, 10, 0, 30), 60,
         "2025-03-01"},
        {"an interface appeared",
         en0(0, 0),
         utc(2025, 3, 1, 10),
         {{"en0", {10, 10}}, {"en1", {0, 0}}},
         utc(2025, 3, 1, 10, 0, 30),
         60,
         "2025-03-01"},
        {"an interface was replaced",
         en0(0, 0),
         utc(2025, 3, 1, 10),
         {{"en1", {10, 10}}},
         utc(2025, 3, 1, 10, 0, 30),
         60,
         "2025-03-01"},
        {"all interfaces disappeared",
         en0(0, 0),
         utc(2025, 3, 1, 10),
         {},
         utc(2025, 3, 1, 10, 0, 30),
         60,
         "2025-03-01"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DeviceNetworkAccumulator fresh{DeviceNetworkLedger(utc(2025, 3, 1))};
        EXPECT_EQ(fresh.ingest(c.first, c.firstAt, c.gap, gmt), std::nullopt);
        EXPECT_EQ(fresh.ingest(c.second, c.secondAt, c.gap, gmt), std::nullopt);
        ASSERT_EQ(fresh.ledger().days.size(), 1u);
        EXPECT_EQ(fresh.ledger().days.at(c.excludedDay), (DeviceNetworkDay{0, 0, 0, std::nullopt, std::nullopt, 1}));
        EXPECT_EQ(fresh.ledger().recordingReceived, 0u);
        // The refused reading is still kept as the next baseline, even when its interface map is
        // empty.
        EXPECT_TRUE(fresh.isContinuous());
    }
}

TEST_F(DeviceNetworkAccumulatorTest, AResetCounterBecomesTheNewBaseline)
{
    ingest(en0(100, 100), utc(2025, 3, 1, 10));
    // Both counters fell, so the interval is excluded, but 5 is kept as the baseline. The next
    // delta is then 25 - 5 = 20 and 15 - 5 = 10; measured against 100 it would be refused again.
    EXPECT_EQ(ingest(en0(5, 5), utc(2025, 3, 1, 10, 0, 30)), std::nullopt);
    EXPECT_EQ(ingest(en0(25, 15), utc(2025, 3, 1, 10, 1)), (DeviceNetworkDelta{20, 10, 30}));
    EXPECT_EQ(accumulator.ledger().days.at("2025-03-01").excludedIntervals, 1);
}

TEST_F(DeviceNetworkAccumulatorTest, TimeNotMovingForwardReplacesTheBaselineWithoutExclusion)
{
    ingest(en0(100, 100), utc(2025, 3, 1, 10, 0, 30));
    // An equal or earlier time leaves no positive duration to credit, so the reading just replaces
    // the baseline. The last reading is therefore measured from 300 at 10:00:00: 50 received, 10
    // sent, 20 seconds.
    EXPECT_EQ(ingest(en0(200, 200), utc(2025, 3, 1, 10, 0, 30)), std::nullopt);
    EXPECT_EQ(ingest(en0(300, 300), utc(2025, 3, 1, 10)), std::nullopt);
    EXPECT_TRUE(accumulator.ledger().days.empty());
    EXPECT_EQ(ingest(en0(350, 310), utc(2025, 3, 1, 10, 0, 20)), (DeviceNetworkDelta{50, 10, 20}));
}

TEST_F(DeviceNetworkAccumulatorTest, ClockSetBackBeforeTheFirstSampleKeepsTheBucketInOrder)
{
    ingest(en0(0, 0), utc(2025, 3, 1, 10));
    ingest(en0(10, 10), utc(2025, 3, 1, 10, 0, 30));
    // The clock jumps back an hour within the same day; the next two readings form a counted interval that lies
    // entirely before the bucket's first sample.
    ingest(en0(20, 20), utc(2025, 3, 1, 9));
    EXPECT_EQ(ingest(en0(30, 30), utc(2025, 3, 1, 9, 0, 30)), (DeviceNetworkDelta{10, 10, 30}));

    const DeviceNetworkDay today = accumulator.ledger().days.at("2025-03-01");
    EXPECT_EQ(today.firstSample, utc(2025, 3, 1, 9));
    // The last sample follows the newest counted interval back instead of staying at 10:00:30, so
    // first and last remain in order. Coverage sums both intervals, 30 + 30, and can thus exceed
    // the span between the two samples.
    EXPECT_EQ(today.lastSample, utc(2025, 3, 1, 9, 0, 30));
    EXPECT_EQ(today.coveredSeconds, 60);
    EXPECT_EQ(deviceOutcome([&] { accumulator.ledger().validate(); }), "ok");
}

TEST_F(DeviceNetworkAccumulatorTest, WanderingClockNeverLeavesAnUnsoundLedger)
{
    // A deterministic walk of readings whose clock mostly advances but now and then jumps back or far ahead.
    std::uint64_t state = 12345;
    // Unsigned multiplication wraps modulo 2^64, so the sequence is the same on every run and a
    // failing step can be reproduced. The shift drops the low bits, the least random ones in a
    // generator of this kind.
    const auto next = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return state >> 33;
    };
    Date at = utc(2025, 3, 1, 12);
    std::uint64_t received = 0;
    for (int step = 0; step < 3000; ++step) {
        const auto roll = next() % 100;
        // Rolls 0 to 4 move the clock back by up to 19,999 seconds, 5 to 7 ahead by up to 199,999,
        // and the rest by 0 to 89. With a gap of 60, the small steps alone can give countable,
        // overlong and zero-length intervals.
        if (roll < 5)
            at = at.addingSeconds(-static_cast<double>(next() % 20000));
        else if (roll < 8)
            at = at.addingSeconds(static_cast<double>(next() % 200000));
        else
            at = at.addingSeconds(static_cast<double>(next() % 90));
        // Neither this total nor its half ever falls, so counter resets play no part and only the
        // clock disturbs the walk.
        received += next() % 5000;
        accumulator.ingest(en0(received, received / 2), at, 60, gmt);
        ASSERT_EQ(deviceOutcome([&] { accumulator.ledger().validate(); }), "ok") << "step " << step;
    }
}

TEST_F(DeviceNetworkAccumulatorTest, ReadingsOnArchivedDaysAreNeverCounted)
{
    DeviceNetworkLedger ledger(utc(2025, 1, 1));
    ledger.compactedThroughDay = "2025-03-01";
    ledger.days["2025-03-02"] = DeviceNetworkDay{1, 1, 1, utc(2025, 3, 2, 1), utc(2025, 3, 2, 1, 0, 1), 0};
    DeviceNetworkAccumulator archived(ledger);
    archived.ingest(en0(0, 0), utc(2025, 3, 2, 2), 60, gmt);
    ASSERT_TRUE(archived.isContinuous());
    const DeviceNetworkLedger before = archived.ledger();

    // The first date is on the compacted day itself, so that boundary is inclusive. Unlike an
    // ordinary backward clock step, an archived date drops the baseline without replacing it; the
    // second pass starts with none and must not gain one.
    for (const Date at : {utc(2025, 3, 1, 23, 59), utc(2025, 2, 10)}) {
        EXPECT_EQ(archived.ingest(en0(10, 10), at, 60, gmt), std::nullopt);
        EXPECT_EQ(archived.ledger(), before);
        EXPECT_FALSE(archived.isContinuous());
    }
}

TEST_F(DeviceNetworkAccumulatorTest, UnusableDateOrGapDropsTheBaselineWithoutTouchingTheLedger)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // An unusable argument counts as neither traffic nor a gap, so excludedIntervals stays
    // unchanged, in contrast to an interval that is merely too long. The gap must be finite and
    // above zero.
    const struct
    {
        const char *name;
        Date at;
        double gap;
    } cases[] = {
        {"gap 0", utc(2025, 3, 1, 10, 0, 30), 0},
        {"negative gap", utc(2025, 3, 1, 10, 0, 30), -5},
        {"infinite gap", utc(2025, 3, 1, 10, 0, 30), infinity},
        {"gap not a number", utc(2025, 3, 1, 10, 0, 30), nan},
        {"date beyond 1e11 s from 1970", Date::fromUnixSeconds(1e11 + 1), 60},
        {"date not a number", Date{nan}, 60},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DeviceNetworkAccumulator fresh{DeviceNetworkLedger(utc(2025, 3, 1))};
        fresh.ingest(en0(0, 0), utc(2025, 3, 1, 10), 60, gmt);
        const DeviceNetworkLedger before = fresh.ledger();
        EXPECT_EQ(fresh.ingest(en0(10, 10), c.at, c.gap, gmt), std::nullopt);
        EXPECT_EQ(fresh.ledger(), before);
        EXPECT_FALSE(fresh.isContinuous());
    }
}

TEST_F(DeviceNetworkAccumulatorTest, DamagedCountsAreCountedFromSoundValuesAndNeverPassTheirBounds)
{
    DeviceNetworkLedger ledger(utc(2025, 3, 1));
    // NaN or negative coverage is taken as zero before the new interval is added, so -3 with 30
    // more seconds gives 30, not 27. Byte sums stop at the type's maximum: kMaxBytes - 5 plus 100
    // gives kMaxBytes.
    ledger.days["2025-03-01"] =
        DeviceNetworkDay{kMaxBytes - 5, 0, std::numeric_limits<double>::quiet_NaN(), std::nullopt, std::nullopt, -4};
    ledger.days["2025-03-02"] =
        DeviceNetworkDay{0, 0, 1e12 - 10, std::nullopt, std::nullopt, std::numeric_limits<std::int64_t>::max()};
    ledger.recordingReceived = kMaxBytes - 1;
    ledger.recordingCoveredSeconds = -3;
    DeviceNetworkAccumulator damaged(ledger);

    damaged.ingest(en0(0, 0), utc(2025, 3, 1, 10), 60, gmt);
    EXPECT_EQ(damaged.ingest(en0(100, 0), utc(2025, 3, 1, 10, 0, 30), 60, gmt), (DeviceNetworkDelta{100, 0, 30}));
    const DeviceNetworkDay first = damaged.ledger().days.at("2025-03-01");
    EXPECT_EQ(first.received, kMaxBytes);
    EXPECT_EQ(first.coveredSeconds, 30);
    EXPECT_EQ(damaged.ledger().recordingReceived, kMaxBytes);
    EXPECT_EQ(damaged.ledger().recordingCoveredSeconds, 30);

    // Negative excluded counts restart at one; the largest count stays where it is.
    damaged.ingest(en0(0, 0), utc(2025, 3, 1, 10, 1), 60, gmt);
    EXPECT_EQ(damaged.ledger().days.at("2025-03-01").excludedIntervals, 1);
    // Almost a day after the previous reading, this one exceeds the gap and is charged to 2 March,
    // where adding one to the stored count would overflow a signed integer.
    damaged.ingest(en0(0, 0), utc(2025, 3, 2, 10), 60, gmt);
    EXPECT_EQ(damaged.ledger().days.at("2025-03-02").excludedIntervals, std::numeric_limits<std::int64_t>::max());
    // No bytes moved, but the 30 seconds still count as covered: 1e12 - 10 + 30 would pass the
    // bound, so the value stops at 1e12.
    damaged.ingest(en0(0, 0), utc(2025, 3, 2, 10, 0, 30), 60, gmt);
    EXPECT_EQ(damaged.ledger().days.at("2025-03-02").coveredSeconds, 1e12);
}

TEST_F(DeviceNetworkAccumulatorTest, InterfaceSelectionIsSortedWithoutDuplicatesAndBreaksContinuity)
{
    ingest(en0(0, 0), utc(2025, 3, 1, 10));
    accumulator.selectInterfaces(std::vector<std::string>{"en1", "en0", "en1"});
    EXPECT_EQ(accumulator.ledger().selectedInterfaceIDs, (std::vector<std::string>{"en0", "en1"}));
    EXPECT_FALSE(accumulator.isContinuous());

    // An empty selection and nullopt are stored as distinct states, so one must not be turned into
    // the other.
    accumulator.selectInterfaces(std::vector<std::string>{});
    EXPECT_EQ(accumulator.ledger().selectedInterfaceIDs, std::vector<std::string>{});
    accumulator.selectInterfaces(std::nullopt);
    EXPECT_EQ(accumulator.ledger().selectedInterfaceIDs, std::nullopt);
}

TEST_F(DeviceNetworkAccumulatorTest, BreakAndNewRecordingDropTheBaseline)
{
    ingest(en0(0, 0), utc(2025, 3, 1, 10));
    ingest(en0(10, 10), utc(2025, 3, 1, 10, 0, 30));
    accumulator.breakContinuity();
    // With the baseline gone, this acts as a first reading. It is later than the last counted
    // sample at 10:00:30, so the stretch is excluded and its 10 bytes are not counted.
    EXPECT_EQ(ingest(en0(20, 20), utc(2025, 3, 1, 10, 1)), std::nullopt);
    EXPECT_EQ(accumulator.ledger().days.at("2025-03-01").excludedIntervals, 1);

    accumulator.beginRecording(utc(2025, 3, 1, 11));
    EXPECT_FALSE(accumulator.isContinuous());
    EXPECT_EQ(accumulator.ledger().recordingStartedAt, utc(2025, 3, 1, 11));
    EXPECT_EQ(accumulator.ledger().recordingReceived, 0u);
    EXPECT_EQ(accumulator.ledger().days.at("2025-03-01").received, 10u);
}

TEST_F(DeviceNetworkAccumulatorTest, TheCalendarDecidesWhereMidnightFalls)
{
    // 23:00 UTC on 10 January is midnight in Berlin.
    const DeviceCalendar berlin = DeviceCalendar::ledger("Europe/Berlin");
    DeviceNetworkAccumulator local{DeviceNetworkLedger(utc(2025, 1, 1))};
    local.ingest(en0(0, 0), utc(2025, 1, 10, 22, 59, 50), 60, berlin);
    EXPECT_EQ(local.ingest(en0(10, 10), utc(2025, 1, 10, 23, 0, 10), 60, berlin), std::nullopt);
    EXPECT_EQ(local.ledger().days.at("2025-01-11").excludedIntervals, 1);

    // Under UTC the same two readings share 10 January and are counted, although the fixture's
    // ledger starts on 2025-03-01: the start date does not keep earlier readings out.
    ingest(en0(0, 0), utc(2025, 1, 10, 22, 59, 50));
    EXPECT_EQ(ingest(en0(10, 10), utc(2025, 1, 10, 23, 0, 10)), (DeviceNetworkDelta{10, 10, 20}));
}

TEST_F(DeviceNetworkAccumulatorTest, ANewDayBeyondFourHundredIsFoldedIntoTheArchive)
{
    DeviceNetworkLedger ledger(utc(2024, 1, 1));
    for (int offset = 0; offset < 400; ++offset)
        ledger.days[dayKeyAfter(2024, 1, 1, offset)] = DeviceNetworkDay{1, 1, 10, std::nullopt, std::nullopt, 0};
    DeviceNetworkAccumulator full(ledger);
    full.ingest(en0(0, 0), utc(2025, 3, 1, 10), 60, gmt);
    EXPECT_EQ(full.ledger(), ledger);
    // The first reading only set the baseline, as the stored days hold no sample to measure a gap
    // from. This one opens a 401st day, so the oldest, 2024-01-01, moves into its month's archive
    // and the count returns to 400.
    full.ingest(en0(5, 5), utc(2025, 3, 1, 10, 0, 30), 60, gmt);
    EXPECT_EQ(full.ledger().days.size(), 400u);
    EXPECT_EQ(full.ledger().compactedThroughDay, "2024-01-01");
    EXPECT_EQ(full.ledger().archivedMonths.at("2024-01").recordedDays, 1);
    EXPECT_TRUE(full.ledger().days.contains("2025-03-01"));
    EXPECT_EQ(deviceOutcome([&] { full.ledger().validate(); }), "ok");
}

} // namespace DeviceNetworkAccumulatorTestCases
