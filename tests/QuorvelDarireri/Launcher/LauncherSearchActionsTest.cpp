/*
 * Checks how the launcher's search actions keep results, selection, scroll position and bound
 * tiles in step. SearchScene builds the result area by hand around a fixture's controller, fills
 * it with numbered applications and loads the results once. Each test then puts the scene in a
 * starting state, calls one action such as searchTextChanged, goToPage or moveSelection, and
 * compares the launcher's state with what the tiles show. The grid is addressed by page and place
 * on the page, the list by one running index and a scroll offset, so many cases name the layout
 * they need.
 */
#include "QuorvelDarireri/Launcher/LauncherSearchActions.h"

#include "QuorvelDarireri/Launcher/DarireriControllerFixture.h"
#include "QuorvelDarireri/Launcher/DarireriControllerTesting.h"
#include "QuorvelDarireri/Launcher/DarireriResultArea.h"
#include "QuorvelDarireri/NativeViews/DarireriScroller.h"
#include "QuorvelDarireri/NativeViews/ResultTile.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <cstdio>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;
using QuorvelDarireriTests::DarireriControllerFixture;

namespace LauncherSearchActionsTestCases {

namespace {

/// The applications view over "App 00", "App 01", ... and a few named applications, in the custom order, with a
/// result area made the way the panel makes it: the grid's page area, or the list's scroll area without a frame,
/// with the overlay scroller and the launcher told of every scroll.
struct SearchScene : DarireriControllerFixture
{
    // Owns every widget of the scene: the scroll area, container and pagination view all become
    // its descendants. Members are destroyed before the base class, so the widgets go while the
    // fixture's controller still exists.
    std::unique_ptr<QWidget> area = std::make_unique<QWidget>();
    // Set only for the list. In the grid it stays null, and scrollTop() relies on that to answer
    // 0.
    QPointer<QScrollArea> scroll;

    // The order matters: settings and applications come first, then the index built from them,
    // then the widgets, and the results are loaded last, when there is a container to put tiles
    // in. Named applications follow the numbered ones.
    SearchScene(ResultLayout layout, int numbered, const std::vector<std::string> &named = {})
    {
        setSettings([&](DarireriSettings &settings) {
            settings.resultLayout = layout;
            settings.appSort = AppSortMode::custom;
        });
        std::vector<LaunchTarget> targets;
        for (int i = 0; i < numbered; ++i) {
            // Two digits keep the titles the same length, and "App 49", the highest used here,
            // takes 7 of the 16 bytes with its terminator.
            char name[16];
            std::snprintf(name, sizeof name, "App %02d", i);
            targets.push_back(application(name));
        }
        for (const std::string &name : named)
            targets.push_back(application(name));
        controller->state().testing().setApplications(targets);
        search().rebuildIndex();
        controller->state().setSearchView(true);

        // The container's height of 414 is three rows of 138. The pagination view starts at 420
        // and ends at 450, inside the area's 460.
        area->resize(966, 460);
        auto *container = new QWidget;
        container->resize(966, 414);
        if (layout == ResultLayout::list) {
            scroll = new QScrollArea(area.get());
            scroll->setGeometry(0, 0, 966, 414);
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            scroll->setVerticalScrollBar(new DarireriScroller(scroll));
            // The scroll area then leaves the container's size alone. There is something to scroll
            // only once the container has been made taller than the 414 points in view.
            scroll->setWidgetResizable(false);
            scroll->setWidget(container);
            controller->testing().setResultScroll(scroll.data());
            // Every change of the bar's value reaches the launcher here, so a test can act as the
            // user by calling setValue. The lambda holds the scene's address, and the bar that
            // triggers it goes with the scene's own area.
            QObject::connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged,
                             [this] { controller->searchActions().resultScrollDidChange(); });
        } else {
            container->setParent(area.get());
        }
        controller->testing().setResultContainer(container);
        auto *pagination = new QWidget(area.get());
        pagination->setGeometry(0, 420, 966, 30);
        controller->testing().setPaginationView(pagination);
        controller->testing().setLastSize(QSizeF(1080, 560));
        area->show();
        // Has to stay last: it binds the first tiles, and by now the container, scroll area,
        // pagination view and panel size have all been handed to the controller.
        search().reloadResults();
    }

    LauncherSearchActions &search() { return controller->searchActions(); }

    // The first exact match wins. An unknown title throws, so a misspelt row fails at once and
    // does not act on some other application.
    const LaunchTarget &titled(const std::string &title) const
    {
        for (const LaunchTarget &target : controller->state().applications())
            if (target.name == title)
                return target;
        throw std::runtime_error("no application " + title);
    }

    // Keeps the launcher's order of bound tiles. In the list these can be fewer than the results,
    // so a place in this vector is not a result index.
    std::vector<ResultTile *> tiles() const
    {
        std::vector<ResultTile *> result;
        for (QWidget *tile : controller->searchActions().resultTiles())
            result.push_back(qobject_cast<ResultTile *>(tile));
        return result;
    }

    static std::vector<std::string> titles(const std::vector<SearchEntry> &entries)
    {
        std::vector<std::string> result;
        for (const SearchEntry &entry : entries)
            result.push_back(entry.title());
        return result;
    }

    std::vector<std::string> tileTitles() const
    {
        std::vector<std::string> result;
        for (const ResultTile *tile : tiles())
            result.push_back(tile->entry().title());
        return result;
    }

    /// The place of the highlighted tile among the bound ones; -1 when none is.
    int selectedTile() const
    {
        const std::vector<ResultTile *> bound = tiles();
        for (std::size_t i = 0; i < bound.size(); ++i)
            if (bound[i]->selected())
                return static_cast<int>(i);
        return -1;
    }

    int scrollTop() const { return scroll ? scroll->verticalScrollBar()->value() : 0; }

    /// Scrolls the list as the launcher itself would restore it, without the user's scroll.
    void restoreScroll(double top)
    {
        // The origin is stored first because the reload is what carries it over to the scroll bar.
        controller->testing().setVerticalScrollOrigin(QPointF(0, top));
        search().reloadResults();
    }

    /// The list's result `index` lies wholly inside the rows in view.
    bool inView(int index) const
    {
        // For the list only, as it reads the viewport without checking the scroll area.
        // QRect::bottom() is the last row of pixels inside the frame, hence the strict comparison:
        // scrolled to 276 with 414 in view, a tile's bottom may be at most 689.
        const QRect frame = DarireriResultArea::tileFrame(index).toRect();
        return frame.top() >= scrollTop() && frame.bottom() < scrollTop() + scroll->viewport()->height();
    }
};

// Titles that differ from the numbered ones, so that "camera" and "calc" each leave a single
// result.
const std::vector<std::string> kNamed{"Camera", "Calculator"};

} // namespace

// Typing must throw away where the user was: page, selection, stored origin and scroll bar all
// return to the start, whichever layout is used and whether or not anything matches.
TEST(LauncherSearchActions, ATypedQueryShowsItsMatchesFromTheStartOfTheResults)
{
    struct Case
    {
        const char *name;
        ResultLayout layout;
        /// Where the user was before typing.
        std::function<void(SearchScene &)> before;
        std::string query;
        /// The results and the tiles shown; none: the whole application index, in its order.
        std::optional<std::vector<std::string>> shown;
    };
    // With 30 numbered and 2 named applications the grid has a second page, since a page holds 21.
    // The selection {1, 4} is therefore result 25, a place that no longer exists once "camera"
    // leaves one result.
    const Case cases[] = {
        {"grid, from a later page", ResultLayout::grid,
         [](SearchScene &s) {
             s.controller->state().setSelection({1, 4});
             s.search().reloadResults();
         },
         "camera", std::vector<std::string>{"Camera"}},
        {"list, scrolled down", ResultLayout::list,
         [](SearchScene &s) {
             s.restoreScroll(276);
             s.controller->state().setVerticalSelectedIndex(20);
         },
         "calc", std::vector<std::string>{"Calculator"}},
        {"nothing matches", ResultLayout::grid,
         [](SearchScene &s) {
             s.controller->state().setSelection({1, 2});
         },
         "zzqqxx", std::vector<std::string>{}},
        {"cleared query", ResultLayout::list,
         [](SearchScene &s) {
             // A query has to be typed first, so that the empty one given afterwards really is a
             // change.
             s.search().searchTextChanged("app");
             s.restoreScroll(138);
             s.controller->state().setVerticalSelectedIndex(10);
         },
         "", std::nullopt},
    };
    for (const Case &row : cases) {
        SearchScene scene(row.layout, 30, kNamed);
        row.before(scene);
        scene.search().searchTextChanged(row.query);

        const LauncherState &state = scene.controller->state();
        // An empty vector means that no result is expected, while an absent one stands for the
        // whole index. Using an empty vector for both would make the last two cases the same.
        const std::vector<std::string> expected = row.shown.value_or(SearchScene::titles(state.applicationIndex()));
        EXPECT_EQ(SearchScene::titles(state.results()), expected) << row.name;
        EXPECT_EQ(state.selection(), (SearchSelection{0, 0})) << row.name;
        EXPECT_EQ(state.verticalSelectedIndex(), 0) << row.name;
        EXPECT_EQ(scene.controller->state().verticalScrollOrigin(), QPointF()) << row.name;
        EXPECT_EQ(scene.scrollTop(), 0) << row.name;
        // The tiles show the first of them: the grid's page, the list's first rows and their margin.
        std::vector<std::string> tiles = scene.tileTitles();
        // Fewer tiles than results is fine, since only the part near the view needs them. More
        // would let std::equal read past the end of the expected titles, so the test stops here in
        // that case.
        ASSERT_LE(tiles.size(), expected.size()) << row.name;
        EXPECT_TRUE(std::equal(tiles.begin(), tiles.end(), expected.begin())) << row.name;
        // Without this, showing no tiles at all would pass the comparison above, as an empty range
        // is equal to anything.
        EXPECT_EQ(tiles.empty(), expected.empty()) << row.name;
        // With no results there is no tile to highlight, so the label that takes their place is
        // looked for instead.
        if (expected.empty())
            EXPECT_TRUE(
                scene.controller->views().resultContainer->findChild<QLabel *>(QStringLiteral("resultEmptyTitle")))
                << row.name;
        else
            EXPECT_EQ(scene.selectedTile(), 0) << row.name;
    }
}

// After a change to the listing the selection holds its place, not its application, and is pulled
// back only when that place is gone.
TEST(LauncherSearchActions, ListingChangesKeepTheSelectionOnAShownResult)
{
    struct Case
    {
        const char *name;
        int applications;
        SearchSelection before;
        std::function<void(SearchScene &)> change;
        SearchSelection after;
        std::string firstTile;
    };
    // A page holds 21 results. App 21 is alone on page 1, so hiding it leaves one page and the
    // selection moves to {0, 0}. Among 21 results, hiding place 20 leaves 19 as the last. Starring
    // App 04 gives 04, 00, 01, 02, 03, so place 2 now holds App 01 where it held App 02.
    const Case cases[] = {
        {"hiding the only result of the last page goes back to the page before",
         22,
         {1, 0},
         [](SearchScene &s) { s.search().setHidden(s.titled("App 21"), true); },
         {0, 0},
         "App 00"},
        {"hiding the selected last result selects the new last one",
         21,
         {0, 20},
         [](SearchScene &s) { s.search().setHidden(s.titled("App 20"), true); },
         {0, 19},
         "App 00"},
        {"starring puts the result first and the selection keeps its place",
         5,
         {0, 2},
         [](SearchScene &s) { s.search().setStarred(s.titled("App 04"), true); },
         {0, 2},
         "App 04"},
    };
    for (const Case &row : cases) {
        SearchScene scene(ResultLayout::grid, row.applications);
        scene.controller->state().setSelection(row.before);
        // The reload binds the tiles of the page just selected, so the change starts from a scene
        // in which state and tiles agree.
        scene.search().reloadResults();

        row.change(scene);
        // Each change must be committed exactly once: none would lose it, and two would mean it
        // was stored twice.
        EXPECT_EQ(scene.controller->commits, 1) << row.name;
        EXPECT_EQ(scene.controller->state().selection(), row.after) << row.name;
        ASSERT_FALSE(scene.tiles().empty()) << row.name;
        EXPECT_EQ(scene.tiles().front()->entry().title(), row.firstTile) << row.name;
        EXPECT_EQ(scene.selectedTile(), row.after.selected) << row.name;
    }
}

TEST(LauncherSearchActions, ReorderingByDragIsOfferedOnlyWhileNoQueryIsTyped)
{
    SearchScene scene(ResultLayout::grid, 5);
    // These pointers are used through all the steps. That works only because the launcher binds
    // the same tiles again, which each step asserts before touching them.
    const std::vector<ResultTile *> kept = scene.tiles();
    ASSERT_EQ(kept.size(), 5u);

    struct Step
    {
        const char *name;
        std::string query;
        bool offered;
    };
    const Step steps[] = {
        {"no query", "", true},
        {"a query typed", "app", false},
        {"the query cleared again", "", true},
    };
    int commits = 0;
    for (const Step &step : steps) {
        scene.search().searchTextChanged(step.query);
        // The same tiles are bound again: a stale drag handler would reorder under a typed query.
        ASSERT_EQ(scene.tiles(), kept) << step.name;
        for (const ResultTile *tile : kept)
            EXPECT_EQ(static_cast<bool>(tile->reorderBlock), step.offered) << step.name;

        // Read anew in each step, because a successful drop changes which entries the first and
        // last tiles hold.
        const std::string first = kept.front()->entry().id();
        const std::string last = kept.back()->entry().id();
        // With a query typed the tile has no handler to call, so dropResult is called directly to
        // show that the launcher itself refuses the drop as well.
        if (step.offered) {
            // A copy, as the tile's own drop makes: the drop binds the tile again and replaces its handler.
            const auto drop = kept.front()->reorderBlock;
            // Dropping the first on the last puts it behind it: 00 to 04 become 01, 02, 03, 04,
            // 00. The third step then moves 01 and ends with 02, 03, 04, 00, 01.
            drop(first, last);
        } else
            scene.search().dropResult(first, last);
        // The count runs over all the steps, giving 1, 1 and 2, so a commit during the refused
        // drop would show up.
        commits += step.offered ? 1 : 0;
        EXPECT_EQ(scene.controller->commits, commits) << step.name;
        if (!step.offered)
            continue;
        EXPECT_EQ(scene.controller->configuration().applicationOrder.back(), first) << step.name;
        EXPECT_EQ(kept.back()->entry().id(), first) << step.name << ": the dropped tile shows the new order";
    }
}

TEST(LauncherSearchActions, GoingToAPageSelectsItsFirstResultInsideTheResults)
{
    struct Case
    {
        const char *name;
        ResultLayout layout;
        int page;
        /// The grid's page, or the list's selected result.
        int landing;
    };
    // 50 results make three grid pages, 0 to 2, so page 7 lands on 2. In the list a page is a step
    // of 21 results: page 1 is result 21, page 9 would be 189 and stops at 49, and negative pages
    // stop at 0.
    const Case cases[] = {
        {"grid, the next page", ResultLayout::grid, 1, 1},
        {"grid, beyond the last page", ResultLayout::grid, 7, 2},
        {"grid, before the first page", ResultLayout::grid, -1, 0},
        {"list, the next page", ResultLayout::list, 1, 21},
        {"list, beyond the last result", ResultLayout::list, 9, 49},
        {"list, before the first result", ResultLayout::list, -3, 0},
    };
    for (const Case &row : cases) {
        SearchScene scene(row.layout, 50);
        // Switched on beforehand, so that finding it off afterwards can only be the work of
        // goToPage.
        scene.controller->state().setKeyboardSelectionVisible(true);
        // A baseline is taken because building the scene may already have restored the focus.
        const int restores = scene.controller->keyFocusRestores;

        scene.search().goToPage(row.page);
        const LauncherState &state = scene.controller->state();
        EXPECT_FALSE(state.keyboardSelectionVisible()) << row.name;
        EXPECT_EQ(scene.controller->keyFocusRestores, restores + 1) << row.name;
        if (row.layout == ResultLayout::grid) {
            EXPECT_EQ(state.selection(), (SearchSelection{row.landing, 0})) << row.name;
            char first[16];
            // The landing page times 21 gives the title of its first tile: page 2 starts with App
            // 42.
            std::snprintf(first, sizeof first, "App %02d", row.landing * 21);
            ASSERT_FALSE(scene.tiles().empty()) << row.name;
            EXPECT_EQ(scene.tiles().front()->entry().title(), first) << row.name;
        } else {
            EXPECT_EQ(state.verticalSelectedIndex(), row.landing) << row.name;
            EXPECT_TRUE(scene.inView(row.landing)) << row.name << " at " << scene.scrollTop();
            // The stored origin must match the bar, otherwise the next reload would take the list
            // to a different place.
            EXPECT_EQ(scene.controller->state().verticalScrollOrigin(), QPointF(0, scene.scrollTop())) << row.name;
        }
    }
}

TEST(LauncherSearchActions, TheListSelectionStaysInTheRowsInView)
{
    // Rows of seven, 138 points apart, 414 points in view: from 276 down the rows of results 14 to 34 show whole.
    struct Case
    {
        const char *name;
        double scrolledTo;
        int selected;
        bool selectionShown;
        std::function<void(SearchScene &)> action;
        int selectedAfter;
        std::optional<int> scrollAfter;
    };
    // An arrow pressed while no selection is shown only reveals one: 14, not 0 + 7. With one
    // shown, 45 + 7 = 52 stops at 49 and 16 - 21 = -5 stops at 0. Scrolling away from result 3
    // picks 14, the first in view, without keeping its column, while 20 lies in the row of 14 to
    // 20 and stays.
    const Case cases[] = {
        {"the first arrow shows the first row in view", 276, 0, false,
         [](SearchScene &s) { s.search().moveSelection(7, true); }, 14, 276},
        {"down past the end stops on the last result and scrolls to it", 0, 45, true,
         [](SearchScene &s) { s.search().moveSelection(7, false); }, 49, std::nullopt},
        {"up past the start stops on the first result and scrolls back", 276, 16, true,
         [](SearchScene &s) { s.search().moveSelection(-21, false); }, 0, 0},
        {"the user scrolling past the selection brings it to the first row in view", 0, 3, true,
         [](SearchScene &s) { s.scroll->verticalScrollBar()->setValue(276); }, 14, 276},
        {"a selection still in view after the user scrolls stays", 0, 20, true,
         [](SearchScene &s) { s.scroll->verticalScrollBar()->setValue(276); }, 20, 276},
    };
    for (const Case &row : cases) {
        SearchScene scene(ResultLayout::list, 50);
        scene.restoreScroll(row.scrolledTo);
        // Makes sure the list really got there. If it had been too short to scroll that far, the
        // row would be testing a different starting point.
        ASSERT_EQ(scene.scrollTop(), static_cast<int>(row.scrolledTo)) << row.name;
        // Set after the scroll, since scrolling can itself move the selection, as two of the rows
        // show.
        scene.controller->state().setVerticalSelectedIndex(row.selected);
        scene.controller->state().setKeyboardSelectionVisible(row.selectionShown);

        row.action(scene);
        EXPECT_EQ(scene.controller->state().verticalSelectedIndex(), row.selectedAfter) << row.name;
        // True for every row, including the first, which starts with the selection not shown.
        EXPECT_TRUE(scene.controller->state().keyboardSelectionVisible()) << row.name;
        // The row that scrolls down to the last result gives no exact offset. For that one it is
        // enough that the result is wholly in view, which is checked for all rows below.
        if (row.scrollAfter) {
            EXPECT_EQ(scene.scrollTop(), *row.scrollAfter) << row.name;
        }
        EXPECT_TRUE(scene.inView(row.selectedAfter)) << row.name << " at " << scene.scrollTop();
        EXPECT_EQ(scene.controller->state().verticalScrollOrigin(), QPointF(0, scene.scrollTop())) << row.name;
        // The highlighted tile is the selected result's.
        const std::vector<ResultTile *> bound = scene.tiles();
        // This is a place among the bound tiles, which need not begin at result 0 when the list is
        // scrolled, so the entries' ids are compared and not the two indices.
        const int highlighted = scene.selectedTile();
        ASSERT_GE(highlighted, 0) << row.name;
        EXPECT_EQ(bound[static_cast<std::size_t>(highlighted)]->entry().id(),
                  scene.controller->state().results()[static_cast<std::size_t>(row.selectedAfter)].id())
            << row.name;
    }
}

} // namespace LauncherSearchActionsTestCases
