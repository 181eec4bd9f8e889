// The row's "…" button: titles follow the row kind, disabled items never reach their calls, and a disabled button or
// one outside a window opens nothing.
#include "QuorvelDarireri/DevicePage/DeviceProcessMenuButton.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QImage>
#include <QMenu>
#include <QTimer>
#include <cstdlib>
#include <memory>

using namespace QuorvelDarireri;
using ZazovoruVoda::DeviceProcessActionMode;

namespace DeviceProcessMenuButtonTestCases {

TEST(DeviceProcessMenuButtonTest, ItemsFollowTheRowAndItsAvailability)
{
    struct Case
    {
        const char *name;
        bool whole;
        bool canQuit;
        bool canForce;
        std::vector<QString> titles;
        std::vector<DeviceProcessActionMode> requested;
    };
    // The titles depend on whole alone. The group that may only be forced still lists its quit
    // item, but triggering that item must leave nothing in requested.
    const Case cases[] = {
        {"group with both",
         true,
         true,
         true,
         {"查看详情", "退出整个应用", "强制结束此组"},
         {DeviceProcessActionMode::quit, DeviceProcessActionMode::force}},
        {"single read-only", false, false, false, {"查看详情", "退出进程", "强制结束进程"}, {}},
        {"group force only",
         true,
         false,
         true,
         {"查看详情", "退出整个应用", "强制结束此组"},
         {DeviceProcessActionMode::force}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DeviceProcessMenuButton button;
        button.setProcessName("");
        button.setWholeApplication(c.whole);
        button.setCanQuit(c.canQuit);
        button.setCanForce(c.canForce);
        int details = 0;
        std::vector<DeviceProcessActionMode> requested;
        button.setViewDetails([&details] { ++details; });
        button.setRequest([&requested](DeviceProcessActionMode mode) { requested.push_back(mode); });
        // The caller owns the menu. Declared after the button, it is destroyed first, while the
        // button still exists.
        std::unique_ptr<QMenu> menu(button.makeActionsMenu());
        EXPECT_EQ(menu->title(), " 的进程操作");
        EXPECT_EQ(button.accessibleName(), " 的进程操作");
        std::vector<QString> titles;
        for (QAction *action : menu->actions())
            if (!action->isSeparator())
                titles.push_back(action->text());
        EXPECT_EQ(titles, c.titles);
        // Even an item enabled after the menu was built cannot reach its call.
        for (QAction *action : menu->actions()) {
            // A disabled QAction ignores trigger, so enabling it first lets the call get as far as
            // the button's own check of what is allowed.
            action->setEnabled(true);
            action->trigger();
        }
        // Viewing details does not depend on the two permissions: the read-only row gets its one
        // call as well.
        EXPECT_EQ(details, 1);
        EXPECT_EQ(requested, c.requested);
    }
}

// The force item is drawn in the look's red while it can be used, and like the others while it cannot; no other
// item is red.
TEST(DeviceProcessMenuButtonTest, TheEnabledForceItemIsRed)
{
    for (const bool canForce : {true, false}) {
        SCOPED_TRACE(canForce ? "force allowed" : "force refused");
        DeviceProcessMenuButton button;
        button.setProcessName(QStringLiteral("editor"));
        button.setCanQuit(true);
        button.setCanForce(canForce);
        std::unique_ptr<QMenu> menu(button.makeActionsMenu());
        // The menu is never shown, so style and size are settled by hand; the item rectangles and
        // the grabbed image both rely on that layout.
        menu->ensurePolished();
        menu->adjustSize();
        const QImage drawn = menu->grab().toImage();
        const QColor danger = WorkbenchEnvironment::paletteOf(&button).danger();
        const auto redPixels = [&](QAction *action) {
            const QRect row = menu->actionGeometry(action).intersected(drawn.rect());
            int count = 0;
            for (int y = row.top(); y <= row.bottom(); ++y)
                for (int x = row.left(); x <= row.right(); ++x) {
                    const QColor seen = drawn.pixelColor(x, y);
                    // Each channel may differ by up to 39, which lets in slightly blended text
                    // edges. The combined condition adds 1 or 0 to the count.
                    count += std::abs(seen.red() - danger.red()) < 40 && std::abs(seen.green() - danger.green()) < 40 &&
                             std::abs(seen.blue() - danger.blue()) < 40;
                }
            return count;
        };
        for (QAction *action : menu->actions()) {
            if (action->isSeparator())
                continue;
            // Found by object name, since the title changes with the row kind.
            const bool force = action->objectName() == QStringLiteral("qz.device.process.force");
            // More than 10 matching pixels are needed, so a few stray ones do not pass for red
            // text; on the other items a single one fails. With force refused, its own item falls
            // under the zero rule too.
            if (force && canForce)
                EXPECT_GT(redPixels(action), 10) << action->text().toStdString();
            else
                EXPECT_EQ(redPixels(action), 0) << action->text().toStdString();
        }
    }
}

// A screen reader hears a button that pops up a menu, named after the row, and can press it.
TEST(DeviceProcessMenuButtonTest, AssistiveTechnologyMeetsAPopUpButton)
{
    QWidget window;
    auto *button = new DeviceProcessMenuButton(&window);
    button->setProcessName(QStringLiteral("Safari"));
    window.show();
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::ButtonMenu);
    EXPECT_TRUE(face->state().hasPopup);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Safari 的进程操作"));
    QAccessibleActionInterface *actions = face->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    // The same interface is asked again after the change, so it must report the button's present
    // state and not one stored when it was created.
    button->setEnabled(false);
    EXPECT_TRUE(face->state().disabled);
}

TEST(DeviceProcessMenuButtonTest, ADisabledOrWindowlessButtonOpensNothing)
{
    auto window = std::make_unique<QWidget>();
    window->resize(300, 200);
    auto *button = new DeviceProcessMenuButton(window.get());
    // The button spans x 250 to 277 in a window 300 wide, so a menu aligned to its right edge
    // lands clearly elsewhere than one aligned to its left.
    button->setGeometry(250, 20, 28, 28);
    window->show();
    button->setEnabled(false);
    // Called directly because Qt already keeps clicks from a disabled widget; here the refusal has
    // to come from openActionsMenu.
    button->openActionsMenu();
    EXPECT_EQ(button->activeMenu(), nullptr);
    EXPECT_FALSE(button->hovering());

    DeviceProcessMenuButton loose;
    loose.openActionsMenu();
    EXPECT_EQ(loose.activeMenu(), nullptr);

    // An enabled button in a window opens the menu below itself, flush with its right edge, and cancelling asks for
    // nothing.
    button->setEnabled(true);
    int requests = 0;
    button->setRequest([&requests](DeviceProcessActionMode) { ++requests; });
    // Stays empty if no menu opened, so the assertion below also proves that one did.
    std::optional<QRect> frame;
    // Queued before the call because openActionsMenu returns only once the menu is closed. The
    // timer fires from the event loop running meanwhile, records where the menu is and closes it.
    QTimer::singleShot(0, button, [&] {
        if (QMenu *menu = button->activeMenu()) {
            frame = menu->geometry();
            menu->close();
        }
    });
    button->openActionsMenu();
    ASSERT_TRUE(frame);
    // In global coordinates, like the geometry of the menu, which is a window of its own. QRect
    // counts the last pixel inside as right and bottom, so a button 28 wide starting at 0 has its
    // right at 27.
    const QRect trigger(button->mapToGlobal(QPoint(0, 0)), button->size());
    EXPECT_LE(std::abs(frame->right() - trigger.right()), 2);
    EXPECT_GE(frame->top(), trigger.bottom());
    EXPECT_EQ(requests, 0);
    EXPECT_EQ(button->activeMenu(), nullptr);
    // Closing the menu must also release the button, or it would stay drawn as pressed.
    EXPECT_FALSE(button->isDown());
}

} // namespace DeviceProcessMenuButtonTestCases
