/*
 * Drives the real launcher panel, or a controller with a bare container, and checks how a small
 * set of tile widgets is bound to a much longer list of results. A page change, a scroll, a query
 * or a drop goes through the controller, after which the pool's bound range, the tiles the
 * controller lists and the results behind them must agree. A tile stands for a place and not for a
 * result, so changes give it another entry while the widget lives on. Several tests therefore note
 * the tile pointers first and compare them after each change. Deferred deletions are run before
 * many of those comparisons, so that a widget merely waiting to be deleted cannot pass as kept.
 */
#include "QuorvelDarireri/Launcher/DarireriResultTilePool.h"

#include "QuorvelDarireri/Launcher/DarireriControllerFixture.h"
#include "QuorvelDarireri/Launcher/DarireriControllerTesting.h"
#include "QuorvelDarireri/Launcher/DarireriPanelFixture.h"
#include "QuorvelDarireri/Launcher/DarireriResultArea.h"
#include "QuorvelDarireri/NativeViews/CellMouse.h"
#include "QuorvelDarireri/NativeViews/ResultTile.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <set>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;

namespace DarireriResultTilePoolTestCases {

namespace {

using Range = DarireriResultTilePool::Range;

/// The real panel in the applications view over `count` results, laid out by the controller.
struct PoolScene : QuorvelDarireriTests::DarireriPanelFixture
{
    // The layout and the applications are set before rebuildContent, which lays the panel out from
    // both. A test that changes them later must ask the controller to reload, as the step with new
    // results does.
    PoolScene(ResultLayout layout, int count)
    {
        configure([&](DarireriConfiguration &c) { c.settings.resultLayout = layout; });
        showApplications(count);
        controller->rebuildContent();
    }

    DarireriResultTilePool &pool() const { return DarireriResultTilePool::of(*controller->views().resultContainer); }

    /// Every tile of the result area, bound or spare.
    std::set<ResultTile *> allTiles() const
    {
        // Asks the widget tree and not the pool, so a tile the pool had lost track of would still
        // be counted. Hidden spare tiles are included, which is why the size of this set can
        // exceed the number of tiles shown.
        const auto children =
            controller->views().resultContainer->findChildren<ResultTile *>(Qt::FindDirectChildrenOnly);
        return {children.begin(), children.end()};
    }

    /// Each shown tile against the result its bound index names: the same target, the frame of that place, shown.
    ::testing::AssertionResult tilesShowTheirResults(int resultOffset) const
    {
        // An empty tile list passes this loop untouched, so the callers check the number of tiles
        // or the rows in view beside it.
        for (QWidget *widget : controller->searchActions().resultTiles()) {
            auto *tile = qobject_cast<ResultTile *>(widget);
            const int index = pool().boundIndex(tile);
            if (tile == nullptr || index < 0)
                return ::testing::AssertionFailure() << "a listed tile is not bound";
            if (tile->isHidden())
                return ::testing::AssertionFailure() << "tile " << index << " is hidden";
            // The bound index counts from the start of the page and the offset adds the results
            // before it: on grid page 1 the tile at index 3 must show result 21 + 3 = 24. The
            // frame below uses the bare index, as each page starts again at the top left.
            if (tile->entry().target().location != shown(resultOffset + index))
                return ::testing::AssertionFailure() << "tile " << index << " shows " << tile->entry().title();
            if (tile->geometry() != DarireriResultArea::tileFrame(index).toRect())
                return ::testing::AssertionFailure() << "tile " << index << " is not at its place";
        }
        return ::testing::AssertionSuccess();
    }

    /// The results whose frames meet the list's visible band, each with a bound tile.
    ::testing::AssertionResult visibleRowsAreBound() const
    {
        // The band is the part of the document the viewport shows, in the container's coordinates.
        // Frames are 126 high on a pitch of 138, so a row whose gap alone reaches into the band
        // needs no tile: scrolled to 130, the first row, which covers 0 to 125, may be unbound.
        const int top = controller->views().resultScroll->verticalScrollBar()->value();
        const QRect band(0, top, 966, controller->views().resultScroll->viewport()->height());
        for (int index = 0; index < int(controller->state().results().size()); ++index)
            if (DarireriResultArea::tileFrame(index).toRect().intersects(band) && !pool().tileAt(index))
                return ::testing::AssertionFailure() << "result " << index << " in view has no tile";
        return ::testing::AssertionSuccess();
    }
};

} // namespace

// Calls the pure range function without a panel, so a failure here points at the arithmetic and
// not at the binding of widgets.
TEST(DarireriResultTilePool, BoundRangeIsThePageOrTheRowsInViewWithTheirMargin)
{
    struct Case
    {
        const char *name;
        bool list;
        int shown;
        double scrollTop;
        double visibleHeight;
        Range expected;
    };
    // In the list the first row in view is rounded down and the last one up, then two rows are
    // added on each side and the range is cut to the results. At 1449 the view covers rows 10.5 to
    // 13.5, so rows 8 to 15 are bound, indices 56 up to 112. At 39054 the first row in view is
    // 283, so binding starts at row 281, index 1967, and ends at 2000. In the grid the scroll
    // position has no effect.
    const Case cases[] = {
        {"grid page binds every shown tile", false, 21, 0, 414, {0, 21}},
        {"grid partial page", false, 8, 500, 414, {0, 8}},
        {"nothing shown", true, 0, 0, 414, {0, 0}},
        {"list top: three rows in view and two below", true, 2000, 0, 414, {0, 35}},
        {"list on a row edge: two rows above too", true, 2000, 1380, 414, {56, 105}},
        {"list mid-row: the half row below counts", true, 2000, 1449, 414, {56, 112}},
        {"list bottom stops at the last result", true, 2000, 39054, 414, {1967, 2000}},
        {"list shorter than the view", true, 10, 0, 414, {0, 10}},
        {"taller expanded view binds more rows", true, 2000, 0, 690, {0, 49}},
    };
    for (const Case &row : cases)
        EXPECT_EQ(DarireriResultTilePool::boundRange(row.list, row.shown, row.scrollTop, row.visibleHeight),
                  row.expected)
            << row.name;
}

TEST(DarireriResultTilePool, TilesAreBoundToThePageOrTheScrolledRows)
{
    struct Case
    {
        const char *name;
        ResultLayout layout;
        int results;
        int page;
        int scrollTop;
        /// The shown indices bound and the result index of shown index 0.
        Range bound;
        int resultOffset;
    };
    // The grid rows bind from 0 on each page and differ in the offset: page 2 of 50 results starts
    // at 42 and has 8 left. The list has no pages, so its bound indices are already result indices
    // and the offset stays 0.
    const Case cases[] = {
        {"grid first page", ResultLayout::grid, 50, 0, 0, {0, 21}, 0},
        {"grid middle page", ResultLayout::grid, 50, 1, 0, {0, 21}, 21},
        {"grid last partial page", ResultLayout::grid, 50, 2, 0, {0, 8}, 42},
        {"list at the top", ResultLayout::list, 2000, 0, 0, {0, 35}, 0},
        {"list scrolled by ten rows", ResultLayout::list, 2000, 0, 1380, {56, 105}, 0},
        {"list scrolled into a row", ResultLayout::list, 2000, 0, 1449, {56, 112}, 0},
    };
    for (const Case &row : cases) {
        PoolScene scene(row.layout, row.results);
        if (row.layout == ResultLayout::grid) {
            scene.controller->searchActions().goToPage(row.page);
        } else {
            // A scroll as the user makes it: the scroll bar moves, the controller binds the rows now in view.
            scene.controller->views().resultScroll->verticalScrollBar()->setValue(row.scrollTop);
            // A scroll bar cuts a value to its range without an error. If the document were too
            // short the bar would stop early and the range below would be compared at another
            // position, so the test ends here instead.
            ASSERT_EQ(scene.controller->views().resultScroll->verticalScrollBar()->value(), row.scrollTop) << row.name;
            EXPECT_TRUE(scene.visibleRowsAreBound()) << row.name;
        }
        EXPECT_EQ(scene.pool().range(), row.bound) << row.name;
        EXPECT_EQ(int(scene.controller->searchActions().resultTiles().size()), row.bound.count()) << row.name;
        EXPECT_TRUE(scene.tilesShowTheirResults(row.resultOffset)) << row.name;
        // The list's document keeps the height of every row, so the scroll bar reads as before.
        if (row.layout == ResultLayout::list) {
            // 2000 results fill 286 rows, 39468 high, although no more than a few dozen tiles
            // exist. If the height followed the bound tiles, the scroll range would shrink with
            // them.
            EXPECT_EQ(scene.controller->views().resultContainer->height(),
                      int(DarireriResultArea::listDocumentHeight(row.results)))
                << row.name;
        }
    }
}

TEST(DarireriResultTilePool, ChangesRebindTheSameTilesAndMakeNone)
{
    PoolScene scene(ResultLayout::grid, 50);
    // This set is the reference for all the steps: one full page of 21 tiles, made when the scene
    // was laid out. No later step shows more than 21, so nothing ever calls for another tile.
    const std::set<ResultTile *> made = scene.allTiles();
    ASSERT_EQ(made.size(), 21u);
    // The guarded pointer turns null if the tile is destroyed, so the check in the loop reports a
    // lost tile instead of reading freed memory.
    const QPointer<ResultTile> first =
        qobject_cast<ResultTile *>(scene.controller->searchActions().resultTiles().front());

    struct Step
    {
        const char *name;
        std::function<void(PoolScene &)> change;
        /// Tiles shown; -1 for as many results as the query found, up to a page.
        int shownTiles;
        int resultOffset;
    };
    // The steps run in order on one scene and each starts from what the last one left. The
    // selection step, for instance, expects 8 tiles at offset 42 because the step before it went
    // to the last page.
    const Step steps[] = {
        {"next page", [](PoolScene &s) { s.controller->searchActions().goToPage(1); }, 21, 21},
        {"partial last page hides the surplus", [](PoolScene &s) { s.controller->searchActions().goToPage(2); }, 8, 42},
        {"selection moves",
         [](PoolScene &s) {
             s.controller->state().setSelection({s.controller->state().selection().page, 3});
             s.controller->state().setKeyboardSelectionVisible(true);
             s.controller->searchActions().refreshResultSelection();
         },
         8, 42},
        {"query typed", [](PoolScene &s) { s.controller->searchActions().searchTextChanged("r1"); }, -1, 0},
        {"new results",
         [](PoolScene &s) {
             s.controller->searchActions().searchTextChanged("");
             s.showApplications(30);
             s.controller->searchActions().reloadResults();
         },
         21, 0},
        {"full page after a partial one", [](PoolScene &s) { s.controller->searchActions().goToPage(0); }, 21, 0},
    };
    for (const Step &step : steps) {
        step.change(scene);
        // Widgets given to deleteLater remain children until this event is handled. Without this
        // line a replaced tile would still be in the set, or one about to go would still look
        // kept.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(scene.allTiles(), made) << step.name;
        // The number of matches for the typed query is read from the state and not fixed here. The
        // check that it is above zero keeps a query without matches from passing the tile checks
        // with nothing to look at.
        const int shown =
            step.shownTiles >= 0 ? step.shownTiles : std::min(int(scene.controller->state().results().size()), 21);
        EXPECT_GT(shown, 0) << step.name;
        EXPECT_EQ(int(scene.controller->searchActions().resultTiles().size()), shown) << step.name;
        EXPECT_TRUE(scene.tilesShowTheirResults(step.resultOffset)) << step.name;
        // Tile k always shows shown index k: the first tile stays the first.
        ASSERT_TRUE(first) << step.name;
        EXPECT_EQ(scene.controller->searchActions().resultTiles().front(), first.data()) << step.name;
    }
    // The selection step's state reached the bound tile.
    scene.controller->searchActions().goToPage(0);
    // The selection is written to the state first and refreshResultSelection then carries it to
    // the tiles. Both tiles are checked, since the mark must also be absent from the first one.
    scene.controller->state().setSelection({scene.controller->state().selection().page, 3});
    scene.controller->searchActions().refreshResultSelection();
    EXPECT_TRUE(scene.pool().tileAt(3)->selected());
    EXPECT_FALSE(scene.pool().tileAt(0)->selected());
}

TEST(DarireriResultTilePool, ScrollingTheListRebindsAFixedSetOfTiles)
{
    PoolScene scene(ResultLayout::list, 2000);
    QScrollBar *bar = scene.controller->views().resultScroll->verticalScrollBar();
    // The assertions inside leave only this lambda and not the test, and they compile because it
    // returns void. After a failed sweep the rest of the test still runs.
    const auto sweep = [&] {
        // Steps that land on row edges and inside rows alike.
        for (int top = 0; top <= bar->maximum(); top += 517) {
            bar->setValue(top);
            ASSERT_TRUE(scene.visibleRowsAreBound()) << top;
            ASSERT_TRUE(scene.tilesShowTheirResults(0)) << top;
        }
        // The loop ends short of the bottom: its last step is 75 * 517 = 38775, while the bar
        // reaches 39054. The end is visited on its own, as there the last row is partial and the
        // range is cut.
        bar->setValue(bar->maximum());
        ASSERT_TRUE(scene.visibleRowsAreBound());
        ASSERT_TRUE(scene.tilesShowTheirResults(0));
    };
    sweep();
    const std::set<ResultTile *> made = scene.allTiles();
    // At most four rows meet the view, and two more on each side: far from one widget per result.
    EXPECT_LE(made.size(), 56u);
    // The last row holds just five results, 1995 to 1999, so the end is 2000 and not the 2002 that
    // whole rows would give.
    EXPECT_EQ(scene.pool().range().end, 2000);

    bar->setValue(0);
    // The first sweep may add tiles as the range grows from 35 at the top to 56 inside a row. The
    // second covers the same positions and must manage with those already made.
    sweep();
    EXPECT_EQ(scene.allTiles(), made);

    // Keyboard selection far down scrolls by the result's frame and binds its tile.
    bar->setValue(0);
    // In the list this call moves the selection down and scrolls to it rather than turning a page.
    // The index is read back from the state, and the tile is then looked up by that index, so the
    // test doesn't depend on how far one page moves.
    scene.controller->searchActions().goToPage(40);
    const int selected = scene.controller->state().verticalSelectedIndex();
    ASSERT_GT(selected, 100);
    ASSERT_NE(scene.pool().tileAt(selected), nullptr);
    EXPECT_TRUE(scene.pool().tileAt(selected)->selected());
    EXPECT_TRUE(scene.visibleRowsAreBound());
    EXPECT_EQ(scene.allTiles(), made);
}

TEST(DarireriResultTilePool, EmptyStateWidgetsAreKeptAndShownAgain)
{
    PoolScene scene(ResultLayout::grid, 5);
    // A query that matches none of the applications brings up the empty state. Its title label is
    // found by object name, so renaming that object breaks the lookup here.
    scene.controller->searchActions().searchTextChanged("zzqqxx");
    auto *title = scene.controller->views().resultContainer->findChild<QLabel *>(QStringLiteral("resultEmptyTitle"));
    ASSERT_TRUE(title);
    EXPECT_FALSE(title->isHidden());
    EXPECT_TRUE(scene.controller->searchActions().resultTiles().empty());
    EXPECT_TRUE(scene.pool().showsEmpty());

    scene.controller->searchActions().searchTextChanged("");
    EXPECT_TRUE(title->isHidden());
    EXPECT_EQ(scene.controller->searchActions().resultTiles().size(), 5u);

    // The second empty search must show the label found the first time. The search for labels goes
    // through all descendants, so a second pair made beside the first would raise the count above
    // two.
    scene.controller->searchActions().searchTextChanged("zzqqxx");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(scene.controller->views().resultContainer->findChildren<QLabel *>().size(), 2);
    EXPECT_EQ(scene.controller->views().resultContainer->findChild<QLabel *>(QStringLiteral("resultEmptyTitle")),
              title);
    EXPECT_FALSE(title->isHidden());
}

TEST(DarireriResultTilePool, TileThatDroppedAndReloadedSurvivesAndShowsTheNewOrder)
{
    // The controller of the unit tests with a plain result area: a drop commits the new order and reloads.
    QuorvelDarireriTests::DarireriControllerFixture fixture;
    // A drop writes a custom application order, which decides the places only under the custom
    // sort. Under a sort by name, the reload would put the tiles back by name and the drop would
    // not show.
    fixture.setSettings([](DarireriSettings &settings) {
        settings.resultLayout = ResultLayout::grid;
        settings.appSort = AppSortMode::custom;
    });
    std::vector<LaunchTarget> scanned;
    for (const char *name : {"App 00", "App 01", "App 02"})
        scanned.push_back(fixture.application(name));
    // The order of the setup matters: the applications come before the index built from them, and
    // the container, the pagination view and the size come before reloadResults, which fills the
    // container with tiles.
    fixture.controller->state().testing().setApplications(std::move(scanned));
    fixture.controller->searchActions().rebuildIndex();
    fixture.controller->state().setSearchView(true);
    QWidget area;
    area.resize(966, 460);
    auto *container = new QWidget(&area);
    container->resize(966, 414);
    fixture.controller->testing().setResultContainer(container);
    auto *pagination = new QWidget(&area);
    pagination->setGeometry(0, 420, 966, 30);
    fixture.controller->testing().setPaginationView(pagination);
    fixture.controller->testing().setLastSize(QSizeF(1080, 560));
    area.show();
    fixture.controller->searchActions().reloadResults();

    DarireriResultTilePool &pool = DarireriResultTilePool::of(*container);
    const QPointer<ResultTile> dragged = pool.tileAt(0);
    ASSERT_TRUE(dragged);
    // The id is copied as a string because the same tile is bound to another entry after the drop,
    // so reading it from the tile later would give the new one.
    const std::string moved = dragged->entry().id();
    const std::size_t tilesBefore = pool.tileCount();

    // Dragged from the first place onto the third: the release inside the dragged tile commits and reloads.
    QuorvelDarireriTests::CellMouse::press(*dragged, QPointF(60, 60));
    QuorvelDarireriTests::CellMouse::move(*dragged, QPointF(2 * 138 + 60, 60));
    QuorvelDarireriTests::CellMouse::release(*dragged, QPointF(2 * 138 + 60, 60));
    // The reload runs while the tile's own release handler is still active. Deferred deletions are
    // handled now, so a pool that replaced the tile and left the old one to deleteLater is caught
    // by the guarded pointer below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(fixture.controller->commits, 1);
    ASSERT_TRUE(dragged);
    EXPECT_EQ(pool.tileAt(0), dragged.data());
    EXPECT_EQ(pool.tileCount(), tilesBefore);
    // The widget stays in the first place and the entry moves: the first tile shows another
    // application and the third shows the dragged one. The press and the drop highlight must be
    // gone too, since the tiles live on and would carry them over to the new entries.
    EXPECT_NE(dragged->entry().id(), moved);
    EXPECT_EQ(pool.tileAt(2)->entry().id(), moved);
    EXPECT_FALSE(dragged->isPressing());
    EXPECT_FALSE(pool.tileAt(2)->dropHighlight());
}

} // namespace DarireriResultTilePoolTestCases
