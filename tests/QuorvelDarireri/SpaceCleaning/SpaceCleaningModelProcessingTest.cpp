/*
 * Drives the cleaning model through whole cleanup runs and compares three views of the outcome:
 * the files on disk, the stored records and the model's own state. A typical test writes
 * downloads, makes the model, scans and selects, then calls requestCleanup. That call either
 * starts the run or opens a confirmation, which beginProcessing answers once the acknowledgement
 * is set. Checks placed before settle() see the run begun but unfinished, and those after it see
 * the outcome. Stops and quits are injected through the mover's beforeMove hook, which lands them
 * in the middle of a run; one test uses real worker threads instead.
 */
#include "QuorvelDarireri/Fixtures/CheckWait.h"

#include "SpaceCleaningRunFixture.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

namespace SpaceCleaningModelProcessingTestCases {

using namespace QuorvelDarireri;
using namespace QuorvelDarireri::SpaceCleaningTesting;
using ZazovoruVoda::SpaceCleaningMethod;
using ZazovoruVoda::SpaceCleaningRecordState;
namespace fs = std::filesystem;

using SpaceCleaningModelProcessingTest = SpaceCleaningRunFixture;

// Keeps the order and the number of the records, so one comparison with an expected list catches a
// missing record, an extra one and a wrong state. No records give an empty list.
std::vector<SpaceCleaningRecordState> states(const std::vector<ZazovoruVoda::SpaceCleaningRecord> &records)
{
    std::vector<SpaceCleaningRecordState> result;
    for (const auto &record : records)
        result.push_back(record.state);
    return result;
}

TEST_F(SpaceCleaningModelProcessingTest, aTrashRunMovesEveryItemAndTrashListShowsWhereEachCameFrom)
{
    const auto files = writeDownloads({"a.cache", "b.cache"});
    makeModel();
    scanAndSelectReviewable(2);

    // The checks up to settle() depend on the work still being queued: the model is already busy
    // and on the processing screen while no item has been finished. Moving settle() up would make
    // them fail.
    model->processing().requestCleanup();
    EXPECT_FALSE(model->dialog()) << "a Trash cleanup without simulators starts at once";
    EXPECT_FALSE(model->acknowledgement());
    EXPECT_TRUE(model->isBusy());
    EXPECT_EQ(model->screen(), CleaningScreen::processing);
    settle();

    EXPECT_FALSE(model->isBusy());
    EXPECT_EQ(model->screen(), CleaningScreen::completed);
    EXPECT_FALSE(model->message());
    EXPECT_EQ(model->processing().processingCompleted(), 2);
    for (const auto &file : files)
        EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(states(storedRecords()), (std::vector<SpaceCleaningRecordState>{SpaceCleaningRecordState::trashed,
                                                                              SpaceCleaningRecordState::trashed}));
    // The Trash listing gives the place each item came from, not its place inside the Trash, so it
    // can be compared with the paths that were written.
    EXPECT_EQ(trashListed(), (std::vector<std::string>{files[0].string(), files[1].string()}));
    ASSERT_TRUE(model->history().currentBatch());
    EXPECT_EQ(model->history().currentBatch()->items.size(), 2u);
    EXPECT_EQ(model->history().currentBatch()->restorableCount(), 2);
    EXPECT_TRUE(model->results().items().empty()) << "processed rows leave the results";
    // The two processed rows are not just dropped: they leave items() and are counted as retired,
    // so 2 listed rows become 0 listed and 2 retired.
    EXPECT_EQ(model->results().retiredResultCount(), 2);
}

TEST_F(SpaceCleaningModelProcessingTest, aPermanentRunWaitsForTheTickAndDeletesForGood)
{
    const auto files = writeDownloads({"a.cache", "b.cache"});
    makeModel();
    scanAndSelectReviewable(2);
    model->processing().setMethod(SpaceCleaningMethod::permanent);

    model->processing().requestCleanup();
    ASSERT_EQ(model->dialog(), CleaningDialog::confirm()) << "an irreversible cleanup opens the confirmation";
    // This first call lacks the acknowledgement. It must leave the dialog open as well as start
    // nothing, because the second call below answers the same confirmation without a new
    // requestCleanup.
    model->processing().beginProcessing(SpaceCleaningMethod::permanent, false);
    EXPECT_FALSE(model->isBusy()) << "without the tick nothing starts";
    EXPECT_EQ(model->dialog(), CleaningDialog::confirm());

    model->setAcknowledgement(true);
    model->processing().beginProcessing(SpaceCleaningMethod::permanent, false);
    EXPECT_TRUE(model->isBusy());
    settle();

    for (const auto &file : files)
        EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(states(storedRecords()), (std::vector<SpaceCleaningRecordState>{SpaceCleaningRecordState::deleted,
                                                                              SpaceCleaningRecordState::deleted}));
    EXPECT_TRUE(trashListed().empty()) << "a permanent deletion never goes through the Trash";
    // The mover counts moves to the Trash. Zero shows that a permanent run takes another path, and
    // does not move the items first and empty them afterwards.
    EXPECT_EQ(mover->moves, 0);
    ASSERT_TRUE(model->history().currentBatch());
    EXPECT_EQ(model->history().currentBatch()->method, SpaceCleaningMethod::permanent);
    EXPECT_EQ(model->history().currentBatch()->deletedCount(), 2);
    EXPECT_EQ(model->history().currentBatch()->restorableCount(), 0);
}

TEST_F(SpaceCleaningModelProcessingTest, aChangedSelectionMakesTheConfirmationDoNothing)
{
    writeDownloads({"a.cache", "b.cache"});
    makeModel();
    scanAndSelectReviewable(2);
    model->processing().setMethod(SpaceCleaningMethod::permanent);
    model->processing().requestCleanup();
    model->setAcknowledgement(true);
    // The confirmation was opened for two items. Toggling the first selected one takes it out and
    // leaves one, so the dialog no longer describes the selection and beginProcessing must start
    // nothing, even though the acknowledgement was set before the change.
    model->results().toggleItemSelection(model->results().selectedItems().front().id);
    model->processing().beginProcessing(SpaceCleaningMethod::permanent, false);
    EXPECT_FALSE(model->isBusy());
    EXPECT_EQ(model->dialog(), CleaningDialog::confirm()) << "the confirmation stays open";
}

TEST_F(SpaceCleaningModelProcessingTest, stoppingInItemTwoOfFiveFinishesItAndLeavesThreeUntouchedAndSelected)
{
    const auto files = writeDownloads({"1.cache", "2.cache", "3.cache", "4.cache", "5.cache"});
    makeModel();
    scanAndSelectReviewable(5);
    // Taken by value before the run, because processed rows leave the results. It also fixes the
    // order of processing: the first two entries are the ones expected to go, and indexes 2 to 4
    // the ones expected to stay.
    const auto order = model->results().selectedItems();
    // The hook gets the number of the move about to happen, counted from 1. Stopping at 2
    // therefore arrives when the second item is already in flight, which must still be moved and
    // recorded.
    mover->beforeMove = [this](int move) {
        if (move == 2)
            model->processing().cancelProcessing();
    };

    model->processing().requestCleanup();
    settle();

    EXPECT_EQ(mover->moves, 2) << "the item in flight finishes; no third starts";
    EXPECT_EQ(states(storedRecords()), (std::vector<SpaceCleaningRecordState>{SpaceCleaningRecordState::trashed,
                                                                              SpaceCleaningRecordState::trashed}));
    // The number in the message is what was not started: 5 selected less the 2 that were moved
    // gives 3.
    EXPECT_EQ(model->message(), std::string("已停止后续处理。另有 3 项未开始；实际处理结果与可恢复项目见下方记录。"));
    EXPECT_EQ(model->screen(), CleaningScreen::completed);
    ASSERT_EQ(order.size(), 5u);
    std::size_t left = 0;
    for (const auto &row : order)
        if (fs::exists(row.url.path()))
            ++left;
    EXPECT_EQ(left, 3u);
    EXPECT_EQ(model->results().selectedCount(), 3) << "the unstarted rows stay selected";
    EXPECT_EQ(model->results().items().size(), 3u);
    // The count above says how many files are left; this loop says which. Finding the last three
    // of the old order on disk and still selected shows that the run followed the selection's
    // order and cut only its tail.
    for (std::size_t i = 2; i < order.size(); ++i) {
        EXPECT_TRUE(fs::exists(order[i].url.path()));
        EXPECT_TRUE(model->results().selectedIDs().count(order[i].id));
    }
}

TEST_F(SpaceCleaningModelProcessingTest, aStopAskedWhileIdleDoesNotReachTheNextRun)
{
    writeDownloads({"a.cache", "b.cache"});
    makeModel();
    scanAndSelectReviewable(2);
    // With nothing running, a request to stop still sets the notice. It must not leave a flag
    // behind that the next run would take for its own, so both files are moved afterwards.
    model->processing().cancelProcessing();
    model->processing().cancelProcessing();
    EXPECT_EQ(model->message(), std::string("正在完成当前文件的安全收尾，其余项目将取消。"));
    model->processing().requestCleanup();
    settle();
    EXPECT_EQ(mover->moves, 2);
    EXPECT_FALSE(model->message()) << "a run that ends normally clears the notice";
}

TEST_F(SpaceCleaningModelProcessingTest, stoppingDuringTheLastItemStillTellsTheStop)
{
    writeDownloads({"a.cache", "b.cache"});
    makeModel();
    scanAndSelectReviewable(2);
    // The stop arrives with the last of two items, so nothing remains to be cancelled. The run
    // still counts as stopped and reports 0 unstarted items, instead of ending silently like a
    // normal run.
    mover->beforeMove = [this](int move) {
        if (move == 2)
            model->processing().cancelProcessing();
    };
    model->processing().requestCleanup();
    settle();
    EXPECT_EQ(model->message(), std::string("已停止后续处理。另有 0 项未开始；实际处理结果与可恢复项目见下方记录。"));
}

TEST_F(SpaceCleaningModelProcessingTest, quitDuringAMoveReturnsOnlyAfterItsDurableRecord)
{
    const auto files = writeDownloads({"a.cache", "b.cache"});
    makeModel();
    scanAndSelectReviewable(2);
    const auto order = model->results().selectedItems();
    bool quitReturned = false;
    std::vector<ZazovoruVoda::SpaceCleaningRecord> recordsAtReturn;
    // The counter goes on from one run to the next, so the second run in this test reaches the
    // hook with move 2 and returns early. Without that check it would ask to quit again.
    mover->beforeMove = [&](int move) {
        if (move != 1)
            return;
        model->prepareForQuit([&] {
            quitReturned = true;
            // The records are read inside the callback, at the moment the quit is allowed. Reading
            // them after settle() could not tell a record stored in time from one stored later.
            recordsAtReturn = storedRecords();
        });
        EXPECT_FALSE(quitReturned) << "the quit waits for the item in flight";
    };

    model->processing().requestCleanup();
    settle();

    ASSERT_TRUE(quitReturned);
    EXPECT_EQ(states(recordsAtReturn), std::vector<SpaceCleaningRecordState>{SpaceCleaningRecordState::trashed});
    EXPECT_EQ(mover->moves, 1);
    EXPECT_FALSE(fs::exists(order[0].url.path()));
    EXPECT_TRUE(fs::exists(order[1].url.path())) << "the next selected item is untouched";
    EXPECT_FALSE(model->isBusy());

    // Frozen until the quit is called off.
    model->processing().requestCleanup();
    // The second row is still selected here, so it is the freeze that refuses the run and not an
    // empty selection. The same request succeeds after resumeAfterQuitCancelled without selecting
    // again.
    EXPECT_FALSE(model->isBusy());
    model->resumeAfterQuitCancelled();
    model->processing().requestCleanup();
    EXPECT_TRUE(model->isBusy());
    settle();
    EXPECT_FALSE(fs::exists(order[1].url.path()));
}

TEST_F(SpaceCleaningModelProcessingTest, aSecondRunCleansOnlyItsNewSelectionWithoutARescan)
{
    writeDownloads({"a.cache", "b.cache", "c.cache"});
    makeModel();
    scanAndSelectReviewable(3);
    const auto rows = model->results().selectedItems();
    // The helper selected three rows; clearing and toggling one leaves a run of a single item. The
    // copied rows keep their ids valid for the second selection, since no scan happens in between.
    model->results().clearSelection();
    model->results().toggleItemSelection(rows[0].id);
    model->processing().requestCleanup();
    settle();
    ASSERT_EQ(model->results().items().size(), 2u);

    model->showResults();
    model->results().selectTab(CleaningResultTab::reviewable);
    settle();
    model->results().toggleItemSelection(rows[1].id);
    model->processing().requestCleanup();
    settle();
    // Three rows less one for each run leave one. Each run has made a batch of its own, and the
    // current batch holds just the second run's item.
    EXPECT_EQ(model->results().items().size(), 1u);
    EXPECT_TRUE(fs::exists(rows[2].url.path()));
    EXPECT_EQ(model->history().batches().size(), 2u);
    ASSERT_TRUE(model->history().currentBatch());
    EXPECT_EQ(model->history().currentBatch()->items.size(), 1u);
}

TEST_F(SpaceCleaningModelProcessingTest, aHistoryThatCannotBeWrittenStopsTheRunAfterItsFirstItem)
{
    writeDownloads({"a.cache", "b.cache", "c.cache", "d.cache"});
    makeModel();
    scanAndSelectReviewable(4);
    const auto rows = model->results().selectedItems();
    model->results().clearSelection();
    model->results().toggleItemSelection(rows[0].id);
    model->processing().requestCleanup();
    settle();
    ASSERT_EQ(model->history().batches().size(), 1u);

    // Another program writes into the journal: the history refuses to write over what it cannot account for.
    {
        // The inner block closes the stream, which flushes the line to the file before the next
        // run looks at the journal.
        std::ofstream journal(storage / "history.journal", std::ios::app);
        journal << "{}\n";
    }
    model->showResults();
    for (std::size_t i = 1; i < rows.size(); ++i)
        model->results().toggleItemSelection(rows[i].id);
    ASSERT_EQ(model->results().selectedCount(), 3);
    model->processing().requestCleanup();
    settle();

    // The one move belongs to the first run. The second run had to save its intent before moving,
    // failed at that, and so moved nothing.
    EXPECT_EQ(mover->moves, 1) << "no item moved once its intent could not be saved";
    ASSERT_TRUE(model->history().historyError());
    EXPECT_EQ(model->message(), "清理记录未能安全保存，已暂停后续操作。" + *model->history().historyError());
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_TRUE(fs::exists(rows[i].url.path())) << rows[i].name;
    // Three were selected and two stay so. The item whose intent could not be saved counts as
    // started and leaves the selection, although its file is still in place.
    EXPECT_EQ(model->results().selectedCount(), 2) << "the unstarted items stay selected";
    model->processing().requestCleanup();
    EXPECT_FALSE(model->isBusy()) << "no cleanup until the history is readable again";
    // The first run's item really is in the Trash and would normally be restorable. An unusable
    // history withdraws that offer from its batch too.
    for (const auto &batch : model->history().batches())
        EXPECT_EQ(batch.restorableCount(), 0) << "no item offers restore while the history is unusable";
}

TEST_F(SpaceCleaningModelProcessingTest, aModelGoneDuringARunStillRecordsTheItemInFlight)
{
    writeDownloads({"a.cache", "b.cache"});
    makeModel();
    scanAndSelectReviewable(2);
    const auto rows = model->results().selectedItems();
    model->processing().requestCleanup();
    // The model goes after the request and before settle(), so the queued transaction has to
    // finish and store its record without the model. The second item must not be started.
    model.reset(); // the first item's transaction is queued on the worker
    settle();
    EXPECT_EQ(states(storedRecords()), std::vector<SpaceCleaningRecordState>{SpaceCleaningRecordState::trashed});
    EXPECT_FALSE(fs::exists(rows[0].url.path()));
    EXPECT_TRUE(fs::exists(rows[1].url.path())) << "its going stops the run like a quit";
}

TEST_F(SpaceCleaningModelProcessingTest, aRunOnThreadedWorkersEndsWithEveryRecordDurable)
{
    const auto files = writeDownloads({"a.cache", "b.cache", "c.cache"});
    // Both executors are declared before the model that points to them, so they are destroyed
    // after it. Reversing the order would leave the model with pointers to executors that are
    // gone.
    ZazovoruVoda::SerialExecutor threadedWork;
    ZazovoruVoda::SerialExecutor threadedProjections;
    auto threaded = services();
    threaded.workExecutor = &threadedWork;
    threaded.projectionExecutor = &threadedProjections;
    SpaceCleaningModel running(storage, home, threaded);
    running.scan().startScan();
    ASSERT_TRUE(
        CheckWait::until([&] { return running.screen() == CleaningScreen::results; }, std::chrono::seconds(30)));
    running.results().selectTab(CleaningResultTab::reviewable);
    // The rows reach the list from another thread. toggleVisibleSelection works on the visible
    // rows, so calling it before three of them have arrived would select too few.
    ASSERT_TRUE(
        CheckWait::until([&] { return running.results().visibleSelectableCount() == 3; }, std::chrono::seconds(30)));
    running.results().toggleVisibleSelection();
    running.processing().requestCleanup();
    ASSERT_TRUE(running.isBusy());
    // The callback writes to this local by reference, so the wait below has to end before the
    // test's scope does.
    bool done = false;
    running.waitUntilIdle([&done] { done = true; });
    ASSERT_TRUE(CheckWait::until([&] { return done; }, std::chrono::seconds(60)));
    EXPECT_EQ(running.screen(), CleaningScreen::completed);
    EXPECT_EQ(states(storedRecords()), std::vector<SpaceCleaningRecordState>(3, SpaceCleaningRecordState::trashed));
    EXPECT_EQ(trashListed().size(), 3u);
}

TEST_F(SpaceCleaningModelProcessingTest, methodControlsAreRefusedWhileTheConfirmationIsOpen)
{
    writeDownloads({"a.cache"});
    makeModel();
    scanAndSelectReviewable(1);
    model->processing().setMethod(SpaceCleaningMethod::permanent);
    model->processing().requestCleanup();
    ASSERT_EQ(model->dialog(), CleaningDialog::confirm());
    // The confirmation was opened for a permanent cleanup. Changing the method under it would let
    // the user confirm something other than what is shown, so both setters leave their values as
    // they are.
    model->processing().setMethod(SpaceCleaningMethod::trash);
    EXPECT_EQ(model->processing().method(), SpaceCleaningMethod::permanent);
    model->processing().setRememberMethod(true);
    EXPECT_FALSE(model->processing().rememberMethod());
}

} // namespace SpaceCleaningModelProcessingTestCases
