/*
 * Checks the token ledger in memory: its JSON form, its validation rules, merging, monthly totals
 * and queries. A merge takes a batch of records and a time, keeps detail for 31 days and folds
 * older held detail into one total per provider and UTC month. Monthly summaries join those
 * archived totals with the remaining detail, so a record must be counted in one place or the
 * other, not both. Much of the file tests limits on either side, and that a refused operation
 * changes nothing. Most tests use fixed times around kNow, so the machine's clock and time zone
 * play no part.
 */
#include "ZazovoruVoda/AIUsage/AITokenLedger.h"

#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/AIUsage/AIUsageSourceCoverage.h"
#include "ZazovoruVoda/Foundation/CodingError.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

using namespace ZazovoruVoda;

namespace AITokenLedgerTestCases {

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
const Calendar kUTC{"UTC"};

// Pass real calendar dates only, since the calendar's result is dereferenced directly.
Date utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return *kUTC.date(year, month, day, hour, minute, second);
}

// Must stay below kUTC: both are initialised at start-up in the order they are defined, and utc()
// needs the calendar.
const Date kNow = utc(2026, 3, 15, 12);

AITokenRecord record(std::string id, Date timestamp, std::int64_t input, std::int64_t output = 0,
                     AIProvider provider = AIProvider::codex, std::int64_t cacheRead = 0, std::int64_t cacheWrite = 0)
{
    // Assigning the fields directly keeps negative counts, which the validation tests need; the
    // four-argument AITokenCounts constructor would store them as zero.
    AITokenRecord result;
    result.id = std::move(id);
    result.provider = provider;
    result.timestamp = timestamp;
    result.model = "gpt-5-codex";
    result.tokens.input = input;
    result.tokens.output = output;
    result.tokens.cacheRead = cacheRead;
    result.tokens.cacheWrite = cacheWrite;
    return result;
}

// An empty result means that no AIUsageError was thrown, so the tables below use "" for input that
// must be accepted. Other exceptions pass through and fail the test.
template <class F> std::string aiUsageFailure(F &&body)
{
    try {
        body();
    } catch (const AIUsageError &error) {
        return error.message();
    }
    return {};
}

// The timestamp is in seconds since the reference date, the unit the stored form uses, not in Unix
// seconds.
Json recordJson(const std::string &id, double sinceReference, std::int64_t input = 1,
                const std::string &provider = "codex")
{
    return Json{{"id", id},
                {"provider", provider},
                {"timestamp", sinceReference},
                {"model", "m"},
                {"tokens", {{"input", input}, {"output", 0}, {"cacheRead", 0}, {"cacheWrite", 0}}}};
}

Json summaryJson(const std::string &provider, Date month, std::int64_t input = 5, std::int64_t count = 1)
{
    return Json{{"provider", provider},
                {"month", month.secondsSinceReferenceDate},
                {"tokens", {{"input", input}, {"output", 0}, {"cacheRead", 0}, {"cacheWrite", 0}}},
                {"recordCount", count}};
}

/// A valid ledger document updated at kNow with a boundary 31 days earlier, one record and one summary.
Json validLedgerJson()
{
    // With kNow at 2026-03-15 12:00 the boundary is 2026-02-12 12:00 UTC. The record a minute
    // before kNow lies after it and the January summary before it, so the two ranges do not
    // overlap.
    const Date boundary = kNow.addingSeconds(-AITokenLedger::kRetentionSeconds);
    return Json{{"schemaVersion", 2},
                {"createdAt", utc(2025, 1, 1).secondsSinceReferenceDate},
                {"updatedAt", kNow.secondsSinceReferenceDate},
                {"records", Json::array({recordJson("a", kNow.secondsSinceReferenceDate - 60)})},
                {"capacityLimited", false},
                {"archivedMonths", Json::array({summaryJson("codex", utc(2026, 1, 1))})},
                {"archivedBefore", boundary.secondsSinceReferenceDate}};
}

std::string validationFailure(const Json &json)
{
    // Decoding runs first and its DecodingError is not caught here, so documents passed in must
    // keep the right JSON types and required keys.
    return aiUsageFailure([&] { AITokenLedger::fromJson(json, {}).validate(); });
}

// ------------------------------------------------------------------------------------------------------------
// Stored form

TEST(AITokenLedgerTest, SchemaVersionOneReadsAsTwoAndOthersAreRefused)
{
    for (int version : {1, 2}) {
        Json json = validLedgerJson();
        json["schemaVersion"] = version;
        const AITokenLedger ledger = AITokenLedger::fromJson(json, {});
        EXPECT_EQ(ledger.schemaVersion(), 2);
        EXPECT_NO_THROW(ledger.validate());
    }
    // Versions below 1 get the same message as newer ones: any number other than 1 or 2 counts as
    // an unknown format.
    for (int version : {0, 3, -1}) {
        Json json = validLedgerJson();
        json["schemaVersion"] = version;
        EXPECT_EQ(validationFailure(json), "Token 历史格式来自更新版本，原文件已保留。") << version;
    }
}

TEST(AITokenLedgerTest, OptionalKeysDefaultAndRequiredOnesAreTheDecodersError)
{
    Json minimal = validLedgerJson();
    minimal.erase("capacityLimited");
    minimal.erase("archivedMonths");
    minimal.erase("archivedBefore");
    const AITokenLedger ledger = AITokenLedger::fromJson(minimal, {});
    EXPECT_FALSE(ledger.capacityLimited());
    EXPECT_TRUE(ledger.archivedMonths().empty());
    EXPECT_FALSE(ledger.archivedBefore());
    EXPECT_NO_THROW(ledger.validate());

    // Removes one key at a time from an otherwise valid document, so each of the four is shown to
    // be required by itself.
    for (const char *key : {"schemaVersion", "createdAt", "updatedAt", "records"}) {
        Json missing = validLedgerJson();
        missing.erase(key);
        EXPECT_THROW(AITokenLedger::fromJson(missing, {}), DecodingError) << key;
    }
    Json booleanDate = validLedgerJson();
    booleanDate["updatedAt"] = true;
    EXPECT_THROW(AITokenLedger::fromJson(booleanDate, {}), DecodingError);
}

TEST(AITokenLedgerTest, EncodingRoundTripsAndLeavesOutAnAbsentBoundary)
{
    const AITokenLedger decoded = AITokenLedger::fromJson(validLedgerJson(), {});
    EXPECT_EQ(AITokenLedger::fromJson(decoded.toJson(), {}), decoded);

    const AITokenLedger empty(kNow);
    const Json json = empty.toJson();
    EXPECT_FALSE(json.contains("archivedBefore"));
    // A full document has seven keys; without a boundary the key is left out rather than written
    // as null.
    EXPECT_EQ(json.size(), 6u);
    EXPECT_EQ(json["schemaVersion"], 2);
    EXPECT_EQ(empty.createdAt(), kNow);
    EXPECT_EQ(empty.updatedAt(), kNow);
}

// ------------------------------------------------------------------------------------------------------------
// Validation

struct ValidationCase
{
    const char *name;
    // Edits a fresh copy of the valid document in place. An empty message below means that the
    // edited document must still pass.
    std::function<void(Json &)> damage;
    std::string message;
};

TEST(AITokenLedgerTest, ValidationNamesTheFirstBrokenRule)
{
    const double now = kNow.secondsSinceReferenceDate;
    // Each edit should break one rule only, or an earlier check would report a different message.
    // Times are reference-date seconds: minus kUnixOffsetSeconds is Unix time 0, and 1e11 here is
    // already past the limit of 1e11 Unix seconds. In the last case the summary alone fits, but
    // its kMax plus the record's 1 does not.
    const ValidationCase cases[] = {
        {"valid", [](Json &) {}, ""},
        {"created at 1970", [](Json &j) { j["createdAt"] = -Date::kUnixOffsetSeconds; },
         "Token 历史范围无效，原文件已保留。"},
        {"updated beyond 1e11", [](Json &j) { j["updatedAt"] = 1e11; }, "Token 历史范围无效，原文件已保留。"},
        {"updated before created is fine", [](Json &j) { j["createdAt"] = j["updatedAt"].get<double>() + 10; }, ""},
        {"empty id", [now](Json &j) { j["records"][0] = recordJson(" ", now); }, "Token 计量记录标识或时间无效。"},
        {"negative count", [now](Json &j) { j["records"][0] = recordJson("a", now, -1); },
         "Token 计量值无效或超出支持范围。"},
        {"duplicate provider and id", [now](Json &j) { j["records"].push_back(recordJson("a", now - 30)); },
         "Token 历史包含重复记录。"},
        {"same id of another provider is no duplicate",
         [now](Json &j) { j["records"].push_back(recordJson("a", now - 30, 1, "claude")); }, ""},
        {"record 301 s after updatedAt", [now](Json &j) { j["records"].push_back(recordJson("b", now + 301)); },
         "Token 历史采集时间无效。"},
        {"record 300 s after updatedAt", [now](Json &j) { j["records"].push_back(recordJson("b", now + 300)); }, ""},
        {"records overflow the running total",
         [now](Json &j) {
             // Each record is valid by itself; the overflow appears when the second is added to
             // the running total, as kMax + 1.
             j["records"] = Json::array({recordJson("x", now, kMax), recordJson("y", now, 1)});
         },
         "Token 历史汇总超出支持范围。"},
        {"record before the boundary",
         [](Json &j) { j["records"].push_back(recordJson("old", j["archivedBefore"].get<double>() - 1)); },
         "Token 明细与已汇总历史范围重叠。"},
        {"repeated summary", [](Json &j) { j["archivedMonths"].push_back(summaryJson("codex", utc(2026, 1, 1), 9)); },
         "Token 月度汇总范围无效。"},
        {"241 summaries",
         [](Json &j) {
             j["archivedMonths"] = Json::array();
             // Every provider and month pair is distinct, so the count is what fails and not the
             // rule against repeats, which has the same message. i = 0 and 1 give codex and claude
             // for January 2000, and i = 240 gives codex for January 2010. 241 is one more than
             // 120 months for two providers.
             for (int i = 0; i < 241; ++i)
                 j["archivedMonths"].push_back(
                     summaryJson(i % 2 ? "claude" : "codex", utc(2000 + i / 24, 1 + (i / 2) % 12, 1)));
         },
         "Token 月度汇总范围无效。"},
        {"summaries without a boundary", [](Json &j) { j.erase("archivedBefore"); }, "Token 汇总缺少明细边界。"},
        {"no boundary and no summaries",
         [](Json &j) {
             // A boundary is required only when there are summaries, so both are removed here.
             j.erase("archivedBefore");
             j["archivedMonths"] = Json::array();
         },
         ""},
        {"boundary after updatedAt",
         [now](Json &j) {
             j["archivedBefore"] = now + 1;
             // The record has to move as well. At now - 60 it would lie before the new boundary of
             // now + 1 and break the overlap rule; at now + 100 it is after the boundary and
             // within the 300 seconds allowed past updatedAt.
             j["records"][0] = recordJson("a", now + 100);
         },
         "Token 汇总边界无效。"},
        {"summary month one second past its start",
         [](Json &j) { j["archivedMonths"][0] = summaryJson("codex", utc(2026, 1, 1, 0, 0, 1)); },
         "Token 月度汇总内容无效。"},
        {"summary month at 1970", [](Json &j) { j["archivedMonths"][0] = summaryJson("codex", utc(1970, 1, 1)); },
         "Token 月度汇总内容无效。"},
        {"summary month not before the boundary",
         [](Json &j) { j["archivedMonths"][0] = summaryJson("codex", utc(2026, 3, 1)); }, "Token 月度汇总内容无效。"},
        {"summary without records",
         [](Json &j) { j["archivedMonths"][0] = summaryJson("codex", utc(2026, 1, 1), 5, 0); },
         "Token 月度汇总内容无效。"},
        {"summary with a negative count",
         [](Json &j) { j["archivedMonths"][0] = summaryJson("codex", utc(2026, 1, 1), -5); },
         "Token 月度汇总超出支持范围。"},
        {"summaries and records overflow together",
         [](Json &j) { j["archivedMonths"][0] = summaryJson("codex", utc(2026, 1, 1), kMax); },
         "Token 历史汇总超出支持范围。"},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        Json json = validLedgerJson();
        testCase.damage(json);
        EXPECT_EQ(validationFailure(json), testCase.message);
    }
}

TEST(AITokenLedgerTest, TheRecordCheckGuardsTextsTimesAndCounts)
{
    const std::string idMessage = "Token 计量记录标识或时间无效。";
    const std::string countMessage = "Token 计量值无效或超出支持范围。";
    struct Case
    {
        const char *name;
        AITokenRecord record;
        std::string message;
    };
    auto withId = [](std::string id) { return record(std::move(id), kNow, 1); };
    // record() uses a fixed model name, so the model is replaced afterwards.
    auto withModel = [](std::string model) {
        AITokenRecord r = record("a", kNow, 1);
        r.model = std::move(model);
        return r;
    };
    // Length is measured in bytes, not characters, and 512 is the last accepted size. Unix time 0
    // is refused, as is a time past 1e11. The four counts must also fit together: (kMax - 3) + 1 +
    // 1 + 1 is exactly kMax and passes, while kMax + 1 does not.
    const Case cases[] = {
        {"plain", withId("req_01"), ""},
        {"only white space", withId(" \u3000 "), idMessage},
        {"a tab inside", withId("a\tb"), idMessage},
        {"DEL inside", withId("a\x7f"), idMessage},
        {"512 bytes", withId(std::string(512, 'x')), ""},
        {"513 bytes", withId(std::string(513, 'x')), idMessage},
        {"512 bytes of Chinese and ASCII",
         withId(std::string(2, 'x') +
                [] {
                    std::string s;
                    // 170 characters of three UTF-8 bytes each make 510; with the two ASCII
                    // letters in front the id is exactly 512 bytes.
                    for (int i = 0; i < 170; ++i)
                        s += "汉";
                    return s;
                }()),
         ""},
        {"not UTF-8", withId("a\xff"), idMessage},
        {"empty model", withModel(""), idMessage},
        {"timestamp at 1970", record("a", Date::fromUnixSeconds(0), 1), idMessage},
        {"timestamp past 1e11", record("a", Date::fromUnixSeconds(1e11 + 1), 1), idMessage},
        {"timestamp not a number", record("a", Date{std::numeric_limits<double>::quiet_NaN()}, 1), idMessage},
        {"negative cache write", record("a", kNow, 1, 0, AIProvider::codex, 0, -1), countMessage},
        {"sum beyond 64 bits", record("a", kNow, kMax, 0, AIProvider::codex, 0, 1), countMessage},
        {"largest sum", record("a", kNow, kMax - 3, 1, AIProvider::codex, 1, 1), ""},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(aiUsageFailure([&] { AITokenLedger::validateRecord(testCase.record); }), testCase.message);
    }
}

// ------------------------------------------------------------------------------------------------------------
// Merge

TEST(AITokenLedgerTest, MergingTheSameBatchTwiceChangesNothing)
{
    AITokenLedger ledger(kNow.addingSeconds(-86400));
    // "a" appears twice with counts that each lead in one field: (10, 1) and (12, 0) merge to (12,
    // 1). Adding them would count one exchange twice, and taking the last would lose the output.
    // The batch is also out of time order, so the merge has to sort.
    const std::vector<AITokenRecord> batch = {record("b", kNow.addingSeconds(-60), 20, 2),
                                              record("a", kNow.addingSeconds(-120), 10, 1),
                                              record("a", kNow.addingSeconds(-90), 12, 0)};
    ledger.merge(batch, kNow);
    const AITokenLedger once = ledger;
    ledger.merge(batch, kNow);
    EXPECT_EQ(ledger, once);
    ASSERT_EQ(once.records().size(), 2u);
    EXPECT_EQ(once.records()[0].id, "a") << "oldest first";
    EXPECT_EQ(once.records()[0].tokens, (AITokenCounts{12, 1, 0, 0})) << "a repeated exchange keeps its largest counts";
    EXPECT_EQ(once.archivedBefore(), kNow.addingSeconds(-AITokenLedger::kRetentionSeconds));
}

// Copies share their records until one of them merges a change, which leaves the others as they were; ledgers
// made apart with the same records are equal.
TEST(AITokenLedgerTest, CopiesShareTheirRecordsUntilOneMergesAChange)
{
    AITokenLedger ledger(kNow.addingSeconds(-86400));
    ledger.merge({record("a", kNow.addingSeconds(-120), 10)}, kNow);
    const AITokenLedger copy = ledger;
    // Comparing addresses shows that the copy refers to the same record list, not to an equal one.
    EXPECT_EQ(&copy.records(), &ledger.records());
    ledger.merge({record("b", kNow.addingSeconds(-60), 20)}, kNow);
    ASSERT_EQ(copy.records().size(), 1u);
    EXPECT_EQ(ledger.records().size(), 2u);
    EXPECT_FALSE(copy.hasSameRecords(ledger));

    // Built in one merge and in the opposite order. Equality must then come from comparing
    // contents, since the two ledgers share no storage.
    AITokenLedger apart(kNow.addingSeconds(-86400));
    apart.merge({record("b", kNow.addingSeconds(-60), 20), record("a", kNow.addingSeconds(-120), 10)}, kNow);
    EXPECT_NE(&apart.records(), &ledger.records());
    EXPECT_EQ(apart, ledger);
}

TEST(AITokenLedgerTest, FutureAndExpiredRecordsOfABatchAreIgnored)
{
    AITokenLedger ledger(kNow);
    // Both ends of the window are inclusive: 300 seconds ahead and exactly 31 days back are kept,
    // and one second further on either side is dropped.
    ledger.merge({record("future-300", kNow.addingSeconds(300), 1), record("future-301", kNow.addingSeconds(301), 1),
                  record("expired", kNow.addingSeconds(-AITokenLedger::kRetentionSeconds - 1), 1000),
                  record("edge", kNow.addingSeconds(-AITokenLedger::kRetentionSeconds), 7)},
                 kNow);
    std::vector<std::string> ids;
    for (const auto &r : ledger.records())
        ids.push_back(r.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"edge", "future-300"}));
    EXPECT_TRUE(ledger.archivedMonths().empty()) << "ignored records are not archived";
    std::int64_t total = 0;
    // The end date is 300 seconds after kNow so that "future-300" is included: 7 + 1 = 8. The
    // expired record would have added 1000.
    for (const auto &summary : ledger.monthlySummaries(std::nullopt, kNow.addingSeconds(300)))
        total += summary.tokens.total();
    EXPECT_EQ(total, 8) << "the expired record appears in no monthly total";
}

TEST(AITokenLedgerTest, DetailLeavingTheWindowIsFoldedIntoItsMonth)
{
    AITokenLedger ledger(utc(2026, 1, 20));
    ledger.merge({record("jan-1", utc(2026, 1, 20, 10), 100, 10),
                  record("jan-2", utc(2026, 1, 25), 50, 5, AIProvider::codex, 7, 3),
                  record("claude", utc(2026, 1, 26), 1, 1, AIProvider::claude)},
                 utc(2026, 1, 27));
    EXPECT_TRUE(ledger.archivedMonths().empty());

    const Date later = utc(2026, 2, 25);
    // An empty batch still moves the window. 31 days before February 25 is January 25 at 00:00, so
    // "jan-1" is archived, while "jan-2", exactly on the boundary, stays as detail.
    ledger.merge({}, later);
    const Date boundary = later.addingSeconds(-AITokenLedger::kRetentionSeconds);
    EXPECT_EQ(ledger.archivedBefore(), boundary);
    std::vector<std::string> remaining;
    for (const auto &r : ledger.records())
        remaining.push_back(r.id);
    EXPECT_EQ(remaining, (std::vector<std::string>{"jan-2", "claude"}));
    ASSERT_EQ(ledger.archivedMonths().size(), 1u);
    const AITokenMonthSummary &january = ledger.archivedMonths()[0];
    EXPECT_EQ(january.provider, AIProvider::codex);
    EXPECT_EQ(january.month, utc(2026, 1, 1));
    EXPECT_EQ(january.tokens, (AITokenCounts{100, 10, 0, 0}));
    EXPECT_EQ(january.recordCount, 1);

    // The boundary never moves backwards, and records before it are no longer taken.
    ledger.merge({record("late-arrival", utc(2026, 1, 21), 9)}, utc(2026, 2, 1));
    EXPECT_EQ(ledger.archivedBefore(), boundary);
    EXPECT_EQ(ledger.updatedAt(), later);
    EXPECT_EQ(ledger.records().size(), 2u);
}

TEST(AITokenLedgerTest, TheRecordCapDropsTheOldestAndMarksTheLedger)
{
    std::vector<AITokenRecord> batch;
    // Records are one second apart, "r0" being the oldest at kNow - 20001 s. All are well inside
    // the 31 days, so the cap alone removes "r0".
    for (int i = 0; i < 20001; ++i)
        batch.push_back(record("r" + std::to_string(i), kNow.addingSeconds(-20001 + i), 1));
    AITokenLedger ledger(kNow);
    ledger.merge(batch, kNow);
    EXPECT_EQ(ledger.records().size(), 20000u);
    EXPECT_EQ(ledger.records().front().id, "r1");
    EXPECT_TRUE(ledger.capacityLimited());
    EXPECT_TRUE(ledger.archivedMonths().empty()) << "records dropped for the cap are not archived";

    AITokenLedger small(kNow);
    small.merge({record("a", kNow, 1), record("b", kNow, 1), record("c", kNow, 1)}, kNow, 2);
    EXPECT_TRUE(small.capacityLimited());
    // A larger cap cannot bring back the dropped record, so the mark stays to say that the history
    // is incomplete.
    small.merge({}, kNow.addingSeconds(1), 20000);
    EXPECT_TRUE(small.capacityLimited()) << "never cleared";

    AITokenLedger told(kNow);
    // The last argument lets the caller report a limit reached elsewhere, even though this ledger
    // dropped nothing.
    told.merge({}, kNow, 20000, true);
    EXPECT_TRUE(told.capacityLimited());
}

TEST(AITokenLedgerTest, AFailedMergeLeavesTheLedgerExactlyAsItWas)
{
    AITokenLedger ledger(kNow);
    ledger.merge({record("a", kNow, 1)}, kNow);
    const AITokenLedger before = ledger;
    const std::string range = "Token 历史的保留范围无效。";
    // The cap must be at least 1 and at most 20000; the valid record in the batch must not be
    // stored when the cap is refused.
    EXPECT_EQ(aiUsageFailure([&] { ledger.merge({record("b", kNow, 1)}, kNow, 0); }), range);
    EXPECT_EQ(aiUsageFailure([&] { ledger.merge({record("b", kNow, 1)}, kNow, 20001); }), range);
    EXPECT_EQ(aiUsageFailure([&] { ledger.merge({}, Date::fromUnixSeconds(0)); }), range);
    EXPECT_EQ(aiUsageFailure([&] { ledger.merge({}, Date{std::numeric_limits<double>::infinity()}); }), range);
    EXPECT_EQ(aiUsageFailure([&] {
                  // The bad record comes second, so a merge that stored records while checking
                  // them would leave "ok" behind.
                  ledger.merge({record("ok", kNow, 1), record("\t", kNow, 1)}, kNow);
              }),
              "Token 计量记录标识或时间无效。");
    // Two records that are each fine but together overflow the ledger's total.
    EXPECT_EQ(aiUsageFailure([&] { ledger.merge({record("big", kNow, kMax)}, kNow); }), "Token 历史汇总超出支持范围。");
    // One comparison after all the failures covers every field, including updatedAt, the boundary
    // and the capacity mark.
    EXPECT_EQ(ledger, before);
}

// ------------------------------------------------------------------------------------------------------------
// Months

TEST(AITokenLedgerTest, MonthsAreCutAtUTCBoundaries)
{
    const Calendar newYork{"America/New_York"};
    // 2026-01-31 23:30 in New York is 2026-02-01 04:30 UTC: February.
    const Date lateJanuaryInNewYork = *newYork.date(2026, 1, 31, 23, 30);
    EXPECT_EQ(AITokenMonthSummary::monthStart(lateJanuaryInNewYork), utc(2026, 2, 1));
    struct Case
    {
        Date date;
        Date month;
    };
    // The cases sit on month edges: half a second before January belongs to December, and February
    // 29 stays in its leap-year month. Unix times 0 and 1e11 are both accepted here, although a
    // record at time 0 is refused by validateRecord.
    const Case cases[] = {
        {utc(2026, 1, 1), utc(2026, 1, 1)},
        {utc(2026, 1, 1).addingSeconds(-0.5), utc(2025, 12, 1)},
        {utc(2024, 2, 29, 23, 59, 59), utc(2024, 2, 1)},
        {utc(2000, 3, 1), utc(2000, 3, 1)},
        {Date::fromUnixSeconds(0), utc(1970, 1, 1)},
        {Date::fromUnixSeconds(1e11), utc(5138, 11, 1)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AITokenMonthSummary::monthStart(c.date), c.month) << c.date.unixSeconds();
    for (double bad : {-1.0, 1e11 + 1, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(aiUsageFailure([&] { AITokenMonthSummary::monthStart(Date::fromUnixSeconds(bad)); }),
                  "Token 月度日期超出支持范围。");
}

TEST(AITokenLedgerTest, OneHundredAndTwentyMonthsAreKept)
{
    AITokenLedger ledger(utc(2026, 3, 10));
    ledger.merge({record("march", utc(2026, 3, 10), 3)}, utc(2026, 3, 10, 1));
    // 31 days before April 10 01:00 is March 10 01:00, one hour after the March record, so this
    // merge archives it. The merge in June does the same for April.
    ledger.merge({record("april", utc(2026, 4, 10), 4)}, utc(2026, 4, 10, 1));
    ledger.merge({}, utc(2026, 6, 1));
    ASSERT_EQ(ledger.archivedMonths().size(), 2u);

    // The 120 months kept include the current one: April 2026 to March 2036. March 2026 is one
    // month too old and its total is dropped for good.
    ledger.merge({}, utc(2036, 3, 15));
    ASSERT_EQ(ledger.archivedMonths().size(), 1u);
    EXPECT_EQ(ledger.archivedMonths()[0].month, utc(2026, 4, 1));
    EXPECT_EQ(ledger.archivedMonths()[0].title(), "2026年4月");
}

TEST(AITokenLedgerTest, SummariesSortByMonthThenProviderAndNameThemselves)
{
    // Called directly with no earlier summaries. The input is not in month order, and within
    // January claude must come before codex. The id joins the provider and the month's start in
    // Unix seconds, so it is unique for each summary.
    const std::vector<AITokenMonthSummary> summaries = AITokenMonthSummary::archiving(
        {},
        {record("c", utc(2026, 1, 5), 1), record("d", utc(2026, 1, 6), 1, 0, AIProvider::claude),
         record("e", utc(2025, 12, 31), 1)},
        utc(2026, 1, 31));
    ASSERT_EQ(summaries.size(), 3u);
    EXPECT_EQ(summaries[0].id(), "codex:1764547200.0");
    EXPECT_EQ(summaries[1].id(), "claude:1767225600.0");
    EXPECT_EQ(summaries[2].id(), "codex:1767225600.0");
    EXPECT_EQ(summaries[0].title(), "2025年12月");
    EXPECT_EQ(summaries[2].title(), "2026年1月");

    // A later month than `now` is dropped as well.
    EXPECT_TRUE(AITokenMonthSummary::archiving({}, {record("f", utc(2026, 2, 1), 1)}, utc(2026, 1, 31)).empty());
}

TEST(AITokenLedgerTest, MonthArithmeticRefusesOverflow)
{
    EXPECT_EQ(AITokenMonthSummary::addingCounts({1, 2, 3, 4}, {10, 20, 30, 40}), (AITokenCounts{11, 22, 33, 44}));
    const std::string message = "Token 月度汇总超出支持范围。";
    AITokenCounts negative;
    // Set through the field, because the constructor would clamp the value and hide the refusal
    // being tested. Unlike the plain + on counts, this addition throws instead of clamping or
    // saturating.
    negative.output = -1;
    EXPECT_EQ(aiUsageFailure([&] { AITokenMonthSummary::addingCounts({}, negative); }), message);
    EXPECT_EQ(aiUsageFailure([&] { AITokenMonthSummary::addingCounts({kMax, 0, 0, 0}, {1, 0, 0, 0}); }), message);
    // Each field fits by itself here, but kMax input plus 1 output overflows the total.
    EXPECT_EQ(aiUsageFailure([&] { AITokenMonthSummary::addingCounts({kMax, 0, 0, 0}, {0, 1, 0, 0}); }), message);

    AITokenMonthSummary full;
    full.month = utc(2026, 1, 1);
    // The token counts stay small, so adding one record can overflow nothing but the record count.
    full.recordCount = kMax;
    EXPECT_EQ(aiUsageFailure(
                  [&] { AITokenMonthSummary::archiving({full}, {record("x", utc(2026, 1, 2), 1)}, utc(2026, 1, 3)); }),
              "Token 月度记录数超出支持范围。");
}

// ------------------------------------------------------------------------------------------------------------
// Exact totals through repeated, out-of-order scans

TEST(AITokenLedgerTest, TotalsStayExactAcrossRepeatedOutOfOrderScans)
{
    // Two months of exchanges, each scan re-reading everything of the last three days in shuffled order and
    // sometimes seeing a growing count for the latest exchange of a session.
    std::map<std::string, AITokenRecord> truth;
    AITokenLedger ledger(utc(2026, 1, 1));
    std::int64_t expectedTotal = 0;
    // Steps of 5 over 1440 hours give 288 exchanges. Because 5 is odd, the hour alternates between
    // even and odd and the providers take turns.
    for (int hour = 0; hour < 24 * 60; hour += 5) {
        const Date at = utc(2026, 1, 1).addingSeconds(hour * 3600.0);
        const AIProvider provider = hour % 2 ? AIProvider::claude : AIProvider::codex;
        truth["x" + std::to_string(hour)] = record("x" + std::to_string(hour), at, 1000 + hour, 7, provider, hour, 1);
        std::vector<AITokenRecord> scan;
        // The map sorts its keys as text, so walking it backwards gives "x95" before "x1000". The
        // scan is thus out of time order but the same on every run.
        for (auto it = truth.rbegin(); it != truth.rend(); ++it)
            if (it->second.timestamp >= at.addingSeconds(-3 * 86400.0))
                scan.push_back(it->second);
        // A partial read of the newest exchange arrives first with smaller counts.
        AITokenRecord partial = truth["x" + std::to_string(hour)];
        // The full exchange, with output 7, follows in the same scan. The merge must end with 7,
        // not 1 or 8.
        partial.tokens.output = 1;
        scan.insert(scan.begin(), partial);
        ledger.merge(scan, at.addingSeconds(60));
    }
    for (const auto &[id, r] : truth)
        expectedTotal += r.tokens.total();

    std::int64_t total = 0;
    std::int64_t count = 0;
    // The last merge is on March 1, so the boundary lies near the end of January. These summaries
    // must join archived January exchanges with the detail still held, without losing or repeating
    // one.
    for (const auto &summary : ledger.monthlySummaries(std::nullopt, ledger.updatedAt())) {
        total += summary.tokens.total();
        count += summary.recordCount;
    }
    EXPECT_EQ(total, expectedTotal);
    EXPECT_EQ(count, static_cast<std::int64_t>(truth.size()));
    EXPECT_FALSE(ledger.archivedMonths().empty()) << "part of the history lives only in monthly totals";

    std::int64_t claudeOnly = 0;
    for (const auto &summary : ledger.monthlySummaries(AIProvider::claude, ledger.updatedAt())) {
        EXPECT_EQ(summary.provider, AIProvider::claude);
        claudeOnly += summary.tokens.total();
    }
    std::int64_t expectedClaude = 0;
    // The expected value comes from the source records and not from the ledger, so a total
    // archived under the wrong provider would show up.
    for (const auto &[id, r] : truth)
        if (r.provider == AIProvider::claude)
            expectedClaude += r.tokens.total();
    EXPECT_EQ(claudeOnly, expectedClaude);
}

TEST(AITokenLedgerTest, MonthlySummariesStopAtTheGivenDate)
{
    AITokenLedger ledger(kNow);
    ledger.merge({record("a", kNow.addingSeconds(-100), 5), record("b", kNow.addingSeconds(-10), 6)}, kNow);
    // The end date falls between the two records, so the current month is a partial total: 5
    // rather than 11.
    const auto upToA = ledger.monthlySummaries(std::nullopt, kNow.addingSeconds(-50));
    ASSERT_EQ(upToA.size(), 1u);
    EXPECT_EQ(upToA[0].tokens.input, 5);
    // A provider without records yields no summary at all, not one with zero counts.
    EXPECT_TRUE(ledger.monthlySummaries(AIProvider::claude, kNow).empty());
}

TEST(AITokenLedgerTest, RecordsFilterByProviderSetAndPeriod)
{
    const Calendar shanghai{"Asia/Shanghai"};
    // Noon in Shanghai is 04:00 UTC, and Shanghai's midnight is still March 14 in UTC. "midnight"
    // counts as today only if the query uses the calendar it is given.
    const Date now = *shanghai.date(2026, 3, 15, 12);
    AITokenLedger ledger(now);
    ledger.merge({record("yesterday", *shanghai.date(2026, 3, 14, 23), 1),
                  record("midnight", *shanghai.date(2026, 3, 15, 0), 1),
                  record("claude", *shanghai.date(2026, 3, 15, 1), 1, 0, AIProvider::claude),
                  record("after-now", now.addingSeconds(60), 1)},
                 now);
    auto ids = [](const std::vector<AITokenRecord> &records) {
        std::vector<std::string> result;
        for (const auto &r : records)
            result.push_back(r.id);
        return result;
    };
    using Ids = std::vector<std::string>;
    // "after-now" is held by the ledger, as it is within the 300 seconds allowed, but the query
    // stops at now and leaves it out.
    EXPECT_EQ(ids(ledger.records(std::nullopt, AIUsagePeriod::today, std::nullopt, now, shanghai)),
              (Ids{"midnight", "claude"}));
    EXPECT_EQ(ids(ledger.records(AIProvider::codex, AIUsagePeriod::week, std::nullopt, now, shanghai)),
              (Ids{"yesterday", "midnight"}));
    EXPECT_EQ(
        ids(ledger.records(std::nullopt, AIUsagePeriod::week, std::set<AIProvider>{AIProvider::claude}, now, shanghai)),
        (Ids{"claude"}));
    // An empty set selects no provider, whereas std::nullopt means no filter. Treating the two
    // alike would show everything when nothing is selected.
    EXPECT_TRUE(ledger.records(std::nullopt, AIUsagePeriod::week, std::set<AIProvider>{}, now, shanghai).empty());
}

TEST(AITokenLedgerTest, CoverageCountsOneProvidersRecords)
{
    const std::vector<AITokenRecord> records = {record("a", kNow, 1), record("b", kNow.addingSeconds(-50), 1),
                                                record("c", kNow.addingSeconds(-90), 1, 0, AIProvider::claude),
                                                record("d", kNow.addingSeconds(20), 1)};
    // Negative file counts are stored as zero. The claude record at -90 s is the oldest but is
    // ignored for codex, so the first time is -50 s. The records are not in time order, and a time
    // after kNow still counts as the last one.
    const AIUsageSourceCoverage codex(AIProvider::codex, kNow, true, true, -3, 2, records);
    EXPECT_EQ(codex.scannedFiles, 0);
    EXPECT_EQ(codex.skippedFiles, 2);
    EXPECT_EQ(codex.parsedRecords, 3);
    EXPECT_EQ(codex.firstRecordAt, kNow.addingSeconds(-50));
    EXPECT_EQ(codex.lastRecordAt, kNow.addingSeconds(20));

    const AIUsageSourceCoverage none(AIProvider::claude, kNow, false, false, 1, -1, {});
    EXPECT_EQ(none.parsedRecords, 0);
    EXPECT_EQ(none.skippedFiles, 0);
    EXPECT_FALSE(none.firstRecordAt);
    EXPECT_FALSE(none.lastRecordAt);
}

} // namespace

} // namespace AITokenLedgerTestCases

namespace AITokenLedgerTestCases {

// A merge of records the ledger holds already takes a short way; it must give exactly what the full merge gives,
// and each case below that changes something must take the full way.
TEST(AITokenLedgerTest, MergingHeldRecordsAgainGivesWhatAFullMergeGives)
{
    const std::vector<AITokenRecord> held = {record("a", kNow.addingSeconds(-7200), 10, 1),
                                             record("b", kNow.addingSeconds(-3600), 20, 2),
                                             record("c", kNow.addingSeconds(-60), 5, 0, AIProvider::claude)};
    struct Case
    {
        const char *name;
        std::vector<AITokenRecord> batch;
        // Seconds after kNow at which the second merge happens.
        double later;
        std::size_t cap;
        // Whether advanceWithoutChange may handle the batch, because it would alter no record,
        // archive nothing and stay within the cap.
        bool advances;
    };
    // In the partial case the count and the time are both lower than those held, so neither can
    // change the record. A higher count or a later time does. For "one leaves the window" the new
    // boundary is kNow - 7000 s, which leaves "a", at -7200 s, outside.
    const std::vector<Case> cases{
        {"the same records", held, 60, AITokenLedger::kMaximumRecords, true},
        {"a part of them, smaller counts",
         {record("b", kNow.addingSeconds(-3700), 19, 2)},
         0,
         AITokenLedger::kMaximumRecords,
         true},
        {"more tokens", {record("b", kNow.addingSeconds(-3600), 21, 2)}, 0, AITokenLedger::kMaximumRecords, false},
        {"a later time", {record("a", kNow.addingSeconds(-7000), 10, 1)}, 0, AITokenLedger::kMaximumRecords, false},
        {"the same id of another provider",
         {record("a", kNow.addingSeconds(-7200), 10, 1, AIProvider::claude)},
         0,
         AITokenLedger::kMaximumRecords,
         false},
        {"a new record", {record("d", kNow, 1)}, 0, AITokenLedger::kMaximumRecords, false},
        {"one leaves the window", held, AITokenLedger::kRetentionSeconds - 7000, AITokenLedger::kMaximumRecords, false},
        {"over the cap", held, 0, 2, false},
        {"nothing", {}, 0, AITokenLedger::kMaximumRecords, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AITokenLedger ledger(kNow.addingSeconds(-86400));
        ledger.merge(held, kNow);
        const Date later = kNow.addingSeconds(c.later);
        // The short way runs on its own copy, so the ledger stays available for the full merge and
        // for showing that a refusal changed nothing.
        AITokenLedger advanced = ledger;
        EXPECT_EQ(advanced.advanceWithoutChange(c.batch, later, false, c.cap), c.advances);
        if (!c.advances) {
            EXPECT_EQ(advanced, ledger) << "a refused short way changes nothing";
        }

        // The full merge, as a ledger that holds the same records by another way would take it.
        AITokenLedger merged = ledger;
        merged.merge(c.batch, later, c.cap);
        AITokenLedger reference(kNow.addingSeconds(-86400));
        std::vector<AITokenRecord> all = held;
        all.insert(all.end(), c.batch.begin(), c.batch.end());
        reference.merge(all, later, c.cap);
        // Only the records are compared with the reference. When "a" leaves the window, the merged
        // ledger archives it, while the reference meets it already expired and ignores it, so
        // their monthly totals differ.
        EXPECT_EQ(merged.records(), reference.records());
        EXPECT_EQ(merged.updatedAt(), later);
        EXPECT_EQ(merged.archivedBefore(), later.addingSeconds(-AITokenLedger::kRetentionSeconds));
        if (c.advances) {
            // Compares the whole ledgers, so the short way must also have moved updatedAt and the
            // boundary exactly as the merge does.
            EXPECT_EQ(advanced, merged);
        }
    }
}

} // namespace AITokenLedgerTestCases
