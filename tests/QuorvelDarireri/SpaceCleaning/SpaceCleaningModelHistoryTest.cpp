/*
 * Covers the cleaning history in two layers. The first tests hand made-up records to the static
 * functions that turn them into batches and items for the page, without a model or a disk. The
 * later ones clean real files to a Trash in the fixture, change that Trash behind the program's
 * back and check that a new model corrects its records, both on the page and in the saved history.
 * Dropping the first model before the change matters, since it is the next model's check of the
 * history that is being tested.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningSimulatorDevice.h"

#include "SpaceCleaningRunFixture.h"

#include <algorithm>
#include <filesystem>

namespace SpaceCleaningModelHistoryTestCases {

using namespace QuorvelDarireri;
using namespace QuorvelDarireri::SpaceCleaningTesting;
using ZazovoruVoda::SpaceCleaningMethod;
using ZazovoruVoda::SpaceCleaningRecord;
using ZazovoruVoda::SpaceCleaningRecordState;
using ZazovoruVoda::SpaceCleaningURL;
using ZazovoruVoda::Uuid;
namespace fs = std::filesystem;

// Makes a record in any state without running a cleaning. The file it names need not exist.
SpaceCleaningRecord record(const Uuid &operation, std::string title, SpaceCleaningRecordState state, double createdAt,
                           SpaceCleaningMethod method = SpaceCleaningMethod::trash)
{
    ZazovoruVoda::SpaceCleaningCandidate candidate;
    candidate.id = Uuid::random();
    candidate.url = SpaceCleaningURL::fileURL("/home/dev/Downloads/" + title);
    // Moves the title away, so it has to come after the URL that is built from it.
    candidate.title = std::move(title);
    // The two sizes differ so that a test can tell which of them a total was made from.
    candidate.logicalBytes = 100;
    candidate.allocatedBytes = 4096;
    auto result =
        SpaceCleaningRecord::make(Uuid::random(), operation, candidate, method, ZazovoruVoda::Date{createdAt});
    result.state = state;
    return result;
}

// The later record is passed first, so the expected order can come only from sorting by time. The
// method is settled apart from that order: the earliest record is a permanent deletion, and the
// batch still counts as Trash.
TEST(SpaceCleaningHistoryBatches, aBatchTakesItsEarliestTimeAndListsOldestFirst)
{
    const Uuid operation = Uuid::random();
    const auto late = record(operation, "late", SpaceCleaningRecordState::trashed, 300);
    const auto early =
        record(operation, "early", SpaceCleaningRecordState::deleted, 100, SpaceCleaningMethod::permanent);
    // Takes pointers to the records, which stay alive in this test for as long as the batch is
    // used.
    const auto batch = CleaningHistoryModel::makeBatch({&late, &early}, true);
    EXPECT_EQ(batch.id, operation);
    EXPECT_EQ(batch.date, ZazovoruVoda::Date{100});
    ASSERT_EQ(batch.items.size(), 2u);
    EXPECT_EQ(batch.items[0].name, "early");
    EXPECT_EQ(batch.method, SpaceCleaningMethod::trash) << "one Trash record makes a Trash batch";
    // Twice the logical 100 bytes; the allocated sizes would have given 8192.
    EXPECT_EQ(batch.bytes, 200u);
    EXPECT_EQ(batch.items[0].statusText, "已永久删除");
    EXPECT_EQ(batch.items[1].statusText, "在废纸篓");
}

// Pairs a record state with the text the page shows for it.
struct ItemCase
{
    const char *name;
    SpaceCleaningRecordState state;
    const char *status;
};

// The isolated, deleting and restoring states stand for a step that was under way and share one
// text, which says that the item waits to be checked. A prepared record has a slightly different
// text of its own.
const ItemCase kItems[] = {
    {"prepared", SpaceCleaningRecordState::prepared, "等待核验"},
    {"isolated", SpaceCleaningRecordState::isolated, "等待核对"},
    {"trashed", SpaceCleaningRecordState::trashed, "在废纸篓"},
    {"deleting", SpaceCleaningRecordState::deleting, "等待核对"},
    {"deleted", SpaceCleaningRecordState::deleted, "已永久删除"},
    {"restoring", SpaceCleaningRecordState::restoring, "等待核对"},
    {"restored", SpaceCleaningRecordState::restored, "已恢复"},
    {"skipped", SpaceCleaningRecordState::skipped, "已跳过"},
    {"cancelled", SpaceCleaningRecordState::cancelled, "已取消"},
    {"failed", SpaceCleaningRecordState::failed, "处理失败"},
    {"needs review", SpaceCleaningRecordState::needsReview, "需要手动核对"},
};

TEST(SpaceCleaningHistoryBatches, itemStatusTable)
{
    for (const auto &row : kItems) {
        auto given = record(Uuid::random(), "x", row.state, 1);
        given.explanation = "说明。";
        // Set on every row although only one state shows it, so the test also proves that the
        // other states leave the old Trash location out.
        given.previousTrashURL = SpaceCleaningURL::fileURL("/home/dev/.local/share/Trash/files/x");
        const auto item = CleaningHistoryModel::makeHistoryItem(given, true);
        EXPECT_EQ(item.statusText, row.status) << row.name;
        EXPECT_EQ(item.explanation, row.state == SpaceCleaningRecordState::needsReview
                                        ? "说明。 上次废纸篓位置：/home/dev/.local/share/Trash/files/x"
                                        : "说明。")
            << row.name;
        // Holds for the trashed row too: the state alone is not enough to offer a restore.
        EXPECT_FALSE(item.canRestore) << row.name << ": no proof, no restore";
    }
}

TEST(SpaceCleaningHistoryBatches, aSimulatorRecordIsMarked)
{
    auto given = record(Uuid::random(), "iPhone", SpaceCleaningRecordState::deleted, 1);
    // An empty device description will do, as the mark depends on one being present and not on its
    // content.
    given.candidate.simulator = ZazovoruVoda::SpaceCleaningSimulatorDevice{};
    EXPECT_TRUE(CleaningHistoryModel::makeHistoryItem(given, true).isSimulator);
}

using SpaceCleaningModelHistoryTest = SpaceCleaningRunFixture;

// Two items are cleaned and one of them then vanishes from the Trash, so the check has to correct
// one record and leave its neighbour alone.
TEST_F(SpaceCleaningModelHistoryTest, aNewModelReconcilesATrashItemThatWasEmptiedElsewhere)
{
    const auto files = writeDownloads({"a.cache", "b.cache"});
    makeModel();
    scanAndSelectReviewable(2);
    model->processing().requestCleanup();
    settle();
    ASSERT_EQ(onlyBatch().restorableCount(), 2);
    model.reset();
    settle();

    // Another program empties one item out of the Trash.
    fs::remove_all(dataHome / "Trash/files/a.cache");
    // The Trash keeps an item in two places, the data under files and its description under info.
    // Both are removed, as a real emptying would do.
    fs::remove(dataHome / "Trash/info/a.cache.trashinfo");

    makeModel();
    model->history().openHistory();
    // Opening the history starts the check, but nothing has settled yet, so the model must report
    // it as running and itself as busy.
    EXPECT_TRUE(model->history().isReconcilingHistory());
    EXPECT_TRUE(model->isBusy());
    settle();
    EXPECT_FALSE(model->history().isReconcilingHistory());
    EXPECT_FALSE(model->isBusy());
    EXPECT_EQ(onlyBatch().restorableCount(), 1) << "the emptied item offers no restore any more";
    int trashed = 0;
    // Reads the saved history and not the model, which shows that the correction went beyond the
    // page.
    for (const auto &stored : storedRecords())
        if (stored.state == SpaceCleaningRecordState::trashed)
            ++trashed;
    EXPECT_EQ(trashed, 1) << "the corrected record was saved";
}

// A stop pressed while a corrected record is being saved ends the check after that item, and the records shown take
// what was saved: the history on disk and the page never differ, and the next check starts from the saved copy.
TEST_F(SpaceCleaningModelHistoryTest, aStopDuringTheCheckKeepsTheShownRecordsAsSaved)
{
    writeDownloads({"a.cache", "b.cache"});
    makeModel();
    scanAndSelectReviewable(2);
    model->processing().requestCleanup();
    settle();
    ASSERT_EQ(onlyBatch().restorableCount(), 2);
    model.reset();
    settle();
    // Another program empties the Trash: both records are out of date.
    fs::remove_all(dataHome / "Trash/files");
    fs::remove_all(dataHome / "Trash/info");

    // A new model checks its history at once: the first item is checked and its correction saved on the worker,
    // and the stop comes before the page hears of it.
    model = std::make_unique<SpaceCleaningModel>(storage, home, services());
    // The model was built without settling, so the check is still at its beginning here.
    ASSERT_TRUE(model->history().isReconcilingHistory());
    // Runs a single task on the worker. No event is processed before the stop on the next line, so
    // the model has not yet received the result.
    ASSERT_TRUE(work.runNext());
    model->history().cancelHistoryVerification();
    settle();
    EXPECT_FALSE(model->history().isReconcilingHistory());
    const auto saved = storedRecords();
    int savedTrashed = 0;
    // Adds 1 for a record still marked as trashed and 0 for any other.
    for (const auto &stored : saved)
        savedTrashed += stored.state == SpaceCleaningRecordState::trashed;
    // Both items are gone from the Trash, yet one record must still say trashed: the stop kept the
    // check from reaching the second one.
    EXPECT_EQ(savedTrashed, 1) << "only the first item was checked before the stop";
    // The loop below looks up each shown record among the saved ones; equal counts make sure that
    // no saved record is missing from the page.
    ASSERT_EQ(model->history().records().size(), saved.size());
    for (const auto &shown : model->history().records()) {
        // Matched by id, so the two lists may be in a different order.
        const auto match = std::find_if(saved.begin(), saved.end(), [&](const auto &s) { return s.id == shown.id; });
        ASSERT_NE(match, saved.end());
        EXPECT_EQ(shown.state, match->state) << shown.candidate.title;
        EXPECT_EQ(shown.explanation, match->explanation) << shown.candidate.title;
    }
    // The unchecked record goes on offering its restore, in step with what was saved.
    EXPECT_EQ(onlyBatch().restorableCount(), 1);
}

// The title follows the screen, while the return label names the page that closing the history
// leads back to, here the start page.
TEST_F(SpaceCleaningModelHistoryTest, historyNavigationAndTitles)
{
    makeModel();
    EXPECT_EQ(model->screenTitle(), "空间清理");
    model->history().openHistory();
    settle();
    EXPECT_EQ(model->screen(), CleaningScreen::history);
    EXPECT_EQ(model->historyReturnLabel(), "返回空间清理");
    EXPECT_EQ(model->screenTitle(), "清理记录");
    model->history().closeHistory();
    EXPECT_EQ(model->screen(), CleaningScreen::start);
}

} // namespace SpaceCleaningModelHistoryTestCases
