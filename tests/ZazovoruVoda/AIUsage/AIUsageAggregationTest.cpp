/*
 * Checks how token records are grouped into hourly or daily buckets, merged when they describe the
 * same exchange, and sorted by time. Buckets follow the local calendar passed in and cover the
 * time from the start of the period up to and including now. Merging treats provider and id
 * together as the identity of an exchange; bucketing does not merge, so records that may repeat
 * have to be deduplicated before they are counted. Where order matters, the tests give each record
 * a token count taken from its position, which shows afterwards where it came from.
 */
#include "ZazovoruVoda/AIUsage/AIUsageAggregation.h"

#include "ZazovoruVoda/AIUsage/AIUsageState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace ZazovoruVoda;

namespace AIUsageAggregationTestCases {

namespace {

// Fixture with a fixed Shanghai calendar, so expected dates do not depend on the time zone of the
// machine, and with short ways to build dates and records.
class AIUsageAggregationTest : public testing::Test
{
protected:
    const Calendar shanghai{"Asia/Shanghai"};

    // The result of the calendar is dereferenced unchecked, so callers must pass parts that name a
    // real date and time.
    Date at(const Calendar &calendar, int year, int month, int day, int hour = 0, int minute = 0, int second = 0) const
    {
        return *calendar.date(year, month, day, hour, minute, second);
    }
    Date at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) const
    {
        return at(shanghai, year, month, day, hour, minute, second);
    }

    static AITokenRecord record(std::string id, AIProvider provider, Date timestamp, AITokenCounts tokens,
                                std::string model = "m")
    {
        return AITokenRecord(std::move(id), provider, timestamp, model, tokens);
    }
};

} // namespace

TEST_F(AIUsageAggregationTest, PeriodStartsAtMidnightOfTheFirstDay)
{
    const Date wednesdayAfternoon = at(2026, 10, 21, 15);
    // The current day counts as part of each period: a week goes back 6 days from 21 October to
    // the 15th, and a month goes back 29 days to 22 September.
    EXPECT_EQ(start(AIUsagePeriod::today, wednesdayAfternoon, shanghai), at(2026, 10, 21));
    EXPECT_EQ(start(AIUsagePeriod::week, wednesdayAfternoon, shanghai), at(2026, 10, 15));
    EXPECT_EQ(start(AIUsagePeriod::month, wednesdayAfternoon, shanghai), at(2026, 9, 22));
    // A date that is not a number must come back as such. It is tested with isnan because NaN does
    // not compare equal even to itself.
    const Date notADate{std::numeric_limits<double>::quiet_NaN()};
    EXPECT_TRUE(std::isnan(start(AIUsagePeriod::week, notADate, shanghai).secondsSinceReferenceDate));
}

TEST_F(AIUsageAggregationTest, TodayHas24HourlyBucketsFromMidnight)
{
    const Date now = at(2026, 10, 21, 15, 30);
    // The first record lies one second before the period and the fifth one second after now, so
    // both must be left out, while the record at exactly now counts. Their large counts of 1000
    // and 500 would show at once in a total.
    const std::vector<AITokenRecord> records = {
        record("late yesterday", AIProvider::codex, at(2026, 10, 20, 23, 59, 59), AITokenCounts(1000, 0, 0, 0)),
        record("first", AIProvider::codex, at(2026, 10, 21, 9, 5), AITokenCounts(10, 1, 0, 0)),
        record("same hour", AIProvider::claude, at(2026, 10, 21, 9, 55), AITokenCounts(5, 2, 3, 4)),
        record("exactly now", AIProvider::codex, now, AITokenCounts(0, 7, 0, 0)),
        record("after now", AIProvider::codex, now.addingSeconds(1), AITokenCounts(500, 0, 0, 0)),
        // Not de-duplicated here: a repeated id still counts.
        record("first", AIProvider::codex, at(2026, 10, 21, 0, 0), AITokenCounts(1, 0, 0, 0)),
    };
    const auto buckets = AIUsageAggregation::buckets(records, AIUsagePeriod::today, now, shanghai);
    ASSERT_EQ(buckets.size(), 24U);
    // All 24 hours are present although now is 15:30; the hours still to come have buckets too.
    for (int hour = 0; hour < 24; ++hour)
        EXPECT_EQ(buckets[hour].date, at(2026, 10, 21, hour)) << hour;
    EXPECT_EQ(buckets[0].tokens, AITokenCounts(1, 0, 0, 0));
    // The records of 9:05 and 9:55 add up field by field across both providers: 10 + 5 input, 1 +
    // 2 output, 3 cache reads and 4 cache writes.
    EXPECT_EQ(buckets[9].tokens, AITokenCounts(15, 3, 3, 4));
    EXPECT_EQ(buckets[15].tokens, AITokenCounts(0, 7, 0, 0));
    std::int64_t total = 0;
    for (const auto &bucket : buckets)
        total += bucket.tokens.total();
    // The 25 is the whole of the nine o'clock bucket, 15 + 3 + 3 + 4. Summing over all buckets
    // also catches a record that was put into an hour not checked above.
    EXPECT_EQ(total, 1 + 25 + 7);
}

TEST_F(AIUsageAggregationTest, HourBucketsFollowTheLocalHourInHalfHourZones)
{
    // This zone is 5:30 ahead of UTC, so 10:10 and 10:50 local time are 4:40 and 5:20 UTC. Buckets
    // cut at full UTC hours would separate the two records.
    const Calendar kolkata("Asia/Kolkata");
    const Date now = at(kolkata, 2026, 10, 21, 12, 0);
    const std::vector<AITokenRecord> records = {
        record("a", AIProvider::codex, at(kolkata, 2026, 10, 21, 10, 10), AITokenCounts(1, 0, 0, 0)),
        record("b", AIProvider::codex, at(kolkata, 2026, 10, 21, 10, 50), AITokenCounts(2, 0, 0, 0)),
    };
    const auto buckets = AIUsageAggregation::buckets(records, AIUsagePeriod::today, now, kolkata);
    ASSERT_EQ(buckets.size(), 24U);
    EXPECT_EQ(buckets[10].date, at(kolkata, 2026, 10, 21, 10));
    EXPECT_EQ(buckets[10].tokens, AITokenCounts(3, 0, 0, 0));
}

TEST_F(AIUsageAggregationTest, MonthHas30DailyBucketsEndingToday)
{
    const Date now = at(2026, 10, 21, 8);
    // The first two records stand on either side of the start, 22 September at midnight: the
    // earlier one is dropped and the one at midnight itself is counted.
    const std::vector<AITokenRecord> records = {
        record("before start", AIProvider::codex, at(2026, 9, 21, 23, 59, 59), AITokenCounts(99, 0, 0, 0)),
        record("first day", AIProvider::codex, at(2026, 9, 22), AITokenCounts(1, 0, 0, 0)),
        record("today early", AIProvider::codex, at(2026, 10, 21, 1), AITokenCounts(2, 0, 0, 0)),
        record("today later", AIProvider::claude, at(2026, 10, 21, 7), AITokenCounts(3, 0, 0, 0)),
    };
    const auto buckets = AIUsageAggregation::buckets(records, AIUsagePeriod::month, now, shanghai);
    ASSERT_EQ(buckets.size(), 30U);
    EXPECT_EQ(buckets.front().date, at(2026, 9, 22));
    EXPECT_EQ(buckets.front().tokens, AITokenCounts(1, 0, 0, 0));
    EXPECT_EQ(buckets.back().date, at(2026, 10, 21));
    // Two records of the same day, from different providers, share the last bucket: 2 + 3.
    EXPECT_EQ(buckets.back().tokens, AITokenCounts(5, 0, 0, 0));
    EXPECT_EQ(AIUsageAggregation::buckets(records, AIUsagePeriod::week, now, shanghai).size(), 7U);
}

TEST_F(AIUsageAggregationTest, DaysFollowTheCalendarAcrossADaylightSavingChange)
{
    const Calendar newYork("America/New_York");
    // Clocks go back on 2026-11-01: that day has 25 hours.
    const Date now = at(newYork, 2026, 11, 2, 12);
    // On the long day 23:30 comes 24.5 hours after midnight. Days stepped as fixed spans of 24
    // hours would put this record into 2 November.
    const std::vector<AITokenRecord> records = {
        record("late on the long day", AIProvider::codex, at(newYork, 2026, 11, 1, 23, 30), AITokenCounts(4, 0, 0, 0)),
    };
    const auto buckets = AIUsageAggregation::buckets(records, AIUsagePeriod::week, now, newYork);
    ASSERT_EQ(buckets.size(), 7U);
    // The week runs from 27 October to 2 November, so index 5 is the long day and index 6 is
    // today.
    EXPECT_EQ(buckets[5].date, at(newYork, 2026, 11, 1));
    EXPECT_EQ(buckets[5].tokens, AITokenCounts(4, 0, 0, 0));
    EXPECT_EQ(buckets[6].date, at(newYork, 2026, 11, 2));
}

TEST_F(AIUsageAggregationTest, DeduplicationKeepsTheLargestCountsOfAnExchange)
{
    // Three codex records share the id "same"; the claude record with that id is a different
    // exchange and must stay apart. The times are out of order so that the result also shows the
    // sorting.
    const std::vector<AITokenRecord> records = {
        record("same", AIProvider::codex, Date{200}, AITokenCounts(10, 5, 0, 0), "first-model"),
        record("other", AIProvider::codex, Date{100}, AITokenCounts(1, 1, 1, 1)),
        record("same", AIProvider::codex, Date{300}, AITokenCounts(8, 9, 0, 2), "second-model"),
        record("same", AIProvider::claude, Date{50}, AITokenCounts(7, 7, 7, 7)),
        record("same", AIProvider::codex, Date{250}, AITokenCounts(0, 0, 4, 0)),
    };
    const auto result = AIUsageAggregation::deduplicated(records);
    ASSERT_EQ(result.size(), 3U);
    EXPECT_EQ(result[0].provider, AIProvider::claude);
    EXPECT_EQ(result[1].id, "other");
    const AITokenRecord &merged = result[2];
    EXPECT_EQ(merged.id, "same");
    EXPECT_EQ(merged.provider, AIProvider::codex);
    // The model comes from the record met first, not from the one with the latest time.
    EXPECT_EQ(merged.model, "first-model");
    // The maximum is taken for each count on its own: input from 10, 8, 0, output from 5, 9, 0,
    // cache reads from 0, 0, 4 and cache writes from 0, 2, 0. The result need not match any single
    // record.
    EXPECT_EQ(merged.tokens, AITokenCounts(10, 9, 4, 2));
    EXPECT_EQ(merged.timestamp, Date{300});
}

// Enough records that their index fills and its probes collide: each exchange, met again and again in scattered order
// and under both providers, still comes out once with its largest counts and latest time, as a plain map merges them.
TEST_F(AIUsageAggregationTest, DeduplicationOfManyRecordsMergesEachExchangeOnce)
{
    // The stride of the first round, 7919, shares no factor with any of these sizes, so that round
    // already meets every exchange once. A size that shares one would leave some exchanges out of
    // it.
    for (const int exchanges : {9, 1000, 30000}) {
        SCOPED_TRACE(exchanges);
        std::vector<AITokenRecord> records;
        std::map<std::pair<AIProvider, std::string>, AITokenRecord> expected;
        for (int round = 0; round < 3; ++round) {
            for (int n = 0; n < exchanges; ++n) {
                // A stride through the exchanges scatters each round's order differently.
                const int i = static_cast<int>((static_cast<long long>(n) * (2 * round + 7919)) % exchanges);
                const AIProvider provider = i % 2 == 0 ? AIProvider::claude : AIProvider::codex;
                // Neighbouring numbers share an id under different providers: 4 and 5 both give
                // "r2". Times of different exchanges lie at least 980 seconds apart, so no two
                // tie, and the offset makes the latest time fall in different rounds: for i = 1 it
                // is 10, 20 and 0 in rounds 0, 1 and 2.
                const AITokenRecord next =
                    record("r" + std::to_string(i / 2), provider, Date{1000.0 * i + 10 * ((round + i) % 3)},
                           AITokenCounts((round * 5 + i) % 7, round, i % 3, 1));
                records.push_back(next);
                // try_emplace leaves an entry that is already there untouched, so the map keeps
                // the first record and only its counts and time are raised below.
                const auto [found, inserted] = expected.try_emplace({provider, next.id}, next);
                if (!inserted) {
                    found->second.tokens = found->second.tokens.componentwiseMax(next.tokens);
                    found->second.timestamp = std::max(found->second.timestamp, next.timestamp);
                }
            }
        }
        const auto result = AIUsageAggregation::deduplicated(records);
        ASSERT_EQ(result.size(), expected.size());
        EXPECT_TRUE(std::is_sorted(result.begin(), result.end(),
                                   [](const auto &a, const auto &b) { return a.timestamp < b.timestamp; }));
        for (const AITokenRecord &kept : result) {
            // Looking up each kept record, together with the equal sizes checked above, shows that
            // nothing was invented; the whole record is then compared, not only its identity.
            const auto found = expected.find({kept.provider, kept.id});
            ASSERT_NE(found, expected.end()) << kept.id;
            EXPECT_EQ(kept, found->second) << kept.id;
        }
    }
}

// The records kept come out in time order, those of one time in the order their exchanges were first met, however
// many repeats lay between them; a repeat merges into its exchange wherever that one now lies.
TEST_F(AIUsageAggregationTest, DeduplicationKeepsExchangesOfOneTimeInTheOrderFirstMet)
{
    struct Case
    {
        const char *name;
        std::vector<std::pair<std::string, double>> records;    // id and time
        std::vector<std::pair<std::string, std::int64_t>> kept; // id and its largest input, in the order expected
    };
    // In the second case b stands at positions 1, 2 and 4, a at 3 and 5, and c at 6, so their
    // largest inputs are 4, 5 and 6. In the last case x is met first but has the later time, and
    // so comes out last.
    const Case cases[] = {
        {"no repeats", {{"b", 5}, {"a", 5}, {"c", 5}}, {{"b", 1}, {"a", 2}, {"c", 3}}},
        {"repeats between",
         {{"b", 5}, {"b", 5}, {"a", 5}, {"b", 5}, {"a", 5}, {"c", 5}},
         {{"b", 4}, {"a", 5}, {"c", 6}}},
        {"repeats first, later times",
         {{"x", 9}, {"x", 9}, {"x", 9}, {"long-identity-of-an-exchange-y", 2}, {"x", 9}, {"z", 2}},
         {{"long-identity-of-an-exchange-y", 4}, {"z", 6}, {"x", 5}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<AITokenRecord> records;
        // The input count is the position counted from 1, so after merging it names the last
        // record that went into an exchange.
        for (std::size_t i = 0; i < c.records.size(); ++i)
            records.push_back(record(c.records[i].first, AIProvider::claude, Date{c.records[i].second},
                                     AITokenCounts(static_cast<std::int64_t>(i) + 1, 0, 0, 0)));
        const auto result = AIUsageAggregation::deduplicated(std::move(records));
        std::vector<std::pair<std::string, std::int64_t>> kept;
        for (const AITokenRecord &one : result)
            kept.emplace_back(one.id, one.tokens.input);
        EXPECT_EQ(kept, c.kept);
    }
}

// A ledger holds what the deduplication gives back for as long as it lives: exchanges met three times each leave
// no room for their repeats behind, in either order of the records.
TEST_F(AIUsageAggregationTest, DeduplicationGivesBackTheRoomOfTheRepeats)
{
    constexpr int kExchanges = 3000;
    for (const bool sorted : {true, false}) {
        SCOPED_TRACE(sorted ? "in time order" : "newest first");
        // Exchanges are 10 seconds apart and rounds only 1, so repeats move an exchange's time
        // without letting it pass its neighbour.
        std::vector<AITokenRecord> records;
        for (int round = 0; round < 3; ++round)
            for (int i = 0; i < kExchanges; ++i)
                records.push_back(record("exchange-" + std::to_string(i), AIProvider::claude,
                                         Date{sorted ? 10.0 * i + round : 10.0 * (kExchanges - i) + round},
                                         AITokenCounts(round + 1, 0, 0, 0)));
        const auto result = AIUsageAggregation::deduplicated(std::move(records));
        ASSERT_EQ(result.size(), static_cast<std::size_t>(kExchanges));
        // 9000 records go in and 3000 come out, so at most 3375 places may remain reserved.
        // Erasing from a vector does not lower its capacity; the room has to be given back
        // explicitly or by building a new vector.
        EXPECT_LE(result.capacity(), result.size() + result.size() / 8);
        // The three rounds carry inputs of 1, 2 and 3, so the merged record must hold 3.
        EXPECT_EQ(result.front().tokens.input, 3);
    }
}

TEST_F(AIUsageAggregationTest, DeduplicationNeverMovesTheTimestampBackwards)
{
    // The record met second has the earlier time but the larger count, so the merged one takes its
    // time from the first and its input from the second.
    const std::vector<AITokenRecord> records = {
        record("x", AIProvider::claude, Date{500}, AITokenCounts(1, 0, 0, 0)),
        record("x", AIProvider::claude, Date{400}, AITokenCounts(2, 0, 0, 0)),
    };
    const auto result = AIUsageAggregation::deduplicated(records);
    ASSERT_EQ(result.size(), 1U);
    EXPECT_EQ(result[0].timestamp, Date{500});
    EXPECT_EQ(result[0].tokens.input, 2);
    // An empty list is valid input and gives an empty result.
    EXPECT_TRUE(AIUsageAggregation::deduplicated({}).empty());
}

// Ordered by time, records of one time in the order they came: whatever order they came in, each record comes out
// whole and once.
TEST_F(AIUsageAggregationTest, SortingByTimeKeepsTheOrderOfEqualTimes)
{
    struct Case
    {
        const char *name;
        std::vector<std::pair<std::string, double>> records; // id and time
        std::vector<std::string> ids;                        // in the order expected
    };
    // The ids within a case must differ, because the check below finds the original of each sorted
    // record by its id.
    const Case cases[] = {
        {"nothing", {}, {}},
        {"one", {{"a", 5}}, {"a"}},
        {"already in order", {{"a", 1}, {"b", 2}, {"c", 3}}, {"a", "b", "c"}},
        {"newest first", {{"c", 3}, {"b", 2}, {"a", 1}}, {"a", "b", "c"}},
        {"equal times among others",
         {{"t1", 7}, {"x", 9}, {"t2", 7}, {"y", 1}, {"t3", 7}, {"z", 8}},
         {"y", "t1", "t2", "t3", "z", "x"}},
        {"all at one time", {{"c", 4}, {"a", 4}, {"b", 4}}, {"c", "a", "b"}},
        // Records travel along the cycles of the order: one of three, one of two, one left in place, one of four;
        // identities too long to be held inside the text itself show that each moves whole.
        {"cycles of several lengths",
         {{"identity-of-the-exchange-c", 3},
          {"identity-of-the-exchange-a", 1},
          {"identity-of-the-exchange-b", 2},
          {"identity-of-the-exchange-e", 5},
          {"identity-of-the-exchange-d", 4},
          {"identity-of-the-exchange-f", 6},
          {"identity-of-the-exchange-j", 10},
          {"identity-of-the-exchange-g", 7},
          {"identity-of-the-exchange-h", 8},
          {"identity-of-the-exchange-i", 9}},
         {"identity-of-the-exchange-a", "identity-of-the-exchange-b", "identity-of-the-exchange-c",
          "identity-of-the-exchange-d", "identity-of-the-exchange-e", "identity-of-the-exchange-f",
          "identity-of-the-exchange-g", "identity-of-the-exchange-h", "identity-of-the-exchange-i",
          "identity-of-the-exchange-j"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<AITokenRecord> records;
        for (std::size_t i = 0; i < c.records.size(); ++i)
            records.push_back(record(c.records[i].first, AIProvider::claude, Date{c.records[i].second},
                                     AITokenCounts(static_cast<std::int64_t>(i) + 1, 0, 0, 0),
                                     "model-of-" + c.records[i].first));
        // Sorting works in place on the caller's vector. In the case of cycles, c moves from place
        // 0 to 2, b from 2 to 1 and a from 1 to 0, which closes the first cycle; e and d change
        // places, f stays, and j, i, h and g form the cycle of four.
        AIUsageAggregation::sortByTime(records);
        std::vector<std::string> ids;
        for (const AITokenRecord &sorted : records) {
            ids.push_back(sorted.id);
            // The record's other fields travelled with its id.
            const auto given =
                std::find_if(c.records.begin(), c.records.end(), [&](const auto &r) { return r.first == sorted.id; });
            // This has to stop the test, since the lines below read through the iterator.
            ASSERT_NE(given, c.records.end());
            EXPECT_EQ(sorted.timestamp, Date{given->second});
            EXPECT_EQ(sorted.model, "model-of-" + sorted.id);
            // The distance from the start is the original position, and the input was set to that
            // position plus 1.
            EXPECT_EQ(sorted.tokens.input, given - c.records.begin() + 1);
        }
        EXPECT_EQ(ids, c.ids);
    }
}

// Titles are the texts shown to users, while raw values are the stable names that turn back into a
// state.
TEST(AIUsageStateTest, TitlesAndRawValues)
{
    EXPECT_EQ(title(AIUsageState::stale), "数据过期");
    EXPECT_EQ(title(AIUsageState::error), "读取失败");
    EXPECT_EQ(enumFromRawValue<AIUsageState>("disconnected"), AIUsageState::disconnected);
    EXPECT_EQ(title(AIUsagePeriod::week), "7 天");
    // The order of the cases is checked as well as their presence. The extra parentheses keep the
    // commas inside the braces from being read as separators of macro arguments.
    EXPECT_EQ(allCases<AIUsagePeriod>(),
              (std::vector{AIUsagePeriod::today, AIUsagePeriod::week, AIUsagePeriod::month}));
}

} // namespace AIUsageAggregationTestCases
