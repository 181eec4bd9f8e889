/*
 * Takes batches that were cleaned to the Trash and restores or purges them through the history.
 * Both actions open a dialog first, and the dialog sets which items are pending;
 * restorePendingItems or purgeBatch then does the work, and settle() lets it finish. The outcome
 * is checked in the history's items, in the Trash listing and in the files' contents, because an
 * item can be back under another name or be replaced by a newer file.
 */
#include "SpaceCleaningRunFixture.h"

#include <algorithm>
#include <filesystem>

namespace SpaceCleaningModelRestoreTestCases {

using namespace QuorvelDarireri;
using namespace QuorvelDarireri::SpaceCleaningTesting;
using ZazovoruVoda::SpaceCleaningRecordState;
namespace fs = std::filesystem;

class SpaceCleaningModelRestoreTest : public SpaceCleaningRunFixture
{
protected:
    // The places the downloads were first written to, in the order of the names given. They stay
    // useful after the files are gone, as the places a restore should fill again.
    std::vector<fs::path> files;

    /// Cleans the downloads to the Trash and returns the batch's identifier.
    ZazovoruVoda::Uuid trashDownloads(const std::vector<std::string> &names)
    {
        files = writeDownloads(names);
        makeModel();
        scanAndSelectReviewable(names.size());
        model->processing().requestCleanup();
        settle();
        EXPECT_EQ(onlyBatch().restorableCount(), int(names.size()));
        return onlyBatch().id;
    }

    // Searches the first batch only, which is enough while a test makes one. The reference points
    // into the history's own items and is not a copy.
    const CleaningHistoryItemDisplay &itemNamed(const std::string &name) const
    {
        const auto &items = model->history().batches().front().items;
        const auto found =
            std::find_if(items.begin(), items.end(), [&](const auto &item) { return item.name == name; });
        EXPECT_NE(found, items.end()) << name;
        return *found;
    }
};

TEST_F(SpaceCleaningModelRestoreTest, restoreSkipsAnOccupiedPlaceThenRenamesBesideIt)
{
    const auto batch = trashDownloads({"a.cache", "b.cache", "c.cache"});
    // The original is in the Trash by now, so this makes a different file at its old path and
    // gives the restore a conflict on one item of three.
    top.write(files[0], "a newer file at the same place");

    model->history().openHistory();
    settle();
    model->history().presentRestoreBatch(batch);
    ASSERT_EQ(model->dialog(), CleaningDialog::restore(batch));
    EXPECT_EQ(model->history().pendingHistoryItems().size(), 3u);
    // With false, an item whose place is taken is skipped and stays in the Trash. The second
    // restore below passes true, which puts it beside the newer file under another name. Neither
    // overwrites that file.
    model->history().restorePendingItems(batch, false);
    settle();

    EXPECT_EQ(model->screen(), CleaningScreen::history);
    ASSERT_TRUE(model->history().currentBatch());
    EXPECT_EQ(model->history().currentBatch()->id, batch);
    EXPECT_EQ(ZazovoruVodaTests::TemporaryFolder::read(files[0]), "a newer file at the same place");
    EXPECT_EQ(ZazovoruVodaTests::TemporaryFolder::read(files[1]), "downloaded b.cache");
    EXPECT_EQ(ZazovoruVodaTests::TemporaryFolder::read(files[2]), "downloaded c.cache");
    const auto &skipped = itemNamed("a.cache");
    EXPECT_EQ(skipped.state, SpaceCleaningRecordState::trashed);
    EXPECT_TRUE(skipped.canRestore) << "the skipped item stays restorable";
    EXPECT_EQ(itemNamed("b.cache").state, SpaceCleaningRecordState::restored);
    EXPECT_EQ(trashListed(), std::vector<std::string>{files[0].string()})
        << "the restored items' Trash entries went with them";

    model->history().presentRestoreItem(skipped.id);
    ASSERT_EQ(model->dialog(), CleaningDialog::restore(batch));
    // A restore of one item opens the same dialog for the batch, but with only that item pending,
    // so restorePendingItems acts on one and not on three.
    EXPECT_EQ(model->history().pendingHistoryItems().size(), 1u);
    model->history().restorePendingItems(batch, true);
    settle();

    EXPECT_EQ(itemNamed("a.cache").state, SpaceCleaningRecordState::restored);
    // The mark goes between stem and extension: a.cache becomes a（已恢复）.cache, and the file keeps
    // its type.
    const fs::path renamed = files[0].parent_path() / "a（已恢复）.cache";
    EXPECT_EQ(ZazovoruVodaTests::TemporaryFolder::read(renamed), "downloaded a.cache");
    EXPECT_EQ(ZazovoruVodaTests::TemporaryFolder::read(files[0]), "a newer file at the same place");
    EXPECT_TRUE(trashListed().empty());
    EXPECT_EQ(onlyBatch().restorableCount(), 0);

    // Nothing is left to restore: the dialog does not open again, and a new model finds the same outcome.
    model->history().presentRestoreBatch(batch);
    EXPECT_FALSE(model->dialog());
    // The old model goes before the new one is made, so the state checked next comes from storage
    // and not from memory.
    model.reset();
    makeModel();
    EXPECT_EQ(itemNamed("a.cache").state, SpaceCleaningRecordState::restored);
}

TEST_F(SpaceCleaningModelRestoreTest, purgeDeletesOnlyTheBatchAndLeavesATrashPutItemAlone)
{
    const auto batch = trashDownloads({"a.cache", "b.cache"});
    const fs::path other = home / "Documents/notes.txt";
    top.write(other, "trashed by someone else");
    // Enters the Trash without the model, so no batch knows it: 2 items of the batch and this one
    // make 3 listed. After the purge just this one may remain, with its content intact.
    trashPut(other);
    ASSERT_EQ(trashListed().size(), 3u);

    model->history().openHistory();
    settle();
    model->history().presentPurge(batch);
    ASSERT_EQ(model->dialog(), CleaningDialog::purge(batch));
    // Refused for want of the acknowledgement, but the dialog stays, so setting the
    // acknowledgement is enough for the second call to start.
    model->history().purgeBatch(batch);
    EXPECT_FALSE(model->isBusy()) << "a purge needs the tick";
    model->setAcknowledgement(true);
    model->history().purgeBatch(batch);
    EXPECT_TRUE(model->isBusy());
    settle();

    EXPECT_EQ(model->screen(), CleaningScreen::history);
    EXPECT_EQ(onlyBatch().deletedCount(), 2);
    EXPECT_EQ(onlyBatch().purgeableCount(), 0);
    EXPECT_EQ(trashListed(), std::vector<std::string>{other.string()});
    EXPECT_EQ(ZazovoruVodaTests::TemporaryFolder::read(dataHome / "Trash/files/notes.txt"), "trashed by someone else");
    for (const auto &record : storedRecords())
        EXPECT_EQ(record.state, SpaceCleaningRecordState::deleted) << record.explanation;

    model->history().presentPurge(batch);
    EXPECT_FALSE(model->dialog()) << "nothing of the batch is left in the Trash";
}

TEST_F(SpaceCleaningModelRestoreTest, historyActionsAreRefusedWhileBusyOrFrozen)
{
    const auto batch = trashDownloads({"a.cache"});
    // Nothing is running, so there is nothing to wait for, yet the freeze still holds and keeps
    // both dialogs shut until the quit is called off.
    model->prepareForQuit([] {});
    model->history().presentRestoreBatch(batch);
    model->history().presentPurge(batch);
    EXPECT_FALSE(model->dialog());
    model->resumeAfterQuitCancelled();
    model->history().presentRestoreBatch(batch);
    EXPECT_TRUE(model->dialog());
    // Dismissing the dialog also empties the pending items, so a later restore cannot pick up a
    // choice the user has abandoned.
    model->dismissDialog();
    EXPECT_TRUE(model->history().pendingHistoryItems().empty());
}

} // namespace SpaceCleaningModelRestoreTestCases
