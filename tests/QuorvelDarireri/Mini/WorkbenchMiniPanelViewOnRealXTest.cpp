// The Mini window's layout editing in the island on a real X server (Xvfb with openbox, a session of this test's
// own), worked from the keyboard as a person works it, through xdotool: Tab or Shift-Tab to a card's hide button,
// Space to hide the card. The keyboard stays on the board, on the hide button of the card that now stands in the
// hidden one's place (the next, or the one before at the end), and on "配置显示内容" once no card is left; it never
// falls back to the island itself, from where the whole board would be walked again. Runs on the xcb platform in
// the test entry of its own (tests/CMakeLists.txt); the offscreen shards leave it out.
#include "QuorvelDarireri/Fixtures/FakeDesktopAppearance.h"
#include "QuorvelDarireri/Fixtures/FakeDesktopScreens.h"
#include "QuorvelDarireri/Fixtures/FakePointerInput.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniView.h"
#include "QuorvelDarireri/Platform/Linux/XcbWindowShaping.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/XdoTool.h"
#include "QuorvelDarireri/TopEntry/WorkbenchSummaryPanel.h"
#include "QuorvelDarireri/TopEntry/WorkbenchTopEntryController.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>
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

TEST(WorkbenchMiniPanelViewOnRealX, HidingACardFromTheKeyboardKeepsTheKeyboardOnTheBoard)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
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
        ZazovoruVodaTests::TemporaryFolder data;
        FakePointerInput pointer;
        XcbWindowShaping shaping;
        const FakeDesktopAppearance lessMotion(false, true);
        const QRect geometry = QGuiApplication::primaryScreen()->geometry();
        const TopEntryScreen screen{ZazovoruVoda::ScreenRect{0, 0, double(geometry.width()), double(geometry.height())},
                                    0, 0};
        const FakeDesktopScreens screens{std::vector<QRect>{geometry}};
        std::unique_ptr<WorkbenchTopEntryController> controller;
        WorkbenchSummaryPanel *panel = nullptr;
        QPointer<WorkbenchMiniView> view;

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
        // The pointer comes up to the top centre and rests there: the island opens.
        pointer.location = {screen.frame.midX(), screen.frame.midY()};
        controller->pollPointer();
        pointer.location = {screen.frame.midX(), screen.frame.maxY() - 1};
        controller->pollPointer();
        pointer.advance(0.13);
        controller->pollPointer();
        ASSERT_TRUE(controller->isSummaryVisible());
        ASSERT_NE(panel, nullptr);
        ASSERT_FALSE(view.isNull());
        WorkbenchMiniPanelModel &model = view->panelModel();
        model.beginEditing();
        ASSERT_TRUE(processUntil([&] { return panel->isVisible(); }));
        panel->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(panel));
        ASSERT_TRUE(processUntil([&] {
            return TestSupport::xdotoolWindow(QStringLiteral("getwindowfocus")) == quint64(panel->winId());
        })) << "the island has the keyboard";

        // Each press moves the focus on; the next press waits for it.
        for (int step = 0; step < 40 && !onHideButton(); ++step) {
            const QString before = focusName();
            ASSERT_TRUE(xdotool({QStringLiteral("key"), QString::fromLatin1(c.walk)}));
            ASSERT_TRUE(processUntil([&] { return focusName() != before; })) << "the focus moved on";
        }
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
        controller->stop();
    }
}

} // namespace
} // namespace WorkbenchMiniPanelViewOnRealXTestCases
