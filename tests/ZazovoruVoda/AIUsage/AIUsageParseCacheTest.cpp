/*
 * Pins down when a cache of parsed log files gives an entry back, trims it or throws it out. An
 * entry is stored under its path with the file's size and modification date, and insert, lookup
 * and prune are all handed the current time, so the tests move time by passing another date. The
 * limits on entries, cost and items are each tried with the other limits set out of reach. After
 * the changes the totals are compared with a sum worked out afresh, since a wrong total would make
 * the cache evict too early or too late.
 */
#include "ZazovoruVoda/AIUsage/AIUsageParseCache.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace ZazovoruVoda;

namespace AIUsageParseCacheTestCases {

namespace {

// A fixed time keeps the window's edges independent of the clock. The files count as modified a
// minute before it, well inside the window that prune applies to them.
const Date kNow = Date::fromUnixSeconds(1797000000);
const Date kModified = kNow.addingSeconds(-60);
constexpr double kDay = 86400;

// The one-letter model keeps costs easy to follow: a record with the id "r0" costs 256 + 2 + 1 =
// 259.
AITokenRecord record(const std::string &id, Date at)
{
    return AITokenRecord(id, AIProvider::claude, at, "m", AITokenCounts(1, 1, 0, 0));
}

AIQuotaSnapshot snapshot(Date at)
{
    AIQuotaSnapshot reading;
    reading.provider = AIProvider::codex;
    reading.observedAt = at;
    reading.shortWindow = AIQuotaWindow::make(10, 300);
    return reading;
}

// Ids start again at r0 in each file, so two files of the same length and date hold equal records
// and differ in the cache by path alone.
AIUsageParsedFile file(int records, Date at = kNow)
{
    AIUsageParsedFile parsed;
    for (int i = 0; i < records; ++i)
        parsed.records.push_back(record("r" + std::to_string(i), at));
    return parsed;
}

// Cost and item limits are far above what these tests store, so only the number of entries can
// force an eviction.
AIUsageParseCache roomyCache(std::int64_t entries = 10)
{
    return AIUsageParseCache(entries, 1 << 20, 1000);
}

} // namespace

TEST(AIUsageParseCacheTest, NegativeOrZeroLimitsCacheNothing)
{
    // Limits below zero read back as zero instead of reaching the comparisons as negative numbers,
    // and the insert below is then refused without an error.
    AIUsageParseCache cache(-1, 0, -5);
    EXPECT_EQ(cache.maximumEntries(), 0);
    EXPECT_EQ(cache.maximumCost(), 0);
    EXPECT_EQ(cache.maximumItems(), 0);
    cache.insert(file(1), "/a", 10, kModified, kNow);
    EXPECT_EQ(cache.count(), 0);
    EXPECT_FALSE(cache.value("/a", 10, kModified, kNow));
}

TEST(AIUsageParseCacheTest, LookupHitsOnlyTheSameSizeAndModification)
{
    struct Case
    {
        const char *name;
        std::int64_t size;
        Date modified;
        bool hit;
    };
    // Size and date must match exactly. A file that shrank is as stale as one that grew, and a
    // millisecond's difference in the date is enough for a miss.
    const Case cases[] = {
        {"unchanged", 10, kModified, true},
        {"grew by one byte", 11, kModified, false},
        {"shrank", 9, kModified, false},
        {"touched", 10, kModified.addingSeconds(0.001), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own cache, because a miss removes the entry that the next case would
        // look for.
        AIUsageParseCache cache = roomyCache();
        cache.insert(file(2), "/a", 10, kModified, kNow);
        const auto value = cache.value("/a", c.size, c.modified, kNow);
        EXPECT_EQ(value.has_value(), c.hit);
        // A stale entry is removed, not kept for later.
        EXPECT_EQ(cache.contains("/a"), c.hit);
        EXPECT_FALSE(cache.value("/b", 10, kModified, kNow));
        if (c.hit) {
            EXPECT_EQ(*value, file(2));
        }
    }
}

TEST(AIUsageParseCacheTest, EntriesHoldOnlyTheThirtyOneDayWindow)
{
    AIUsageParsedFile parsed;
    // Both edges belong to the window: exactly 31 days back and exactly 300 seconds ahead are
    // kept, and one second beyond either is cut.
    parsed.records = {record("too old", kNow.addingSeconds(-31 * kDay - 1)),
                      record("oldest kept", kNow.addingSeconds(-31 * kDay)),
                      record("latest kept", kNow.addingSeconds(300)), record("future", kNow.addingSeconds(301))};
    parsed.snapshots = {snapshot(kNow.addingSeconds(-32 * kDay)), snapshot(kNow)};
    parsed.capacityLimited = true;

    AIUsageParseCache cache = roomyCache();
    cache.insert(parsed, "/a", 10, kModified, kNow);
    auto value = cache.value("/a", 10, kModified, kNow);
    ASSERT_TRUE(value);
    ASSERT_EQ(value->records.size(), 2u);
    EXPECT_EQ(value->records[0].id, "oldest kept");
    EXPECT_EQ(value->records[1].id, "latest kept");
    EXPECT_EQ(value->snapshots.size(), 1u);
    EXPECT_TRUE(value->capacityLimited);
    // The cost is that of the trimmed lists. Charging for the records cut on insert would fill the
    // cache with entries it does not hold.
    EXPECT_EQ(cache.totalCost(), AIUsageParseCache::cost("/a", value->records, value->snapshots));

    // A later lookup cuts the stored entry too, and its cost falls with it.
    const Date later = kNow.addingSeconds(kDay);
    // One day on, the record from 31 days back is 32 days old and goes. The remaining record and
    // the reading make the two items counted below.
    value = cache.value("/a", 10, kModified, later);
    ASSERT_TRUE(value);
    ASSERT_EQ(value->records.size(), 1u);
    EXPECT_EQ(value->records[0].id, "latest kept");
    EXPECT_EQ(cache.totalItems(), 2);
    EXPECT_EQ(cache.totalCost(), AIUsageParseCache::cost("/a", value->records, value->snapshots));
}

TEST(AIUsageParseCacheTest, CostCountsPathReadingsAndRecordTexts)
{
    // The model name is two characters but six bytes, so a cost counted in characters would come
    // out four too low.
    const std::vector<AITokenRecord> records = {AITokenRecord("abc", AIProvider::claude, kNow, "模型", {})};
    const std::vector<AIQuotaSnapshot> snapshots = {snapshot(kNow), snapshot(kNow)};
    // 256 + 4 path bytes, 2 × 512, 256 + 3 + 6 UTF-8 bytes.
    EXPECT_EQ(AIUsageParseCache::cost("/a/b", records, snapshots), 256 + 4 + 1024 + 256 + 3 + 6);
}

TEST(AIUsageParseCacheTest, LeastRecentlyUsedEntryIsEvictedFirst)
{
    AIUsageParseCache cache = roomyCache(2);
    cache.insert(file(1), "a", 1, kModified, kNow);
    cache.insert(file(1), "b", 1, kModified, kNow);
    // This hit makes "a" more recent than "b", so the third insert pushes out "b" although "a" was
    // stored first.
    ASSERT_TRUE(cache.value("a", 1, kModified, kNow));
    cache.insert(file(1), "c", 1, kModified, kNow);
    EXPECT_TRUE(cache.contains("a"));
    EXPECT_FALSE(cache.contains("b"));
    EXPECT_TRUE(cache.contains("c"));
    // Three inserts and one hit make four. The calls to contains are not counted, so asking about
    // an entry does not protect it from eviction.
    EXPECT_EQ(cache.access(), 4u);
}

TEST(AIUsageParseCacheTest, ItemAndCostLimitsEvictOrRefuse)
{
    // Item limit: the older entry goes to make room.
    AIUsageParseCache items(10, 1 << 20, 5);
    // Three items and three more would make six against a limit of five, so "a" has to go.
    items.insert(file(3), "a", 1, kModified, kNow);
    items.insert(file(3), "b", 1, kModified, kNow);
    EXPECT_FALSE(items.contains("a"));
    EXPECT_TRUE(items.contains("b"));
    EXPECT_EQ(items.totalItems(), 3);

    // A file larger than the limit on its own is not cached, and its older entry is gone.
    items.insert(file(6), "b", 2, kModified, kNow);
    EXPECT_EQ(items.count(), 0);
    // Records outside the window do not count against the limit.
    items.insert(file(6, kNow.addingSeconds(-40 * kDay)), "old", 2, kModified, kNow);
    EXPECT_TRUE(items.contains("old"));

    // Cost limit.
    const std::int64_t oneRecordCost = AIUsageParseCache::cost("a", file(1).records, {});
    // One record under a one-letter path costs 256 + 1 + 259 = 516, so the limit of 1032 holds
    // exactly two such entries and a third evicts the oldest.
    AIUsageParseCache cost(10, oneRecordCost * 2, 1000);
    cost.insert(file(1), "a", 1, kModified, kNow);
    cost.insert(file(1), "b", 1, kModified, kNow);
    EXPECT_EQ(cost.count(), 2);
    cost.insert(file(1), "c", 1, kModified, kNow);
    EXPECT_EQ(cost.count(), 2);
    EXPECT_FALSE(cost.contains("a"));
    // Three records cost 257 + 3 × 259 = 1034, two more than the whole limit, so no eviction could
    // make room.
    cost.insert(file(3), "d", 1, kModified, kNow);
    EXPECT_FALSE(cost.contains("d"));
    EXPECT_LE(cost.totalCost(), cost.maximumCost());
}

TEST(AIUsageParseCacheTest, PruneKeepsOnlyFilesOfThisScanModifiedWithinTheWindow)
{
    AIUsageParseCache cache = roomyCache();
    cache.insert(file(1, kNow.addingSeconds(-10 * kDay)), "seen", 1, kModified, kNow);
    cache.insert(file(1), "gone", 1, kModified, kNow);
    // The record is one second old but the file was modified 32 days ago. The file's date alone is
    // enough to drop the entry, even though the path is in the scan.
    cache.insert(file(1, kNow.addingSeconds(-1)), "old file", 1, kNow.addingSeconds(-32 * kDay), kNow);
    // Pruning is not a use: if it moved the counter, it would disturb the order of eviction.
    const std::uint64_t access = cache.access();

    cache.prune({"seen", "old file"}, kNow);
    EXPECT_TRUE(cache.contains("seen"));
    EXPECT_FALSE(cache.contains("gone"));
    EXPECT_FALSE(cache.contains("old file"));
    EXPECT_EQ(cache.access(), access);

    // Pruning later also cuts what the kept entries hold.
    EXPECT_EQ(cache.totalItems(), 1);
    // The record was 10 days old and is now 32, so it is cut, while the file's own date is only 22
    // days back. The entry therefore stays with nothing in it.
    cache.prune({"seen"}, kNow.addingSeconds(22 * kDay));
    EXPECT_TRUE(cache.contains("seen"));
    EXPECT_EQ(cache.totalItems(), 0);

    cache.prune({}, kNow);
    EXPECT_EQ(cache.count(), 0);
}

// The totals are kept as entries change rather than summed when asked: each way an entry comes, goes or shrinks must
// leave them equal to the sum over the entries that remain.
TEST(AIUsageParseCacheTest, TotalsFollowEveryChangeOfTheEntries)
{
    const auto costOf = [](const std::string &path, const AIUsageParsedFile &parsed) {
        return AIUsageParseCache::cost(path, parsed.records, parsed.snapshots);
    };
    AIUsageParsedFile withReading = file(2);
    withReading.snapshots.push_back(snapshot(kNow));
    // At 30 days these records are still inside the window, and the cases that move time on by two
    // days push them out.
    const AIUsageParsedFile aging = file(2, kNow.addingSeconds(-30 * kDay));
    struct Case
    {
        const char *name;
        std::function<void(AIUsageParseCache &)> change;
        /// What the cache holds afterwards: each path with what its entry holds.
        std::vector<std::pair<std::string, AIUsageParsedFile>> held;
    };
    // The start is 3 + 3 + 2 = 8 items of 50. Adding 45 makes 53, and dropping "a" brings that to
    // exactly 50, so "b" and "c" stay. The 51 records are over the limit alone, and the older
    // entry under "b" is not kept either.
    const Case kCases[] = {
        {"an entry replaced under its path",
         [&](AIUsageParseCache &cache) { cache.insert(file(1), "a", 2, kModified, kNow); },
         {{"a", file(1)}, {"b", withReading}, {"c", aging}}},
        {"a stale look-up drops the entry",
         [&](AIUsageParseCache &cache) { EXPECT_FALSE(cache.value("b", 9, kModified, kNow)); },
         {{"a", file(3)}, {"c", aging}}},
        {"a look-up later in time cuts the entry it hands back",
         [&](AIUsageParseCache &cache) { EXPECT_TRUE(cache.value("c", 1, kModified, kNow.addingSeconds(2 * kDay))); },
         {{"a", file(3)}, {"b", withReading}, {"c", {}}}},
        {"a file too large replaces nothing",
         [&](AIUsageParseCache &cache) { cache.insert(file(51), "b", 2, kModified, kNow); },
         {{"a", file(3)}, {"c", aging}}},
        {"eviction of the least recently used",
         [&](AIUsageParseCache &cache) { cache.insert(file(45), "d", 1, kModified, kNow); },
         {{"b", withReading}, {"c", aging}, {"d", file(45)}}},
        {"pruning drops and cuts",
         [&](AIUsageParseCache &cache) {
             cache.prune({"b", "c"}, kNow.addingSeconds(2 * kDay));
         },
         {{"b", withReading.windowed(kNow.addingSeconds(2 * kDay))}, {"c", {}}}},
    };
    for (const Case &testCase : kCases) {
        SCOPED_TRACE(testCase.name);
        AIUsageParseCache cache(10, 1 << 20, 50);
        // The order of these inserts matters: "a" is the least recently used, which the eviction
        // case relies on.
        cache.insert(file(3), "a", 1, kModified, kNow);
        cache.insert(withReading, "b", 1, kModified, kNow);
        cache.insert(aging, "c", 1, kModified, kNow);
        testCase.change(cache);
        std::int64_t cost = 0;
        std::int64_t items = 0;
        for (const auto &[path, parsed] : testCase.held) {
            EXPECT_TRUE(cache.contains(path)) << path;
            cost += costOf(path, parsed);
            items += static_cast<std::int64_t>(parsed.records.size() + parsed.snapshots.size());
        }
        // The loop only looks for the entries that should be there, so the count is what reveals
        // one that should have gone.
        EXPECT_EQ(cache.count(), static_cast<std::int64_t>(testCase.held.size()));
        EXPECT_EQ(cache.totalCost(), cost);
        EXPECT_EQ(cache.totalItems(), items);
    }
}

} // namespace AIUsageParseCacheTestCases
