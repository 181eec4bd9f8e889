#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriControllerTesting.h"
#include "QuorvelDarireri/Launcher/DarireriPanelFixture.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/NativeViews/KeyTile.h"
#include "QuorvelDarireri/NativeViews/ResultTile.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <string>
#include <tuple>
#include <vector>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;
using QuorvelDarireriTests::DarireriPanelFixture;
using namespace QuorvelDarireriTests::XKeys;

namespace {

constexpr quint32 xLeft = 113;
constexpr quint32 xRight = 114;
constexpr quint32 xUp = 111;
constexpr quint32 xDown = 116;
constexpr quint32 xSpace = 65;

KeyTile *tileOf(DarireriController &controller, const std::string &key)
{
    for (KeyTile *tile : controller.views().content->findChildren<KeyTile *>())
        if (tile->key() == key && !tile->isHidden())
            return tile;
    return nullptr;
}

std::string focusedTile(DarireriPanelFixture &f)
{
    auto *tile = qobject_cast<KeyTile *>(f.panel->focusWidget());
    return tile ? tile->key() : std::string();
}

// The arrows move the keyboard focus over the key tiles as they lie on the keyboard, and past the first and last
// rows onto the panel's own controls (the header's and the footer's), which the tiles' focus ring then leaves.
TEST(DarireriPanelFocusRing, ArrowsMoveTheFocusOverTheTilesAndOntoThePanelsControls)
{
    struct Case
    {
        const char *name;
        std::string from;
        int key;
        quint32 scan;
        std::string to;
    };
    const Case cases[] = {
        {"right along the row", "Q", Qt::Key_Right, xRight, "W"},
        {"left along the row", "W", Qt::Key_Left, xLeft, "Q"},
        {"down a row", "Q", Qt::Key_Down, xDown, "A"},
        {"up a row", "A", Qt::Key_Up, xUp, "Q"},
        // The rows are staggered as on a keyboard: straight above Q lies 2.
        {"up to the digits", "Q", Qt::Key_Up, xUp, "2"},
        {"down to the last row", "A", Qt::Key_Down, xDown, "Z"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DarireriPanelFixture f;
        f.controller->rebuildContent();
        KeyTile *from = tileOf(*f.controller, c.from);
        ASSERT_NE(from, nullptr);
        from->setFocus(Qt::TabFocusReason);
        QApplication::setActiveWindow(f.panel);
        ASSERT_EQ(f.panel->focusWidget(), from);
        EXPECT_TRUE(f.press(c.key, c.scan));
        EXPECT_EQ(focusedTile(f), c.to);
        EXPECT_FALSE(f.controller->state().searchView());
    }
    // Above the digits and below the last row lie the panel's controls: buttons that are no key tile.
    for (const auto &[from, key, scan] :
         {std::tuple{"1", int(Qt::Key_Up), xUp}, std::tuple{"Z", int(Qt::Key_Down), xDown}}) {
        SCOPED_TRACE(from);
        DarireriPanelFixture f;
        f.controller->rebuildContent();
        KeyTile *tile = tileOf(*f.controller, from);
        ASSERT_NE(tile, nullptr);
        tile->setFocus(Qt::TabFocusReason);
        QApplication::setActiveWindow(f.panel);
        EXPECT_TRUE(f.press(key, scan));
        QWidget *focus = f.panel->focusWidget();
        EXPECT_NE(qobject_cast<QAbstractButton *>(focus), nullptr);
        EXPECT_EQ(qobject_cast<KeyTile *>(focus), nullptr);
    }
}

// Return and Space on the focused tile do what a click on it does, while the letter keys still fire their own
// binding wherever the focus ring is.
TEST(DarireriPanelFocusRing, ReturnAndSpaceActivateTheFocusedTileAndLettersKeepTheirBinding)
{
    DarireriPanelFixture clicked;
    clicked.bind("Q");
    clicked.controller->rebuildContent();
    ASSERT_NE(tileOf(*clicked.controller, "Q"), nullptr);
    tileOf(*clicked.controller, "Q")->click();
    const std::vector<std::string> byClick = clicked.editing->calls;
    ASSERT_FALSE(byClick.empty());

    for (const auto &[key, scan, text] : {std::tuple{int(Qt::Key_Return), quint32(xReturn), QString()},
                                          std::tuple{int(Qt::Key_Space), xSpace, QStringLiteral(" ")}}) {
        SCOPED_TRACE(key);
        DarireriPanelFixture f;
        f.bind("Q");
        f.controller->rebuildContent();
        tileOf(*f.controller, "Q")->setFocus(Qt::TabFocusReason);
        QApplication::setActiveWindow(f.panel);
        EXPECT_FALSE(f.press(key, scan, text));
        if (key == Qt::Key_Space) {
            QKeyEvent release(QEvent::KeyRelease, key, {}, scan, 0, 0, text);
            QApplication::sendEvent(f.panel->focusWidget(), &release);
        }
        EXPECT_EQ(f.editing->calls, byClick);
    }

    DarireriPanelFixture f;
    f.bind("Q");
    f.controller->rebuildContent();
    tileOf(*f.controller, "W")->setFocus(Qt::TabFocusReason);
    QApplication::setActiveWindow(f.panel);
    EXPECT_TRUE(f.press(Qt::Key_Q, xQ, "q"));
    EXPECT_EQ(f.launches().size(), 1u);
}

// In the applications view the highlight moved by the arrows is the accessible selection and focus: the result
// under it says it is selected and focused, the others do not.
TEST(DarireriPanelFocusRing, TheResultUnderTheHighlightIsTheAccessibleSelection)
{
    DarireriPanelFixture f;
    f.showApplications(12);
    f.controller->rebuildContent();
    f.press(Qt::Key_Right, xRight);
    f.press(Qt::Key_Right, xRight);
    ASSERT_EQ(f.controller->state().selection().selected, 1);
    std::vector<ResultTile *> selected;
    int tiles = 0;
    for (ResultTile *tile : f.controller->views().content->findChildren<ResultTile *>()) {
        if (tile->isHidden())
            continue;
        ++tiles;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(tile);
        ASSERT_NE(accessible, nullptr);
        const QAccessible::State state = accessible->state();
        EXPECT_TRUE(state.selectable);
        EXPECT_EQ(bool(state.selected), tile->accessibilitySelected());
        if (state.selected) {
            EXPECT_TRUE(state.focused);
            selected.push_back(tile);
        }
        ASSERT_NE(accessible->actionInterface(), nullptr);
        EXPECT_TRUE(accessible->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }
    EXPECT_GT(tiles, 1);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected.front()->entry().target().location, f.shown(1));
}

} // namespace
