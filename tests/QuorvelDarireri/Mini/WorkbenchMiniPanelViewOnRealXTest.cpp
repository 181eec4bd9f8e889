// The Mini window's layout editing in the island on a real X server (Xvfb with openbox, a session of this test's
// own), worked from the keyboard as a person works it, through xdotool: Tab or Shift-Tab to a card's hide button,
// Space to hide the card. The keyboard stays on the board, on the hide button of the card that now stands in the
// hidden one's place (the next, or the one before at the end), and on "配置显示内容" once no card is left; it never
// falls back to the island itself, from where the whole board would be walked again. Runs on the xcb platform in
// the test entry of its own (tests/CMakeLists.txt); the offscreen shards leave it out.
#include "QuorvelDarireri/Fixtures/FakeDesktopAppearance.h"
#include "QuorvelDarireri/Fixtures/FakeDesktopScreens.h"
#include "QuorvelDarireri/Fixtures/FakePointerInput.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniPanelView.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniView.h"
#include "QuorvelDarireri/Platform/Linux/XcbWindowShaping.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/RealPointer.h"
#include "QuorvelDarireri/Support/XdoTool.h"
#include "QuorvelDarireri/TopEntry/WorkbenchSummaryPanel.h"
#include "QuorvelDarireri/TopEntry/WorkbenchTopEntryController.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

using namespace QuorvelDarireri;

namespace WorkbenchMiniPanelViewOnRealXTestCases {
namespace {

using QuorvelDarireri::TestSupport::processUntil;
using QuorvelDarireri::TestSupport::xdotool;

QString focusName()
{
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QStringLiteral("(none)");
}

bool onHideButton()
{
    return focusName().startsWith(QStringLiteral("mini-hide-"));
}

/// The island open on the primary screen over the program's top-edge entry, as the pointer resting at the top
/// centre opens it, hosting the real Mini; each layout saved has the island host a fresh one, as in the program.
struct OpenIsland
{
    ZazovoruVodaTests::TemporaryFolder data;
    FakePointerInput pointer;
    XcbWindowShaping shaping;
    const FakeDesktopAppearance lessMotion{false, true};
    const QRect geometry = QGuiApplication::primaryScreen()->geometry();
    const FakeDesktopScreens screens{std::vector<QRect>{geometry}};
    std::unique_ptr<WorkbenchTopEntryController> controller;
    WorkbenchSummaryPanel *panel = nullptr;
    QPointer<WorkbenchMiniView> view;

    OpenIsland()
    {
        const TopEntryScreen screen{ZazovoruVoda::ScreenRect{0, 0, double(geometry.width()), double(geometry.height())},
                                    0, 0};
        WorkbenchTopEntryEnvironment entry;
        entry.configurationFolder = data.path();
        entry.pointer = &pointer;
        entry.screens = &screens;
        entry.heldBack = [] { return false; };
        entry.makeSummaryPanel = [this](TopEntrySummaryPanelHandlers handlers) {
            WorkbenchSummaryPanel::Environment environment;
            environment.screens = &screens;
            environment.handlers = std::move(handlers);
            environment.shaping = &shaping;
            environment.desktopAppearance = &lessMotion;
            environment.makeContent = [this](QWidget *parent, std::function<void()> finishConfiguration) {
                WorkbenchMiniView::Environment made;
                made.controller = controller.get();
                made.finishConfiguration = std::move(finishConfiguration);
                view = new WorkbenchMiniView(std::move(made), parent);
                return view.data();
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
    }

    ~OpenIsland()
    {
        if (controller)
            controller->stop();
    }

    /// Whether the island is up with the keyboard, on the server's side too.
    bool takesTheKeyboard()
    {
        if (!controller->isSummaryVisible() || panel == nullptr || view.isNull() ||
            !processUntil([&] { return panel->isVisible(); }))
            return false;
        panel->activateWindow();
        return QTest::qWaitForWindowActive(panel) && processUntil([&] {
                   return TestSupport::xdotoolWindow(QStringLiteral("getwindowfocus")) == quint64(panel->winId());
               });
    }

    /// The header control of the Mini now hosted, by its name; none while it is not shown.
    QWidget *headerControl(const QString &name) const
    {
        if (view.isNull())
            return nullptr;
        for (QWidget *control : view->findChildren<QWidget *>(name))
            if (control->isVisible())
                return control;
        return nullptr;
    }

    /// Clicks the shown header control `name` with the X server's pointer, as a person clicks it, and lets the
    /// controller read the pointer where it now rests.
    bool click(const QString &name)
    {
        QWidget *control = nullptr;
        if (!processUntil([&] { return (control = headerControl(name)) != nullptr; })) {
            ADD_FAILURE() << name.toStdString() << " is not shown";
            return false;
        }
        const QPoint global = control->mapToGlobal(control->rect().center());
        if (!TestSupport::movePointer(global) || !xdotool({QStringLiteral("click"), QStringLiteral("1")}))
            return false;
        pointer.location = {double(global.x()), double(geometry.height() - global.y())};
        return true;
    }

    /// Presses `key` until the focus is on a control `reached` accepts; each press waits for the focus to move.
    static bool walk(const QString &key, const std::function<bool()> &reached)
    {
        for (int step = 0; step < 40 && !reached(); ++step) {
            const QString before = focusName();
            if (!xdotool({QStringLiteral("key"), key}) || !processUntil([&] { return focusName() != before; }))
                return false;
        }
        return reached();
    }
};

TEST(WorkbenchMiniPanelViewOnRealX, HidingACardFromTheKeyboardKeepsTheKeyboardOnTheBoard)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    struct Case
    {
        const char *name;
        /// The key that walks to the first hide button it meets: the first card's, or the last card's.
        const char *walk;
    };
    const Case cases[] = {
        {"hiding from the first card on", "Tab"},
        {"hiding from the last card back", "shift+Tab"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OpenIsland island;
        ASSERT_TRUE(island.takesTheKeyboard());
        WorkbenchMiniPanelModel &model = island.view->panelModel();
        model.beginEditing();

        ASSERT_TRUE(OpenIsland::walk(QString::fromLatin1(c.walk), onHideButton));
        ASSERT_TRUE(onHideButton()) << "the walk reached a hide button";

        // Space on each hide button the keyboard is on, until no card is left.
        const std::size_t shown = model.displayedCards().size();
        ASSERT_GT(shown, 2u);
        for (std::size_t hidden = 1; hidden <= shown; ++hidden) {
            SCOPED_TRACE(hidden);
            const QString pressed = focusName();
            ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("space")}));
            ASSERT_TRUE(processUntil([&] { return model.displayedCards().size() == shown - hidden; }))
                << "Space hid the card";
            const QString expected = hidden == shown ? QStringLiteral("mini-open-configuration") : QString();
            EXPECT_TRUE(processUntil([&] {
                return expected.isEmpty() ? onHideButton() && focusName() != pressed : focusName() == expected;
            })) << "the focus is on "
                << focusName().toStdString();
            if (!onHideButton())
                break;
        }
        EXPECT_TRUE(model.isEditing()) << "nothing is saved until the edit is confirmed";
    }
}

TEST(WorkbenchMiniPanelViewOnRealX, TheHeaderKeepsTheKeyboardThroughItsRelayoutsAndASavedLayoutEndsOnEditLayout)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    OpenIsland island;
    ASSERT_TRUE(island.takesTheKeyboard());
    const auto on = [](const char *name) { return [name] { return focusName() == QLatin1String(name); }; };
    ASSERT_TRUE(OpenIsland::walk(QStringLiteral("Tab"), on("mini-open-context-weather")))
        << "Tab reached the weather; the focus is on " << focusName().toStdString();

    // New readings lay the header out again, as every tick of the Mini's clock does.
    auto *board = island.view->findChild<WorkbenchMiniPanelView *>();
    ASSERT_NE(board, nullptr);
    board->setData(board->data());
    for (int pass = 0; pass < 20; ++pass)
        TestSupport::serveEvents();
    EXPECT_EQ(focusName().toStdString(), "mini-open-context-weather");

    // "编辑布局", Space, then Space on "保存布局": the layout is saved, the island hosts a fresh Mini, and the
    // keyboard is back on "编辑布局" in it.
    ASSERT_TRUE(OpenIsland::walk(QStringLiteral("Tab"), on("mini-configure")));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("space")}));
    ASSERT_TRUE(processUntil([&] { return !island.view.isNull() && island.view->panelModel().isEditing(); }));
    ASSERT_TRUE(processUntil(on("mini-configure"))) << "the focus is on " << focusName().toStdString();
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("space")}));
    ASSERT_TRUE(processUntil([&] { return !island.view.isNull() && !island.view->panelModel().isEditing(); }))
        << "the layout was saved";
    EXPECT_TRUE(processUntil([&] {
        QWidget *focus = QApplication::focusWidget();
        return focus != nullptr && focus->objectName() == QLatin1String("mini-configure") &&
               island.view->isAncestorOf(focus);
    })) << "the focus is on "
        << focusName().toStdString();
    for (int pass = 0; pass < 20; ++pass)
        TestSupport::serveEvents();
    EXPECT_EQ(focusName().toStdString(), "mini-configure");
}

TEST(WorkbenchMiniPanelViewOnRealX, AClickedLayoutButtonLeavesTheKeyboardOnTheButtonInItsPlace)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    const auto inView = [](OpenIsland &island, const char *name) {
        return [&island, name] {
            QWidget *focus = QApplication::focusWidget();
            return focus != nullptr && focus->objectName() == QLatin1String(name) && !island.view.isNull() &&
                   island.view->isAncestorOf(focus) && focus->isVisible();
        };
    };
    struct Case
    {
        const char *name;
        /// The header button that ends the edit.
        const char *ends;
    };
    const Case cases[] = {
        {"保存布局", "mini-configure"},
        {"取消编辑", "mini-cancel"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OpenIsland island;
        ASSERT_TRUE(island.takesTheKeyboard());

        // A click on "编辑布局": the keyboard is on "保存布局", which stands in its place.
        ASSERT_TRUE(island.click(QStringLiteral("mini-configure")));
        ASSERT_TRUE(processUntil([&] { return !island.view.isNull() && island.view->panelModel().isEditing(); }));
        EXPECT_TRUE(processUntil(inView(island, "mini-configure"))) << "the focus is on " << focusName().toStdString();
        EXPECT_EQ(island.headerControl(QStringLiteral("mini-configure"))->accessibleName().toStdString(), "保存布局");

        // Tab goes on through the edit's controls from there: the first card, then its hide button.
        ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Tab")}));
        EXPECT_TRUE(processUntil([&] { return focusName().startsWith(QStringLiteral("mini-card-")); }))
            << "the focus is on " << focusName().toStdString();
        ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Tab")}));
        EXPECT_TRUE(processUntil(onHideButton)) << "the focus is on " << focusName().toStdString();

        // The edit ends by a click: the keyboard is on "编辑布局", back in its place in the island still open.
        ASSERT_TRUE(island.click(QString::fromLatin1(c.ends)));
        ASSERT_TRUE(processUntil([&] { return !island.view.isNull() && !island.view->panelModel().isEditing(); }));
        EXPECT_TRUE(processUntil(inView(island, "mini-configure"))) << "the focus is on " << focusName().toStdString();
        EXPECT_TRUE(island.controller->isSummaryVisible());
        ASSERT_NE(island.headerControl(QStringLiteral("mini-configure")), nullptr);
        EXPECT_EQ(island.headerControl(QStringLiteral("mini-configure"))->accessibleName().toStdString(), "编辑布局");
    }
}

TEST(WorkbenchMiniPanelViewOnRealX, AnIslandASavedLayoutNarrowsStaysOpenUnderThePointerThatClickedSave)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    OpenIsland island;
    ASSERT_TRUE(island.takesTheKeyboard());
    ASSERT_TRUE(island.click(QStringLiteral("mini-configure")));
    ASSERT_TRUE(processUntil([&] { return !island.view.isNull() && island.view->panelModel().isEditing(); }));
    // The CPU card stands alone in the last column: hidden, the island loses that column once the layout is saved.
    ASSERT_TRUE(island.click(QStringLiteral("mini-hide-cpu")));
    ASSERT_TRUE(processUntil([&] { return island.headerControl(QStringLiteral("mini-hide-cpu")) == nullptr; }));
    const int wide = island.panel->width();
    ASSERT_TRUE(island.click(QStringLiteral("mini-configure")));
    ASSERT_TRUE(processUntil([&] { return island.panel->width() < wide; })) << "the island narrowed";
    const QPoint still = QCursor::pos();
    ASSERT_FALSE(island.panel->frameGeometry().adjusted(-8, -8, 8, 8).contains(still))
        << "the save button's place is beside the narrower island now";

    // The pointer rests where it clicked, well past the exit's delay: the island stays, in the normal state.
    for (int poll = 0; poll < 4; ++poll) {
        island.controller->pollPointer();
        island.pointer.advance(0.2);
    }
    island.controller->pollPointer();
    EXPECT_TRUE(island.controller->isSummaryVisible()) << "the island closed under a pointer that never moved";
    EXPECT_TRUE(processUntil(
        [&] { return !island.view.isNull() && !island.view->panelModel().isEditing() && island.panel->isVisible(); }));

    // Once the pointer moves, away from the island, it has left it as ever.
    island.pointer.location = {island.pointer.location.x + 40, island.pointer.location.y - 200};
    island.controller->pollPointer();
    island.pointer.advance(0.3);
    island.controller->pollPointer();
    EXPECT_FALSE(island.controller->isSummaryVisible()) << "the pointer away from the island closes it";
}

} // namespace
} // namespace WorkbenchMiniPanelViewOnRealXTestCases
