/*
 * Checks the results side of the cleaning model against real files on disk. SetUp writes a small
 * home folder, builds the model and runs one scan, so the tests start on the results screen with
 * the scan's own selection in place. Tests find rows by path and pass their ids to
 * model->results(). Slow work is only started by such a call and finishes in settle(), so busy
 * states and placeholders are checked before settle() and outcomes after it.
 */
#include "SpaceCleaningRunFixture.h"

#include <filesystem>
#include <string>

namespace SpaceCleaningModelSelectionTestCases {

using namespace QuorvelDarireri;
using namespace QuorvelDarireri::SpaceCleaningTesting;
using ZazovoruVoda::Uuid;
namespace fs = std::filesystem;

/// A home whose scan finds a recommended cache, two downloads to review, a protected application whose purpose
/// may be declared (large enough for the re-check, as a sparse file) and a protected dependency folder.
class SpaceCleaningModelSelectionTest : public SpaceCleaningRunFixture
{
protected:
    void SetUp() override
    {
        // This override replaces the base SetUp, so the base has to be called by hand, before the
        // lines that use its home and top.
        SpaceCleaningRunFixture::SetUp();
        top.write(home / ".cache/pip/http/entry", std::string(5'000, 'p'));
        writeDownloads({"a.cache", "b.cache"});
        top.write(home / "Downloads/Demo.app/Contents/Info.plist", "plist");
        // The one-byte file is stretched to 150,000,000 bytes in the same statement, using the
        // path that write returns.
        fs::resize_file(top.write(home / "Downloads/Demo.app/Contents/MacOS/demo", "x"), 150'000'000);
        top.write(home / "Documents/project/node_modules/left-pad/index.js", std::string(7'000, 'j'));
        makeModel();
        model->scan().startScan();
        settle();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a scan
        // that did not reach its results.
        ASSERT_EQ(model->screen(), CleaningScreen::results);
    }

    // Compares whole path strings, so a row for a parent or child folder does not match. A miss is
    // a non-fatal failure: the test goes on with an empty id, and later checks may fail as a
    // result.
    Uuid rowAt(const fs::path &path) const
    {
        for (const auto &row : model->results().items())
            if (row.url.path() == path.string())
                return row.id;
        ADD_FAILURE() << "no row for " << path;
        return {};
    }

    // The row stands for the http folder, not for the entry file written inside it. These helpers
    // search the items again on each call.
    Uuid cache() const { return rowAt(home / ".cache/pip/http"); }
    Uuid download(const char *name) const { return rowAt(home / "Downloads" / name); }
    Uuid application() const { return rowAt(home / "Downloads/Demo.app"); }
    Uuid dependencies() const { return rowAt(home / "Documents/project/node_modules"); }
};

TEST_F(SpaceCleaningModelSelectionTest, togglesOnlySelectableRowsOfTheResults)
{
    // The scan has already selected the cache, so without this the selection could not be empty
    // below.
    model->results().clearSelection();
    model->results().toggleItemSelection(application());
    model->results().toggleItemSelection(Uuid::random());
    EXPECT_TRUE(model->results().selectedIDs().empty()) << "protected and unknown rows cannot be selected";
    model->results().toggleItemSelection(download("a.cache"));
    EXPECT_EQ(model->results().selectedCount(), 1);
    // The text has 18 characters, so 18 bytes are expected: the file's length, not the disk blocks
    // it takes up.
    EXPECT_EQ(model->results().selectedBytes(), std::string("downloaded a.cache").size());
    model->results().toggleItemSelection(download("a.cache"));
    EXPECT_TRUE(model->results().selectedIDs().empty());
}

TEST_F(SpaceCleaningModelSelectionTest, theVisibleBlockTogglesWithoutTouchingOtherTabs)
{
    // The scan's selection is kept here, because the cache is the row outside the reviewable tab
    // whose state is checked at the end.
    ASSERT_TRUE(model->results().selectedIDs().count(cache())) << "the scan selects the recommended cache";
    model->results().selectTab(CleaningResultTab::reviewable);
    settle();
    model->results().toggleItemSelection(download("a.cache"));
    model->results().toggleVisibleSelection(); // some selected: all become selected
    EXPECT_TRUE(model->results().selectedIDs().count(download("a.cache")));
    EXPECT_TRUE(model->results().selectedIDs().count(download("b.cache")));
    model->results().toggleVisibleSelection(); // all selected: exactly those are deselected
    EXPECT_FALSE(model->results().selectedIDs().count(download("a.cache")));
    EXPECT_FALSE(model->results().selectedIDs().count(download("b.cache")));
    EXPECT_TRUE(model->results().selectedIDs().count(cache())) << "the other tab's selection stays";
}

TEST_F(SpaceCleaningModelSelectionTest, selectRecommendedAddsTheUnchangedCacheAndRemovesNothing)
{
    model->results().clearSelection();
    model->results().selectRecommended();
    settle();
    // The two downloads are selectable as well, but they await review and so are not added.
    EXPECT_EQ(model->results().selectedIDs(), CleaningIDSet{cache()});
    model->results().toggleItemSelection(download("a.cache"));
    model->results().selectRecommended();
    settle();
    // The cache and a.cache make 2. A call that replaced the selection instead of adding to it
    // would leave 1.
    EXPECT_EQ(model->results().selectedCount(), 2) << "nothing is deselected";
}

TEST_F(SpaceCleaningModelSelectionTest, detailsAndThePurposeDialog)
{
    model->results().presentPurposeReview(download("a.cache"));
    EXPECT_FALSE(model->dialog()) << "only rows whose purpose may be declared offer it";
    model->results().presentPurposeReview(application());
    ASSERT_EQ(model->dialog(), CleaningDialog::purpose(application()));
    // Opening the purpose dialog also moves the details pane to that row, which is why showing
    // other details can close the dialog.
    EXPECT_EQ(model->results().detailID(), application());
    model->results().showDetails(application());
    EXPECT_EQ(model->dialog(), CleaningDialog::purpose(application())) << "showing the shown row keeps it";
    model->results().showDetails(download("a.cache"));
    EXPECT_FALSE(model->dialog()) << "another row closes the purpose dialog";
    EXPECT_EQ(model->results().detailID(), download("a.cache"));
    model->results().closeDetails();
    EXPECT_FALSE(model->results().detailID());
}

TEST_F(SpaceCleaningModelSelectionTest, aDeclaredTestApplicationBecomesASelectableReviewRow)
{
    const Uuid id = application();
    // The application is not selected at any point in this test, so an only-selected filter or a
    // search left in force could hide the row once it is declared. Both are set here so that the
    // checks below can see them reset.
    model->results().toggleOnlySelected();
    model->results().setSearchText("Demo");
    model->results().presentPurposeReview(id);
    // Without the acknowledgement this call starts no work and leaves the review open, so the same
    // call succeeds once the tick is set.
    model->results().confirmTestPurpose(id);
    EXPECT_FALSE(model->isBusy()) << "the declaration needs the tick";
    model->setAcknowledgement(true);
    model->results().confirmTestPurpose(id);
    EXPECT_TRUE(model->isBusy());
    EXPECT_EQ(model->results().purposeReviewID(), id);
    settle();

    EXPECT_FALSE(model->isBusy());
    EXPECT_FALSE(model->dialog());
    EXPECT_FALSE(model->message());
    // Looked up with the id taken before the declaration, so the row must keep its id while its
    // kind and selectability change.
    const auto *row = model->results().resultIndex().item(id);
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->isSelectable);
    EXPECT_EQ(row->kind, ZazovoruVoda::SpaceCleaningKind::testApplication);
    EXPECT_FALSE(model->results().selectedIDs().count(id)) << "declared, not selected";
    EXPECT_EQ(model->results().resultTab(), CleaningResultTab::reviewable);
    EXPECT_FALSE(model->results().onlySelected());
    EXPECT_TRUE(model->results().searchText().empty());
    EXPECT_EQ(model->results().declarations().size(), 1u);
    EXPECT_EQ(model->results().detailID(), id) << "the pane the package was declared from stays on it";
    EXPECT_EQ(model->results().resultScrollID(), id);
    // Being in the index is not enough: the row must also pass the current tab and filters to be
    // among the visible items.
    const auto &shown = model->results().visibleItems();
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const CleaningItemDisplay &item) { return item.id == id; }))
        << "the row is shown";
}

TEST_F(SpaceCleaningModelSelectionTest, aPackageChangedBeforeItsReCheckStaysProtected)
{
    const Uuid id = application();
    // The scan saw 150,000,000 bytes. Growing the file to 160,000,000 afterwards makes the package
    // differ from its scanned state, and the re-check started by confirmTestPurpose has to notice.
    fs::resize_file(home / "Downloads/Demo.app/Contents/MacOS/demo", 160'000'000);
    model->results().presentPurposeReview(id);
    model->setAcknowledgement(true);
    model->results().confirmTestPurpose(id);
    settle();
    EXPECT_EQ(model->message(), std::string("文件身份、内容或保护状态已变化，继续保留；请重新扫描。"));
    EXPECT_TRUE(model->results().declarations().empty()) << "the declaration is withdrawn";
    EXPECT_FALSE(model->dialog());
    EXPECT_FALSE(model->results().resultIndex().item(id)->isSelectable);
}

TEST_F(SpaceCleaningModelSelectionTest, aDependencyFolderIsCountedAndStaysProtected)
{
    // The cache is a folder too, but a recommended one, so no count starts and the model stays
    // idle.
    model->results().measureDirectorySize(cache());
    EXPECT_FALSE(model->isBusy()) << "only protected development folders are counted";
    const Uuid id = dependencies();
    model->results().measureDirectorySize(id);
    EXPECT_TRUE(model->isBusy());
    EXPECT_EQ(model->results().measuringDirectoryID(), id);
    // The entry exists as soon as the count starts, holding default values. Without it, at() would
    // throw.
    EXPECT_EQ(model->results().directorySizes().at(id), ZazovoruVoda::SpaceCleaningDirectorySize{})
        << "the placeholder";
    settle();
    EXPECT_FALSE(model->isBusy());
    EXPECT_FALSE(model->results().measuringDirectoryID());
    const auto &size = model->results().directorySizes().at(id);
    EXPECT_TRUE(size.complete) << size.reason.value_or("");
    // index.js is the only file in the tree and lies one folder further down, so its 7,000 bytes
    // show that the count goes into subfolders.
    EXPECT_EQ(size.logicalBytes, 7'000u);
    EXPECT_FALSE(model->results().resultIndex().item(id)->isSelectable);
}

TEST_F(SpaceCleaningModelSelectionTest, aStoppedCountKeepsWhatItCounted)
{
    const Uuid id = dependencies();
    model->results().measureDirectorySize(id);
    // The cancel comes before settle(), so the model has not yet taken in any result. The entry
    // stays in the map and is marked cancelled rather than removed.
    model->results().cancelDirectorySize();
    settle();
    const auto &size = model->results().directorySizes().at(id);
    EXPECT_TRUE(size.cancelled);
    EXPECT_EQ(size.reason, std::string("统计已取消，保留已读取的部分容量。"));
    EXPECT_FALSE(model->isBusy());
}

TEST_F(SpaceCleaningModelSelectionTest, aCancelThatArrivesAfterTheCountStillStopsIt)
{
    const Uuid id = dependencies();
    model->results().measureDirectorySize(id);
    work.runUntilIdle(); // the count is done; its answer still waits for the GUI thread
    model->results().cancelDirectorySize();
    settle();
    const auto &size = model->results().directorySizes().at(id);
    EXPECT_TRUE(size.cancelled);
    // The folder was read to the end, yet the entry must not claim to be complete: a cancel wins
    // over an answer that has not been delivered.
    EXPECT_FALSE(size.complete);
    EXPECT_EQ(size.reason, std::string("统计已取消，保留已读取的部分容量。"));
    EXPECT_FALSE(model->results().measuringDirectoryID());
    EXPECT_FALSE(model->isBusy());
}

} // namespace SpaceCleaningModelSelectionTestCases
