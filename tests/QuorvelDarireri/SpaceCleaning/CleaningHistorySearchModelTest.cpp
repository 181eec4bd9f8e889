/*
 * Checks the history search at three levels: the plain matching and summary functions, the index
 * with its cancellation callback, and the model that runs both on a worker. The expected items and
 * totals rest on the small two-batch history built below, with 10,000 items where a slow build
 * matters. Model tests share a hand-stepped executor, so a test decides when a job runs and,
 * separately, when its result reaches the model through the Qt event loop. That gap is where newer
 * queries, newer sources and cancels are slipped in. A last test uses the model's own worker.
 */
#include "QuorvelDarireri/SpaceCleaning/CleaningHistorySearchModel.h"

#include "QuorvelDarireri/Fixtures/CheckWait.h"

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"
#include "ZazovoruVoda/Foundation/Uuid.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cctype>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace CleaningHistorySearchModelTestCases {

using namespace QuorvelDarireri;
using ZazovoruVoda::SpaceCleaningMethod;
using ZazovoruVoda::SpaceCleaningRecordState;
using ZazovoruVoda::SpaceCleaningURL;
using ZazovoruVoda::Uuid;

// Sizes are the same for each item, so a batch total is the item count times 4,096 allocated
// bytes. The restorable flag sets both canRestore and canPurge, and the random id keeps items with
// equal names apart.
CleaningHistoryItemDisplay item(std::string name, std::string path, SpaceCleaningRecordState state,
                                std::string statusText, bool restorable = false)
{
    CleaningHistoryItemDisplay result;
    result.id = Uuid::random();
    result.name = std::move(name);
    result.originalURL = SpaceCleaningURL::fileURL(path);
    result.state = state;
    result.statusText = std::move(statusText);
    result.bytes = 1'000;
    result.allocatedBytes = 4'096;
    result.canRestore = restorable;
    result.canPurge = restorable;
    return result;
}

CleaningHistoryItemDisplay trashed(std::string name, std::string path)
{
    return item(std::move(name), std::move(path), SpaceCleaningRecordState::trashed, "在废纸篓", true);
}

/// 2026-11-03 01:30 UTC: 09:30 the same day in Shanghai, 17:30 the day before in Los Angeles.
ZazovoruVoda::Date batchDate()
{
    return *ZazovoruVoda::Calendar("UTC").date(2026, 11, 3, 1, 30);
}

// The default date puts a batch at the shared moment that the date and time queries look for; pass
// another date to keep a batch out of those results.
CleaningHistoryBatchDisplay batch(SpaceCleaningMethod method, std::vector<CleaningHistoryItemDisplay> items,
                                  ZazovoruVoda::Date date = batchDate())
{
    CleaningHistoryBatchDisplay result;
    result.id = Uuid::random();
    result.date = date;
    result.method = method;
    result.items = std::move(items);
    return result;
}

/// A Trash batch with a skipped item, and a permanent batch a week earlier.
std::vector<CleaningHistoryBatchDisplay> history()
{
    // Gives 3 + 2 = 5 items, of which the two trashed ones are restorable; tests below rely on
    // these counts. Seven days before the default date is 27 October, so the queries for 2 or 3
    // November leave the second batch out in either time zone. Changing a name, folder or status
    // text here can change what the query rows find.
    return {
        batch(SpaceCleaningMethod::trash,
              {trashed("项目演示.MOV", "/home/dev/Videos/项目演示.MOV"),
               trashed("cache.db", "/home/dev/.cache/Library/cache.db"),
               item("notes.txt", "/home/dev/Documents/演示/notes.txt", SpaceCleaningRecordState::skipped, "已跳过")}),
        batch(SpaceCleaningMethod::permanent,
              {item("old.log", "/home/dev/.local/state/old.log", SpaceCleaningRecordState::deleted, "已永久删除"),
               item("huge.iso", "/home/dev/Downloads/huge.iso", SpaceCleaningRecordState::deleted, "已永久删除")},
              batchDate().addingSeconds(-7 * 86'400)),
    };
}

// Flattens the matches into item names, keeping batch order and then item order, so a comparison
// also checks the ordering. It reads the filtered items of a match, not the items of its whole
// batch.
std::vector<std::string> names(const std::vector<CleaningHistorySearchMatch> &matches)
{
    std::vector<std::string> result;
    for (const auto &match : matches)
        for (const auto &found : match.items)
            result.push_back(found.name);
    return result;
}

struct QueryCase
{
    // Doubles as the generated test name, so two rows must still differ after punctuation and
    // spaces become underscores.
    const char *name;
    const char *query;
    const char *zone;
    // Terms combine: in "2026年11月3日 演示" the date fits the whole first batch, then 演示 keeps
    // 项目演示.MOV by its name and notes.txt by its folder, while cache.db has neither.
    std::vector<std::string> found;
};

// Each row states which items a query finds, in batch order and item order.
const QueryCase kQueries[] = {
    {"blank lists everything", "", "Asia/Shanghai", {"项目演示.MOV", "cache.db", "notes.txt", "old.log", "huge.iso"}},
    {"white space only is blank",
     " \n\t　",
     "Asia/Shanghai",
     {"项目演示.MOV", "cache.db", "notes.txt", "old.log", "huge.iso"}},
    {"case of the extension", "项目演示.mov", "Asia/Shanghai", {"项目演示.MOV"}},
    {"full-width letters", "ＬＩＢＲＡＲＹ", "Asia/Shanghai", {"cache.db"}},
    {"folder of the original path", "Documents", "Asia/Shanghai", {"notes.txt"}},
    {"date only takes the whole batch", "2026年11月03日", "Asia/Shanghai", {"项目演示.MOV", "cache.db", "notes.txt"}},
    {"date narrowed by a term", "2026年11月3日 演示", "Asia/Shanghai", {"项目演示.MOV", "notes.txt"}},
    {"local time in Shanghai", "2026-11-03 09:30", "Asia/Shanghai", {"项目演示.MOV", "cache.db", "notes.txt"}},
    {"Los Angeles time is not Shanghai's", "2026-11-02 17:30", "Asia/Shanghai", {}},
    {"local time in Los Angeles", "2026-11-02 17:30", "America/Los_Angeles", {"项目演示.MOV", "cache.db", "notes.txt"}},
    {"Shanghai time is not Los Angeles'", "2026-11-03 09:30", "America/Los_Angeles", {}},
    {"slashed date", "2026/11/03", "Asia/Shanghai", {"项目演示.MOV", "cache.db", "notes.txt"}},
    {"method keeps the skipped item", "移入废纸篓", "Asia/Shanghai", {"项目演示.MOV", "cache.db", "notes.txt"}},
    {"state word narrows to the skipped item", "已跳过", "Asia/Shanghai", {"notes.txt"}},
    {"permanent deletions", "永久删除", "Asia/Shanghai", {"old.log", "huge.iso"}},
    {"zone identifier is batch-wide", "asia/shanghai iso", "Asia/Shanghai", {"huge.iso"}},
    {"found nowhere", "missing metadata", "Asia/Shanghai", {}},
    {"explanation is not searched", "explained", "Asia/Shanghai", {}},
};

class CleaningHistorySearchQueries : public ::testing::TestWithParam<QueryCase>
{
};

TEST_P(CleaningHistorySearchQueries, findsTheItemsOfTheRow)
{
    auto batches = history();
    // Puts the word into an item so that the "explained" row proves something: without it, finding
    // nothing would be no evidence that explanations are left out of the search.
    batches[0].items[0].explanation = "explained";
    const auto &row = GetParam();
    EXPECT_EQ(names(SpaceCleaningHistorySearch::matches(batches, row.query, row.zone)), row.found);
}

// GoogleTest accepts only letters, digits and underscores in these names, so "slashed date"
// becomes "slashed_date". The cast to unsigned char is needed because std::isalnum is undefined
// for negative values other than EOF.
INSTANTIATE_TEST_SUITE_P(Rows, CleaningHistorySearchQueries, ::testing::ValuesIn(kQueries), [](const auto &info) {
    std::string name = info.param.name;
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
});

TEST(CleaningHistorySearch, aFilteredMatchCarriesTheWholeBatch)
{
    const auto matches = SpaceCleaningHistorySearch::matches(history(), "已跳过", "Asia/Shanghai");
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].items.size(), 1u);
    EXPECT_EQ(matches[0].batch.items.size(), 3u);
    // The summary covers the whole batch, not the one item found: 3 × 4,096 = 12,288 bytes, and
    // two restorable items although the skipped item that matched is not restorable itself.
    EXPECT_EQ(matches[0].summary.allocatedBytes, 3u * 4'096u);
    EXPECT_EQ(matches[0].summary.restorableCount, 2);
    EXPECT_EQ(matches[0].summary.status, "部分完成");
    EXPECT_TRUE(matches[0].summary.hasAttention);
    EXPECT_EQ(matches[0].batch.items[0].name, "项目演示.MOV") << "the displayed text stays as stored";
}

// A blank query keeps a batch by its presence and not by its items; deciding by "has matching
// items" would lose the empty batch.
TEST(CleaningHistorySearch, blankQueryListsABatchWithoutItems)
{
    const auto matches =
        SpaceCleaningHistorySearch::matches({batch(SpaceCleaningMethod::trash, {})}, "", "Asia/Shanghai");
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_TRUE(matches[0].items.empty());
}

// One mix of item states and the batch status text and attention flag it must give.
struct SummaryCase
{
    const char *name;
    std::vector<SpaceCleaningRecordState> states;
    const char *status;
    bool attention;
};

// Finished work beside unfinished work reads 部分完成, even when the other item needs review; without
// finished work the text depends on what went wrong. Restored and trashed items both count as
// finished, but 已恢复 needs all items restored, which an empty batch meets trivially. In these rows
// attention is off exactly for 已完成 and 已恢复.
const SummaryCase kSummaries[] = {
    {"all trashed", {SpaceCleaningRecordState::trashed, SpaceCleaningRecordState::trashed}, "已完成", false},
    {"trashed and skipped", {SpaceCleaningRecordState::trashed, SpaceCleaningRecordState::skipped}, "部分完成", true},
    {"only skipped", {SpaceCleaningRecordState::skipped}, "未完成", true},
    {"only cancelled", {SpaceCleaningRecordState::cancelled}, "未完成", true},
    {"review without progress", {SpaceCleaningRecordState::needsReview}, "需要核对", true},
    {"review beside a deletion",
     {SpaceCleaningRecordState::needsReview, SpaceCleaningRecordState::deleted},
     "部分完成",
     true},
    {"failed alone", {SpaceCleaningRecordState::failed}, "需要核对", true},
    {"all restored", {SpaceCleaningRecordState::restored, SpaceCleaningRecordState::restored}, "已恢复", false},
    {"restored and trashed", {SpaceCleaningRecordState::restored, SpaceCleaningRecordState::trashed}, "已完成", false},
    {"no items", {}, "已恢复", false},
};

TEST(CleaningHistorySearch, batchSummaryTable)
{
    for (const auto &row : kSummaries) {
        std::vector<CleaningHistoryItemDisplay> items;
        for (auto state : row.states)
            items.push_back(item("x", "/home/dev/x", state, ""));
        const auto summary = CleaningHistoryBatchSummary(batch(SpaceCleaningMethod::trash, items));
        EXPECT_EQ(summary.status, row.status) << row.name;
        EXPECT_EQ(summary.hasAttention, row.attention) << row.name;
    }
}

TEST(CleaningHistorySearch, activeQueryIgnoresWhiteSpaceAtBothEnds)
{
    EXPECT_FALSE(SpaceCleaningHistorySearch::isActiveQuery(" \n"));
    EXPECT_FALSE(SpaceCleaningHistorySearch::isActiveQuery(""));
    EXPECT_TRUE(SpaceCleaningHistorySearch::isActiveQuery(" 项目 "));
}

TEST(CleaningHistorySearch, cancelledWorkYieldsNothing)
{
    int asked = 0;
    // Answers false twice and true from the third call on, so the work has already begun when it
    // is told to stop. This history must therefore be large enough for the build and the
    // projection to ask at least three times.
    const auto cancelLater = [&asked] { return ++asked > 2; };
    EXPECT_FALSE(CleaningHistorySearchIndex::build(history(), "UTC", cancelLater));
    const auto index = CleaningHistorySearchIndex::build(history(), "UTC");
    ASSERT_TRUE(index);
    // The counter is captured by reference and is already above 2 after the build; without the
    // reset the projection would be cancelled at its first question.
    asked = 0;
    EXPECT_FALSE(index->project("cache", cancelLater));
}

// ----- the model on a stepped worker -----

class CleaningHistorySearchModelTest : public ::testing::Test
{
protected:
    // With manual stepping a queued job waits until the test calls runNext. It must be declared
    // before the model, which is constructed from it.
    std::shared_ptr<ZazovoruVoda::SerialExecutor> executor =
        std::make_shared<ZazovoruVoda::SerialExecutor>(ZazovoruVoda::SerialExecutor::ManualStepping{});
    CleaningHistorySearchModel model{executor};

    /// Runs one queued job and delivers what it posted.
    bool step()
    {
        // The job runs first and the event loop second, because the job's result reaches the model
        // as a posted event. Tests that need the moment in between call runNext themselves.
        const bool ran = executor->runNext();
        QCoreApplication::processEvents();
        return ran;
    }
    // Loops because delivering one result may queue another job, such as the filtering that
    // follows a finished index. It ends at the first step that finds no job to run.
    void settle()
    {
        while (step()) {
        }
    }
};

// One batch of 10,000 restorable items, numbered from 0 to 9999 without padding. A short number
// therefore matches many names, while "history-9999.txt" matches a single one.
std::vector<CleaningHistoryBatchDisplay> bigHistory()
{
    std::vector<CleaningHistoryItemDisplay> items;
    items.reserve(10'000);
    for (int i = 0; i < 10'000; ++i)
        items.push_back(trashed("history-" + std::to_string(i) + ".txt",
                                "/home/dev/Documents/history-" + std::to_string(i) + ".txt"));
    return {batch(SpaceCleaningMethod::trash, std::move(items))};
}

TEST_F(CleaningHistorySearchModelTest, startsIdleAndBlankSourceListsEverything)
{
    EXPECT_FALSE(model.isUpdating());
    EXPECT_TRUE(model.matches().empty());
    model.setSource(history(), "Asia/Shanghai");
    // The flag must be up as soon as setSource returns, before any job has run.
    EXPECT_TRUE(model.isUpdating());
    settle();
    EXPECT_FALSE(model.isUpdating());
    EXPECT_EQ(model.matches().size(), 2u);
    EXPECT_EQ(model.matchedItemCount(), 5);
    EXPECT_EQ(model.totalItemCount(), 5);
    EXPECT_EQ(model.restorableCount(), 2);
    EXPECT_EQ(model.batchCount(), 2);
}

TEST_F(CleaningHistorySearchModelTest, typingWhileTenThousandItemsIndexShowsOnlyTheLastQuery)
{
    model.setSource(bigHistory(), "Asia/Shanghai");
    model.setQuery("history-1");
    model.setQuery("history-99");
    model.setQuery("history-9999.txt");
    EXPECT_TRUE(model.isUpdating());
    EXPECT_TRUE(model.matches().empty()) << "nothing is listed before the index is ready";
    // The one pending job is the index build. The three queries are just remembered, and the last
    // one is applied once the index arrives.
    EXPECT_EQ(executor->pendingCount(), 1u) << "queries typed during the build start no filtering";
    settle();
    EXPECT_FALSE(model.isUpdating());
    ASSERT_EQ(model.matches().size(), 1u);
    ASSERT_EQ(model.matches()[0].items.size(), 1u);
    EXPECT_EQ(model.matches()[0].items[0].name, "history-9999.txt");
    EXPECT_EQ(model.matches()[0].batch.items.size(), 10'000u);
    EXPECT_EQ(model.totalItemCount(), 10'000);
    // Counts the restorable items of the whole matched batch, although a single item is listed.
    EXPECT_EQ(model.restorableCount(), 10'000);
}

TEST_F(CleaningHistorySearchModelTest, clearingAQueryEmptiesTheListThenRestoresEveryBatch)
{
    model.setSource(history(), "Asia/Shanghai");
    model.setQuery("已跳过");
    settle();
    ASSERT_EQ(model.matchedItemCount(), 1);
    model.setQuery("");
    EXPECT_TRUE(model.isUpdating());
    // The old result is dropped at once, so the list does not show the previous query's item while
    // the new filtering is pending.
    EXPECT_TRUE(model.matches().empty());
    EXPECT_EQ(model.matchedItemCount(), 0);
    settle();
    EXPECT_EQ(model.matchedItemCount(), 5);
    EXPECT_EQ(model.matches()[0].summary.restorableCount, 2);
}

TEST_F(CleaningHistorySearchModelTest, aLateProjectionOfAnOlderQueryIsDropped)
{
    model.setSource(history(), "Asia/Shanghai");
    settle();
    model.setQuery("cache");
    // The filtering for "cache" runs, but its result is delivered only after a newer query was typed.
    ASSERT_TRUE(executor->runNext());
    // Comes between running the job and processing events, so the "cache" result is already posted
    // but now belongs to an outdated query. If it were accepted, cache.db would appear and
    // isUpdating would fall too early.
    model.setQuery("old");
    QCoreApplication::processEvents();
    EXPECT_TRUE(model.isUpdating());
    EXPECT_TRUE(model.matches().empty());
    settle();
    EXPECT_EQ(names(model.matches()), std::vector<std::string>{"old.log"});
}

TEST_F(CleaningHistorySearchModelTest, anEmptySourceWinsOverTheLargeOneBeforeIt)
{
    model.setSource(bigHistory(), "Asia/Shanghai");
    ASSERT_TRUE(executor->runNext()); // the large index is built, its result not yet delivered
    // The finished large index is still waiting in the event loop here; were it taken on delivery,
    // the total would read 10,000 instead of 0.
    model.setSource({}, "Asia/Shanghai");
    settle();
    EXPECT_FALSE(model.isUpdating());
    EXPECT_TRUE(model.matches().empty());
    EXPECT_EQ(model.totalItemCount(), 0);
    EXPECT_EQ(model.batchCount(), 0);
}

TEST_F(CleaningHistorySearchModelTest, cancelPublishesNothingMore)
{
    model.setSource(history(), "Asia/Shanghai");
    model.cancel();
    settle();
    EXPECT_TRUE(model.isUpdating()) << "the published values stay as they were";
    EXPECT_TRUE(model.matches().empty());
    EXPECT_EQ(model.totalItemCount(), 0);

    // A new source after cancel starts work again, so cancelling stops the current work and not
    // the model. The second round cancels during filtering rather than indexing: the list emptied
    // by setQuery stays empty and isUpdating stays true.
    model.setSource(history(), "Asia/Shanghai");
    settle();
    model.setQuery("cache");
    model.cancel();
    settle();
    EXPECT_TRUE(model.matches().empty());
    EXPECT_TRUE(model.isUpdating());
}

TEST_F(CleaningHistorySearchModelTest, writingTheSameQueryStartsNothing)
{
    model.setSource(history(), "Asia/Shanghai");
    settle();
    // The query is blank from the start, so this writes the value it already has; a repeated write
    // must neither empty the list nor queue a job.
    model.setQuery("");
    EXPECT_FALSE(model.isUpdating());
    EXPECT_EQ(executor->pendingCount(), 0u);
}

TEST(CleaningHistorySearchModelThreaded, publishesFromItsOwnWorker)
{
    CleaningHistorySearchModel model;
    model.setSource(history(), "Asia/Shanghai");
    // Depending on timing, the query may meet the index build or come after it; both orders must
    // end with the same single item. The wait is bounded at 20 seconds so that a lost result fails
    // the test instead of hanging it.
    model.setQuery("cache");
    ASSERT_TRUE(CheckWait::until([&] { return !model.isUpdating(); }, std::chrono::seconds(20)));
    EXPECT_EQ(names(model.matches()), std::vector<std::string>{"cache.db"});
}

} // namespace CleaningHistorySearchModelTestCases
