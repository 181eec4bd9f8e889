// The 桌面组件 settings list on a real X server (Xvfb with openbox, a session of this test's own), its controls
// pressed as a person presses them, through xdotool: each change makes the card's panel anew, and the keyboard focus
// stays in that card's panel, on the control pressed or, when that one no longer takes it ("重置位置" once the card
// is back at its default place), on the control before it; never on the next card or the page header. Runs on the
// xcb platform in the test entry of its own (tests/CMakeLists.txt); the offscreen shards leave it out.
#include "QuorvelDarireri/DesignKit/WBChoicePopup.h"
#include "QuorvelDarireri/DesignKit/WBPopUpButton.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesktopWidgets/DesktopCardsView.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/RealKeys.h"
#include "QuorvelDarireri/Support/XdoTool.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>
#include <vector>

using namespace QuorvelDarireri;
using QuorvelDarireri::TestSupport::processUntil;
using QuorvelDarireri::TestSupport::xdotool;
using ZazovoruVoda::DesktopCardKind;
using ZazovoruVoda::DesktopCardPreference;

namespace DesktopCardsViewOnRealXTestCases {
namespace {

/// A card shown on the desktop and dragged away from its default place.
DesktopCardPreference dragged(DesktopCardKind kind)
{
    DesktopCardPreference card(kind);
    card.visible = true;
    card.x = 300;
    card.y = 240;
    return card;
}

QString focusName()
{
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QStringLiteral("(none)");
}

TEST(DesktopCardsViewOnRealX, TheFocusStaysInTheCardsPanelWhenAPressedControlRemakesIt)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    struct Case
    {
        const char *name;
        const char *pressed;
        /// Where the focus is once the panel is made anew.
        const char *focused;
    };
    const Case cases[] = {
        {"重置位置 of the first card", "qz.settings.widgets.reset.device", "qz.settings.widgets.click-through.device"},
        {"重置位置 of the last card", "qz.settings.widgets.reset.ai", "qz.settings.widgets.click-through.ai"},
        {"a switch keeps it", "qz.settings.widgets.locked.today", "qz.settings.widgets.locked.today"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<DesktopCardPreference> cards = {dragged(DesktopCardKind::device), dragged(DesktopCardKind::today),
                                                    dragged(DesktopCardKind::ai)};
        DesktopCardsView *view = nullptr;
        DesktopCardsView::Hooks hooks;
        hooks.atDefaultPlace = [](const DesktopCardPreference &card) { return !card.x && !card.y; };
        // The settings model stores the change and hands the list back at once, as the page's model does.
        hooks.update = [&](const DesktopCardPreference &card) {
            for (DesktopCardPreference &stored : cards)
                if (stored.id == card.id)
                    stored = card;
            view->setCards(cards);
        };
        hooks.openDesktop = [] {};
        auto owned = std::make_unique<DesktopCardsView>(cards, std::move(hooks), true);
        view = owned.get();
        WorkbenchEnvironment::apply(view, WorkbenchEnvironmentValues{});
        view->resize(1100, 760);
        view->show();
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view));

        QWidget *pressed = view->findChild<QWidget *>(QString::fromLatin1(c.pressed));
        ASSERT_NE(pressed, nullptr);
        ASSERT_TRUE(pressed->isEnabled());
        ASSERT_TRUE(processUntil([&] { return !pressed->visibleRegion().isEmpty(); })) << "the control is on screen";
        const QPoint centre = pressed->mapToGlobal(pressed->rect().center());
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(centre.x()),
                             QString::number(centre.y())}));
        ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("1")}));

        EXPECT_TRUE(processUntil([&] { return focusName() == QString::fromLatin1(c.focused); }))
            << "the focus is on " << focusName().toStdString();
        // The panel taken down goes on the next turns: the focus stays where it came back to.
        for (int pass = 0; pass < 20; ++pass)
            QuorvelDarireri::TestSupport::serveEvents();
        EXPECT_EQ(focusName().toStdString(), c.focused);
    }
}

// A card's select chosen from its list by the keyboard remakes the panel: the keyboard is on that select again, not
// on the first control of the page, though the list's window had the keys when the panel was made anew.
TEST(DesktopCardsViewOnRealX, AChoiceFromACardsListKeepsTheKeyboardOnItsSelect)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    std::vector<DesktopCardPreference> cards = {dragged(DesktopCardKind::device), dragged(DesktopCardKind::today)};
    DesktopCardsView *view = nullptr;
    DesktopCardsView::Hooks hooks;
    hooks.atDefaultPlace = [](const DesktopCardPreference &card) { return !card.x && !card.y; };
    hooks.update = [&](const DesktopCardPreference &card) {
        for (DesktopCardPreference &stored : cards)
            if (stored.id == card.id)
                stored = card;
        view->setCards(cards);
    };
    hooks.openDesktop = [] {};
    auto owned = std::make_unique<DesktopCardsView>(cards, std::move(hooks), true);
    view = owned.get();
    WorkbenchEnvironment::apply(view, WorkbenchEnvironmentValues{});
    view->resize(1100, 760);
    view->show();
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view));
    for (const char *name : {"qz.settings.widgets.floating.today", "qz.settings.widgets.small.device"}) {
        SCOPED_TRACE(name);
        const auto select = [&]() -> WBPopUpButton * {
            for (WBSelect *each : view->findChildren<WBSelect *>(QString::fromLatin1(name)))
                if (each->isVisible())
                    return each->button();
            return nullptr;
        };
        ASSERT_TRUE(processUntil([&] { return select() != nullptr; }));
        TestSupport::RealKeys keys;
        ASSERT_TRUE(keys.tabUntil([&] { return select() != nullptr && select()->hasFocus(); }));
        const QString before = select()->titleOfSelectedItem();
        ASSERT_TRUE(keys.press(QStringLiteral("space")));
        ASSERT_TRUE(processUntil([&] {
            return select()->choicePanel() != nullptr && select()->choicePanel()->isActiveWindow();
        })) << "the list never took the keyboard";
        ASSERT_TRUE(keys.press(QStringLiteral("Down")));
        ASSERT_TRUE(keys.press(QStringLiteral("Return")));
        ASSERT_TRUE(processUntil([&] { return select() != nullptr && select()->titleOfSelectedItem() != before; }))
            << "nothing was chosen";
        EXPECT_TRUE(processUntil([&] { return view->isActiveWindow() && select()->hasFocus(); }))
            << "the focus is on " << focusName().toStdString();
    }
}

} // namespace
} // namespace DesktopCardsViewOnRealXTestCases
