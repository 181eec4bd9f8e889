#include "QuorvelDarireri/Launcher/LauncherMenuActions.h"

#include "QuorvelDarireri/Fakes/DarireriLaunchFixture.h"
#include "QuorvelDarireri/Launcher/ApplicationIconController.h"
#include "QuorvelDarireri/WorkbenchWindow/DarireriWorkbenchOwner.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QSystemTrayIcon>

using namespace QuorvelDarireri;
using namespace QuorvelDarireriTests;

namespace LauncherMenuActionsTestCases {

namespace {

/// A started launcher whose status item is drawn by an icon controller: the status-bar image is missing until the
/// test changes the icon, so the item shows which image it read last.
struct StatusItemFixture
{
    DarireriLaunchFixture launch;
    QIcon menuImage;
    std::unique_ptr<ApplicationIconController> icons;
    std::unique_ptr<DarireriController> controller;

    StatusItemFixture()
    {
        icons = std::make_unique<ApplicationIconController>(
            launch.defaults, launch.notifications, [](ApplicationIconChoice) { return QIcon(); },
            [] { return QIcon(); }, [this] { return menuImage; }, [](const QIcon &) {});
        DarireriControllerEnvironment environment = launch.environment();
        environment.icons = icons.get();
        controller = std::make_unique<DarireriController>(environment, launch.dataDirectory());
        controller->testing().setPresentStartupAlert([](const DarireriAlert &) { return DarireriAlert::firstButton; });
        controller->applicationDidFinishLaunching();
    }

    LauncherMenuActions &menus() { return controller->menuActions(); }

    /// A new status-bar image, announced as the icon controller announces an applied icon; answers the image the
    /// icon controller hands out for it.
    QIcon changeIcon()
    {
        QPixmap pixmap(18, 18);
        pixmap.fill(Qt::black);
        menuImage = QIcon(pixmap);
        launch.notifications.post(QString::fromLatin1(ApplicationIconController::kDidChangeNotification));
        return icons->menuBarImage();
    }
};

void menusTestTurns()
{
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
}

} // namespace

TEST(LauncherMenuActions, TheStatusItemFollowsTheIconUntilTerminationRetiresIt)
{
    struct Case
    {
        const char *name;
        bool terminates;
        bool followsTheIcon;
        bool visible;
    };
    const Case cases[] = {
        {"while the program runs", false, true, true},
        {"once the program terminates", true, false, false},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        StatusItemFixture fixture;
        QSystemTrayIcon *item = fixture.menus().statusItem();
        ASSERT_NE(item, nullptr);
        fixture.menus().setStatusItemVisible(true);
        const qint64 before = item->icon().cacheKey();
        if (testCase.terminates)
            fixture.controller->applicationWillTerminate();

        const QIcon changed = fixture.changeIcon();
        EXPECT_EQ(item->icon().cacheKey() == changed.cacheKey(), testCase.followsTheIcon);
        EXPECT_EQ(item->icon().cacheKey() == before, !testCase.followsTheIcon);
        EXPECT_EQ(item->isVisible(), testCase.visible);
    }
}

TEST(LauncherMenuActions, TheWorkbenchPreferenceShowsAndHidesTheStatusItem)
{
    DarireriLaunchFixture launch;
    auto controller = launch.make();
    DarireriWorkbenchOwner owner(*controller);
    // Before the start-up made the item there is nothing to show or hide.
    owner.setStatusItemVisible(true);
    EXPECT_EQ(controller->menuActions().statusItem(), nullptr);

    controller->applicationDidFinishLaunching();
    QSystemTrayIcon *item = controller->menuActions().statusItem();
    ASSERT_NE(item, nullptr);
    for (const bool visible : {false, true, false}) {
        SCOPED_TRACE(visible);
        owner.setStatusItemVisible(visible);
        EXPECT_EQ(item->isVisible(), visible);
    }
}

TEST(LauncherMenuActions, TheStatusItemAndItsMenuGoWithTheLauncherEvenWhileTheMenuIsOpenWithAPendingChoice)
{
    DarireriLaunchFixture launch;
    auto controller = launch.make();
    controller->applicationDidFinishLaunching();
    QPointer<QSystemTrayIcon> item = controller->menuActions().statusItem();
    QPointer<QMenu> menu = controller->menuActions().statusMenu();
    ASSERT_TRUE(item);
    ASSERT_TRUE(menu);
    menu->popup(QPoint(10, 10));
    for (QAction *action : menu->actions())
        if (action->text() == QStringLiteral("打开启动器"))
            action->trigger();
    ASSERT_TRUE(controller->menuActions().hasPendingStatusMenuAction());

    // The menu closes while it goes, which hands its pending choice to a later turn the launcher never sees.
    controller.reset();
    EXPECT_FALSE(item);
    EXPECT_FALSE(menu);
    menusTestTurns();
}

} // namespace LauncherMenuActionsTestCases
