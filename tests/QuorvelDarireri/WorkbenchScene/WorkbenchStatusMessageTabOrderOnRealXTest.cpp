// The workbench's status dialog ("Quorvel", a failure's message, "知道了") on a real X server (Xvfb with openbox, a
// session of this test's own), the keys pressed through xdotool: it opens with the keyboard on 知道了, Tab goes
// between 知道了 and its close button with no unnamed stop between, and Return on 知道了 takes the message away. Runs
// on the xcb platform in the test entry of its own (tests/CMakeLists.txt); the offscreen shards leave it out.
#include "QuorvelDarireri/Fakes/FakeWorkbenchLauncherOwner.h"
#include "QuorvelDarireri/Fakes/WorkbenchModuleSlots.h"
#include "QuorvelDarireri/Fixtures/DisplayScreens.h"
#include "QuorvelDarireri/Fixtures/FakeDesktopWindowFacts.h"
#include "QuorvelDarireri/Platform/Linux/XcbWindowActivation.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/RealKeys.h"
#include "QuorvelDarireri/Support/XdoTool.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <memory>
#include <optional>

using namespace QuorvelDarireri;
using QuorvelDarireri::TestSupport::processUntil;

namespace WorkbenchStatusMessageTabOrderOnRealXTestCases {

TEST(WorkbenchStatusMessageTabOrderOnRealX, TheDialogOpensOnItsAnswerAndTabGoesBetweenItsTwoButtons)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    auto owner = std::make_shared<FakeWorkbenchLauncherOwner>(folder.path().toStdString());
    auto model =
        std::make_unique<WorkbenchAppModel>(owner.get(), WorkbenchModuleSlots{}, false, WorkbenchAppModelEnvironment{});
    XcbWindowActivation activation;
    ASSERT_TRUE(activation.isAvailable());
    WorkbenchWindowEnvironment environment;
    environment.screens = &displayScreens();
    environment.windowActivation = &activation;
    environment.windowFacts = &withoutCompositor;
    WorkbenchWindowController controller(owner, std::move(model), std::move(environment), false);
    controller.show(std::nullopt, std::nullopt);
    const auto windowId = quint64(controller.window()->winId());
    ASSERT_TRUE(processUntil([&] {
        return TestSupport::xdotoolWindow(QStringLiteral("getwindowfocus")) == windowId &&
               controller.window()->isActiveWindow();
    })) << "the window takes the keyboard focus";

    // A failure of loading or saving, as the model reports it.
    controller.model().setMessage(QStringLiteral("工作台设置格式无效，原文件已保留。"));
    QWidget *acknowledge = nullptr;
    QWidget *close = nullptr;
    ASSERT_TRUE(processUntil([&] {
        acknowledge = controller.window()->findChild<QWidget *>(QStringLiteral("workbench-status-message-acknowledge"));
        close = controller.window()->findChild<QWidget *>(QStringLiteral("workbench-status-message-close"));
        return acknowledge != nullptr && close != nullptr && acknowledge->isVisible();
    })) << "the dialog shows";
    EXPECT_TRUE(processUntil([&] { return acknowledge->hasFocus(); }))
        << "the dialog opens on "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");

    TestSupport::RealKeys keys;
    for (QWidget *next : {close, acknowledge, close}) {
        QWidget *last = QApplication::focusWidget();
        ASSERT_TRUE(keys.press(QStringLiteral("Tab")));
        ASSERT_TRUE(processUntil([&] { return QApplication::focusWidget() != last; }));
        EXPECT_EQ(QApplication::focusWidget(), next)
            << "Tab stopped on " << QApplication::focusWidget()->metaObject()->className() << " «"
            << QApplication::focusWidget()->accessibleName().toStdString() << "»";
    }
    ASSERT_TRUE(keys.press(QStringLiteral("shift+Tab")));
    ASSERT_TRUE(processUntil([&] { return acknowledge->hasFocus(); }));
    ASSERT_TRUE(keys.press(QStringLiteral("Return")));
    EXPECT_TRUE(processUntil([&] { return !controller.model().message().has_value(); }))
        << "Return on 知道了 takes the message away";
}

} // namespace WorkbenchStatusMessageTabOrderOnRealXTestCases
