// The island on a real X server (Xvfb with openbox, a session of this test's own) beside another program's window
// (xmessage): the island takes the keyboard focus while it is open and hands it back to the window that had it when
// it closes, unless the user went to another window meanwhile. The focus is read as any other client reads it
// (xdotool). Runs on the xcb platform in the test entry of its own (tests/CMakeLists.txt); the offscreen shards
// leave it out.
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/Fixtures/FakeDesktopAppearance.h"
#include "QuorvelDarireri/Fixtures/FakeDesktopScreens.h"
#include "QuorvelDarireri/Fixtures/FakePointerInput.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniView.h"
#include "QuorvelDarireri/Platform/Linux/XcbWindowActivation.h"
#include "QuorvelDarireri/Platform/Linux/XcbWindowShaping.h"
#include "QuorvelDarireri/Support/DarireriRender.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/XdoTool.h"
#include "QuorvelDarireri/TopEntry/WorkbenchSummaryPanel.h"
#include "QuorvelDarireri/TopEntry/WorkbenchTopEntryController.h"

#include "ZazovoruVoda/Workbench/WorkbenchMiniCardID.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPainterPath>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <optional>

using namespace QuorvelDarireri;

namespace WorkbenchSummaryPanelOnRealXTestCases {
namespace {

using QuorvelDarireri::TestSupport::xdotool;

/// The window the window manager calls active, as another client reads it.
std::optional<quint64> activeWindow()
{
    return TestSupport::xdotoolWindow(QStringLiteral("getactivewindow"));
}

/// The window with the keyboard focus (the X server's focus), as another client reads it.
std::optional<quint64> focusedWindow()
{
    const std::optional<QString> printed = xdotool({QStringLiteral("getwindowfocus"), QStringLiteral("-f")});
    bool number = false;
    const quint64 window = printed ? printed->toULongLong(&number) : 0;
    return number ? std::optional<quint64>(window) : std::nullopt;
}

/// Another program's window that holds the focus: an xmessage of its own class, activated by the window manager.
struct OtherProgramWindow
{
    QProcess process;
    quint64 window = 0;

    bool start()
    {
        process.start(QStringLiteral("xmessage"),
                      {QStringLiteral("-name"), QStringLiteral("quorvel-focus-holder"), QStringLiteral("-geometry"),
                       QStringLiteral("+200+400"), QStringLiteral("另一个程序的窗口")});
        if (!process.waitForStarted(10000))
            return false;
        const std::optional<QString> found =
            xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                     QStringLiteral("--classname"), QStringLiteral("quorvel-focus-holder")});
        if (!found)
            return false;
        window = found->split(QLatin1Char('\n')).constFirst().toULongLong();
        return window != 0 &&
               xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window)})
                   .has_value();
    }

    ~OtherProgramWindow()
    {
        process.kill();
        process.waitForFinished(5000);
    }
};

TopEntryScreen primaryTopEntryScreen()
{
    const QRect geometry = QGuiApplication::primaryScreen()->geometry();
    return {ZazovoruVoda::ScreenRect{0, 0, double(geometry.width()), double(geometry.height())}, 0, 0};
}

} // namespace

TEST(WorkbenchSummaryPanelOnRealX, ClosingTheIslandHandsTheFocusBackToTheWindowThatHadIt)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    struct Case
    {
        const char *name;
        bool animated;
        /// The user goes to another window of this program while the island is open.
        bool userMovesOn;
        /// The island is given the means to hand the focus on; without them the window manager only finds a
        /// window for the focus once the island's window is gone.
        bool handsBack;
    };
    const Case cases[] = {
        {"a close without motion", false, false, true},
        // The focus is back while the island still collapses on screen: the island handed it on itself.
        {"an animated close", true, false, true},
        {"the user went to another window meanwhile", false, true, true},
        {"without the means to hand the focus on", true, false, false},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        OtherProgramWindow other;
        ASSERT_TRUE(other.start()) << "xmessage did not come up and take the focus";
        ASSERT_TRUE(TestSupport::processUntil([&] { return activeWindow() == other.window; }));

        XcbWindowActivation activation;
        ASSERT_TRUE(activation.isAvailable());
        const FakeDesktopScreens screens{std::vector<QRect>{QGuiApplication::primaryScreen()->geometry()}};
        WorkbenchSummaryPanel::Environment environment;
        environment.screens = &screens;
        if (item.handsBack)
            environment.windowActivation = &activation;
        WorkbenchSummaryPanel island(std::move(environment));
        island.present(primaryTopEntryScreen(), ZazovoruVoda::WorkbenchMiniCardID::defaultVisible());
        const auto islandWindow = quint64(island.winId());
        EXPECT_TRUE(TestSupport::processUntil([&] { return activeWindow() == islandWindow; }))
            << "the open island takes the focus (active: " << activeWindow().value_or(0) << ")";

        std::unique_ptr<QWidget> elsewhere;
        quint64 expected = other.window;
        if (item.userMovesOn) {
            elsewhere = std::make_unique<QWidget>();
            elsewhere->setWindowTitle(QStringLiteral("另一个窗口"));
            elsewhere->setGeometry(900, 500, 320, 200);
            elsewhere->show();
            ASSERT_TRUE(TestSupport::processUntil(
                [&] { return elsewhere->windowHandle() != nullptr && elsewhere->windowHandle()->isExposed(); }));
            expected = quint64(elsewhere->winId());
            ASSERT_TRUE(
                xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(expected)}));
            ASSERT_TRUE(TestSupport::processUntil([&] { return activeWindow() == expected; }));
        }

        island.close(item.animated);
        if (item.animated) {
            // Read at once, while the island's window still shows its collapse.
            bool backWhileCollapsing = false;
            TestSupport::processUntil([&] {
                if (!island.isVisible())
                    return true;
                backWhileCollapsing = backWhileCollapsing || activeWindow() == expected;
                return backWhileCollapsing;
            });
            EXPECT_EQ(backWhileCollapsing, item.handsBack);
        }
        EXPECT_TRUE(TestSupport::processUntil([&] { return activeWindow() == expected && !island.isVisible(); }))
            << "active: " << activeWindow().value_or(0) << ", wanted " << expected;
        // The keyboard focus itself is in that window (or one of its own children), not left on the island.
        const std::optional<quint64> focus = focusedWindow();
        ASSERT_TRUE(focus.has_value());
        EXPECT_NE(*focus, islandWindow);
        const std::optional<QString> owner = xdotool({QStringLiteral("getwindowfocus")});
        ASSERT_TRUE(owner.has_value());
        EXPECT_EQ(owner->toULongLong(), expected) << "the focused client window";
    }
}

// Without a compositing manager an X window shows black wherever nothing was drawn: 编辑 Mini (the edit pane over
// the cards) must be what it draws, its ground under the scrolled settings too, in a light and a dark look alike,
// on the screen itself, not only in a picture of the widgets (which lays every part on a cleared picture).
TEST(WorkbenchSummaryPanelOnRealX, WithoutACompositorTheMiniEditPaneShowsItsOwnColoursOnTheScreen)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    struct WithoutCompositor
    {
        bool composited = Palette::translucentWindows();
        WithoutCompositor() { Palette::setTranslucentWindows(false); }
        ~WithoutCompositor() { Palette::setTranslucentWindows(composited); }
    } withoutCompositor;
    struct Look
    {
        const char *name;
        bool light;
        ZazovoruVoda::DarireriAppearance appearance;
    };
    for (const Look look : {Look{"light", true, ZazovoruVoda::DarireriAppearance::light},
                            Look{"dark", false, ZazovoruVoda::DarireriAppearance::dark}}) {
        SCOPED_TRACE(look.name);
        QuorvelDarireriTests::ScopedPalette palette(look.light, look.appearance);
        ZazovoruVodaTests::TemporaryFolder data;
        FakePointerInput pointer;
        // Over the toolkit's own connection, as the program cuts its windows.
        XcbWindowShaping shaping;
        const FakeDesktopAppearance lessMotion(look.light, true);
        const TopEntryScreen screen = primaryTopEntryScreen();
        // The primary screen alone, which the entry watches and the island counts its frames from.
        const FakeDesktopScreens screens{std::vector<QRect>{QGuiApplication::primaryScreen()->geometry()}};
        std::unique_ptr<WorkbenchTopEntryController> controller;
        WorkbenchSummaryPanel *panel = nullptr;
        std::vector<QPointer<WorkbenchMiniView>> views;

        WorkbenchTopEntryEnvironment entry;
        entry.configurationFolder = data.path();
        entry.pointer = &pointer;
        entry.screens = &screens;
        entry.heldBack = [] { return false; };
        entry.makeSummaryPanel = [&](TopEntrySummaryPanelHandlers handlers) {
            WorkbenchSummaryPanel::Environment environment;
            environment.screens = &screens;
            environment.handlers = std::move(handlers);
            environment.shaping = &shaping;
            environment.desktopAppearance = &lessMotion;
            environment.makeContent = [&](QWidget *parent, std::function<void()> finishConfiguration) {
                WorkbenchMiniView::Environment view;
                view.controller = controller.get();
                view.finishConfiguration = std::move(finishConfiguration);
                views.emplace_back(new WorkbenchMiniView(std::move(view), parent));
                return views.back().data();
            };
            auto made = std::make_unique<WorkbenchSummaryPanel>(std::move(environment));
            panel = made.get();
            return made;
        };
        controller = std::make_unique<WorkbenchTopEntryController>(std::move(entry));
        controller->startWithoutTimer(false);
        pointer.location = {screen.frame.midX(), screen.frame.midY()};
        controller->pollPointer();
        pointer.location = {screen.frame.midX(), screen.frame.maxY() - 1};
        controller->pollPointer();
        pointer.advance(0.13);
        controller->pollPointer();
        ASSERT_TRUE(controller->isSummaryVisible());
        ASSERT_NE(panel, nullptr);
        ASSERT_FALSE(views.empty());
        WorkbenchMiniPanelModel &model = views.back()->panelModel();
        model.beginEditing();
        model.toggleConfiguring();
        ASSERT_TRUE(model.isConfiguring());
        ASSERT_TRUE(TestSupport::processUntil([&] { return panel->isVisible(); }));
        const QPainterPath shape = panel->surface()->presentedPath();
        // The island's pixels as the screen shows them, sampled every 3 points well inside its shape: how many are
        // black. The server has the pane a few frames after it was made; a window that draws it black stays so.
        int inside = 0;
        int black = 0;
        QImage seen;
        const auto sample = [&] {
            seen = QGuiApplication::primaryScreen()
                       ->grabWindow(0, panel->x(), panel->y(), panel->width(), panel->height())
                       .toImage();
            inside = 0;
            black = 0;
            if (seen.isNull())
                return false;
            const double ratio = double(seen.width()) / panel->width();
            for (int y = 0; y < panel->height(); y += 3)
                for (int x = 0; x < panel->width(); x += 3) {
                    const QPointF at(x + 0.5, y + 0.5);
                    if (!shape.contains(at) || !shape.contains(at + QPointF(4, 4)) ||
                        !shape.contains(at - QPointF(4, 4)))
                        continue;
                    ++inside;
                    const QColor colour = seen.pixelColor(int(x * ratio), int(y * ratio));
                    black += colour.red() < 6 && colour.green() < 6 && colour.blue() < 6 ? 1 : 0;
                }
            return black * 100 < inside;
        };
        QDeadlineTimer deadline(5000);
        while (!sample() && !deadline.hasExpired()) {
            QCoreApplication::processEvents();
            QThread::msleep(20);
        }
        ASSERT_FALSE(seen.isNull());
        ASSERT_GT(inside, 1000);
        const QString shot = QStringLiteral("mini-edit-pane-no-compositor-%1").arg(QLatin1String(look.name));
        QuorvelDarireriTests::saveRender(seen, shot);
        EXPECT_LT(black * 100, inside) << black << " of " << inside << " sampled pixels of the island are black";
        controller->stop();
    }
}

} // namespace WorkbenchSummaryPanelOnRealXTestCases
