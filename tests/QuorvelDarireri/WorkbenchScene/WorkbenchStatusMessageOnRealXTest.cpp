// The workbench's status message on a real X server (Xvfb with openbox, a session of this test's own), the keys
// typed through the X server as a person types them: the message a page gives when it cannot be left (the cleaning
// page's unsaved scan scope) opens with the keyboard on its "知道了", Tab walks only its two buttons, and once it is
// acknowledged the keyboard is back on the page's control where the person was. Runs on the xcb platform in the
// test entry of its own (tests/CMakeLists.txt); the offscreen shards leave it out.
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBPageHeader.h"
#include "QuorvelDarireri/Fakes/FakeWorkbenchLauncherOwner.h"
#include "QuorvelDarireri/Fakes/WorkbenchModuleSlots.h"
#include "QuorvelDarireri/Fixtures/DisplayScreens.h"
#include "QuorvelDarireri/Fixtures/FakeDesktopWindowFacts.h"
#include "QuorvelDarireri/Platform/Linux/XcbWindowActivation.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/RealKeys.h"
#include "QuorvelDarireri/Support/XdoTool.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchRootView.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchSceneView.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchStatusMessageDialog.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWindow>
#include <memory>
#include <optional>

using namespace QuorvelDarireri;
using QuorvelDarireri::TestSupport::processUntil;

namespace WorkbenchStatusMessageOnRealXTestCases {
namespace {

using QuorvelDarireri::TestSupport::xdotool;

class WorkbenchStatusMessageOnRealX : public testing::Test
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
        window = controller->window();

        auto *scene = controller->rootView()->findChild<WorkbenchSceneView *>();
        ASSERT_NE(scene, nullptr);
        auto *area = scene->findChild<QWidget *>(QStringLiteral("workbench-page-area"));
        ASSERT_NE(area, nullptr);
        // The cleaning page's scope editor, where the person chose 自选目录 by keyboard.
        page = new QWidget(area);
        page->setGeometry(0, 0, 760, 240);
        auto *column = new QVBoxLayout(page);
        column->addWidget(new WBPageHeader(QStringLiteral("空间清理"), QStringLiteral("选择本次扫描范围")));
        custom = new WBButton(QStringLiteral("自选目录"), WBButtonStyle(), page);
        custom->setObjectName(QStringLiteral("space-cleaning-scope-custom"));
        column->addWidget(custom);
        page->show();

        controller->show(std::nullopt, std::nullopt);
        const auto windowId = quint64(window->winId());
        ASSERT_TRUE(processUntil([&] {
            return TestSupport::xdotoolWindow(QStringLiteral("getwindowfocus")) == windowId;
        })) << "the window takes the keyboard focus";
        custom->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(processUntil([&] { return custom->hasFocus(); }));
    }

    void TearDown() override { controller.reset(); }

    /// Presses `keys` through the X server and waits until the program has dealt with them.
    void press(const char *keys) { ASSERT_TRUE(releases.press(QString::fromLatin1(keys))) << keys << " never arrived"; }

    static QString focusName()
    {
        QWidget *focused = QApplication::focusWidget();
        return focused ? QString::fromLatin1(focused->metaObject()->className()) + QLatin1Char(' ') +
                             focused->objectName() + QLatin1Char(' ') + focused->accessibleName()
                       : QStringLiteral("nothing");
    }

    QTemporaryDir folder;
    std::shared_ptr<FakeWorkbenchLauncherOwner> owner;
    XcbWindowActivation activation;
    std::unique_ptr<WorkbenchWindowController> controller;
    WorkbenchCancelWindow *window = nullptr;
    QWidget *page = nullptr;
    WBButton *custom = nullptr;
    QuorvelDarireri::TestSupport::RealKeys releases;
};

} // namespace

struct Acknowledgement
{
    const char *name;
    /// The keys that close the message from where it opened.
    const char *keys;
    /// The person clicked the window's background (as around a navigation button) before the message came.
    bool clickedFirst;
};

// The refusal to leave the page opens on "知道了" (not on the message's text, not on ×); Tab walks 知道了 and × and
// nothing else; the message's way out (知道了 by Return or Space, × by Tab and Space) puts the keyboard back on the
// page's 自选目录, not on the window's header.
TEST_F(WorkbenchStatusMessageOnRealX, TheMessageOpensOnItsButtonAndGivesTheKeyboardBackToThePage)
{
    const Acknowledgement ways[] = {{"知道了 by Return", "Return", false},
                                    {"知道了 by Space", "space", false},
                                    {"× by Tab, Space", "Tab space", false},
                                    {"知道了 by Return after a click on the background", "Return", true}};
    for (const Acknowledgement &way : ways) {
        SCOPED_TRACE(way.name);
        if (way.clickedFirst) {
            // The background takes the click's focus, though not the keyboard's.
            const QPoint below = page->mapToGlobal(QPoint(page->width() / 2, page->height() + 60));
            ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(below.x()), QString::number(below.y()),
                                 QStringLiteral("click"), QStringLiteral("1")}));
            ASSERT_TRUE(processUntil([&] { return !custom->hasFocus(); })) << "the click left the keyboard";
        }
        controller->model().setMessage(QStringLiteral("扫描范围尚未保存，请先应用更改或取消编辑。"));
        QPointer<WorkbenchStatusMessageDialog> dialog;
        ASSERT_TRUE(processUntil([&] {
            dialog = window->findChild<WorkbenchStatusMessageDialog *>();
            return dialog && dialog->isVisible();
        }));
        WBButton *acknowledge = dialog->acknowledgeButton();
        // Tab goes round the dialog's two buttons alone.
        for (int step = 0; step < 4; ++step) {
            ASSERT_NO_FATAL_FAILURE(press("Tab"));
            QApplication::processEvents();
            QWidget *focused = QApplication::focusWidget();
            EXPECT_TRUE(focused == acknowledge || focused == dialog->closeButton())
                << "Tab stopped on " << focusName().toStdString();
        }
        acknowledge->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(processUntil([&] { return acknowledge->hasFocus(); }));
        for (const QString &key : QString::fromLatin1(way.keys).split(QLatin1Char(' ')))
            ASSERT_NO_FATAL_FAILURE(press(key.toLatin1().constData()));
        EXPECT_TRUE(processUntil([&] { return !controller->model().message().has_value(); })) << "the message stayed";
        EXPECT_TRUE(processUntil([&] { return custom->hasFocus(); }))
            << "the keyboard is on " << focusName().toStdString();
        custom->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(processUntil([&] { return custom->hasFocus(); }));
    }
}

} // namespace WorkbenchStatusMessageOnRealXTestCases
