// The history's restore and purge from the page, end to end: a real scan of a temporary home, a move to the real
// freedesktop Trash from the results page, the completion page and the history, then the restore sub-page over a
// place that a newer file has taken since (both answers to the name conflict) and the purge sub-page with its tick,
// all driven by the controls' identifiers. The files on disk and trash-list show what happened, and that nothing
// happened before the sub-page's confirmation.

#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningDialogParts.h"

#include "SpaceCleaningPageRunFixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <filesystem>
#include <string>
#include <vector>

namespace SpaceCleaningRestoreAndPurgeThroughThePageTestCases {

using namespace QuorvelDarireri;
using ZazovoruVoda::SpaceCleaningRecordState;
using ZazovoruVodaTests::TemporaryFolder;
namespace fs = std::filesystem;

class SpaceCleaningHistoryThroughThePage : public SpaceCleaningTesting::SpaceCleaningPageRunFixture
{
protected:
    const CleaningHistoryItemDisplay &itemNamed(const std::string &name)
    {
        const auto &items = cleaning().history().batches().front().items;
        const auto found =
            std::find_if(items.begin(), items.end(), [&](const auto &item) { return item.name == name; });
        EXPECT_NE(found, items.end()) << name;
        return *found;
    }

    SpaceCleaningChoiceRow *choice(const char *identifier) const
    {
        return qobject_cast<SpaceCleaningChoiceRow *>(shown(QString::fromLatin1(identifier)));
    }

    /// Opens the restore sub-page of the only batch from its history row.
    void openRestore(const ZazovoruVoda::Uuid &batch)
    {
        const QString restore = historyIdentifier("space-cleaning-history-restore-", batch);
        ASSERT_NE(waitShown(restore), nullptr);
        ASSERT_NO_FATAL_FAILURE(press(restore));
        ASSERT_EQ(cleaning().dialog(), CleaningDialog::restore(batch));
        ASSERT_NE(shown(QStringLiteral("space-cleaning-restore-dialog")), nullptr);
    }
};

struct RestoreCase
{
    const char *name;
    const char *choice;
    bool keepsBoth;
};

class SpaceCleaningRestoreThroughThePage : public SpaceCleaningHistoryThroughThePage,
                                           public ::testing::WithParamInterface<RestoreCase>
{
};

TEST_P(SpaceCleaningRestoreThroughThePage, ATakenPlaceKeepsItsNewerFileAndTheChoiceDecidesTheOldOne)
{
    const RestoreCase &row = GetParam();
    const std::vector<fs::path> files = writeDownloads({"报告.cache", "b.cache"});
    mountPage();
    ASSERT_NO_FATAL_FAILURE(cleanReviewableThroughThePage(2));
    const ZazovoruVoda::Uuid batch = cleaning().history().batches().front().id;
    ASSERT_EQ(trashListed(), (std::vector<std::string>{files[1].string(), files[0].string()}));
    // Since the cleanup a newer file has taken the first one's place.
    top.write(files[0], "a newer file at the same place");

    // The sub-page finds the taken place (on the model's worker), names it, and offers both answers with
    // "保留两份" chosen; leaving by the return control restores nothing. Opened as a person opens it: the page
    // answers the model on its own, without being told to synchronize.
    const QString restore = historyIdentifier("space-cleaning-history-restore-", batch);
    ASSERT_NE(waitShown(restore), nullptr);
    ASSERT_TRUE(CheckProbe::press(shown(restore)));
    ASSERT_TRUE(CheckWait::until(
        [&] {
            settle();
            return shown(QStringLiteral("space-cleaning-restore-conflicts")) != nullptr;
        },
        std::chrono::seconds(10)));
    auto *conflicts =
        dynamic_cast<SpaceCleaningSymbolText *>(shown(QStringLiteral("space-cleaning-restore-conflicts")));
    ASSERT_NE(conflicts, nullptr);
    EXPECT_EQ(conflicts->text(), QStringLiteral("原位置已有 1 个同名项目"));
    // The card grows with the listed conflict: "取消" and the confirmation stand wholly on screen, no scrolling.
    auto *confirmation = shown(QStringLiteral("space-cleaning-confirm-restore"));
    ASSERT_NE(confirmation, nullptr);
    QWidget *cancel = nullptr;
    for (auto *button : confirmation->parentWidget()->findChildren<QAbstractButton *>())
        if (button->accessibleName() == QStringLiteral("取消"))
            cancel = button;
    ASSERT_NE(cancel, nullptr);
    const auto wholly = [](const QWidget *widget) { return widget->visibleRegion() == QRegion(widget->rect()); };
    EXPECT_TRUE(CheckWait::until(
        [&] {
            QApplication::processEvents();
            return wholly(confirmation) && wholly(cancel);
        },
        std::chrono::seconds(5)))
        << "the actions are cut off the card";
    ASSERT_NE(choice("space-cleaning-restore-keep-both"), nullptr);
    ASSERT_NE(choice("space-cleaning-restore-skip"), nullptr);
    EXPECT_TRUE(choice("space-cleaning-restore-keep-both")->isSelected());
    ASSERT_NO_FATAL_FAILURE(press(QString::fromLatin1(row.choice)));
    EXPECT_TRUE(choice(row.choice)->isSelected());
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("space-cleaning-dialog-return")));
    EXPECT_FALSE(cleaning().dialog());
    EXPECT_EQ(trashListed().size(), 2u) << "leaving the sub-page restored something";
    EXPECT_FALSE(fs::exists(files[1]));

    // Reopened, it starts from "保留两份" again; choosing alone still moves nothing.
    ASSERT_NO_FATAL_FAILURE(openRestore(batch));
    EXPECT_TRUE(choice("space-cleaning-restore-keep-both")->isSelected());
    EXPECT_FALSE(choice("space-cleaning-restore-skip")->isSelected());
    ASSERT_NO_FATAL_FAILURE(press(QString::fromLatin1(row.choice)));
    EXPECT_EQ(trashListed().size(), 2u) << "a choice restored something before the confirmation";
    auto *confirm = qobject_cast<QAbstractButton *>(shown(QStringLiteral("space-cleaning-confirm-restore")));
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->accessibleName(), QStringLiteral("恢复 2 项"));
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("space-cleaning-confirm-restore")));

    EXPECT_FALSE(cleaning().dialog());
    EXPECT_EQ(cleaning().screen(), CleaningScreen::history);
    // The newer file is never overwritten; the item without a conflict comes back in every case.
    EXPECT_EQ(TemporaryFolder::read(files[0]), "a newer file at the same place");
    EXPECT_EQ(TemporaryFolder::read(files[1]), "downloaded b.cache");
    EXPECT_EQ(itemNamed("b.cache").state, SpaceCleaningRecordState::restored);
    const fs::path renamed = files[0].parent_path() / "报告（已恢复）.cache";
    if (row.keepsBoth) {
        EXPECT_EQ(TemporaryFolder::read(renamed), "downloaded 报告.cache");
        EXPECT_EQ(itemNamed("报告.cache").state, SpaceCleaningRecordState::restored);
        EXPECT_TRUE(trashListed().empty());
    } else {
        EXPECT_FALSE(fs::exists(renamed));
        EXPECT_EQ(itemNamed("报告.cache").state, SpaceCleaningRecordState::trashed);
        EXPECT_TRUE(itemNamed("报告.cache").canRestore) << "the skipped item stays restorable";
        EXPECT_EQ(trashListed(), std::vector<std::string>{files[0].string()});
    }
    std::size_t downloads = 0;
    for ([[maybe_unused]] const auto &entry : fs::directory_iterator(home / "Downloads"))
        ++downloads;
    EXPECT_EQ(downloads, row.keepsBoth ? 3u : 2u);
}

INSTANTIATE_TEST_SUITE_P(Choices, SpaceCleaningRestoreThroughThePage,
                         ::testing::Values(RestoreCase{"keepBoth", "space-cleaning-restore-keep-both", true},
                                           RestoreCase{"skip", "space-cleaning-restore-skip", false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(SpaceCleaningHistoryThroughThePage, APurgeDeletesTheBatchsTrashCopiesOnlyAfterTheTick)
{
    const std::vector<fs::path> files = writeDownloads({"a.cache", "b.cache"});
    // Something the user put in the Trash themselves, beside the home so that the scan does not see it.
    const fs::path other = home.parent_path() / "elsewhere/notes.txt";
    top.write(other, "trashed by someone else");
    trashPut(other);
    mountPage();
    ASSERT_NO_FATAL_FAILURE(cleanReviewableThroughThePage(2));
    const ZazovoruVoda::Uuid batch = cleaning().history().batches().front().id;
    std::vector<std::string> everything{files[0].string(), files[1].string(), other.string()};
    std::sort(everything.begin(), everything.end());
    ASSERT_EQ(trashListed(), everything);

    const QString purge = historyIdentifier("space-cleaning-history-purge-", batch);
    ASSERT_NE(waitShown(purge), nullptr);
    ASSERT_NO_FATAL_FAILURE(press(purge));
    ASSERT_EQ(cleaning().dialog(), CleaningDialog::purge(batch));
    ASSERT_NE(shown(QStringLiteral("space-cleaning-purge-dialog")), nullptr);
    auto *box = qobject_cast<QAbstractButton *>(shown(QStringLiteral("space-cleaning-purge-acknowledgement")));
    auto *confirm = qobject_cast<QAbstractButton *>(shown(QStringLiteral("space-cleaning-confirm-purge")));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(confirm, nullptr);
    // Every purge starts unticked, and the delete button waits for the tick; unticking takes it away again.
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(confirm->isEnabled());
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("space-cleaning-purge-acknowledgement")));
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(confirm->isEnabled());
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("space-cleaning-purge-acknowledgement")));
    EXPECT_FALSE(confirm->isEnabled());
    EXPECT_EQ(trashListed(), everything) << "the tick deleted something before the confirmation";

    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("space-cleaning-purge-acknowledgement")));
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("space-cleaning-confirm-purge")));

    EXPECT_FALSE(cleaning().dialog());
    EXPECT_EQ(cleaning().screen(), CleaningScreen::history);
    EXPECT_EQ(cleaning().history().batches().front().deletedCount(), 2);
    EXPECT_EQ(cleaning().history().batches().front().purgeableCount(), 0);
    // Only the batch's copies went, with their info files; the user's own Trash entry stays.
    EXPECT_EQ(trashListed(), std::vector<std::string>{other.string()});
    EXPECT_FALSE(fs::exists(dataHome / "Trash/files/a.cache"));
    EXPECT_FALSE(fs::exists(dataHome / "Trash/files/b.cache"));
    EXPECT_FALSE(fs::exists(dataHome / "Trash/info/a.cache.trashinfo"));
    EXPECT_EQ(TemporaryFolder::read(dataHome / "Trash/files/notes.txt"), "trashed by someone else");
    EXPECT_FALSE(fs::exists(files[0]));
    EXPECT_FALSE(fs::exists(files[1]));
    for (const auto &record : storedRecords())
        EXPECT_EQ(record.state, SpaceCleaningRecordState::deleted) << record.explanation;
}

} // namespace SpaceCleaningRestoreAndPurgeThroughThePageTestCases
