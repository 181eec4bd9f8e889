// The workbench window's main menu (the brand's menu) used from the keyboard on a real X server (Xvfb with openbox, a
// session of this test's own), the keys pressed through xdotool as a person presses them: Tab reaches the brand,
// Return, Space or Down opens the menu with its first item focused, the arrows move from item to item, Return runs
// the item and Escape closes the menu with the keyboard back on the brand. A screen reader is told a menu of menu
// items popped up by the brand. Runs on the xcb platform in the test entry of its own (tests/CMakeLists.txt); the
// offscreen shards leave it out.
#include "QuorvelDarireri/Fakes/FakeWorkbenchLauncherOwner.h"
#include "QuorvelDarireri/Fakes/WorkbenchModuleSlots.h"
#include "QuorvelDarireri/Fixtures/DisplayScreens.h"
#include "QuorvelDarireri/Fixtures/FakeDesktopWindowFacts.h"
#include "QuorvelDarireri/Platform/Linux/XcbWindowActivation.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/RealKeys.h"
#include "QuorvelDarireri/Support/XdoTool.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchRootView.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <memory>
#include <optional>

using namespace QuorvelDarireri;
using QuorvelDarireri::TestSupport::processUntil;

namespace WorkbenchBrandMenuOnRealXTestCases {
namespace {

QString described(QWidget *widget)
{
    if (widget == nullptr)
        return QStringLiteral("(none)");
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    return QString::fromLatin1(widget->metaObject()->className()) + QStringLiteral(" ") + widget->objectName() +
           QStringLiteral(" «") + (accessible ? accessible->text(QAccessible::Name) : QString()) + QStringLiteral("»");
}

QAccessible::Role roleOf(QWidget *widget)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->role() : QAccessible::NoRole;
}

/// The workbench window as the launcher makes it, with its main menu installed, shown with the keyboard.
class WorkbenchBrandMenuOnRealX : public testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
        ASSERT_TRUE(folder.isValid());
        owner = std::make_shared<FakeWorkbenchLauncherOwner>(folder.path().toStdString());
        auto model = std::make_unique<WorkbenchAppModel>(owner.get(), WorkbenchModuleSlots{}, false,
                                                         WorkbenchAppModelEnvironment{});
        ASSERT_TRUE(activation.isAvailable());
        WorkbenchWindowEnvironment environment;
        environment.screens = &displayScreens();
        environment.windowActivation = &activation;
        environment.windowFacts = &withoutCompositor;
        controller =
            std::make_unique<WorkbenchWindowController>(owner, std::move(model), std::move(environment), false);
        controller->show(std::nullopt, std::nullopt);
        const auto windowId = quint64(controller->window()->winId());
        ASSERT_TRUE(processUntil([&] {
            return TestSupport::xdotoolWindow(QStringLiteral("getwindowfocus")) == windowId &&
                   controller->window()->isActiveWindow();
        })) << "the window takes the keyboard focus";
        brand = controller->rootView()->findChild<QWidget *>(QStringLiteral("window-brand"));
        ASSERT_NE(brand, nullptr);
    }

    void TearDown() override
    {
        if (controller)
            controller->model().setBrandMenuPresented(false);
        processUntil([&] { return menu() == nullptr; });
        controller.reset();
    }

    /// The open menu's content, none while it is closed.
    QWidget *menu() const
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible())
                if (auto *content = top->findChild<QWidget *>(QStringLiteral("workbench-brand-menu-content")))
                    return content;
        return nullptr;
    }

    /// The menu's item that has the keyboard, none when the keyboard is elsewhere.
    QAbstractButton *focusedItem() const
    {
        QWidget *open = menu();
        auto *focused = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
        return open != nullptr && focused != nullptr && open->isAncestorOf(focused) ? focused : nullptr;
    }

    QTemporaryDir folder;
    std::shared_ptr<FakeWorkbenchLauncherOwner> owner;
    XcbWindowActivation activation;
    std::unique_ptr<WorkbenchWindowController> controller;
    QWidget *brand = nullptr;
    TestSupport::RealKeys keys;
};

} // namespace

// Tab reaches the brand; each opening key opens the menu on its first item; the arrows go round the items; Escape
// closes it with the keyboard back on the brand.
TEST_F(WorkbenchBrandMenuOnRealX, TheKeyboardOpensTheMenuMovesThroughItsItemsAndClosesIt)
{
    ASSERT_TRUE(keys.tabUntil([&] { return brand->hasFocus(); }))
        << "Tab never reached the brand; the focus is on " << described(QApplication::focusWidget()).toStdString();
    EXPECT_EQ(roleOf(brand), QAccessible::ButtonMenu) << "the brand is the menu's button";
    QAccessibleInterface *brandAccessible = QAccessible::queryAccessibleInterface(brand);
    ASSERT_NE(brandAccessible, nullptr);
    EXPECT_TRUE(brandAccessible->state().hasPopup);

    for (const char *opening : {"Return", "space", "Down"}) {
        SCOPED_TRACE(opening);
        ASSERT_TRUE(keys.press(QString::fromLatin1(opening)));
        QAbstractButton *first = nullptr;
        ASSERT_TRUE(processUntil([&] { return (first = focusedItem()) != nullptr; }))
            << "the menu opens with an item focused; the focus is on "
            << described(QApplication::focusWidget()).toStdString();
        EXPECT_EQ(first->objectName(), QStringLiteral("workbench-menu-about")) << described(first).toStdString();
        EXPECT_EQ(roleOf(menu()), QAccessible::PopupMenu);
        const QList<QAbstractButton *> items = menu()->findChildren<QAbstractButton *>();
        ASSERT_GE(items.size(), 3);
        for (QAbstractButton *item : items)
            EXPECT_EQ(roleOf(item), QAccessible::MenuItem) << described(item).toStdString();

        ASSERT_TRUE(keys.press(QStringLiteral("Down")));
        EXPECT_TRUE(processUntil([&] { return focusedItem() != nullptr && focusedItem() != first; }))
            << "Down moves to the next item";
        QAbstractButton *second = focusedItem();
        ASSERT_TRUE(keys.press(QStringLiteral("Up")));
        EXPECT_TRUE(processUntil([&] { return focusedItem() == first; })) << "Up moves back";
        ASSERT_TRUE(keys.press(QStringLiteral("Up")));
        EXPECT_TRUE(processUntil([&] { return focusedItem() != nullptr && focusedItem() != first; }))
            << "Up from the first item goes round to the last; the focus is on "
            << described(QApplication::focusWidget()).toStdString();
        EXPECT_NE(focusedItem(), second);

        ASSERT_TRUE(keys.press(QStringLiteral("Escape")));
        EXPECT_TRUE(processUntil([&] { return menu() == nullptr && brand->hasFocus(); }))
            << "Escape closes the menu with the keyboard back on the brand; the focus is on "
            << described(QApplication::focusWidget()).toStdString();
        EXPECT_FALSE(controller->model().brandMenuPresented());
    }
}

// Return on an item runs it: 设置 from the menu opens the settings page, the menu closed.
TEST_F(WorkbenchBrandMenuOnRealX, ReturnOnAnItemRunsIt)
{
    ASSERT_TRUE(keys.tabUntil([&] { return brand->hasFocus(); }));
    ASSERT_TRUE(keys.press(QStringLiteral("Return")));
    ASSERT_TRUE(processUntil([&] { return focusedItem() != nullptr; }));
    const auto onSettings = [&] {
        return focusedItem() != nullptr && focusedItem()->accessibleName() == QStringLiteral("设置");
    };
    for (int step = 0; step < 20 && !onSettings(); ++step) {
        QAbstractButton *last = focusedItem();
        ASSERT_TRUE(keys.press(QStringLiteral("Down")));
        ASSERT_TRUE(processUntil([&] { return focusedItem() != last; }));
    }
    ASSERT_TRUE(onSettings()) << "Down reaches 设置";
    ASSERT_TRUE(keys.press(QStringLiteral("Return")));
    EXPECT_TRUE(processUntil([&] {
        return menu() == nullptr && controller->model().route() == ZazovoruVoda::WorkbenchRoute::settings;
    })) << "设置 ran";
}

} // namespace WorkbenchBrandMenuOnRealXTestCases
