/*
 * Checks how the controller turns applications, settings and a query into indexes, results and the
 * tiles and page dots on screen. Applications and settings feed the indexes, a search picks the
 * results from them, and a reload binds those results to widgets; a test that changes applications
 * or settings directly therefore rebuilds the index before it reloads. Selection, query and page
 * live in the controller's state, which the tests set by hand and read back. The later tests cover
 * scans, which fill the application list asynchronously, so they wait for the fixture to settle
 * before they look at the outcome.
 */
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/Launcher/DarireriControllerFixture.h"
#include "QuorvelDarireri/Launcher/DarireriControllerTesting.h"
#include "QuorvelDarireri/Launcher/PageIndicatorButton.h"
#include "QuorvelDarireri/NativeViews/ResultTile.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <filesystem>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;
using QuorvelDarireriTests::DarireriControllerFixture;

namespace DarireriControllerSearchTestCases {

namespace {

/// A fixture whose controller shows the applications view with a result area of the given layout.
struct ResultsFixture : DarireriControllerFixture
{
    // Owns the widgets built below. As a member of the derived struct it is destroyed before the
    // base fixture's members, so the widgets go before the controller does.
    std::unique_ptr<QWidget> area = std::make_unique<QWidget>();
    // Stays null in the grid layout. It is a QPointer because the area owns the scroll area and
    // deletes it.
    QPointer<QScrollArea> scroll;

    // Prepares the data first and the widgets second, and lists nothing yet: a test calls
    // reloadResults() itself, after any further change to query, page or settings.
    explicit ResultsFixture(ResultLayout layout, int applicationCount)
    {
        // Custom order is the one sort mode in which the drag test below allows reordering. With
        // no stored order the applications keep the order in which they are added here.
        setSettings([&](DarireriSettings &settings) {
            settings.resultLayout = layout;
            settings.appSort = AppSortMode::custom;
        });
        std::vector<LaunchTarget> targets;
        for (int i = 0; i < applicationCount; ++i) {
            char name[16];
            // Two digits with a leading zero make the order by name agree with the order by
            // number: "App 02" sorts before "App 10".
            std::snprintf(name, sizeof name, "App %02d", i);
            targets.push_back(application(name));
        }
        controller->state().testing().setApplications(targets);
        controller->searchActions().rebuildIndex();
        controller->state().setSearchView(true);
        area->resize(966, 460);
        auto *container = new QWidget;
        // The size fits the grid exactly: 966 is seven columns of 138 and 414 is three rows of
        // 138, hence 21 tiles on a page.
        container->resize(966, 414);
        // The list needs a scroll area around its container, while the grid container sits
        // directly in the area. The controller compares this structure with the layout setting, as
        // the test of the wrong area shows, so the two have to agree here.
        if (layout == ResultLayout::list) {
            scroll = new QScrollArea(area.get());
            scroll->setGeometry(0, 0, 966, 414);
            scroll->setWidget(container);
            controller->testing().setResultScroll(scroll.data());
        } else {
            container->setParent(area.get());
        }
        controller->testing().setResultContainer(container);
        auto *pagination = new QWidget(area.get());
        // Starts at 420, just below the 414 pixels of the results, and ends at 450, within the
        // area's height of 460.
        pagination->setGeometry(0, 420, 966, 30);
        controller->testing().setPaginationView(pagination);
        controller->testing().setLastSize(QSizeF(1080, 560));
        area->show();
    }

    // The tiles in the order shown. A widget of another type would turn into a null pointer but
    // keep its place, so the size still counts what the controller returned.
    std::vector<ResultTile *> tiles() const
    {
        std::vector<ResultTile *> result;
        for (QWidget *tile : controller->searchActions().resultTiles())
            result.push_back(qobject_cast<ResultTile *>(tile));
        return result;
    }

    // One text per tile, in tile order. A tile without a badge gives an empty string, so the
    // expected lists can name every position.
    std::vector<std::string> badges() const
    {
        std::vector<std::string> result;
        for (ResultTile *tile : tiles())
            result.push_back(tile->badge.value_or(QString()).toStdString());
        return result;
    }

    // Finds a label by object name within the result container. A missing label gives an empty
    // text, so comparing it with real words fails instead of crashing.
    std::string label(const char *name) const
    {
        const auto *found = controller->views().resultContainer->findChild<QLabel *>(QString::fromLatin1(name));
        return found ? found->text().toStdString() : "";
    }
};

} // namespace

// With 22 applications the first page is full and the second holds a single tile, the smallest
// case that needs two pages.
TEST(DarireriControllerSearch, GridShowsPagesOfTwentyOneWithDots)
{
    ResultsFixture fixture(ResultLayout::grid, 22);
    fixture.controller->searchActions().reloadResults();
    ASSERT_EQ(fixture.tiles().size(), 21u);
    EXPECT_EQ(fixture.tiles()[0]->geometry(), QRect(0, 0, 138, 126));
    // Tile 20 is the last of the page: column 6 gives x = 6 * 138 = 828 and row 2 gives y = 2 *
    // 138 = 276. The tile is 126 high, which leaves 12 pixels between rows.
    EXPECT_EQ(fixture.tiles()[20]->geometry(), QRect(828, 276, 138, 126));
    EXPECT_EQ(fixture.tiles()[0]->entry().title(), "App 00");
    EXPECT_EQ(fixture.controller->views().paginationView->findChildren<QWidget *>().size(), 2);
    // The count label is shown only where there are no dots, and two pages bring dots.
    EXPECT_FALSE(fixture.controller->views().resultCountLabel);

    // Pages count from zero, so this is the second page. The selected index is passed on unchanged
    // because a selection is set as a whole.
    fixture.controller->state().setSelection({1, fixture.controller->state().selection().selected});
    fixture.controller->searchActions().reloadResults();
    // Widgets released with deleteLater() stay children until their deferred deletion is
    // delivered, and no event loop runs here to do it. Without this line the search for children
    // below could still count them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(fixture.tiles().size(), 1u);
    EXPECT_EQ(fixture.tiles()[0]->geometry(), QRect(0, 0, 138, 126));
    // The second page starts at result 1 * 21, which is "App 21", and its tile takes the first
    // cell again.
    EXPECT_EQ(fixture.tiles()[0]->entry().title(), "App 21");
    const auto dots = fixture.controller->views().paginationView->findChildren<QWidget *>();
    ASSERT_EQ(dots.size(), 2);
    // The dot of the current page is the wide one, 25 against 13 pixels. Page 1 is current, so the
    // second dot has to be wide.
    EXPECT_EQ(dots[0]->width(), 13);
    EXPECT_EQ(dots[1]->width(), 25);
    // The spoken value counts pages from one: index 1 of two pages reads as page 2 of 2.
    EXPECT_EQ(
        QAccessible::queryAccessibleInterface(fixture.controller->views().paginationView)->text(QAccessible::Value),
        QStringLiteral("第 2 页，共 2 页"));

    // A page beyond the results is brought back to the last one.
    fixture.controller->state().setSelection({7, fixture.controller->state().selection().selected});
    fixture.controller->searchActions().reloadResults();
    EXPECT_EQ(fixture.controller->state().selection().page, 1);
}

// The dots are compared by address throughout, so a dot that was deleted and made again would fail
// even if it looked the same. With 70 applications there are 21 + 21 + 21 + 7 results, hence four
// pages.
TEST(DarireriControllerSearch, PageDotsAreKeptAndBoundAgainWhenTheResultsChange)
{
    ResultsFixture fixture(ResultLayout::grid, 70);
    // Hidden dots remain children of the strip, so findChildren() alone would return them too.
    // isVisibleTo() asks only about the way up to the strip and does not depend on the window
    // being on screen.
    const auto shownDots = [&] {
        std::vector<PageIndicatorButton *> shown;
        for (auto *dot : fixture.controller->views().paginationView->findChildren<PageIndicatorButton *>())
            if (dot->isVisibleTo(fixture.controller->views().paginationView))
                shown.push_back(dot);
        return shown;
    };
    fixture.controller->searchActions().reloadResults();
    // The reference set for the whole test: later reloads have to show these same objects in this
    // order.
    const std::vector<PageIndicatorButton *> four = shownDots();
    ASSERT_EQ(four.size(), 4u);

    struct Step
    {
        const char *name;
        std::string query;
        int page;
        std::size_t dots;
        bool count;
    };
    // The steps share one fixture and build on each other. The first narrows the results to a
    // single page, which hides all four dots; the second has to bring the same four back and jump
    // to page 2; the third moves only the current page.
    const Step steps[] = {
        {"one page: the count instead of dots", "App 0", 0, 0, true},
        {"all four pages again, the third shown", "", 2, 4, false},
        {"the first page again", "", 0, 4, false},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        fixture.controller->state().testing().setQuery(step.query);
        fixture.controller->state().setSelection({step.page, fixture.controller->state().selection().selected});
        fixture.controller->searchActions().reloadResults();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const std::vector<PageIndicatorButton *> dots = shownDots();
        ASSERT_EQ(dots.size(), step.dots);
        // Counts hidden dots as well, so it holds in the first step too, where none is shown.
        EXPECT_EQ(fixture.controller->views().paginationView->findChildren<PageIndicatorButton *>().size(), 4)
            << "no dot is made anew or deleted";
        // Checks that a kept dot was bound again. In the second step page 2 is current, so dot 2
        // is 25 wide and the others 13, and its tooltip says page 3 because the text counts from
        // one.
        for (std::size_t i = 0; i < dots.size(); ++i) {
            EXPECT_EQ(dots[i], four[i]);
            EXPECT_EQ(dots[i]->page(), int(i));
            EXPECT_EQ(dots[i]->selectedPage(), int(i) == step.page);
            EXPECT_EQ(dots[i]->width(), int(i) == step.page ? 25 : 13);
            EXPECT_EQ(dots[i]->toolTip(), QStringLiteral("第 %1 页").arg(i + 1));
        }
        // Dots and count exclude each other: a single page shows how many results there are,
        // several pages show dots and have no count label.
        if (step.count) {
            ASSERT_TRUE(fixture.controller->views().resultCountLabel);
            EXPECT_TRUE(
                fixture.controller->views().resultCountLabel->isVisibleTo(fixture.controller->views().paginationView));
            EXPECT_EQ(fixture.controller->views().resultCountLabel->text(),
                      QStringLiteral("%1 个结果").arg(fixture.controller->state().results().size()));
        } else {
            EXPECT_FALSE(fixture.controller->views().resultCountLabel);
        }
    }

    // Fewer pages: the dots past them are hidden, and a kept dot turns to its own page.
    std::vector<LaunchTarget> fewer;
    // Thirty results make two pages, 21 and 9. The query is empty and the page is 0 after the last
    // step, so nothing but the new applications changes the outcome.
    for (int i = 0; i < 30; ++i)
        fewer.push_back(fixture.application("Tool " + std::to_string(i)));
    fixture.controller->state().testing().setApplications(fewer);
    // New applications reach the results only through the index, so it is rebuilt before the
    // reload.
    fixture.controller->searchActions().rebuildIndex();
    fixture.controller->searchActions().reloadResults();
    const std::vector<PageIndicatorButton *> two = shownDots();
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[1], four[1]);
    EXPECT_EQ(
        QAccessible::queryAccessibleInterface(fixture.controller->views().paginationView)->text(QAccessible::Value),
        QStringLiteral("第 1 页，共 2 页"));
    // The position is given once, as the strip's value, and not again as its description. A dot
    // carries its own page in its name instead.
    EXPECT_TRUE(fixture.controller->views().paginationView->accessibleDescription().isEmpty());
    EXPECT_EQ(two[1]->accessibleName(), QStringLiteral("第 2 页，共 2 页"));
    // The click goes through a kept dot, which shows that it still leads to its page after having
    // been hidden and bound again.
    two[1]->click();
    EXPECT_EQ(fixture.controller->state().selection().page, 1);
}

// The list is not cut into pages: 22 entries, one more than a grid page holds, all get a tile and
// the count stands where the dots would be.
TEST(DarireriControllerSearch, ListShowsEverythingInOneDocumentWithTheCount)
{
    ResultsFixture fixture(ResultLayout::list, 22);
    fixture.controller->searchActions().reloadResults();
    EXPECT_EQ(fixture.tiles().size(), 22u);
    // Taller than the 414 pixels of the viewport, so the list scrolls.
    EXPECT_EQ(fixture.controller->views().resultContainer->height(), 552);
    ASSERT_TRUE(fixture.controller->views().resultCountLabel);
    EXPECT_EQ(fixture.controller->views().resultCountLabel->text(), QStringLiteral("22 个结果"));

    ResultsFixture few(ResultLayout::list, 10);
    few.controller->searchActions().reloadResults();
    // Ten entries need less than the viewport, and the container then keeps the viewport's height
    // of 414 instead of shrinking to its content.
    EXPECT_EQ(few.controller->views().resultContainer->height(), 414);
}

// A reload first checks that the area suits the layout setting. The fixture is built for the grid,
// without a scroll area, and the setting is then switched to the list.
TEST(DarireriControllerSearch, WrongAreaForTheLayoutIsRebuiltInstead)
{
    ResultsFixture fixture(ResultLayout::grid, 3);
    fixture.setSettings([](DarireriSettings &settings) { settings.resultLayout = ResultLayout::list; });
    // The panel followed the fixture's views and the setting; the recording controller leaves those builds undone,
    // so the area is still the grid's. Only the reload's own build counts.
    fixture.controller->contentRebuilds = 0;
    // Finding no area for a list, the reload asks for one rebuild of the content and places no
    // tiles in the grid's container.
    fixture.controller->searchActions().reloadResults();
    EXPECT_EQ(fixture.controller->contentRebuilds, 1);
    EXPECT_TRUE(fixture.tiles().empty());
}

// An empty result area has two causes with different words: no applications while a scan runs, and
// a query that matches none of those known.
TEST(DarireriControllerSearch, EmptyStateSaysWhetherAScanRuns)
{
    ResultsFixture fixture(ResultLayout::grid, 0);
    // Puts the state into a scan without starting one, so the title stays on the scan message
    // while it is checked.
    fixture.controller->state().beginScan();
    fixture.controller->searchActions().reloadResults();
    EXPECT_EQ(fixture.label("resultEmptyTitle"), "正在发现本机应用");
    EXPECT_EQ(fixture.label("resultEmptyHint"), "试试名称、拼音或首字母；Ctrl F 可输入中文和数字");

    ResultsFixture searched(ResultLayout::grid, 5);
    searched.controller->state().testing().setQuery("zzqqxx");
    searched.controller->searchActions().reloadResults();
    EXPECT_TRUE(searched.tiles().empty());
    EXPECT_EQ(searched.label("resultEmptyTitle"), "没有找到匹配项");
    // The magnifier only decorates the words: a screen reader neither reads it nor stops on it.
    auto *symbol =
        searched.controller->views().resultContainer->findChild<QWidget *>(QStringLiteral("resultEmptySymbol"));
    ASSERT_NE(symbol, nullptr);
    QAccessibleInterface *at = QAccessible::queryAccessibleInterface(symbol);
    ASSERT_NE(at, nullptr);
    EXPECT_TRUE(at->state().invisible);
}

// Both halves stay in dark mode. The expected colours are asked from Palette at the moment of each
// check, so the mode may not change before the last one.
TEST(DarireriControllerSearch, EmptyStateAndCountReadInThePanelsOwnColours)
{
    // The desktop's widget palette is dark text; on the dark glass the labels must follow the launcher's palette.
    const bool wasLight = Palette::light();
    Palette::setLight(false);
    ResultsFixture empty(ResultLayout::grid, 5);
    empty.controller->state().testing().setQuery("zzqqxx");
    empty.controller->searchActions().reloadResults();
    auto *title = empty.controller->views().resultContainer->findChild<QLabel *>(QStringLiteral("resultEmptyTitle"));
    auto *hint = empty.controller->views().resultContainer->findChild<QLabel *>(QStringLiteral("resultEmptyHint"));
    // Both pointers are used right below, so a missing label has to end the test here.
    ASSERT_TRUE(title && hint);
    EXPECT_EQ(title->palette().color(QPalette::WindowText), Palette::ink());
    EXPECT_EQ(hint->palette().color(QPalette::WindowText), Palette::secondaryText());

    // A second fixture is needed because the empty text and the count do not come from the same
    // results. The list layout is used since 22 results in the grid would bring dots and no count.
    ResultsFixture counted(ResultLayout::list, 22);
    counted.controller->searchActions().reloadResults();
    ASSERT_TRUE(counted.controller->views().resultCountLabel);
    EXPECT_EQ(counted.controller->views().resultCountLabel->palette().color(QPalette::WindowText), Palette::text());
    Palette::setLight(wasLight);
}

// An empty query and one made of spaces differ. The first lists the two applications only; the
// second lists the search index, which also holds the web page bound to a key.
TEST(DarireriControllerSearch, SpacesOnlyQueryListsTheWholeSearchIndex)
{
    ResultsFixture fixture(ResultLayout::grid, 2);
    auto configuration = fixture.controller->configuration();
    configuration.bindings["W"] = KeyBinding({TargetKind::web, "网页", "https://example.com/", {}, {}, {}, {}, ""}, "");
    fixture.controller->setConfiguration(configuration);
    // The binding enters the search index only through this rebuild.
    fixture.controller->searchActions().rebuildIndex();

    // Only the search runs here: the results in the state are compared and the tiles play no part.
    fixture.controller->searchActions().runSearch();
    EXPECT_EQ(fixture.controller->state().results().size(), 2u);
    fixture.controller->state().testing().setQuery("  ");
    fixture.controller->searchActions().runSearch();
    ASSERT_EQ(fixture.controller->state().results().size(), 3u);
    // The bound page follows the two applications, so it is the third result.
    EXPECT_EQ(fixture.controller->state().results()[2].title(), "网页");
}

// Outside text mode the first nine tiles carry the digits 1 to 9 and the selected tile carries the
// return sign. The selection is put at index 10, beyond the digits, so both kinds of badge can be
// seen at once.
TEST(DarireriControllerSearch, BadgesFollowTheInputModeAndTheSelection)
{
    ResultsFixture fixture(ResultLayout::grid, 12);
    fixture.controller->state().testing().setQuery("app");
    fixture.controller->state().setSelection({fixture.controller->state().selection().page, 10});
    fixture.controller->searchActions().reloadResults();
    // Index 9 has no badge because the digits end at 9, index 10 is selected, and index 11 is
    // neither.
    EXPECT_EQ(fixture.badges(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "", "↵", ""}));
    EXPECT_TRUE(fixture.tiles()[10]->selected());
    EXPECT_TRUE(fixture.tiles()[0]->showsSearchDetails);

    // In text mode the digits disappear from the badges and only the selected tile keeps one.
    fixture.controller->state().setTextMode(true);
    fixture.controller->state().setSelection({fixture.controller->state().selection().page, 1});
    // Updates the tiles already shown, without a reload: the old selection at index 10 has to be
    // cleared and the new one at index 1 marked.
    fixture.controller->searchActions().refreshResultSelection();
    EXPECT_EQ(fixture.badges(), (std::vector<std::string>{"", "↵", "", "", "", "", "", "", "", "", "", ""}));
    EXPECT_TRUE(fixture.tiles()[1]->selected());
    EXPECT_FALSE(fixture.tiles()[10]->selected());
}

// On the second page, 25 applications leave 25 - 21 = 4 tiles. The test tells apart the index on
// the page, which the selection uses, and the index among all results.
TEST(DarireriControllerSearch, ClickedTileBecomesTheSelectionAndLaunches)
{
    ResultsFixture fixture(ResultLayout::grid, 25);
    fixture.controller->state().setSelection({1, fixture.controller->state().selection().selected});
    fixture.controller->searchActions().reloadResults();
    ASSERT_EQ(fixture.tiles().size(), 4u);
    // The point lies well inside the 138 by 126 tile.
    QTest::mouseClick(fixture.tiles()[2], Qt::LeftButton, Qt::NoModifier, QPoint(60, 60));
    EXPECT_EQ(fixture.controller->state().selection().selected, 2);
    EXPECT_TRUE(fixture.tiles()[2]->selected());
    // The launch finishes after the click returns, so the spawned process and the recorded use are
    // read only once the fixture has settled.
    ASSERT_TRUE(fixture.settle());
    ASSERT_EQ(fixture.spawner.detached.size(), 1u);
    // Tile 2 of page 1 is result 21 + 2 = 23, and the launch has to leave a metadata record under
    // that entry's identity.
    EXPECT_EQ(
        fixture.controller->configuration().applicationMetadata.count(fixture.controller->state().results()[23].id()),
        1u);
}

// The press alone opens the menu, once, and the release after it adds no second call. Nothing is
// launched.
TEST(DarireriControllerSearch, RightPressOpensTheResultMenuForItsEntry)
{
    ResultsFixture fixture(ResultLayout::grid, 3);
    fixture.controller->searchActions().reloadResults();
    QTest::mousePress(fixture.tiles()[1], Qt::RightButton, Qt::NoModifier, QPoint(60, 60));
    // Released, so that the test framework's pointer is free again for later tests.
    QTest::mouseRelease(fixture.tiles()[1], Qt::RightButton, Qt::NoModifier, QPoint(60, 60));
    EXPECT_EQ(fixture.editing->calls, (std::vector<std::string>{"showResultMenu"}));
    EXPECT_TRUE(fixture.spawner.detached.empty());
}

// Starring and hiding are expected to rebuild the indexes and reload the tiles on their own: after
// the first rebuild the test calls neither itself.
TEST(DarireriControllerSearch, StarringAndHidingReorderBothIndexes)
{
    ResultsFixture fixture(ResultLayout::grid, 3);
    fixture.setSettings([](DarireriSettings &settings) { settings.appSort = AppSortMode::nameAscending; });
    fixture.controller->searchActions().rebuildIndex();
    // Reduces an index to its titles in order, so both indexes can be compared with a plain list.
    const auto titles = [&](const std::vector<SearchEntry> &entries) {
        std::vector<std::string> result;
        for (const auto &entry : entries)
            result.push_back(entry.title());
        return result;
    };
    // A copy, not a reference, because the calls below change the lists it comes from.
    const LaunchTarget last = fixture.controller->state().applications()[2];

    // A star outranks the name order: "App 02" moves ahead of "App 00" and "App 01", which keep
    // their order between themselves.
    fixture.controller->setStarred(last, true);
    EXPECT_EQ(titles(fixture.controller->state().applicationIndex()),
              (std::vector<std::string>{"App 02", "App 00", "App 01"}));
    EXPECT_EQ(titles(fixture.controller->state().searchIndex()),
              (std::vector<std::string>{"App 02", "App 00", "App 01"}));
    EXPECT_TRUE(fixture.tiles()[0]->starred);
    // A second star for the same application leaves a single identity in the list and does not
    // commit.
    fixture.controller->setStarred(last, true);
    EXPECT_EQ(fixture.controller->configuration().starredApplications, (std::vector<std::string>{last.id()}));
    fixture.controller->setStarred(last, false);
    EXPECT_EQ(titles(fixture.controller->state().applicationIndex()),
              (std::vector<std::string>{"App 00", "App 01", "App 02"}));

    // A hidden application leaves both indexes, so typing its name does not find it either.
    // Showing it again restores its place by name.
    fixture.controller->setHidden(last, true);
    EXPECT_EQ(titles(fixture.controller->state().applicationIndex()), (std::vector<std::string>{"App 00", "App 01"}));
    EXPECT_EQ(titles(fixture.controller->state().searchIndex()), (std::vector<std::string>{"App 00", "App 01"}));
    fixture.controller->setHidden(last, false);
    EXPECT_EQ(titles(fixture.controller->state().searchIndex()),
              (std::vector<std::string>{"App 00", "App 01", "App 02"}));
    // Four changes, the repeated star committed nothing.
    EXPECT_EQ(fixture.controller->commits, 4);
}

// Tests the list operation alone, without a fixture. The source is taken out and put back at the
// index the destination had: moving "a" to "c" leaves b, c, d and inserts at index 2, giving b, c,
// a, d.
TEST(DarireriControllerSearch, MovedOrderPutsTheSourceWhereTheDestinationWas)
{
    const std::vector<std::string> order{"a", "b", "c", "d"};
    struct Case
    {
        const char *name;
        std::string from;
        std::string to;
        // No value means there is nothing to move: source and destination are the same, or one of
        // them is not in the list. That differs from a list returned unchanged.
        std::optional<std::vector<std::string>> expected;
    };
    const Case cases[] = {
        {"forward lands after", "a", "c", std::vector<std::string>{"b", "c", "a", "d"}},
        {"back lands before", "d", "b", std::vector<std::string>{"a", "d", "b", "c"}},
        {"neighbours swap", "b", "c", std::vector<std::string>{"a", "c", "b", "d"}},
        {"same key", "b", "b", std::nullopt},
        {"unknown source", "x", "b", std::nullopt},
        {"unknown destination", "a", "x", std::nullopt},
    };
    for (const Case &row : cases)
        EXPECT_EQ(LauncherSearchActions::movedOrder(order, row.from, row.to), row.expected) << row.name;
}

// A drag makes sense only where the shown order is the stored one. A query shows a selection of
// the applications and the other sort modes compute their order, so all of these refuse the move.
TEST(DarireriControllerSearch, DraggingReordersOnlyInCustomOrderWithoutAQuery)
{
    struct Case
    {
        const char *name;
        AppSortMode sort;
        std::string query;
        bool moves;
    };
    const Case cases[] = {
        {"custom, no query", AppSortMode::custom, "", true},
        {"custom with a query", AppSortMode::custom, "app", false},
        {"name order", AppSortMode::nameAscending, "", false},
        {"recently used", AppSortMode::usedNewest, "", false},
    };
    for (const Case &row : cases) {
        ResultsFixture fixture(ResultLayout::grid, 3);
        fixture.setSettings([&](DarireriSettings &settings) { settings.appSort = row.sort; });
        fixture.controller->searchActions().rebuildIndex();
        // Set after the index is rebuilt and before the reload, so the tiles are bound with the
        // query in place.
        fixture.controller->state().testing().setQuery(row.query);
        const std::string first = fixture.controller->state().applicationIndex()[0].id();
        const std::string last = fixture.controller->state().applicationIndex()[2].id();
        fixture.controller->searchActions().reloadResults();
        // The tile gets its reorder callback only where a move is allowed.
        EXPECT_EQ(static_cast<bool>(fixture.tiles()[0]->reorderBlock), row.moves) << row.name;
        // Called directly, past the tile, so that dropResult() has to refuse by itself in the
        // cases where the tile offers no drag.
        fixture.controller->searchActions().dropResult(first, last);
        EXPECT_EQ(fixture.controller->commits, row.moves ? 1 : 0) << row.name;
        if (!row.moves)
            continue;
        // The first of three was dropped on the last: 00, 01, 02 becomes 01, 02, 00. The stored
        // order, the index and the tiles all have to show it at the end.
        EXPECT_EQ(fixture.controller->configuration().applicationOrder.back(), first) << row.name;
        EXPECT_EQ(fixture.controller->state().applicationIndex()[2].id(), first) << row.name;
        EXPECT_EQ(fixture.tiles()[2]->entry().id(), first) << row.name;
    }

    ResultsFixture refused(ResultLayout::grid, 3);
    // When the commit is refused, the index and the stored order stay as they were, so the panel
    // does not show an order that was not saved.
    refused.controller->refusesCommits = true;
    const auto before = refused.controller->state().applicationIndex()[0].id();
    refused.controller->reorderApplication(before, refused.controller->state().applicationIndex()[1].id());
    EXPECT_EQ(refused.controller->state().applicationIndex()[0].id(), before);
    EXPECT_TRUE(refused.controller->configuration().applicationOrder.empty());
}

TEST(DarireriControllerSearch, ALaunchFromTheShownResultsListsThemAgainInTheOrderItsUseMade)
{
    // Under the recency order the application just opened comes first, on the tiles the panel still shows.
    ResultsFixture fixture(ResultLayout::grid, 3);
    // The panel has to stay open after the launch, or there would be no shown tiles to reorder.
    fixture.setSettings([](DarireriSettings &settings) {
        settings.appSort = AppSortMode::usedNewest;
        settings.hideOnLaunch = false;
    });
    fixture.controller->searchActions().rebuildIndex();
    fixture.controller->searchActions().reloadResults();
    fixture.showPanel();
    // Copied out of the tile, since the launch binds the tiles to other entries.
    const LaunchTarget last = fixture.tiles().back()->entry().target();
    // Makes sure the launch has something to change: if this application were first already, the
    // checks below would prove nothing.
    ASSERT_NE(fixture.tiles().front()->entry().id(), last.id());

    fixture.controller->launch(last);
    ASSERT_TRUE(fixture.settle());
    // The message for a successful opening shows that the launch was completed before the new
    // order is examined.
    ASSERT_EQ(fixture.controller->toasts.back().first, "已打开 " + last.name);
    // Results and tiles are checked separately: the search has to run again and the tiles have to
    // follow it, without a reload by the test.
    EXPECT_EQ(fixture.controller->state().results().front().id(), last.id());
    EXPECT_EQ(fixture.tiles().front()->entry().id(), last.id());
}

// Follows one scan from the files on disk to the application list, the index, the stored metadata
// and the notified views.
TEST(DarireriControllerSearch, ScanStoresApplicationsMetadataAndTellsTheViews)
{
    DarireriControllerFixture fixture;
    fixture.application("Alpha");
    fixture.application("Beta");
    int cacheClears = 0;
    fixture.controller->testing().setClearIconCache([&] { ++cacheClears; });
    // An invalid date stands for no scan so far, so the unforced scan below is not held back by
    // the time limit.
    fixture.controller->state().testing().setLastScan(QDateTime());

    fixture.controller->scanApplications(false);
    // The call returns while the scan is still under way; its results are there only after the
    // fixture has settled.
    EXPECT_TRUE(fixture.controller->state().scanning());
    ASSERT_TRUE(fixture.settle());
    ASSERT_EQ(fixture.controller->state().applications().size(), 2u);
    EXPECT_EQ(fixture.controller->state().applicationIndex().size(), 2u);
    EXPECT_EQ(fixture.controller->configuration().applicationMetadata.size(), 2u);
    EXPECT_EQ(fixture.controller->commits, 1);
    EXPECT_EQ(cacheClears, 1);
    EXPECT_EQ(fixture.editing->calls, (std::vector<std::string>{"reloadChoices"}));
    EXPECT_TRUE(fixture.controller->state().lastScan().isValid());

    // Nothing changed: the next scan commits nothing.
    fixture.controller->scanApplications(true);
    ASSERT_TRUE(fixture.settle());
    EXPECT_EQ(fixture.controller->commits, 1);
    // The icon cache is cleared once per finished scan, also when the scan found no change and
    // saved nothing.
    EXPECT_EQ(cacheClears, 2);
}

// Covers two limits: how soon an unforced scan may follow the last one, and what becomes of
// requests that arrive while a scan runs.
TEST(DarireriControllerSearch, UnforcedScansWaitThirtySecondsAndRequestsDuringAScanCollapse)
{
    struct Case
    {
        const char *name;
        qint64 millisecondsSinceLastScan;
        bool force;
        bool scans;
    };
    // The real clock runs on between setting the last scan and the scan's own reading, by more than a millisecond
    // on a loaded machine: the cases stand half a second off the thirty-second bound rather than on it.
    const Case cases[] = {
        {"ten seconds", 10000, false, false},
        {"just under thirty seconds", 29500, false, false},
        {"just over thirty seconds", 30500, false, true},
        {"forced right after", 0, true, true},
        {"clock set back", -3600000, false, true},
    };
    for (const Case &row : cases) {
        DarireriControllerFixture fixture;
        // The row's time is subtracted from now. The negative row therefore puts the last scan an
        // hour into the future, and such a scan must not block new ones until the clock has caught
        // up.
        fixture.controller->state().testing().setLastScan(
            QDateTime::currentDateTimeUtc().addMSecs(-row.millisecondsSinceLastScan));
        fixture.controller->scanApplications(row.force);
        EXPECT_EQ(fixture.controller->state().scanning(), row.scans) << row.name;
        ASSERT_TRUE(fixture.settle()) << row.name;
    }

    DarireriControllerFixture fixture;
    int scans = 0;
    // Counts scans by their clearing of the icon cache, which happens once for each.
    fixture.controller->testing().setClearIconCache([&] { ++scans; });
    fixture.controller->scanApplications(true);
    // An unforced request during a scan is dropped and leaves no mark.
    fixture.controller->scanApplications(false);
    EXPECT_FALSE(fixture.controller->state().scanAgain());
    // Forced requests during a scan set one flag, however many there are. Three forced calls thus
    // make two scans: the running one and a single repeat, which clears the flag.
    fixture.controller->scanApplications(true);
    fixture.controller->scanApplications(true);
    EXPECT_TRUE(fixture.controller->state().scanAgain());
    ASSERT_TRUE(fixture.settle());
    EXPECT_EQ(scans, 2);
    EXPECT_FALSE(fixture.controller->state().scanAgain());
}

// The running scan started with the old directories, so its result would miss Gamma. One
// application named Gamma at the end is possible only if a further scan read the new ones.
TEST(DarireriControllerSearch, ScanDirectoriesChangedDuringAScanScanAgain)
{
    DarireriControllerFixture fixture;
    fixture.folder.write("extra/Gamma.desktop", "[Desktop Entry]\nType=Application\nName=Gamma\nExec=/bin/true\n");
    fixture.controller->scanApplications(true);
    auto configuration = fixture.controller->configuration();
    configuration.scanDirectories = {fixture.root() + "/extra"};
    // Has to happen before the fixture settles, while the scan is still running.
    fixture.controller->setConfiguration(configuration);
    ASSERT_TRUE(fixture.settle());
    ASSERT_EQ(fixture.controller->state().applications().size(), 1u);
    EXPECT_EQ(fixture.controller->state().applications()[0].name, "Gamma");
}

// Starts from a state that differs from the defaults in page, index, keyboard highlight and
// vertical index, so that each reset can be seen.
TEST(DarireriControllerSearch, TypingStartsTheSelectionOverAndSearchesTheLineAsOne)
{
    ResultsFixture fixture(ResultLayout::grid, 30);
    fixture.controller->state().setSelection(SearchSelection{1, 4});
    fixture.controller->state().setKeyboardSelectionVisible(true);
    fixture.controller->state().setVerticalSelectedIndex(9);
    // The line break becomes a space, and the query is the single line "App 01". The call also
    // searches and reloads, since the test does neither itself.
    fixture.controller->searchActions().searchTextChanged("App\n01");
    EXPECT_EQ(fixture.controller->state().query(), "App 01");
    EXPECT_EQ(fixture.controller->state().selection(), SearchSelection());
    EXPECT_FALSE(fixture.controller->state().keyboardSelectionVisible());
    EXPECT_EQ(fixture.controller->state().verticalSelectedIndex(), 0);
    ASSERT_FALSE(fixture.controller->state().results().empty());
    EXPECT_EQ(fixture.controller->state().results()[0].title(), "App 01");
    EXPECT_EQ(fixture.tiles().size(), fixture.controller->state().results().size());
}

// A menu entry installed while the program runs is found by its name without a restart, also when the user's own
// applications folder did not exist yet when the launcher started.
TEST(DarireriControllerSearch, AnEntryInstalledWhileRunningIsFoundByItsName)
{
    struct Case
    {
        const char *name;
        bool folderExistsAtStart;
    };
    const Case cases[] = {
        {"an entry added to a watched folder", true},
        {"the folder itself made later, with the entry", false},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        DarireriControllerFixture f;
        const std::filesystem::path userFolder = f.folder / "home/applications";
        // In the second case only the parent folder exists, so there is no applications folder to
        // watch when the scan runs.
        if (testCase.folderExistsAtStart)
            std::filesystem::create_directories(userFolder);
        else
            std::filesystem::create_directories(userFolder.parent_path());
        f.folders.desktopEntries = {userFolder.string(), f.applicationsFolder()};
        f.application("Firefox");
        f.controller->scanApplications(true);
        ASSERT_TRUE(f.settle());
        // Sets the query and searches anew on each call, so a repeated call sees what the index
        // holds at that moment.
        const auto named = [&f](const std::string &query) {
            f.controller->state().setQuery(query);
            f.controller->searchActions().runSearch();
            std::vector<std::string> names;
            for (const auto &entry : f.controller->state().results())
                names.push_back(entry.title());
            return names;
        };
        // The name must be unknown before the file is written, or finding it later would prove
        // nothing.
        ASSERT_EQ(named("zephyr"), std::vector<std::string>{});

        // Does nothing if the folder exists already, so both cases share the line. In the second
        // case this is where the folder first appears.
        std::filesystem::create_directories(userFolder);
        f.folder.write("home/applications/zephyr-writer.desktop",
                       "[Desktop Entry]\nType=Application\nName=Zephyr Writer\nExec=/bin/true\n");

        // No scan is requested here: the new entry has to be noticed by the running controller.
        // Events are processed until the repeated search finds something, and the result is false
        // if that does not happen.
        EXPECT_TRUE(QuorvelDarireri::TestSupport::processUntil([&] { return !named("zephyr").empty(); }));
        EXPECT_EQ(named("zephyr"), std::vector<std::string>{"Zephyr Writer"});
    }
}

} // namespace DarireriControllerSearchTestCases
