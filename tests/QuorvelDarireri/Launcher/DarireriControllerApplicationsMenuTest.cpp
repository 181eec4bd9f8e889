/*
 * Opens the controller's applications and input-mode menus against a fake editing object that
 * records the calls and the last menu, and picks the item whose title a test puts in choose. Tests
 * set up settings and state, open a menu, then compare the configuration, the selection, the
 * search index and the rebuild and commit counters. Layout and sort go through a commit that can
 * be refused, while input mode and view live in the controller's state alone. The later tests use
 * a panel fixture, so the real buttons, search field and result tiles are checked too.
 */
#include "QuorvelDarireri/Launcher/DarireriControllerFixture.h"
#include "QuorvelDarireri/Launcher/DarireriControllerTesting.h"
#include "QuorvelDarireri/Launcher/DarireriPanelFixture.h"
#include "QuorvelDarireri/NativeViews/DarireriLayoutButton.h"
#include "QuorvelDarireri/NativeViews/SearchAccessoryButton.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <set>
#include <string>
#include <vector>

namespace DarireriControllerApplicationsMenuTestCases {

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;
using QuorvelDarireriTests::DarireriControllerFixture;
using QuorvelDarireriTests::DarireriPanelFixture;
using QuorvelDarireriTests::FakeDarireriEditing;

// A "-" stands for a separator, as menuTitles writes it. The list has 15 items and 3 separators,
// and its size of 18 is also the item count expected when the buttons open this menu.
const std::vector<std::string> kApplicationsMenuTitles = {
    "横向翻页", "纵向列表", "-",        "数字快启", "文字输入", "-",          "自定义排序", "名称正序", "名称逆序",
    "最近添加", "最早添加", "最近安装", "最早安装", "最近使用", "最久未使用", "-",          "刷新列表", "管理扫描范围"};

// Separators are kept in the result, so a comparison covers the grouping as well as the titles and
// their order.
std::vector<std::string> menuTitles(const FakeDarireriEditing &editing)
{
    std::vector<std::string> titles;
    for (const auto &item : editing.lastMenu)
        titles.push_back(item.separator ? "-" : item.title);
    return titles;
}

// Comparing the whole set shows that the expected items are checked and also that no other title
// is.
std::set<std::string> checkedTitles(const FakeDarireriEditing &editing)
{
    std::set<std::string> titles;
    for (const auto &item : editing.lastMenu)
        if (item.checked)
            titles.insert(item.title);
    return titles;
}

// The result refers into editing.lastMenu, so it is good only until that menu is cleared or
// replaced. A missing title records a failure and returns a static blank item, which keeps the
// reference valid and lets the test go on.
const FakeDarireriEditing::MenuItem &menuItem(const FakeDarireriEditing &editing, const std::string &title)
{
    for (const auto &item : editing.lastMenu)
        if (item.title == title)
            return item;
    static const FakeDarireriEditing::MenuItem none;
    ADD_FAILURE() << "no menu item " << title;
    return none;
}

/// A right click as the window system delivers it: the press, then the context-menu request.
void rightClick(QWidget *widget)
{
    const QPointF at(4, 4);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    // sendEvent delivers before it returns, so the events can live on the stack and whatever the
    // click opened has been recorded by the time the helper ends.
    QApplication::sendEvent(widget, &press);
    // The buttons argument gives the state after the event, so the release names the right button
    // as its cause but reports none held.
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at.toPoint(), widget->mapToGlobal(at.toPoint()));
    QApplication::sendEvent(widget, &request);
}

// The location is built from the name, so different names give different targets and the same name
// gives an equal location each time. The helper creates no file there.
LaunchTarget menuApplication(const std::string &name)
{
    LaunchTarget target;
    target.kind = TargetKind::app;
    target.name = name;
    target.location = "/opt/menu-test/" + name + ".desktop";
    return target;
}

/// A controller whose selection sits away from the start, so a reset shows.
void moveSelectionAway(DarireriController &controller)
{
    // Both the paged selection and the vertical list's index and scroll position are moved,
    // because a reset has to clear them whichever layout is in force.
    controller.state().setSelection({1, 3});
    controller.state().setKeyboardSelectionVisible(true);
    controller.state().setVerticalSelectedIndex(5);
    controller.testing().setVerticalScrollOrigin(QPointF(0, 276));
}

// The numbers repeat those in moveSelectionAway; change the two together.
void expectSelectionAway(const DarireriController &controller)
{
    EXPECT_EQ(controller.state().selection().page, 1);
    EXPECT_EQ(controller.state().selection().selected, 3);
    EXPECT_TRUE(controller.state().keyboardSelectionVisible());
    EXPECT_EQ(controller.state().verticalSelectedIndex(), 5);
}

void expectSelectionReset(const DarireriController &controller)
{
    EXPECT_EQ(controller.state().selection().page, 0);
    EXPECT_EQ(controller.state().selection().selected, 0);
    EXPECT_FALSE(controller.state().keyboardSelectionVisible());
    EXPECT_EQ(controller.state().verticalSelectedIndex(), 0);
    EXPECT_EQ(controller.state().verticalScrollOrigin(), QPointF());
}

TEST(DarireriControllerApplicationsMenu, ItemsComeInOrderWithTheStateInForceChecked)
{
    struct Case
    {
        ResultLayout layout;
        bool textMode;
        AppSortMode sort;
        std::set<std::string> checked;
    };
    // The four rows cover each pairing of layout and input mode. Three titles are checked in every
    // row, one each for the layout, the input mode and the sort.
    const Case cases[] = {
        {ResultLayout::grid, false, AppSortMode::custom, {"横向翻页", "数字快启", "自定义排序"}},
        {ResultLayout::list, true, AppSortMode::nameDescending, {"纵向列表", "文字输入", "名称逆序"}},
        {ResultLayout::grid, true, AppSortMode::usedOldest, {"横向翻页", "文字输入", "最久未使用"}},
        {ResultLayout::list, false, AppSortMode::installedNewest, {"纵向列表", "数字快启", "最近安装"}},
    };
    for (const Case &c : cases) {
        DarireriControllerFixture f;
        f.setSettings([&](DarireriSettings &settings) {
            settings.resultLayout = c.layout;
            settings.appSort = c.sort;
        });
        // Text mode is part of the state, not of the settings, so it is set apart from the layout
        // and the sort.
        f.controller->state().setTextMode(c.textMode);
        // The anchor is never shown; it is there so that its address can be compared with the one
        // the menu received.
        QWidget anchor;
        f.controller->menuActions().showApplicationsMenu(&anchor);
        EXPECT_EQ(menuTitles(*f.editing), kApplicationsMenuTitles);
        EXPECT_EQ(checkedTitles(*f.editing), c.checked) << static_cast<int>(c.sort);
        EXPECT_EQ(f.editing->lastMenuAnchor, &anchor);
        for (const auto &item : f.editing->lastMenu)
            EXPECT_TRUE(item.separator || item.enabled) << item.title;
        EXPECT_EQ(menuItem(*f.editing, "文字输入").shortcut, "Ctrl+F");
        EXPECT_EQ(menuItem(*f.editing, "文字输入").toolTip, "使用输入法输入中文及数字");
        EXPECT_EQ(menuItem(*f.editing, "数字快启").toolTip, "搜索后按 1–9 直接打开当前页对应结果");
    }
}

TEST(DarireriControllerApplicationsMenu, NothingOpensWhileQuitting)
{
    DarireriControllerFixture f;
    f.workbench->quitting = true;
    f.controller->menuActions().showApplicationsMenu(nullptr);
    f.controller->menuActions().showInputModeMenu(nullptr);
    // An empty list means the request stops before popUpMenu, so no menu is built only to be
    // dismissed.
    EXPECT_TRUE(f.editing->calls.empty());
}

TEST(DarireriControllerApplicationsMenu, ALayoutChoiceIsCommittedAndStartsTheSelectionOver)
{
    struct Case
    {
        ResultLayout from;
        std::string choice;
        ResultLayout expected;
    };
    const Case cases[] = {
        {ResultLayout::grid, "纵向列表", ResultLayout::list},
        {ResultLayout::list, "横向翻页", ResultLayout::grid},
        // Choosing the layout in force commits it again and still starts over on the first item.
        {ResultLayout::grid, "横向翻页", ResultLayout::grid},
    };
    for (const Case &c : cases) {
        DarireriControllerFixture f;
        f.setSettings([&](DarireriSettings &settings) { settings.resultLayout = c.from; });
        // A query is set because a layout change must reset the selection but keep what was typed.
        f.controller->state().testing().setQuery("ma");
        moveSelectionAway(*f.controller);
        f.editing->choose = c.choice;
        f.controller->menuActions().showApplicationsMenu(nullptr);
        // The count is 1 although setSettings ran before, so only the menu's choice is counted.
        EXPECT_EQ(f.controller->commits, 1) << c.choice;
        EXPECT_EQ(f.controller->configuration().settings.resultLayout, c.expected);
        expectSelectionReset(*f.controller);
        EXPECT_EQ(f.controller->contentRebuilds, 1);
        EXPECT_EQ(f.controller->state().query(), "ma");
    }
}

TEST(DarireriControllerApplicationsMenu, RefusedLayoutAndSortChoicesChangeNothing)
{
    // The custom sort is included because it may also store an application order, which a refusal
    // must leave empty.
    for (const std::string choice : {"纵向列表", "名称逆序", "自定义排序"}) {
        DarireriControllerFixture f;
        f.setSettings([](DarireriSettings &settings) { settings.appSort = AppSortMode::nameAscending; });
        f.controller->refusesCommits = true;
        moveSelectionAway(*f.controller);
        f.editing->choose = choice;
        f.controller->menuActions().showApplicationsMenu(nullptr);
        // The counter includes refused attempts: 1 shows that the choice did reach the commit, and
        // the checks below that its refusal left everything as it was.
        EXPECT_EQ(f.controller->commits, 1) << choice;
        EXPECT_EQ(f.controller->configuration().settings.resultLayout, ResultLayout::grid);
        EXPECT_EQ(f.controller->configuration().settings.appSort, AppSortMode::nameAscending);
        EXPECT_TRUE(f.controller->configuration().applicationOrder.empty());
        // The selection may start over only once the commit has succeeded; resetting it first
        // would lose the user's place on a refusal.
        expectSelectionAway(*f.controller);
        EXPECT_EQ(f.controller->contentRebuilds, 0);
    }
}

TEST(DarireriControllerApplicationsMenu, ASortChoiceIsCommittedAndReordersTheApplications)
{
    DarireriControllerFixture f;
    f.setSettings([](DarireriSettings &settings) { settings.appSort = AppSortMode::nameAscending; });
    // The names are given out of order, so neither sort direction can pass by leaving the list as
    // it came.
    f.controller->state().testing().setApplications(
        {menuApplication("Beta"), menuApplication("Alpha"), menuApplication("Gamma")});
    f.controller->searchActions().rebuildIndex();
    // Reads the index anew at each call, so the same lambda serves before and after the choice.
    // The test does not rebuild the index after choosing, so the choice itself has to.
    const auto titles = [&] {
        std::vector<std::string> result;
        for (const SearchEntry &entry : f.controller->state().applicationIndex())
            result.push_back(entry.title());
        return result;
    };
    ASSERT_EQ(titles(), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));

    moveSelectionAway(*f.controller);
    f.editing->choose = "名称逆序";
    f.controller->menuActions().showApplicationsMenu(nullptr);
    EXPECT_EQ(f.controller->configuration().settings.appSort, AppSortMode::nameDescending);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Gamma", "Beta", "Alpha"}));
    expectSelectionReset(*f.controller);
    // The custom order was never asked for, so none is stored.
    EXPECT_TRUE(f.controller->configuration().applicationOrder.empty());
}

TEST(DarireriControllerApplicationsMenu, TheCustomOrderStartsFromTheOrderShownUnlessOneIsStored)
{
    struct Case
    {
        std::vector<std::string> storedOrder;
        std::vector<std::string> expectedOrder;
    };
    // The stored order holds ids, not names, so the expected lists are built from ids too.
    const std::string alpha = menuApplication("Alpha").id();
    const std::string beta = menuApplication("Beta").id();
    const std::string gamma = menuApplication("Gamma").id();
    const Case cases[] = {
        // Name descending is what the user sees: custom keeps exactly that.
        {{}, {gamma, beta, alpha}},
        // An order chosen earlier comes back as it was.
        {{beta, gamma, alpha}, {beta, gamma, alpha}},
    };
    for (const Case &c : cases) {
        DarireriControllerFixture f;
        auto configuration = f.controller->configuration();
        configuration.settings.appSort = AppSortMode::nameDescending;
        // The stored order has no effect while the sort is by name; it matters once the custom
        // sort is chosen. The second row, Beta, Gamma, Alpha, matches neither name direction nor
        // the order in which the applications are set, so only the stored list can produce it.
        configuration.applicationOrder = c.storedOrder;
        f.controller->setConfiguration(configuration);
        f.controller->state().testing().setApplications(
            {menuApplication("Beta"), menuApplication("Alpha"), menuApplication("Gamma")});
        f.controller->searchActions().rebuildIndex();

        f.editing->choose = "自定义排序";
        f.controller->menuActions().showApplicationsMenu(nullptr);
        EXPECT_EQ(f.controller->configuration().settings.appSort, AppSortMode::custom);
        EXPECT_EQ(f.controller->configuration().applicationOrder, c.expectedOrder);
        std::vector<std::string> shown;
        for (const SearchEntry &entry : f.controller->state().applicationIndex())
            shown.push_back(entry.id());
        // The order on display must agree with the stored one, which shows that the index was
        // rebuilt after the order was saved.
        EXPECT_EQ(shown, c.expectedOrder);
    }
}

TEST(DarireriControllerApplicationsMenu, RefreshScansAtOnceEvenRightAfterAScan)
{
    DarireriControllerFixture f;
    f.application("Editor");
    // An empty step replaces the clearing of the icon cache, so the refresh is judged by its scan
    // alone.
    f.controller->testing().setClearIconCache([] {});
    // The fixture's last scan just ended: an unforced scan would wait.
    f.controller->scanApplications(false);
    // The unforced call starts nothing, so the scan seen next can only come from the menu choice.
    ASSERT_FALSE(f.controller->state().scanning());

    f.editing->choose = "刷新列表";
    f.controller->menuActions().showApplicationsMenu(nullptr);
    EXPECT_TRUE(f.controller->state().scanning());
    // A refresh while the scan runs asks for another one after it.
    f.editing->choose = "刷新列表";
    f.controller->menuActions().showApplicationsMenu(nullptr);
    EXPECT_TRUE(f.controller->state().scanAgain());
    // Both flags must be down after settling: the running scan has ended and the request for
    // another has been used up.
    ASSERT_TRUE(f.settle());
    EXPECT_FALSE(f.controller->state().scanning());
    EXPECT_FALSE(f.controller->state().scanAgain());
    // One entry after repeated scans shows that a later scan replaces the list and does not add to
    // it.
    ASSERT_EQ(f.controller->state().applications().size(), 1u);
    EXPECT_EQ(f.controller->state().applications().front().name, "Editor");
}

TEST(DarireriControllerApplicationsMenu, ManagingTheScanFoldersOpensTheirCard)
{
    DarireriControllerFixture f;
    f.editing->choose = "管理扫描范围";
    f.controller->menuActions().showApplicationsMenu(nullptr);
    // The order counts: the card opens from the chosen item, after the menu has been put up.
    EXPECT_EQ(f.editing->calls, (std::vector<std::string>{"popUpMenu", "showScanDirectories"}));
}

TEST(DarireriControllerApplicationsMenu, AnInputModeChoiceEntersTheApplicationsViewUnlessRefused)
{
    struct Case
    {
        const char *name;
        bool menuOfInputMode;
        std::string choice;
        bool editingBindings;
        bool applicationsEnabled;
        bool expectedSearchView;
        bool expectedTextMode;
    };
    const Case cases[] = {
        {"text from the applications menu", false, "文字输入", false, true, true, true},
        {"quick from the applications menu", false, "数字快启", false, true, true, false},
        {"text from the input-mode menu", true, "文字输入", false, true, true, true},
        {"quick from the input-mode menu", true, "数字快启", false, true, true, false},
        {"refused while editing bindings", false, "文字输入", true, true, false, false},
        {"refused with the view disabled", true, "文字输入", false, false, false, false},
    };
    for (const Case &c : cases) {
        DarireriControllerFixture f;
        f.setSettings([&](DarireriSettings &settings) { settings.applicationsEnabled = c.applicationsEnabled; });
        // The search view starts off, so entering it is visible as a change.
        f.controller->state().setSearchView(false);
        // Text mode starts at the opposite of the expected value, so an accepted choice has to
        // change it to pass.
        f.controller->state().setTextMode(!c.expectedTextMode);
        // A binding draft in the state is what marks editing as under way.
        if (c.editingBindings)
            f.controller->state().setDraft(BindingEditor(f.controller->configuration().bindings));
        // In a refused row the line above has just turned text mode on, because false is expected.
        // It is turned off again, so that a 文字输入 choice that slipped through would show as true.
        if (!c.expectedSearchView)
            f.controller->state().setTextMode(false);
        // The panel followed the views set above; only the choice's own builds count.
        f.controller->contentRebuilds = 0;
        f.editing->choose = c.choice;
        if (c.menuOfInputMode)
            f.controller->menuActions().showInputModeMenu(nullptr);
        else
            f.controller->menuActions().showApplicationsMenu(nullptr);
        EXPECT_EQ(f.controller->state().searchView(), c.expectedSearchView) << c.name;
        EXPECT_EQ(f.controller->state().textMode(), c.expectedTextMode) << c.name;
        EXPECT_EQ(f.controller->contentRebuilds, c.expectedSearchView ? 1 : 0) << c.name;
        // Neither the view nor the input mode is saved with the configuration, so even an accepted
        // choice commits nothing.
        EXPECT_EQ(f.controller->commits, 0) << c.name;
    }
}

TEST(DarireriControllerApplicationsMenu, TheInputModeMenuClearsTheSearchOnlyWhenThereIsOne)
{
    for (const bool textMode : {false, true}) {
        DarireriPanelFixture f;
        f.showApplications(3, textMode);
        f.controller->rebuildContent();
        f.controller->menuActions().showInputModeMenu(nullptr);
        EXPECT_EQ(menuTitles(*f.editing), (std::vector<std::string>{"数字快启", "文字输入", "-", "清除搜索"}));
        EXPECT_EQ(checkedTitles(*f.editing), (std::set<std::string>{textMode ? "文字输入" : "数字快启"}));
        EXPECT_FALSE(menuItem(*f.editing, "清除搜索").enabled);

        // The field and the controller's query are filled separately, so the two checks on
        // clearing each have something to clear.
        f.controller->views().searchInput->setText(QStringLiteral("r1"));
        f.controller->searchActions().searchTextChanged("r1");
        // The search narrows three applications to one; when it is cleared, all three must come
        // back.
        ASSERT_EQ(f.controller->state().results().size(), 1u);
        f.editing->choose = "清除搜索";
        f.controller->menuActions().showInputModeMenu(nullptr);
        // The recorded menu keeps the items as they were when it opened, so the item still reads
        // as enabled though its action has since emptied the query.
        EXPECT_TRUE(menuItem(*f.editing, "清除搜索").enabled);
        EXPECT_EQ(f.controller->state().query(), "");
        EXPECT_TRUE(f.controller->views().searchInput->text().isEmpty());
        EXPECT_EQ(f.controller->state().results().size(), 3u);
    }
}

TEST(DarireriControllerApplicationsMenu, TheViewsButtonsOpenTheirMenusOnClickAndRightClick)
{
    DarireriPanelFixture f;
    f.showApplications(3);
    f.controller->rebuildContent();
    // The buttons are found by object name and belong to the content just built, so the lookup has
    // to follow rebuildContent.
    auto *layout = f.controller->views().content->findChild<DarireriLayoutButton *>(QStringLiteral("darireri-layout"));
    auto *more = f.controller->views().content->findChild<SearchAccessoryButton *>(QStringLiteral("darireri-more"));
    auto *mode =
        f.controller->views().content->findChild<SearchAccessoryButton *>(QStringLiteral("darireri-input-mode"));
    ASSERT_TRUE(layout && more && mode);

    struct Case
    {
        const char *name;
        // press captures the button pointers by reference while anchor copies them, so the table
        // is to be used before layout is looked up again further down.
        std::function<void()> press;
        QWidget *anchor;
        std::size_t items;
    };
    // The input-mode menu has 4 entries: two modes, a separator and the item that clears the
    // search.
    const Case cases[] = {
        {"layout click", [&] { layout->invoke(); }, layout, kApplicationsMenuTitles.size()},
        {"layout right click", [&] { rightClick(layout); }, layout, kApplicationsMenuTitles.size()},
        {"more click", [&] { more->invoke(); }, more, kApplicationsMenuTitles.size()},
        {"more right click", [&] { rightClick(more); }, more, kApplicationsMenuTitles.size()},
        {"input mode right click", [&] { rightClick(mode); }, mode, 4},
    };
    for (const Case &c : cases) {
        // Cleared before each press, so that the record belongs to that press alone. A right click
        // sends three events and must still open exactly one menu.
        f.editing->calls.clear();
        f.editing->lastMenu.clear();
        c.press();
        EXPECT_EQ(f.editing->calls, (std::vector<std::string>{"popUpMenu"})) << c.name;
        EXPECT_EQ(f.editing->lastMenuAnchor, c.anchor) << c.name;
        EXPECT_EQ(f.editing->lastMenu.size(), c.items) << c.name;
    }
    // Named by what it opens, and the word it draws is read too.
    const auto read = [](DarireriLayoutButton *button, QAccessible::Text kind) {
        // Asks the accessibility interface, as a screen reader does, so the text tested is the one
        // that is exposed.
        return QAccessible::queryAccessibleInterface(button)->text(kind);
    };
    EXPECT_EQ(read(layout, QAccessible::Name), QStringLiteral("应用显示选项"));
    EXPECT_EQ(read(layout, QAccessible::Description), QStringLiteral("布局：视图、排序与搜索方式"));

    // In the keys view the same button opens the key display menu instead.
    f.controller->state().setSearchView(false);
    f.controller->rebuildContent();
    // Rebuilding the content can replace its widgets, so the button is looked up again and the
    // earlier pointer is not reused.
    layout = f.controller->views().content->findChild<DarireriLayoutButton *>(QStringLiteral("darireri-layout"));
    ASSERT_TRUE(layout);
    f.editing->calls.clear();
    layout->invoke();
    EXPECT_EQ(f.editing->calls, (std::vector<std::string>{"showKeyDisplayMenu"}));
    EXPECT_EQ(read(layout, QAccessible::Name), QStringLiteral("按键显示方式"));
    EXPECT_EQ(read(layout, QAccessible::Description), QStringLiteral("布局"));
}

TEST(DarireriControllerApplicationsMenu, SwitchingToTheListRebuildsTheResultAreaOnTheFirstItem)
{
    DarireriPanelFixture f;
    f.controller->state().testing().setApplications(
        {menuApplication("Alpha"), menuApplication("Beta"), menuApplication("Gamma")});
    f.controller->searchActions().rebuildIndex();
    f.controller->state().setSearchView(true);
    f.controller->rebuildContent();
    // The grid has no scroll area, so a resultScroll that is set later shows that the list was
    // really built.
    ASSERT_EQ(f.controller->views().resultScroll, nullptr);
    // The page is kept and the third item selected, so that the return to item 0 can be seen.
    f.controller->state().setSelection({f.controller->state().selection().page, 2});
    f.controller->state().setKeyboardSelectionVisible(true);

    f.editing->choose = "纵向列表";
    f.controller->menuActions().showApplicationsMenu(nullptr);
    EXPECT_EQ(f.controller->configuration().settings.resultLayout, ResultLayout::list);
    EXPECT_NE(f.controller->views().resultScroll, nullptr);
    // The test does not call rebuildContent after the choice, so the three tiles come from the
    // rebuild that the choice set off.
    EXPECT_EQ(f.controller->searchActions().resultTiles().size(), 3u);
    EXPECT_EQ(f.controller->state().selection().selected, 0);
    EXPECT_FALSE(f.controller->state().keyboardSelectionVisible());
    // The choice is on disk, not only in memory.
    const auto stored = f.controller->store().load();
    // Stops here when nothing could be loaded, since the next line reads through the optional.
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->settings.resultLayout, ResultLayout::list);
}

TEST(DarireriControllerApplicationsMenu, AnApplicationSentToTheTrashLeavesTheResultsAtOnce)
{
    DarireriPanelFixture f;
    const LaunchTarget alpha = menuApplication("Alpha");
    const LaunchTarget beta = menuApplication("Beta");
    const LaunchTarget gamma = menuApplication("Gamma");
    f.controller->state().testing().setApplications({alpha, beta, gamma});
    f.controller->searchActions().rebuildIndex();
    f.controller->state().setSearchView(true);
    f.controller->rebuildContent();
    ASSERT_EQ(f.controller->searchActions().resultTiles().size(), 3u);

    // This call goes through the DarireriPanelOwner interface; the one at the end of the test uses
    // the controller directly.
    static_cast<DarireriPanelOwner &>(*f.controller).forgetApplication(beta.id());
    // An ASSERT, because the next lines index the first two entries. They also show that the
    // remaining applications keep their order.
    ASSERT_EQ(f.controller->state().applications().size(), 2u);
    EXPECT_EQ(f.controller->state().applications()[0].id(), alpha.id());
    EXPECT_EQ(f.controller->state().applications()[1].id(), gamma.id());
    std::vector<std::string> shown;
    for (const SearchEntry &entry : f.controller->state().results())
        shown.push_back(entry.title());
    EXPECT_EQ(shown, (std::vector<std::string>{"Alpha", "Gamma"}));
    // No scan or rebuild is requested in between, so forgetting an application has to refresh the
    // tiles by itself.
    EXPECT_EQ(f.controller->searchActions().resultTiles().size(), 2u);
    // The search index is checked as well, since an entry left there could be found again by a
    // later search.
    EXPECT_TRUE(std::none_of(f.controller->state().searchIndex().begin(), f.controller->state().searchIndex().end(),
                             [&](const SearchEntry &entry) { return entry.id() == beta.id(); }));

    // An identity that is not listed changes nothing.
    f.controller->forgetApplication("app:/opt/menu-test/Nothing.desktop");
    EXPECT_EQ(f.controller->state().applications().size(), 2u);
    EXPECT_EQ(f.controller->searchActions().resultTiles().size(), 2u);
}

} // namespace DarireriControllerApplicationsMenuTestCases
