/*
 * Starts real launchers on fixtures and checks the tray item: which image it wears, when it shows,
 * and what its menu does. The settings, notifications, icons and desktop appearance come from the
 * environment handed to each controller, and the item exists only after
 * applicationDidFinishLaunching has run. Icon changes travel from the icon controller through a
 * posted notification to the item, so the image tests compare what the item wears before and after
 * a change. The pixel helpers turn an icon into numbers, a mean lightness or a share of readable
 * pixels, so that looks can be checked without a person. Whatever a controller borrows by raw
 * pointer is declared before it and so outlives it.
 */
#include "QuorvelDarireri/Launcher/LauncherMenuActions.h"

#include "QuorvelDarireri/Fakes/DarireriLaunchFixture.h"
#include "QuorvelDarireri/Fakes/NotificationDaemonMock.h"
#include "QuorvelDarireri/Fixtures/FakeAppUpdates.h"
#include "QuorvelDarireri/Fixtures/FakeDesktopAppearance.h"
#include "QuorvelDarireri/Launcher/ApplicationIconController.h"
#include "QuorvelDarireri/Launcher/DarireriControllerTesting.h"
#include "QuorvelDarireri/Launcher/DarireriWorkbenchOwner.h"
#include "QuorvelDarireri/Platform/Linux/FreedesktopNotificationCenter.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Updates/AppUpdateControlling.h"

#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QSystemTrayIcon>
#include <cmath>

using namespace QuorvelDarireri;
using namespace QuorvelDarireriTests;

namespace LauncherMenuActionsTestCases {

namespace {

/// A started launcher whose status item is drawn by an icon controller: the status-bar image is missing until the
/// test changes the icon, so the item shows which image it read last.
struct StatusItemFixture
{
    // Members are destroyed in reverse order: the controller goes first, then the icon controller
    // it points to, and last the defaults and notifications both were built on. Keep this order
    // when adding members.
    DarireriLaunchFixture launch;
    // Read afresh through the icon controller's callback, which captures this; the fixture must
    // therefore stay at the address where it was built.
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
        // Has to be in place before the start-up below, so that an alert raised there is answered
        // with its first button instead of waiting for a person.
        controller->testing().setPresentStartupAlert([](const DarireriAlert &) { return DarireriAlert::firstButton; });
        controller->startupActions().applicationDidFinishLaunching();
    }

    LauncherMenuActions &menus() { return controller->menuActions(); }

    /// A new status-bar image, announced as the icon controller announces an applied icon; answers the image the
    /// icon controller hands out for it.
    QIcon changeIcon()
    {
        // A freshly made pixmap gives the icon a cache key of its own, which is how a test tells
        // this image from the one before. The image is replaced before the post, so a listener
        // that reads it on the notification gets the new one.
        QPixmap pixmap(18, 18);
        pixmap.fill(Qt::black);
        menuImage = QIcon(pixmap);
        launch.notifications.post(QString::fromLatin1(ApplicationIconController::kDidChangeNotification));
        // Asks with the panel look the menu actions currently report, so the answer can be
        // compared by cache key with what the item wears.
        return icons->menuBarImage(controller->menuActions().statusPanelLook());
    }
};

/// The program's own status-bar glyph, as the composition root loads it.
std::filesystem::path resourceFolder()
{
    return std::filesystem::path(ZazovoruVodaTests::TestPaths::sourceDirectory()) / "QuorvelDarireri" / "Resources";
}

/// The mean lightness (0-255) of the pixels the glyph covers in the icon's 2x picture; -1 when it covers none.
int glyphLightness(const QIcon &icon)
{
    // 18 logical pixels at ratio 2 ask for a picture of up to 36 by 36 device pixels.
    const QImage image = icon.pixmap(QSize(18, 18), 2.0).toImage().convertToFormat(QImage::Format_ARGB32);
    long long sum = 0;
    long long count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor color = image.pixelColor(x, y);
            // Transparent ground and soft edges are left out: alpha 159 is skipped, 160 counts.
            // Two solid pixels of lightness 10 and 20 beside a faint white one thus average 15,
            // not something brighter.
            if (color.alpha() < 160)
                continue;
            sum += color.lightness();
            ++count;
        }
    return count == 0 ? -1 : int(sum / count);
}

/// The icon on a strip of panel colour at twice the size, kept with the tests' renders for a person to look at.
void savePanelRender(const QIcon &icon, const QColor &panel, const QString &name)
{
    // The image has 128 by 72 device pixels but is painted in 64 by 36 logical ones. The 18-pixel
    // icon at (23, 9) is centred: (64 - 18) / 2 = 23 and (36 - 18) / 2 = 9.
    QImage strip(QSize(64, 36) * 2, QImage::Format_ARGB32);
    strip.setDevicePixelRatio(2);
    strip.fill(panel);
    {
        // The block ends the painter before the image is saved.
        QPainter painter(&strip);
        icon.paint(&painter, QRect(23, 9, 18, 18));
    }
    const QString folder = QString::fromStdString(ZazovoruVodaTests::TestPaths::renderDirectory() + "/tray");
    QDir().mkpath(folder);
    EXPECT_TRUE(strip.save(folder + u'/' + name + QStringLiteral(".png")));
}

/// The share (0-1) of the icon's 2x picture, drawn on `panel`, whose pixels stand at least 3:1 in contrast
/// against the panel pixel behind them: how much of the icon a person can make out there.
double legibleShare(const QIcon &icon, const QImage &panel)
{
    // The copy is painted on while the panel stays untouched as the ground to compare with. It
    // keeps the panel's device pixel ratio, so a 36-pixel panel must already carry ratio 2 for the
    // icon to be drawn at 18 logical pixels from its 2x picture.
    QImage drawn = panel.copy();
    {
        QPainter painter(&drawn);
        icon.paint(&painter, QRect(QPoint(0, 0), panel.deviceIndependentSize().toSize()));
    }
    // Relative luminance as WCAG defines it: each sRGB channel is made linear, then weighted by
    // how bright it looks. Black gives 0, white 1, the grey 0xee about 0.855 and the grey 0x1a
    // about 0.010.
    const auto luminance = [](QColor color) {
        const auto channel = [](double value) {
            value /= 255.0;
            return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(color.red()) + 0.7152 * channel(color.green()) + 0.0722 * channel(color.blue());
    };
    int legible = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const double a = luminance(drawn.pixelColor(x, y));
            const double b = luminance(panel.pixelColor(x, y));
            // Taking the larger over the smaller makes the test work for light on dark and dark on
            // light. Black on 0xee gives 0.905 / 0.05, about 18, and counts; black on 0x1a gives
            // about 1.2 and does not. A pixel the icon leaves alone gives exactly 1.
            if ((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05) >= 3.0)
                ++legible;
        }
    // The divisor is the whole picture, including pixels the icon does not cover, so even a
    // perfectly readable thin glyph stays well below 1.
    return double(legible) / double(drawn.width() * drawn.height());
}

// Lets queued work run, and work queued by that work in turn, for three passes. It does not wait
// for timers that are not yet due.
void menusTestTurns()
{
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
}

} // namespace

// Each row changes the icon once, with or without a termination before it, and tells by cache key
// whether the item took the new image or kept the old one.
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
        // Shown explicitly, so that the visibility checked at the end is the effect of the
        // termination and not of a start-up default.
        fixture.menus().setStatusItemVisible(true);
        const qint64 before = item->icon().cacheKey();
        // Terminating comes before the icon change, so the notification meets a retired item. The
        // item is still read afterwards: termination has to hide it without deleting it.
        if (testCase.terminates)
            fixture.controller->quitActions().applicationWillTerminate();

        const QIcon changed = fixture.changeIcon();
        // The two checks together rule out a third image: the item must wear either exactly the
        // announced icon or exactly the one it had.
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
    // The early call must neither fail for want of an item nor create one.
    EXPECT_EQ(controller->menuActions().statusItem(), nullptr);

    controller->startupActions().applicationDidFinishLaunching();
    QSystemTrayIcon *item = controller->menuActions().statusItem();
    ASSERT_NE(item, nullptr);
    // Whatever state the start-up left the item in, showing it and hiding it again are both real
    // changes here.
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
    controller->startupActions().applicationDidFinishLaunching();
    // A QPointer becomes null when its object is destroyed, so the checks after the reset can ask
    // about the item and menu without touching freed memory.
    QPointer<QSystemTrayIcon> item = controller->menuActions().statusItem();
    QPointer<QMenu> menu = controller->menuActions().statusMenu();
    ASSERT_TRUE(item);
    ASSERT_TRUE(menu);
    // popup returns at once, unlike exec, so the test goes on while the menu is open.
    menu->popup(QPoint(10, 10));
    // Triggering the action directly leaves the menu open, and the choice is held as pending
    // instead of being carried out; the assertion after the loop makes sure of that state.
    for (QAction *action : menu->actions())
        if (action->text() == QStringLiteral("打开启动器"))
            action->trigger();
    ASSERT_TRUE(controller->menuActions().hasPendingStatusMenuAction());

    // The menu closes while it goes, which hands its pending choice to a later turn the launcher never sees.
    controller.reset();
    EXPECT_FALSE(item);
    EXPECT_FALSE(menu);
    // Gives a choice queued during the teardown its chance to run, now that the launcher is gone.
    menusTestTurns();
}

TEST(LauncherMenuActions, TheStatusItemWearsTheVariantForThePanelLookAndFollowsTheScheme)
{
    struct Case
    {
        const char *name;
        bool desktopLight;
        QColor panel;
    };
    const Case cases[] = {
        {"light scheme: a dark glyph on the light panel", true, QColor(0xee, 0xee, 0xee)},
        {"dark scheme: a light glyph on the dark panel", false, QColor(0x22, 0x22, 0x26)},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        DarireriLaunchFixture launch;
        FakeDesktopAppearance desktop(testCase.desktopLight);
        auto icons = ApplicationIconController::withResources(launch.defaults, launch.notifications, resourceFolder());
        DarireriControllerEnvironment environment = launch.environment();
        environment.icons = icons.get();
        environment.desktopAppearance = &desktop;
        DarireriController controller(environment, launch.dataDirectory());
        controller.testing().setPresentStartupAlert([](const DarireriAlert &) { return DarireriAlert::firstButton; });
        controller.startupActions().applicationDidFinishLaunching();
        QSystemTrayIcon *item = controller.menuActions().statusItem();
        ASSERT_NE(item, nullptr);

        // The assertion leaves only this lambda, not the test. Lightness from 64 to 192 fails for
        // both schemes, so a mid-grey glyph cannot pass as either variant.
        const auto expectGlyphFor = [&](bool light) {
            const int lightness = glyphLightness(item->icon());
            ASSERT_GE(lightness, 0) << "the item shows no glyph";
            if (light)
                EXPECT_LT(lightness, 64) << "a light panel needs a dark glyph";
            else
                EXPECT_GT(lightness, 192) << "a dark panel needs a light glyph";
        };
        expectGlyphFor(testCase.desktopLight);
        savePanelRender(item->icon(), testCase.panel,
                        testCase.desktopLight ? QStringLiteral("status-item-light-panel")
                                              : QStringLiteral("status-item-dark-panel"));

        // The desktop turns its scheme over while the program runs: the item follows at once.
        desktop.setLight(!testCase.desktopLight);
        // No event loop turn runs between the switch and this check, so an update that was merely
        // queued would fail it.
        expectGlyphFor(!testCase.desktopLight);
    }
}

TEST(LauncherMenuActions, WithoutTheDesktopsSchemeTheStatusItemReadsOnLightDarkAndPicturedPanels)
{
    // tint2 and most trays without a desktop portal: the panel's colour is not the program's palette.
    QImage light(QSize(18, 18) * 2, QImage::Format_ARGB32);
    light.fill(QColor(0xee, 0xee, 0xee));
    QImage dark(light.size(), QImage::Format_ARGB32);
    dark.fill(QColor(0x1a, 0x1a, 0x1a));
    QImage picture(light.size(), QImage::Format_ARGB32);
    {
        // Painted while the image still has ratio 1, so the rectangle and the gradient's end point
        // are device pixels. With ratio 2 already set, only the first half of the gradient would
        // land on the image.
        QPainter painter(&picture);
        QLinearGradient sky(0, 0, picture.width(), picture.height());
        sky.setColorAt(0, QColor(0x20, 0x3a, 0x5c));
        sky.setColorAt(0.5, QColor(0x9a, 0x7b, 0x4f));
        sky.setColorAt(1, QColor(0xe8, 0xd8, 0xb0));
        painter.fillRect(picture.rect(), sky);
    }
    for (QImage *panel : {&light, &dark, &picture})
        panel->setDevicePixelRatio(2);
    struct Case
    {
        const char *name;
        bool hasDesktop;
        bool paletteLight;
    };
    const Case cases[] = {
        {"a portal without a scheme, light program palette", true, true},
        {"no desktop appearance, light program palette", false, true},
        {"no desktop appearance, dark program palette", false, false},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The palette belongs to the whole application, so it is kept here and put back at the end
        // of the row.
        const QPalette before = QApplication::palette();
        QPalette palette = before;
        palette.setColor(QPalette::Window, testCase.paletteLight ? QColor(0xf6, 0xf6, 0xf6) : QColor(0x20, 0x20, 0x20));
        QApplication::setPalette(palette);
        DarireriLaunchFixture launch;
        FakeDesktopAppearance desktop(testCase.paletteLight);
        // The fake is present but tells no scheme; its light value only matters once the scheme
        // becomes known further down.
        desktop.setKnowsScheme(false);
        auto icons = ApplicationIconController::withResources(launch.defaults, launch.notifications, resourceFolder());
        DarireriControllerEnvironment environment = launch.environment();
        environment.icons = icons.get();
        environment.desktopAppearance = testCase.hasDesktop ? &desktop : nullptr;
        DarireriController controller(environment, launch.dataDirectory());
        controller.testing().setPresentStartupAlert([](const DarireriAlert &) { return DarireriAlert::firstButton; });
        controller.startupActions().applicationDidFinishLaunching();
        QSystemTrayIcon *item = controller.menuActions().statusItem();
        ASSERT_NE(item, nullptr);
        // The look must stay unknown for a light and a dark palette alike: the program's own
        // colours are not taken as a hint about the panel.
        EXPECT_EQ(controller.menuActions().statusPanelLook(), StatusPanelLook::unknown);
        for (const auto &[panel, name] :
             {std::pair{&light, "light"}, std::pair{&dark, "dark"}, std::pair{&picture, "picture"}}) {
            SCOPED_TRACE(name);
            // Of 36 by 36 = 1296 pixels at least 260 must stand out, and the same icon has to
            // manage it on all three panels. A purely black glyph would score nothing on the dark
            // one, so the icon needs both light and dark parts.
            EXPECT_GE(legibleShare(item->icon(), *panel), 0.2) << "too little of the icon stands out on the panel";
        }
        // The loop binds by reference, so the address identifies the first row; the renders are
        // saved once instead of being overwritten by later rows.
        if (&testCase == &cases[0]) {
            savePanelRender(item->icon(), QColor(0x1a, 0x1a, 0x1a), QStringLiteral("status-item-unknown-dark-panel"));
            savePanelRender(item->icon(), QColor(0xee, 0xee, 0xee), QStringLiteral("status-item-unknown-light-panel"));
        }
        // Once the desktop tells its scheme, the plain glyph for it is enough.
        if (testCase.hasDesktop) {
            desktop.setKnowsScheme(true);
            // Light, because the one row with a desktop built its fake from a light palette value.
            EXPECT_EQ(controller.menuActions().statusPanelLook(), StatusPanelLook::light);
            EXPECT_LT(glyphLightness(item->icon()), 64);
        }
        QApplication::setPalette(before);
    }
}

TEST(LauncherMenuActions, CheckingForUpdatesIsOfferedOnlyWhereTheBuildHasAnUpdateChannel)
{
    NotificationDaemonMock daemon;
    daemon.start();
    // A fatal failure inside start() ends only start() itself, so the test has to stop here on its
    // own.
    if (testing::Test::HasFatalFailure())
        return;
    struct Case
    {
        const char *name;
        bool hasChannel;
    };
    const Case cases[] = {
        {"a build without updates offers no check, as its settings page's button", false},
        {"a build with updates runs the check and tells nothing itself", true},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The recorded calls are not cleared between rows, so each row compares with its own
        // starting count.
        const std::size_t before = NotificationDaemonMock::notifyCalls().size();
        DarireriLaunchFixture launch;
        // A real notification centre on the session bus, so that anything the launcher tells the
        // user would arrive at the mock daemon and be counted.
        FreedesktopNotificationCenter center(QDBusConnection::sessionBus(), QStringLiteral("Quorvel"));
        DarireriControllerEnvironment environment = launch.environment();
        environment.userNotifications = &center;
        int checks = 0;
        if (testCase.hasChannel) {
            // The callback is set before ownership moves into the environment, and the replacement
            // happens before the controller is built from it.
            auto updates = std::make_unique<FakeAppUpdates>();
            // The user's own check, directly or through the update entry.
            updates->onCall = [&checks](const std::string &call) {
                if (call == "checkForUpdatesNow" || call == "showUpdates")
                    ++checks;
            };
            environment.siblings->replaceUpdates(std::move(updates));
        }
        DarireriController controller(environment, launch.dataDirectory());
        controller.testing().setPresentStartupAlert([](const DarireriAlert &) { return DarireriAlert::firstButton; });
        controller.startupActions().applicationDidFinishLaunching();

        // Found by object name, so the test does not depend on the item's wording or its place in
        // the menu.
        QAction *item =
            controller.menuActions().statusMenu()->findChild<QAction *>(QStringLiteral("qz.status.updates"));
        ASSERT_NE(item, nullptr);
        // The menu as it opens, and as it was built.
        QMetaObject::invokeMethod(controller.menuActions().statusMenu(), "aboutToShow");
        EXPECT_EQ(item->isEnabled(), testCase.hasChannel);
        item->trigger();
        if (testCase.hasChannel) {
            ASSERT_TRUE(TestSupport::processUntil([&] { return checks == 1; }));
            // The wait ends as soon as the check is counted; these turns let a notification that
            // follows it be posted before the count is compared.
            menusTestTurns();
            EXPECT_EQ(NotificationDaemonMock::notifyCalls().size(), before);
            continue;
        }
        // A disabled item runs nothing and tells nothing.
        menusTestTurns();
        EXPECT_EQ(NotificationDaemonMock::notifyCalls().size(), before);
    }
}

} // namespace LauncherMenuActionsTestCases
