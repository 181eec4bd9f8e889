/*
 * Drives the merging and saving of token records and quota readings, first on a bare
 * AIUsageHistoryState and then through a store that queues its calls on an executor. An update
 * merges both kinds in memory at a given time, then writes each side that has news and may be
 * written; one side can fail without the other. The saved copies track what reached the disk, and
 * flush writes what is still due, throwing where update would report. Several tests hold a state
 * against a second one on a plainer path, so that shortcuts for repeated input cannot change
 * results.
 */
#include "ZazovoruVoda/AIUsage/AIUsageHistoryStore.h"

#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/Foundation/CodingError.h"

#include "tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::TemporaryFolder;
namespace fs = std::filesystem;

namespace AIUsageHistoryStoreTestCases {

namespace {

const Date kNow = Date::fromUnixSeconds(1773576000); // 2026-03-15 12:00 UTC
// An update puts its side's prefix before the cause, while flush throws the bare cause; both forms
// are checked below.
const std::string kTokenPrefix = "Token 历史处理或保存失败，保留可用记录：";
const std::string kQuotaPrefix = "额度历史保存失败：";
const std::string kTypeChanged = "额度历史文件类型已改变。";

AITokenRecord record(std::string id, Date timestamp, std::int64_t input = 10)
{
    return AITokenRecord(std::move(id), AIProvider::codex, timestamp, "gpt-5-codex", {input, 1, 0, 0});
}

// The short window resets an hour after kNow, whatever observedAt is, and the weekly one has no
// reset. Passing nullopt leaves the weekly window out instead of giving it 0 %.
AIQuotaSnapshot reading(Date observedAt, double shortPercent = 20, std::optional<double> weeklyPercent = 40)
{
    AIQuotaSnapshot snapshot;
    snapshot.provider = AIProvider::codex;
    snapshot.observedAt = observedAt;
    snapshot.source = AIQuotaSource::localSession;
    snapshot.shortWindow = AIQuotaWindow{shortPercent, 300, kNow.addingSeconds(3600), std::nullopt};
    if (weeklyPercent)
        snapshot.weeklyWindow = AIQuotaWindow{*weeklyPercent, 10080, std::nullopt, std::nullopt};
    return snapshot;
}

class AIUsageHistoryStoreTest : public ::testing::Test
{
protected:
    // The default ledger was last updated a day before kNow, so an update at kNow moves its clock
    // forward. With a write flag off, that side is merged in memory only. States made here have
    // their own memory but share the fixture's two paths.
    AIUsageHistoryState makeState(bool canWriteTokens = true, bool canWriteQuota = true,
                                  std::optional<AITokenLedger> ledger = std::nullopt,
                                  std::vector<AIQuotaSnapshot> history = {})
    {
        return AIUsageHistoryState(m_tokens, m_quotaURL, ledger.value_or(AITokenLedger(kNow.addingSeconds(-86400))),
                                   std::move(history), canWriteTokens, canWriteQuota);
    }

    // Must stay ahead of the two members below: members are initialised in order of declaration,
    // and both initialisers use the folder.
    TemporaryFolder m_folder;
    AITokenLedgerStore m_tokens{m_folder / "AI" / "token-ledger.json"};
    fs::path m_quotaURL = m_folder / "AI" / "quota-history.json";
};

TEST_F(AIUsageHistoryStoreTest, QuotaSnapshotKeysNameTheReadingAndItsWindows)
{
    const AIQuotaSnapshot both = reading(kNow, 20, 40);
    // 1773579600.0 is kNow plus 3600 s. Each window adds provider, minutes and reset, with a bar
    // between windows and a fixed word where there is no reset.
    EXPECT_EQ(AIUsageHistoryState::quotaSnapshotKey(both),
              both.id() + ":codex:300:1773579600.0|codex:10080:unknown-reset");
    AIQuotaSnapshot none = both;
    none.shortWindow.reset();
    none.weeklyWindow.reset();
    EXPECT_EQ(AIUsageHistoryState::quotaSnapshotKey(none), none.id() + ":");
}

// The quota history is written without sorting: each reading and each of its windows keeps its keys in the order of
// its fields. A history written with sorted keys (an earlier version's) still reads.
TEST_F(AIUsageHistoryStoreTest, TheQuotaHistoryKeepsEachReadingsFieldOrder)
{
    // A time zone and a plan are added so that these optional keys appear as well. The weekly
    // window has neither reset nor zone and must leave those keys out.
    AIQuotaSnapshot full = reading(kNow.addingSeconds(-10));
    full.shortWindow->resetTimeZoneIdentifier = "Asia/Shanghai";
    full.accountPlan = AIAccountPlan::plus;
    AIUsageHistoryState state = makeState();
    ASSERT_FALSE(state.update({}, {full}, kNow, false).quotaError);
    const std::string bytes = TemporaryFolder::read(m_quotaURL);
    EXPECT_EQ(bytes.rfind("[{\"provider\":\"codex\",\"observedAt\":", 0), 0u) << bytes;

    // Needs OrderedJson, which keeps the keys as they stood in the text; a type that sorts them
    // would hide the order under test.
    const auto keys = [](const OrderedJson &object) {
        std::vector<std::string> names;
        for (const auto &item : object.items())
            names.push_back(item.key());
        return names;
    };
    const OrderedJson written = OrderedJson::parse(bytes).at(0);
    EXPECT_EQ(keys(written), (std::vector<std::string>{"provider", "observedAt", "source", "shortWindow",
                                                       "weeklyWindow", "accountPlan"}));
    EXPECT_EQ(keys(written.at("shortWindow")),
              (std::vector<std::string>{"usedPercent", "durationMinutes", "resetsAt", "resetTimeZoneIdentifier"}));
    EXPECT_EQ(keys(written.at("weeklyWindow")), (std::vector<std::string>{"usedPercent", "durationMinutes"}));

    const std::string sorted = Json::array({full.toJson()}).dump();
    // If both texts were equal, the decode below would prove nothing about a second key order.
    ASSERT_NE(sorted, bytes);
    EXPECT_EQ(AIUsageHistoryState::decodeQuotaHistory(sorted), (std::vector<AIQuotaSnapshot>{full}));
}

TEST_F(AIUsageHistoryStoreTest, AnUpdateThatOnlyMovesTimeForwardWritesNothing)
{
    AIUsageHistoryState state = makeState();
    // The ledger's clock moves a whole day, from kNow - 86400 to kNow, but that alone is no reason
    // to save: not even the AI subfolder is created.
    const AIUsageHistoryUpdate update = state.update({}, {}, kNow, false);
    EXPECT_FALSE(update.tokenError);
    EXPECT_FALSE(update.quotaError);
    EXPECT_EQ(state.ledger().updatedAt(), kNow);
    EXPECT_TRUE(m_folder.entries().empty());
}

TEST_F(AIUsageHistoryStoreTest, AnUpdateMergesWritesBothFilesAndReportsMonthlyTotals)
{
    AIUsageHistoryState state = makeState();
    const AIUsageHistoryUpdate update =
        state.update({record("a", kNow.addingSeconds(-60), 100), record("b", kNow.addingSeconds(-30), 5)},
                     {reading(kNow.addingSeconds(-10))}, kNow, false);
    EXPECT_FALSE(update.tokenError);
    EXPECT_FALSE(update.quotaError);
    EXPECT_EQ(update.ledger.records().size(), 2u);
    ASSERT_EQ(update.monthlySummaries.size(), 1u) << "current detail shows as this month's total";
    // Both records lie near noon on 15 March, far from a month's edge in any time zone, so they
    // add up in one summary: 100 + 5 = 105.
    EXPECT_EQ(update.monthlySummaries[0].tokens.input, 105);
    EXPECT_EQ(update.monthlySummaries[0].recordCount, 2);
    EXPECT_TRUE(state.ledger().archivedMonths().empty()) << "while the ledger still holds it as detail";

    EXPECT_EQ(m_tokens.load(kNow), state.ledger());
    EXPECT_EQ(TemporaryFolder::mode(m_quotaURL), 0600u);
    const std::string quotaBytes = TemporaryFolder::read(m_quotaURL);
    EXPECT_EQ(quotaBytes, AIUsageHistoryState::encodeQuotaHistory(state.quotaHistory()));
    EXPECT_EQ(quotaBytes.front(), '[');
    EXPECT_EQ(quotaBytes.find('\n'), std::string::npos);
    EXPECT_EQ(AIUsageHistoryState::decodeQuotaHistory(quotaBytes), state.quotaHistory()) << "read back on next launch";
    EXPECT_EQ(state.savedLedger(), state.ledger());
    EXPECT_EQ(state.savedQuota(), state.quotaHistory());
    EXPECT_FALSE(fs::exists(m_quotaURL.string() + ".previous")) << "the quota history keeps no companion";
}

TEST_F(AIUsageHistoryStoreTest, ReadingsAreKeptOncePerKeyWithinTimeAndCountLimits)
{
    AIUsageHistoryState state = makeState(false, false);
    // 300 s ahead is accepted, 301 s is not.
    state.update({}, {reading(kNow.addingSeconds(300)), reading(kNow.addingSeconds(301))}, kNow, false);
    ASSERT_EQ(state.quotaHistory().size(), 1u);
    EXPECT_EQ(state.quotaHistory()[0].observedAt, kNow.addingSeconds(300));

    // The same reading again changes nothing; a changed percentage is another reading.
    state.update({}, {reading(kNow.addingSeconds(300)), reading(kNow.addingSeconds(300), 25)}, kNow, false);
    // The percentage is part of what makes a reading distinct: 20 % and 25 % at the same second
    // are both kept, while the repeated 20 % is not added again.
    EXPECT_EQ(state.quotaHistory().size(), 2u);

    // Older than 31 days before the later of now and the ledger's updatedAt: dropped even when just received.
    AIUsageHistoryState aged = makeState(false, false);
    aged.update({}, {}, kNow.addingSeconds(1000), false); // ledger updatedAt moves past now
    // 2678400 s is 31 days. Counted from kNow, both readings would fit with 1000 s and 999 s to
    // spare. Counted from the ledger's clock at kNow + 1000, the first lies exactly on the edge
    // and stays, and the second is one second too old.
    aged.update({}, {reading(kNow.addingSeconds(1000 - 2678400)), reading(kNow.addingSeconds(999 - 2678400))}, kNow,
                false);
    ASSERT_EQ(aged.quotaHistory().size(), 1u);
    EXPECT_EQ(aged.quotaHistory()[0].observedAt, kNow.addingSeconds(1000 - 2678400));
}

// A refresh over unchanged logs hands the same records again and again while time moves: the ledger must stay what
// a plain merge at each of those times gives, also once a held record leaves the window or a record that lay too
// far ahead comes into it.
TEST_F(AIUsageHistoryStoreTest, TheSameRecordsAgainGiveWhatAFreshMergeGivesAsTimeMoves)
{
    // The record old has 180 s left in the window, so it is held at offset 150 and gone at 200.
    // The record ahead needs an offset of 100 to come within 300 s: at 60 the limit is kNow + 360,
    // at 120 it is kNow + 420.
    const std::vector<AITokenRecord> records{
        record("old", kNow.addingSeconds(-2678400 + 180)), record("recent", kNow.addingSeconds(-60)),
        record("ahead", kNow.addingSeconds(400)), // beyond the 300 s tolerance at first
    };
    struct Step
    {
        const char *name;
        double offset;
        std::vector<std::string> held;
    };
    const Step steps[] = {
        {"merged", 0, {"old", "recent"}},
        {"the same a minute later", 60, {"old", "recent"}},
        {"a record that lay ahead comes into the window", 120, {"old", "recent", "ahead"}},
        {"again, nothing changes", 150, {"old", "recent", "ahead"}},
        {"the oldest leaves the window", 200, {"recent", "ahead"}},
        {"and stays gone", 260, {"recent", "ahead"}},
    };
    AIUsageHistoryState state = makeState(false, false);
    // Has to start from the same date as the default ledger of makeState, since whole ledgers are
    // compared.
    AITokenLedger reference(kNow.addingSeconds(-86400));
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        const Date at = kNow.addingSeconds(step.offset);
        const AIUsageHistoryUpdate update = state.update(records, {}, at, false);
        reference.merge(records, at);
        ASSERT_FALSE(update.tokenError);
        std::vector<std::string> held;
        for (const auto &kept : state.ledger().records())
            held.push_back(kept.id);
        EXPECT_EQ(held, step.held);
        EXPECT_EQ(state.ledger(), reference) << "dates and archive as a plain merge moves them";
        EXPECT_EQ(update.ledger, state.ledger());
    }
}

TEST_F(AIUsageHistoryStoreTest, TheHistoryKeepsTheNewest8000ReadingsInOrder)
{
    AIUsageHistoryState state = makeState(false, false);
    std::vector<AIQuotaSnapshot> readings;
    // These 8,001 readings, a minute apart, reach back 480,000 s, under six days, so age drops
    // none of them. With the extra one at kNow there are 8,002, and the two oldest, i = 8000 and i
    // = 7999, have to go.
    for (int i = 8000; i >= 0; --i)
        readings.push_back(reading(kNow.addingSeconds(-i * 60.0), 20, std::nullopt));
    // Two readings at one instant sort by key.
    readings.push_back(reading(kNow, 10, std::nullopt));
    state.update({}, readings, kNow, false);
    const auto &history = state.quotaHistory();
    ASSERT_EQ(history.size(), 8000u);
    EXPECT_EQ(history.front().observedAt, kNow.addingSeconds(-7998 * 60.0)) << "the two oldest are dropped";
    EXPECT_TRUE(std::is_sorted(history.begin(), history.end(), AIUsageHistoryState::precedes));
    EXPECT_EQ(history.back().shortWindow->usedPercent, 20);
    EXPECT_EQ(history[history.size() - 2].shortWindow->usedPercent, 10);
}

TEST_F(AIUsageHistoryStoreTest, WithoutWritePermissionASideMergesInMemoryOnly)
{
    // The text cannot be parsed, so the update below also shows that a bad file does no harm to a
    // side that may not write it.
    m_folder.write("AI/quota-history.json", "not json, kept as is");
    AIUsageHistoryState state = makeState(false, false);
    const auto update = state.update({record("a", kNow)}, {reading(kNow)}, kNow, false);
    EXPECT_FALSE(update.tokenError);
    EXPECT_FALSE(update.quotaError);
    EXPECT_EQ(state.quotaHistory().size(), 1u);
    EXPECT_EQ(state.ledger().records().size(), 1u);
    // Both sides hold unsaved data, yet flush follows the write flags too: it must neither write
    // nor throw.
    state.flush();
    EXPECT_EQ(TemporaryFolder::read(m_quotaURL), "not json, kept as is");
    EXPECT_FALSE(fs::exists(m_tokens.url));
}

TEST_F(AIUsageHistoryStoreTest, AQuotaPathThatIsNoLongerAFileIsReportedAndLeftAlone)
{
    fs::create_directories(m_quotaURL.parent_path());
    // The link leads to a valid empty history, so it is the kind of file that is refused and not
    // its content.
    const fs::path target = m_folder.write("elsewhere.json", "[]");
    fs::create_symlink(target, m_quotaURL);
    AIUsageHistoryState state = makeState();
    const auto update = state.update({record("a", kNow)}, {reading(kNow)}, kNow, false);
    EXPECT_EQ(update.quotaError, kQuotaPrefix + kTypeChanged);
    EXPECT_FALSE(update.tokenError) << "the token side is independent";
    EXPECT_TRUE(fs::exists(m_tokens.url));
    EXPECT_TRUE(fs::is_symlink(m_quotaURL));
    EXPECT_EQ(TemporaryFolder::read(target), "[]");
    EXPECT_TRUE(state.savedQuota().empty()) << "not marked saved, so the next update or flush retries";

    try {
        state.flush();
        ADD_FAILURE() << "flush must refuse the link";
    } catch (const AIUsageError &error) {
        EXPECT_EQ(error.message(), kTypeChanged);
    }

    // Once the path is a plain file again, flush writes what is unsaved.
    fs::remove(m_quotaURL);
    // No new update is needed: the reading merged earlier is still in memory and still missing
    // from the saved copy.
    state.flush();
    EXPECT_EQ(TemporaryFolder::read(m_quotaURL), AIUsageHistoryState::encodeQuotaHistory(state.quotaHistory()));
    EXPECT_EQ(state.savedQuota(), state.quotaHistory());
}

TEST_F(AIUsageHistoryStoreTest, AFailedMergeKeepsTheLedgerAndStillWritesTheQuotaSide)
{
    AIUsageHistoryState state = makeState();
    state.update({record("a", kNow)}, {}, kNow, false);
    const AITokenLedger before = state.ledger();
    // An id of a lone tab is refused and fails the token merge. The reading in the same call is
    // still merged and written.
    const auto update = state.update({record("\t", kNow)}, {reading(kNow)}, kNow.addingSeconds(5), false);
    EXPECT_EQ(update.tokenError, kTokenPrefix + "Token 计量记录标识或时间无效。");
    EXPECT_FALSE(update.quotaError);
    EXPECT_EQ(state.ledger(), before);
    EXPECT_EQ(update.ledger, before);
    EXPECT_EQ(state.quotaHistory().size(), 1u);
    EXPECT_TRUE(fs::exists(m_quotaURL));
}

// Records handed on in shared parts merge exactly as the same records handed whole, step by step: the last
// update's own parts again (taken without a look at a record), new parts of the same records, a changed part, the
// same failing parts twice (the second is merged again, not taken as known), and the last parts again once the
// window has moved past one of their records.
TEST_F(AIUsageHistoryStoreTest, RecordsInSharedPartsMergeAsTheSameRecordsHandedWhole)
{
    using Part = std::shared_ptr<const std::vector<AITokenRecord>>;
    // Each call makes a new vector, so parts with equal records can still be different pointers.
    // The step with part(*first) needs this to hand in known records as new parts.
    const auto part = [](std::vector<AITokenRecord> records) {
        return std::make_shared<const std::vector<AITokenRecord>>(std::move(records));
    };
    const Part first = part({record("a", kNow.addingSeconds(-60)), record("b", kNow.addingSeconds(-30))});
    const Part second = part({record("c", kNow.addingSeconds(-10), 7)});
    const Part grown = part({record("a", kNow.addingSeconds(-60)), record("b", kNow.addingSeconds(-30), 12)});
    const Part failing = part({record("\t", kNow)});
    const Part none = part({});
    struct Step
    {
        const char *name;
        AITokenRecordParts parts;
        double at;
    };
    // Record a lies 60 s before kNow, so at this offset its age is the retention time plus 1 s.
    // Record b, 30 s before kNow, still has 29 s left.
    const double pastA = AITokenLedger::kRetentionSeconds - 59;
    // All steps run on the same two states, so their order is part of the test: a step that
    // repeats parts means something only right after the one it repeats.
    const std::vector<Step> steps{
        {"the first merge", {first, second}, 0},
        {"the same parts again", {first, second}, 10},
        {"new parts of the same records", {part(*first), part(*second)}, 20},
        {"a part grown", {grown, second}, 30},
        {"a failing part", {grown, failing}, 40},
        {"the same failing parts again", {grown, failing}, 50},
        {"good parts once more", {grown, second}, 60},
        {"the same parts again, the window past a record", {grown, second}, pastA},
        {"an empty part", {none, second}, pastA + 10},
    };
    AIUsageHistoryState viaParts = makeState();
    AIUsageHistoryState whole = makeState();
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        std::vector<AITokenRecord> joined;
        for (const auto &held : step.parts)
            joined.insert(joined.end(), held->begin(), held->end());
        const Date at = kNow.addingSeconds(step.at);
        // Time, reading and the last three arguments are the same on both sides, so the form of
        // the records is the only difference.
        const AIUsageHistoryUpdate expected = whole.update(joined, {reading(at)}, at, false, {}, false);
        EXPECT_EQ(viaParts.updateFromParts(step.parts, {reading(at)}, at, false, {}, false), expected);
        EXPECT_EQ(viaParts.ledger(), whole.ledger());
    }
    // Records b and c are left. The last step no longer hands in b, which shows that a record
    // missing from the input stays in the ledger.
    EXPECT_EQ(whole.ledger().records().size(), 2u);
    // Record a has aged out of the detail by now, and its month has to appear in the archive
    // instead.
    EXPECT_FALSE(whole.ledger().archivedMonths().empty());
}

// The same readings merged again and again give, each time, the history a fresh state holding the one before
// builds from them: while a reading lies too far ahead, once it comes into reach, with nothing new, and once the
// window has moved past the oldest reading.
TEST_F(AIUsageHistoryStoreTest, TheSameReadingsAgainGiveWhatAFreshMergeGives)
{
    const std::vector<AIQuotaSnapshot> readings{reading(kNow.addingSeconds(-100), 10),
                                                reading(kNow.addingSeconds(-50), 20),
                                                reading(kNow.addingSeconds(400), 30)};
    struct Step
    {
        const char *name;
        double at;
        std::size_t held;
    };
    // The oldest reading lies 100 s before kNow, so at this offset it is one second past the
    // retention time; the next, 50 s before kNow, still has 49 s left.
    const double pastOldest = AIUsageHistoryState::kRetentionSeconds - 99;
    // A reading is in reach up to 300 s after the step's time: at 10 the limit is 310, short of
    // the reading at 400, and at 200 it is 500.
    const Step steps[] = {
        {"the first merge, one reading too far ahead", 0, 2},
        {"again, still too far ahead", 10, 2},
        {"the reading in reach", 200, 3},
        {"nothing new", 210, 3},
        {"nothing new, later", 220, 3},
        {"the window past the oldest", pastOldest, 2},
        {"nothing new after that", pastOldest + 10, 2},
    };
    AIUsageHistoryState state = makeState();
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        const Date at = kNow.addingSeconds(step.at);
        // Built anew in each step, so it knows the ledger and history but nothing of earlier
        // calls. It has to be built before state.update runs, or it would start from the very
        // result it is meant to check.
        AIUsageHistoryState fresh = makeState(true, true, state.ledger(), state.quotaHistory());
        const auto expected = fresh.update({}, readings, at, false, {}, false);
        const auto update = state.update({}, readings, at, false, {}, false);
        EXPECT_EQ(update.quotaHistory, expected.quotaHistory);
        EXPECT_EQ(state.quotaHistory().size(), step.held);
    }
}

TEST_F(AIUsageHistoryStoreTest, AFailedTokenSaveKeepsTheMergeInMemoryAndRetriesLater)
{
    // The damaged file makes the save fail but not the merge, because the state starts from a
    // ledger in memory and not from this file.
    m_folder.write("AI/token-ledger.json", "{damaged");
    AIUsageHistoryState state = makeState();
    const auto update = state.update({record("a", kNow)}, {}, kNow, false);
    ASSERT_TRUE(update.tokenError);
    EXPECT_EQ(update.tokenError->rfind(kTokenPrefix, 0), 0u) << *update.tokenError;
    EXPECT_EQ(state.ledger().records().size(), 1u);
    // The saved copy stays behind the current ledger, which is what makes the later flush write
    // the record.
    EXPECT_TRUE(state.savedLedger().records().empty());
    EXPECT_EQ(TemporaryFolder::read(m_tokens.url), "{damaged");
    EXPECT_ANY_THROW(state.flush());

    fs::remove(m_tokens.url);
    state.flush();
    EXPECT_EQ(m_tokens.load(kNow), state.ledger());
}

TEST_F(AIUsageHistoryStoreTest, CancellationBeforeTheCommitChangesNothing)
{
    // At poll 1 the update stops before the merge, so the bad record raises no error. At poll 2
    // the merge has already failed on it, and that error is reported although nothing is
    // committed.
    for (int cancelAtPoll : {1, 2}) {
        SCOPED_TRACE(cancelAtPoll);
        AIUsageHistoryState state = makeState();
        state.update({record("a", kNow)}, {reading(kNow)}, kNow, false);
        const AITokenLedger ledger = state.ledger();
        // A copy, since auto drops a reference; a reference would follow the state and compare it
        // with itself.
        const auto history = state.quotaHistory();
        int polls = 0;
        const auto update = state.update({record("b", kNow), record("\t", kNow)}, {reading(kNow, 90)},
                                         kNow.addingSeconds(1), false, [&] { return ++polls >= cancelAtPoll; });
        EXPECT_EQ(state.ledger(), ledger);
        EXPECT_EQ(state.quotaHistory(), history);
        EXPECT_EQ(update.ledger, ledger);
        EXPECT_FALSE(update.quotaError);
        // Seen after the merge, the merge's own failure is still reported.
        EXPECT_EQ(update.tokenError.has_value(), cancelAtPoll == 2);
    }
}

// ------------------------------------------------------------------------------------------------------------
// The actor

TEST_F(AIUsageHistoryStoreTest, TheActorRunsEachCallOnItsExecutorAndHonoursCancellation)
{
    // With manual stepping no queued call starts by itself, so the cancel below is certain to come
    // before its update runs.
    auto executor = std::make_unique<SerialExecutor>(SerialExecutor::ManualStepping{});
    // Taken before the executor is moved into the store; it may be used only as long as the
    // executor lives there.
    SerialExecutor *steps = executor.get();
    AIUsageHistoryStore store(m_tokens, m_quotaURL, AITokenLedger(kNow), {}, true, true, std::move(executor));

    auto first = store.update({record("a", kNow)}, {reading(kNow)}, kNow, false);
    auto cancelled = store.update({record("b", kNow)}, {}, kNow, false);
    cancelled.cancel();
    auto flushed = store.flush();
    EXPECT_FALSE(fs::exists(m_tokens.url)) << "nothing runs before the executor steps";
    // Three and not two: the cancelled call still takes its turn, and its future is answered with
    // the ledger as it stands.
    EXPECT_EQ(steps->runUntilIdle(), 3u);

    EXPECT_EQ(first.get().ledger.records().size(), 1u);
    EXPECT_EQ(cancelled.get().ledger.records().size(), 1u) << "the cancelled update merged nothing";
    EXPECT_NO_THROW(flushed.get());
    // A read is queued like the other calls, so the executor has to step before the result is
    // fetched.
    auto saved = store.read([](const AIUsageHistoryState &state) { return state.savedLedger().records().size(); });
    steps->runUntilIdle();
    EXPECT_EQ(saved.get(), 1u);
}

TEST_F(AIUsageHistoryStoreTest, ConcurrentCallersAreMergedOneAtATime)
{
    constexpr int kThreads = 4;
    constexpr int kUpdatesPerThread = 8;
    {
        AIUsageHistoryStore store(m_tokens, m_quotaURL, AITokenLedger(kNow), {}, true, true);
        std::vector<std::thread> callers;
        for (int t = 0; t < kThreads; ++t)
            callers.emplace_back([&store, t] {
                for (int i = 0; i < kUpdatesPerThread; ++i) {
                    const std::string id = std::to_string(t) + "-" + std::to_string(i);
                    // Ids and reading times differ in each call, so nothing is merged away as a
                    // repeat. Thread 3 reads at kNow + 300 + i with its clock at kNow + i, exactly
                    // at the 300 s tolerance.
                    const auto update =
                        store
                            .update({record(id, kNow.addingSeconds(i))}, {reading(kNow.addingSeconds(t * 100 + i))},
                                    kNow.addingSeconds(i), false)
                            .get();
                    EXPECT_FALSE(update.tokenError);
                    EXPECT_FALSE(update.quotaError);
                }
            });
        // The callers have to be joined before the flush, so that it covers their updates;
        // destroying a joinable std::thread would also end the program.
        for (auto &caller : callers)
            caller.join();
        store.flush().get();
    }
    const AITokenLedger saved = m_tokens.load(kNow);
    // Four threads with eight updates each give 32 records and 32 readings; an update lost between
    // two threads would leave fewer.
    EXPECT_EQ(saved.records().size(), static_cast<std::size_t>(kThreads * kUpdatesPerThread));
    const Json quota = JsonDocument::parse(TemporaryFolder::read(m_quotaURL));
    EXPECT_EQ(quota.size(), static_cast<std::size_t>(kThreads * kUpdatesPerThread));
}

} // namespace

namespace {

TEST(AIUsageHistoryFileTest, ReadingTheHistoryBackRefusesWhatCouldNeverBeWrittenAgain)
{
    const std::string valid =
        R"([{"provider":"codex","observedAt":795000000,"source":"manual","shortWindow":{"usedPercent":12.5,)"
        R"("durationMinutes":300,"resetsAt":795003600}}])";
    const auto history = AIUsageHistoryState::decodeQuotaHistory(valid);
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].shortWindow->usedPercent, 12.5);
    EXPECT_EQ(AIUsageHistoryState::decodeQuotaHistory(AIUsageHistoryState::encodeQuotaHistory(history)), history);

    // 1e400 is beyond the largest double, about 1.8e308, and JSON has no way to write infinity
    // back. The other two rows are an object in place of the array and a true that must not pass
    // as the number 1.
    for (const std::string &bad : {
             std::string(R"([{"provider":"codex","observedAt":1e400,"source":"manual"}])"),
             std::string(R"([{"provider":"codex","observedAt":1,"source":"manual","shortWindow":{"usedPercent":1e400,)"
                         R"("durationMinutes":300}}])"),
             std::string(R"({"provider":"codex"})"),
             std::string(R"([{"provider":"codex","observedAt":true,"source":"manual"}])"),
         })
        EXPECT_THROW(AIUsageHistoryState::decodeQuotaHistory(bad), DecodingError) << bad;
}

} // namespace

} // namespace AIUsageHistoryStoreTestCases
