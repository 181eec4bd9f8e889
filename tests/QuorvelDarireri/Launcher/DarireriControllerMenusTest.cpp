/*
 * Checks the status menu, the tray item and a few commands reached through them, on a controller
 * built by a launch fixture. Each test calls applicationDidFinishLaunching() before using the
 * controller. A chosen menu item is not run at once: it is kept as the one pending action and runs
 * on a later turn of the event loop, after the menu has closed, so the tests process events
 * between a choice and its effect. Results are read from the panel's visibility, the fake
 * workbench's shows, the fake editing calls and the configuration file.
 */
#include "QuorvelDarireri/Fakes/DarireriLaunchFixture.h"
#include "QuorvelDarireri/NativeViews/DarireriDrawing.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"

#include "ZazovoruVoda/Launcher/ConfigurationStore.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <cmath>
#include <limits>

using namespace QuorvelDarireri;
using namespace QuorvelDarireriTests;
using namespace ZazovoruVoda;

namespace DarireriControllerMenusTestCases {

namespace {

// Matches the exact visible title and returns the first hit, or null when no item carries it.
QAction *menusTestItem(QMenu &menu, const QString &title)
{
    for (QAction *item : menu.actions())
        if (item->text() == title)
            return item;
    return nullptr;
}

// Runs several passes because handling one event may queue another that a single pass would leave
// waiting. processEvents() does not wait for new events, so this returns quickly when there is
// nothing to do.
void menusTestTurns()
{
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
}

} // namespace

TEST(DarireriControllerMenus, StatusMenuItemsAndShortcuts)
{
    DarireriLaunchFixture fixture;
    DarireriConfiguration configuration;
    // The expectations below show how this is read: 13 with the first two flags set becomes
    // Ctrl+Alt+W, and 96 with only the first flag becomes Ctrl+F5.
    configuration.settings.workbenchHotKey = BindingHotKey{13, true, true, false, false};
    configuration.settings.darireriHotKey = BindingHotKey{96, true, false, false, false};
    // Saved before the controller is made, so the shortcuts in the menu have to come from the
    // stored file.
    ConfigurationStore(fixture.configurationFile()).save(configuration);
    auto controller = fixture.make();
    controller->startupActions().applicationDidFinishLaunching();

    QMenu *menu = controller->menuActions().statusMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), QStringLiteral("qz.status.menu"));
    EXPECT_EQ(menu->accessibleName(), QStringLiteral("Quorvel 菜单"));
    EXPECT_EQ(menu->minimumWidth(), 180);
    EXPECT_DOUBLE_EQ(menu->font().pointSizeF(), darireriFont(13).pointSizeF());
    // Separators are written as a dash, so one comparison covers the titles, their order and their
    // grouping.
    QStringList titles;
    for (QAction *item : menu->actions())
        titles << (item->isSeparator() ? QStringLiteral("-") : item->text());
    EXPECT_EQ(titles, (QStringList{QStringLiteral("打开工作台"), QStringLiteral("打开启动器"), QStringLiteral("-"),
                                   QStringLiteral("设置"), QStringLiteral("检查更新"), QStringLiteral("-"),
                                   QStringLiteral("退出 Quorvel")}));
    EXPECT_EQ(menusTestItem(*menu, QStringLiteral("打开工作台"))->shortcut(),
              QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_W));
    EXPECT_EQ(menusTestItem(*menu, QStringLiteral("打开启动器"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F5));
    EXPECT_EQ(menusTestItem(*menu, QStringLiteral("退出 Quorvel"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    ASSERT_TRUE(controller->menuActions().statusItem());
    EXPECT_EQ(controller->menuActions().statusItem()->toolTip(), QStringLiteral("Quorvel"));
    EXPECT_EQ(controller->menuActions().statusItem()->contextMenu(), menu);

    // Without a workbench hot key the item shows none.
    EXPECT_TRUE(LauncherMenuActions::menuKeySequence(std::nullopt).isEmpty());
    // The last two flags give Meta and Shift, and 49 gives the space bar, which completes the
    // modifiers not used by the two hot keys above.
    EXPECT_EQ(LauncherMenuActions::menuKeySequence(BindingHotKey{49, false, false, true, true}),
              QKeySequence(Qt::META | Qt::SHIFT | Qt::Key_Space));
}

TEST(DarireriControllerMenus, ActionChosenWhileTheMenuTracksRunsAfterItClosesAndOnlyTheLast)
{
    DarireriLaunchFixture fixture;
    auto controller = fixture.make();
    controller->startupActions().applicationDidFinishLaunching();
    QMenu *menu = controller->menuActions().statusMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(fixture.workbench, nullptr);

    // popup() returns at once, unlike exec(), so the test can go on choosing items while the menu
    // is open.
    menu->popup(QPoint(10, 10));
    ASSERT_TRUE(menu->isVisible());
    EXPECT_TRUE(controller->menuActions().isStatusMenuTracking());
    menusTestItem(*menu, QStringLiteral("打开工作台"))->trigger();
    // The second choice replaces the first, as there is room for one pending action. That is why
    // the panel opens later and the workbench never does.
    menusTestItem(*menu, QStringLiteral("打开启动器"))->trigger();
    menusTestTurns();
    // Turning the event loop is not enough to release the action while the menu is still visible.
    EXPECT_TRUE(controller->menuActions().hasPendingStatusMenuAction());
    EXPECT_FALSE(controller->views().panel->isVisible());
    EXPECT_TRUE(fixture.workbench->shows.empty());

    menu->hide();
    EXPECT_FALSE(controller->menuActions().isStatusMenuTracking());
    // Not in the closing turn itself, but on a later one.
    EXPECT_FALSE(controller->views().panel->isVisible());
    menusTestTurns();
    EXPECT_TRUE(controller->views().panel->isVisible());
    EXPECT_TRUE(fixture.workbench->shows.empty());

    // With the menu closed a choice runs on the next turn.
    menusTestItem(*menu, QStringLiteral("设置"))->trigger();
    EXPECT_TRUE(fixture.workbench->shows.empty());
    menusTestTurns();
    ASSERT_EQ(fixture.workbench->shows.size(), 1u);
    EXPECT_EQ(fixture.workbench->shows[0],
              FakeWorkbenchWindowController::Show(WorkbenchRoute::settings, WorkbenchSettingsTab::general));
}

TEST(DarireriControllerMenus, ReopeningMenuDropsAnActionThatNeverRan)
{
    DarireriLaunchFixture fixture;
    auto controller = fixture.make();
    controller->startupActions().applicationDidFinishLaunching();
    QMenu *menu = controller->menuActions().statusMenu();
    menu->popup(QPoint(10, 10));
    menusTestItem(*menu, QStringLiteral("打开启动器"))->trigger();
    // Called directly to stand for the menu opening again while a choice is still pending. The old
    // choice is discarded, so closing the menu afterwards has nothing left to run.
    controller->menuActions().menuWillOpen(*menu);
    EXPECT_FALSE(controller->menuActions().hasPendingStatusMenuAction());
    menu->hide();
    menusTestTurns();
    EXPECT_FALSE(controller->views().panel->isVisible());
}

TEST(DarireriControllerMenus, TrayClickReopensTheWorkbench)
{
    DarireriLaunchFixture fixture;
    auto controller = fixture.make();
    controller->startupActions().applicationDidFinishLaunching();
    ASSERT_TRUE(controller->menuActions().statusItem());
    // The signal is emitted by hand in place of a real click. A context click belongs to the menu
    // and must not open the workbench, while a plain trigger does.
    Q_EMIT controller->menuActions().statusItem()->activated(QSystemTrayIcon::Context);
    EXPECT_TRUE(fixture.workbench->shows.empty());
    Q_EMIT controller->menuActions().statusItem()->activated(QSystemTrayIcon::Trigger);
    EXPECT_EQ(fixture.workbench->shows.size(), 1u);
}

TEST(DarireriControllerMenus, OpeningTheWorkbenchIsRefusedWhileSomethingInTheLauncherHoldsIt)
{
    struct Case
    {
        const char *name;
        bool picker;
        bool cardRefusesToClose;
        bool quitting;
        std::size_t expectedShows;
    };
    const Case cases[] = {
        {"nothing open", false, false, false, 1},
        {"a picker is up", true, false, false, 0},
        {"a card keeps its unsaved changes", false, true, false, 0},
        {"the program quits", false, false, true, 0},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        DarireriLaunchFixture fixture;
        auto controller = fixture.make();
        controller->startupActions().applicationDidFinishLaunching();
        controller->state().setPickerActive(testCase.picker);
        if (testCase.cardRefusesToClose) {
            fixture.editing->open = true;
            // Lets the fake card stay open when asked to close, as one with unsaved changes would.
            fixture.editing->closesOnRequest = false;
        }
        fixture.workbench->quitting = testCase.quitting;
        controller->menuActions().openWorkbench(WorkbenchRoute::calendar);
        EXPECT_EQ(fixture.workbench->shows.size(), testCase.expectedShows);
        if (testCase.cardRefusesToClose) {
            // The card must have been asked before the workbench was refused; its answer decides,
            // not the mere fact that it is open.
            EXPECT_EQ(fixture.editing->calls.back(), "requestCloseEditor");
        }
    }
}

TEST(DarireriControllerMenus, InterfaceOpacityOutsideItsRangeIsRefusedAndTheCurrentOneAccepted)
{
    DarireriLaunchFixture fixture;
    auto controller = fixture.make();
    controller->startupActions().applicationDidFinishLaunching();
    // The raw text is kept so that the refused values, and the accepted but unchanged one, can be
    // shown to leave the file's content as it was.
    const std::string stored = ZazovoruVodaTests::TemporaryFolder::read(fixture.configurationFile());
    const double current = controller->configuration().settings.glassOpacity;
    for (const double refused :
         {0.95, 0.49, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        EXPECT_FALSE(controller->setInterfaceOpacity(refused)) << refused;
    EXPECT_TRUE(controller->setInterfaceOpacity(current));
    EXPECT_EQ(ZazovoruVodaTests::TemporaryFolder::read(fixture.configurationFile()), stored);

    // A new value inside the range has to reach both places: the configuration in memory, and the
    // file, which is read back through a separate store.
    EXPECT_TRUE(controller->setInterfaceOpacity(0.8));
    EXPECT_EQ(controller->configuration().settings.glassOpacity, 0.8);
    const auto saved = ConfigurationStore(fixture.configurationFile()).load();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->settings.glassOpacity, 0.8);
}

TEST(DarireriControllerMenus, AboutShowsThePanelWithTheKeyboardHelp)
{
    DarireriLaunchFixture fixture;
    auto controller = fixture.make();
    controller->startupActions().applicationDidFinishLaunching();
    controller->menuActions().showAbout();
    EXPECT_TRUE(controller->views().panel->isVisible());
    // The help has to be the last editing call, so nothing may follow it that could cover or close
    // it.
    EXPECT_EQ(fixture.editing->calls.back(), "showKeyboardHelp");
}

} // namespace DarireriControllerMenusTestCases
