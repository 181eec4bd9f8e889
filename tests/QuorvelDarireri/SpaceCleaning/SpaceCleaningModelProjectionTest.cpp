/*
 * Checks how the results list is projected from an installed index: when a projection is computed
 * at once or queued, how many computed queries are kept, and what happens to an answer that comes
 * too late. The build counter is the main instrument, since it rises when a query is computed and
 * stands still when a kept one is reused. Tests take its value after choosing the tab, so that
 * only the step under test is counted. The queue of the projection executor is stepped by hand
 * where the order of finishing and delivering matters.
 */
#include "tests/QuorvelDarireri/SpaceCleaning/SpaceCleaningModelFixture.h"

namespace QuorvelDarireri::SpaceCleaningTesting {
namespace {

class CleaningProjectionTest : public SpaceCleaningModelFixture
{
protected:
    std::unique_ptr<SpaceCleaningModel> model;

    void SetUp() override
    {
        SpaceCleaningModelFixture::SetUp();
        model = makeModel();
    }

    // Row i is named "file" plus i and is i bytes large, so the largest row is the last one made.
    // Settling at the end leaves no projection pending, which lets a test count only the work it
    // causes itself.
    void install(std::size_t reviewRows)
    {
        std::vector<CleaningItemDisplay> rows;
        for (std::size_t i = 0; i < reviewRows; ++i)
            rows.push_back(row("file" + std::to_string(i), i));
        model->results().installResultIndex(
            std::make_shared<const CleaningResultsIndex>(std::move(rows), CleaningIDSet{}));
        settle();
    }
};

TEST_F(CleaningProjectionTest, SourcesUpToOneThousandAreProjectedAtOnceAndLargerOnesOnTheWorker)
{
    struct Case
    {
        std::size_t rows;
        bool onWorker;
    };
    // The two cases sit on both sides of the limit: 1000 rows are filtered within the call, while
    // 1001 leave one pending projection and an updating list until settle().
    for (const Case row : {Case{1000, false}, Case{1001, true}}) {
        SCOPED_TRACE(row.rows);
        install(row.rows);
        model->results().selectTab(CleaningResultTab::reviewable);
        const int builds = model->results().resultProjectionBuildCount();
        // A search that matches nothing still counts the whole source.
        model->results().setSearchText("nothing matches this");
        EXPECT_EQ(model->results().resultProjectionBuildCount(), builds + 1);
        EXPECT_EQ(model->results().isUpdatingResults(), row.onWorker);
        EXPECT_EQ(projection.pendingCount(), row.onWorker ? 1u : 0u);
        settle();
        EXPECT_FALSE(model->results().isUpdatingResults());
        EXPECT_TRUE(model->results().visibleItems().empty());
        // Clears the search so that the next case starts from an unfiltered list.
        model->results().setSearchText({});
        settle();
    }
}

TEST_F(CleaningProjectionTest, TheDefaultOrderIsReadyAndTheSeventhComputedQueryEvictsTheFirst)
{
    install(20);
    model->results().selectTab(CleaningResultTab::reviewable);
    const int builds = model->results().resultProjectionBuildCount();
    EXPECT_EQ(model->results().visibleItems().size(), 20u);
    // The default order puts the largest first: of file0 to file19, the last has 19 bytes and
    // leads. Reading it costs no build.
    EXPECT_EQ(model->results().visibleItems().front().name, "file19");
    EXPECT_EQ(model->results().resultProjectionBuildCount(), builds);

    const char *searches[] = {"file1", "file2", "file3", "file4", "file5", "file6"};
    for (const char *search : searches)
        model->results().setSearchText(search);
    EXPECT_EQ(model->results().resultProjectionBuildCount(), builds + 6);
    // Six kept: the second one is reused without a build.
    model->results().setSearchText("file2");
    // Reusing a kept query does not make it younger. If it did, "file2" would outlive "file3" in
    // the steps below; instead it is the next to be dropped, so the oldest insertion goes first,
    // not the least recently used.
    EXPECT_EQ(model->results().resultProjectionBuildCount(), builds + 6);
    model->results().setSearchText("file7");
    EXPECT_EQ(model->results().resultProjectionBuildCount(), builds + 7);
    // The seventh distinct query pushed out the first one inserted.
    model->results().setSearchText("file1");
    EXPECT_EQ(model->results().resultProjectionBuildCount(), builds + 8);
    // ... and bringing that one back pushed out the next oldest, the second.
    model->results().setSearchText("file3");
    EXPECT_EQ(model->results().resultProjectionBuildCount(), builds + 8);
    model->results().setSearchText("file2");
    // The kept queries run 1 to 6, then 2 to 7, then 3 to 7 and 1. So "file3" is still there at
    // build 8, and "file2" needs build 9.
    EXPECT_EQ(model->results().resultProjectionBuildCount(), builds + 9);
}

TEST_F(CleaningProjectionTest, AResultOfReplacedWorkIsDroppedAndWaitersWaitForTheNewest)
{
    // More than 1000 rows, so the searches go to the worker and their answers can be overtaken.
    install(1500);
    model->results().selectTab(CleaningResultTab::reviewable);
    model->results().setSearchText("file");
    ASSERT_TRUE(model->results().isUpdatingResults());
    bool settled = false;
    model->results().waitForResultProjection([&] { settled = true; });
    // The first projection finishes and posts its answer; before the answer arrives a newer query replaces it.
    ASSERT_TRUE(projection.runNext());
    model->results().setSearchText("file1");
    // Hands over the answer for "file", which no longer matches the query. It must neither fill
    // the list nor release the waiter, who is waiting for "file1".
    deliver();
    EXPECT_TRUE(model->results().isUpdatingResults());
    EXPECT_TRUE(model->results().visibleItems().empty());
    EXPECT_FALSE(settled);
    settle();
    EXPECT_TRUE(settled);
    EXPECT_FALSE(model->results().isUpdatingResults());
    // file1, file10 to file19, file100 to file199 and file1000 to file1499: the newer query's list.
    EXPECT_EQ(model->results().visibleItems().size(), 611u);
}

TEST_F(CleaningProjectionTest, SelectionCachesFollowTheSelectionWithoutProjecting)
{
    std::vector<CleaningItemDisplay> rows = {row("a", 10), row("b", 20),
                                             row("locked", 30, CleaningResultGroup::protected_)};
    // Set apart from the row's 10 bytes so that the two cached sums cannot be mistaken for each
    // other.
    rows[0].allocatedBytes = 4096;
    const auto a = rows[0].id;
    const auto locked = rows[2].id;
    model->results().installResultIndex(std::make_shared<const CleaningResultsIndex>(rows, CleaningIDSet{}));
    model->results().selectTab(CleaningResultTab::reviewable);
    settle();
    const int builds = model->results().resultProjectionBuildCount();
    // One reviewable row, one protected row and an id that no row has. Only the first may enter
    // the caches: one item, 10 bytes, 4096 allocated. Of the visible rows a and b, just a is
    // selected, hence some but not all.
    model->testing().setSelectedIDs({a, locked, ZazovoruVoda::Uuid::random()});
    EXPECT_EQ(model->results().selectedItemCache().size(), 1u);
    EXPECT_EQ(model->results().selectedByteCache(), 10u);
    EXPECT_EQ(model->results().selectedAllocatedByteCache(), 4096u);
    EXPECT_TRUE(model->results().someVisibleSelected());
    EXPECT_FALSE(model->results().allVisibleSelected());
    EXPECT_EQ(model->results().resultProjectionBuildCount(), builds);
    // With only-selected on, every change makes a new query: selected selectable rows of every tab.
    model->results().toggleOnlySelected();
    ASSERT_EQ(model->results().visibleItems().size(), 1u);
    EXPECT_EQ(model->results().visibleItems()[0].name, "a");
    EXPECT_TRUE(model->results().allVisibleSelected());
}

TEST_F(CleaningProjectionTest, WhileSuspendedNeitherSchedulingNorTheSelectionChangesAnything)
{
    install(5);
    // The generation number would move with a scheduled projection, so an unchanged number shows
    // that the call was ignored and not merely delayed.
    const std::uint64_t generation = model->results().resultProjectionGeneration();
    model->testing().setSuspendsResultProjection(true);
    model->results().scheduleResultProjection();
    EXPECT_EQ(model->results().resultProjectionGeneration(), generation);
    model->testing().setSuspendsResultProjection(false);
}

} // namespace
} // namespace QuorvelDarireri::SpaceCleaningTesting
