// Escape in the workbench window pressed on a real X server (Xvfb with openbox, a session of this test's own) as a
// person presses it, through xdotool: it goes to the innermost thing open (the quit confirmation, a dialog, a search
// field with text) and reaches a page's back only when nothing took it; with Shift, Ctrl or Super held it is never
// taken. Runs on the xcb platform in the test entry of its own (tests/CMakeLists.txt); the offscreen shards leave it
// out.
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBPageHeader.h"
#include "QuorvelDarireri/Fakes/FakeWorkbenchLauncherOwner.h"
#include "QuorvelDarireri/Fakes/WorkbenchModuleSlots.h"
#include "QuorvelDarireri/Fixtures/DisplayScreens.h"
#include "QuorvelDarireri/Fixtures/FakeDesktopWindowFacts.h"
#include "QuorvelDarireri/Platform/Linux/XcbWindowActivation.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/XdoTool.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenter.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchQuitConfirmation.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchRootView.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchSceneView.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWindow>
#include <memory>
#include <optional>

using namespace QuorvelDarireri;
using QuorvelDarireri::TestSupport::processUntil;

namespace WorkbenchEscapeOnRealXTestCases {
namespace {

using QuorvelDarireri::TestSupport::xdotool;

/// Counts the releases of Escape the program has been handed: a release comes after its press has been dealt with,
/// so once it is counted, whatever the press was going to do has been done.
class EscapeReleases final : public QObject
{
public:
    EscapeReleases() { qApp->installEventFilter(this); }
    ~EscapeReleases() override { qApp->removeEventFilter(this); }
    int count = 0;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Each key reaches its platform window once before the widgets see it.
        if (event->type() == QEvent::KeyRelease && qobject_cast<QWindow *>(watched) != nullptr &&
            static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape &&
            !static_cast<QKeyEvent *>(event)->isAutoRepeat())
            ++count;
        return false;
    }
};

/// The workbench window of a model without modules, on screen with the keyboard, and a page of the test's own in
/// the scene's page area: a header whose back button counts its presses, above a search-like field.
class WorkbenchEscapeOnRealX : public testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
        ASSERT_TRUE(folder.isValid());
        owner = std::make_shared<FakeWorkbenchLauncherOwner>(folder.path().toStdString());
        WorkbenchAppModelEnvironment modelEnvironment;
        modelEnvironment.deviceAcceptance = true;
        auto model = std::make_unique<WorkbenchAppModel>(owner.get(), WorkbenchModuleSlots{}, false,
                                                         std::move(modelEnvironment));
        ASSERT_TRUE(activation.isAvailable());
        WorkbenchWindowEnvironment environment;
        environment.screens = &displayScreens();
        environment.windowActivation = &activation;
        // openbox composites nothing: the window shows and hides without a fade.
        environment.windowFacts = &withoutCompositor;
        controller =
            std::make_unique<WorkbenchWindowController>(owner, std::move(model), std::move(environment), false);
        window = controller->window();

        auto *scene = controller->rootView()->findChild<WorkbenchSceneView *>();
        ASSERT_NE(scene, nullptr);
        auto *area = scene->findChild<QWidget *>(QStringLiteral("workbench-page-area"));
        ASSERT_NE(area, nullptr);
        page = new QWidget(area);
        page->setGeometry(0, 0, 760, 240);
        auto *column = new QVBoxLayout(page);
        WBPageBack back;
        back.title = QStringLiteral("设备状态");
        back.action = [this] { ++backs; };
        column->addWidget(new WBPageHeader(QStringLiteral("进程"), QStringLiteral("正在运行的程序"), back));
        field = new QLineEdit(page);
        column->addWidget(field);
        page->show();

        controller->show(std::nullopt, std::nullopt);
        const auto windowId = quint64(window->winId());
        ASSERT_TRUE(processUntil([&] {
            return TestSupport::xdotoolWindow(QStringLiteral("getwindowfocus")) == windowId;
        })) << "the window takes the keyboard focus";
        field->setFocus();
        ASSERT_TRUE(processUntil([&] { return field->hasFocus(); }));
    }

    void TearDown() override
    {
        delete dialog;
        controller.reset();
    }

    /// Presses `keys` through the X server and waits until the program has dealt with them.
    bool press(const QString &keys)
    {
        const int before = releases.count;
        return xdotool({QStringLiteral("key"), keys}).has_value() &&
               processUntil([&] { return releases.count > before; });
    }

    /// An in-window dialog over the page with a field of its own, which takes the focus as it opens.
    void openDialog()
    {
        if (!dialog) {
            dialog = new WorkbenchModalPresenter(page, [this]() -> QWidget * {
                auto *content = new QWidget;
                auto *column = new QVBoxLayout(content);
                dialogField = new QLineEdit(content);
                column->addWidget(dialogField);
                return content;
            });
        }
        dialog->setPresented(true);
        ASSERT_TRUE(processUntil([&] { return dialogField && dialogField->hasFocus(); }))
            << "the dialog took the focus";
    }

    QTemporaryDir folder;
    std::shared_ptr<FakeWorkbenchLauncherOwner> owner;
    XcbWindowActivation activation;
    std::unique_ptr<WorkbenchWindowController> controller;
    WorkbenchCancelWindow *window = nullptr;
    QWidget *page = nullptr;
    QLineEdit *field = nullptr;
    QPointer<QLineEdit> dialogField;
    QPointer<WorkbenchModalPresenter> dialog;
    EscapeReleases releases;
    int backs = 0;
};

} // namespace

TEST_F(WorkbenchEscapeOnRealX, EscapeWithAModifierHeldClosesNothingAndNeverGoesBack)
{
    const QString held[] = {QStringLiteral("shift+Escape"), QStringLiteral("ctrl+Escape"),
                            QStringLiteral("super+Escape")};
    WorkbenchAppModel &workbench = controller->model();

    // The quit confirmation lies over the window and takes the keys.
    workbench.setConfirmingQuit(true);
    ASSERT_TRUE(processUntil([&] { return workbench.confirmingQuit(); }));
    for (const QString &keys : held) {
        SCOPED_TRACE(keys.toStdString());
        ASSERT_TRUE(press(keys));
        EXPECT_TRUE(workbench.confirmingQuit()) << "the quit confirmation closed";
    }
    ASSERT_TRUE(press(QStringLiteral("Escape")));
    EXPECT_FALSE(workbench.confirmingQuit()) << "a plain Escape closes it";
    EXPECT_FALSE(workbench.quitting());
    EXPECT_EQ(backs, 0) << "the Escape that closed the confirmation went back as well";

    // A dialog with the focus in its field.
    openDialog();
    ASSERT_FALSE(HasFatalFailure());
    for (const QString &keys : held) {
        SCOPED_TRACE(keys.toStdString());
        ASSERT_TRUE(press(keys));
        EXPECT_TRUE(dialog->isPresented()) << "the dialog closed";
    }
    EXPECT_EQ(backs, 0);

    // Nothing open: the page stays.
    dialog->setPresented(false);
    field->setFocus();
    ASSERT_TRUE(processUntil([&] { return field->hasFocus(); }));
    for (const QString &keys : held) {
        SCOPED_TRACE(keys.toStdString());
        ASSERT_TRUE(press(keys));
    }
    EXPECT_EQ(backs, 0) << "Escape with a modifier went back";
}

TEST_F(WorkbenchEscapeOnRealX, APlainEscapeClosesTheInnermostThingAndOnlyAnUntakenOneGoesBack)
{
    WorkbenchAppModel &workbench = controller->model();
    struct Step
    {
        const char *name;
        std::function<void()> open;
        std::function<bool()> stillOpen;
        int backsAfter;
    };
    const Step steps[] = {
        {"the quit confirmation closes alone", [&] { workbench.setConfirmingQuit(true); },
         [&] { return workbench.confirmingQuit(); }, 0},
        {"a dialog cancels alone", [&] { openDialog(); }, [&] { return dialog->isPresented(); }, 0},
        {"with nothing open the page goes back", [] {}, [] { return false; }, 1},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.open();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(press(QStringLiteral("Escape")));
        EXPECT_FALSE(step.stillOpen());
        EXPECT_EQ(backs, step.backsAfter);
    }
}

} // namespace WorkbenchEscapeOnRealXTestCases
