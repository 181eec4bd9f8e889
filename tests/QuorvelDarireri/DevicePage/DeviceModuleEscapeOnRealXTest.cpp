// Escape on the device page's detail pages, pressed on a real X server (Xvfb with openbox, a session of this test's
// own) through xdotool as a person presses it: it goes to the innermost thing open (the process search's text, an
// open select's list) and leaves the page only when nothing there took it. Runs on the xcb platform in the test
// entry of its own (tests/CMakeLists.txt); the offscreen shards leave it out.
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBCheckbox.h"
#include "QuorvelDarireri/DesignKit/WBChoicePopup.h"
#include "QuorvelDarireri/DesignKit/WBContentPopup.h"
#include "QuorvelDarireri/DesignKit/WBPopUpButton.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DevicePage/DeviceCardActionButton.h"
#include "QuorvelDarireri/DevicePage/DeviceDashboardTile.h"
#include "QuorvelDarireri/DevicePage/DeviceDashboardView.h"
#include "QuorvelDarireri/DevicePage/DeviceDialog.h"
#include "QuorvelDarireri/DevicePage/DeviceModuleView.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessExplorerView.h"
#include "QuorvelDarireri/DevicePage/DeviceRuleCloseGuard.h"
#include "QuorvelDarireri/DevicePage/DeviceTemperatureDialog.h"
#include "QuorvelDarireri/DeviceStatus/DeviceProcessActionService.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModelFixture.h"
#include "QuorvelDarireri/Fixtures/FakeApplicationWindowCloser.h"
#include "QuorvelDarireri/Platform/Linux/PosixProcessSignalling.h"
#include "QuorvelDarireri/Platform/Linux/ProcfsProcessRereader.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/RealKeys.h"
#include "QuorvelDarireri/Support/RealPointer.h"
#include "QuorvelDarireri/Support/XdoTool.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QWindow>
#include <memory>

using namespace QuorvelDarireri;
using namespace QuorvelDarireri::DeviceStatusTesting;
using ZazovoruVoda::DeviceCardID;

namespace DeviceModuleEscapeOnRealXTestCases {
namespace {

using TestSupport::processUntil;
using TestSupport::xdotool;

// Puts the device page in a real window and drives it with keys and clicks that travel through the
// X server. SetUp() makes the model and the process service, showPage() builds the window on top
// of them, and openDetail() goes on to one card's page. A test calls one of the last two first,
// since root and view are null until then.
class DeviceModuleEscapeOnRealX : public DeviceStatusModelFixture
{
protected:
    // The members that the service is built from are declared before it, so they are destroyed
    // after it.
    ProcfsProcessRereader rereader{"/proc"};
    const PosixProcessSignalling ownProcess;
    // Requests to close application windows end in this fake, whereas the signal callback in
    // SetUp() goes to the real ownProcess.
    FakeApplicationWindowCloser windows;
    std::unique_ptr<DeviceProcessActionService> service;
    std::unique_ptr<QWidget> root;
    // Owned by root as its child widget, so it is valid only from showPage() until root is reset.
    DeviceModuleView *view = nullptr;
    QuorvelDarireri::TestSupport::RealKeys releases;

    void SetUp() override
    {
        // A skip in SetUp() keeps the test body from running, but TearDown() still runs; root is
        // null then, and resetting it does nothing.
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
        // The directory has to exist before the model is made.
        std::filesystem::create_directories(directory());
        makeModel();
        service = std::make_unique<DeviceProcessActionService>(
            rereader, windows, DeviceProcessActionIdentity::of(ownProcess),
            [this](std::int32_t pid, int signal) { return ownProcess.sendSignal(pid, signal); });
    }

    void TearDown() override
    {
        // The page was built on the model and the service, so its widgets go before the base
        // fixture clears up.
        root.reset();
        DeviceStatusModelFixture::TearDown();
    }

    /// The device page in a window of its own, with the keyboard, on the detail page of `card`.
    void openDetail(DeviceCardID card)
    {
        // A failed ASSERT leaves only the function it stands in. The check after the call stops
        // openDetail() from using a view that was never made, and the tests repeat it after each
        // helper for the same reason.
        showPage();
        ASSERT_FALSE(HasFatalFailure());
        view->page().openCard(card);
        // Brings the widgets in line with the page model at once, so a test can look for the
        // detail's controls straight away.
        view->synchronize();
        ASSERT_EQ(view->page().detail(), card);
    }

    /// The device page in a window of its own, with the keyboard, on its dashboard.
    void showPage()
    {
        // The model is visible and has sampled before the page is built, so the page starts with
        // readings to show.
        model->setWindowVisible(true);
        model->startSampling(2);
        advance(2);
        root = std::make_unique<QWidget>();
        root->setWindowTitle(QStringLiteral("设备状态"));
        // The environment and the page layout are set on root before the view is created beneath
        // it, so the view finds them from the start.
        WorkbenchEnvironment::apply(root.get(), WorkbenchEnvironmentValues{});
        WorkbenchPageLayout layout;
        layout.contentHeight = 758;
        WorkbenchEnvironment::setPageLayout(root.get(), layout);
        DeviceModuleViewEnvironment environment;
        environment.processExplorerFactory = [this](DeviceModulePageModel &page) -> QWidget * {
            // Leaving from the search field closes the page, as the workbench's device page wires it.
            const QPointer<DeviceModulePageModel> guard(&page);
            // Query and sorting come from the page model, so an explorer that is built again takes
            // up the search and order the page holds.
            return DeviceProcessExplorerView::forDeviceModel(
                *model, *service, {},
                [guard] {
                    // The callback can outlive the page model; the QPointer is null by then and
                    // the call does nothing.
                    if (guard)
                        guard->closeDetail();
                },
                page.query(), page.processSort(), page.ascending());
        };
        view = new DeviceModuleView(*model, DeviceModulePageInputs{}, std::move(environment), root.get());
        root->setGeometry(40, 40, 1120, 758);
        view->setGeometry(0, 0, 1120, 758);
        root->show();
        // This is only a request: the window manager grants activation later, and keys sent before
        // that would miss the window. Hence the wait that follows.
        root->activateWindow();
        ASSERT_TRUE(processUntil([&] { return root->isActiveWindow(); })) << "the window takes the keyboard";
    }

    /// Presses `keys` through the X server and waits until the program has dealt with them.
    bool press(const QString &keys) { return releases.press(keys); }
};

} // namespace

TEST_F(DeviceModuleEscapeOnRealX, EscapeInTheProcessSearchClearsItsTextAndOnlyAnEmptyFieldLeaves)
{
    openDetail(DeviceCardID::processes);
    ASSERT_FALSE(HasFatalFailure());
    // Gone with the page once Escape leaves it.
    const QPointer<DeviceProcessExplorerView> explorer = view->findChild<DeviceProcessExplorerView *>();
    ASSERT_NE(explorer, nullptr);
    QLineEdit *search = explorer->searchField();
    search->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(processUntil([&] { return search->hasFocus(); }));
    // xdotool types into whichever window has the keyboard, so the focus is waited for first. The
    // text arrives key by key, 20 ms apart.
    ASSERT_TRUE(
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("cc1")}));
    // Waits for the explorer's query and not for the field's text, because the query is what the
    // steps compare.
    ASSERT_TRUE(processUntil([&] { return explorer->query() == QStringLiteral("cc1"); }));

    // One key press and the state expected after it. The query is compared only while the page is
    // still open, since the explorer may be gone afterwards.
    struct Step
    {
        const char *name;
        const char *keys;
        QString query;
        bool onPage;
    };
    // The order matters, as each step starts from what the one before left. "cc1" survives Shift
    // Escape, the plain Escape empties it, Ctrl Escape then meets an empty field, and the last
    // Escape leaves the page.
    const Step steps[] = {
        {"Shift Escape is not taken", "shift+Escape", QStringLiteral("cc1"), true},
        {"Escape clears the text and stays", "Escape", QString(), true},
        {"Ctrl Escape in the empty field is not taken", "ctrl+Escape", QString(), true},
        {"Escape in the empty field leaves", "Escape", QString(), false},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(press(QString::fromLatin1(step.keys)));
        // No wait is needed, because press() returns only after the program has handled the key.
        EXPECT_EQ(view->page().detail().has_value(), step.onPage);
        if (step.onPage) {
            ASSERT_FALSE(explorer.isNull()) << "the page left";
            EXPECT_EQ(explorer->query(), step.query);
        }
    }
}

TEST_F(DeviceModuleEscapeOnRealX, EscapeOnTheOpenTrendRangeListClosesTheListAndStaysOnTheDetail)
{
    openDetail(DeviceCardID::thermal);
    ASSERT_FALSE(HasFatalFailure());
    // The page builds its detail anew as readings come: the select is looked for each time.
    const auto range = [&] { return view->findChild<WBSelect *>(QStringLiteral("device-trend-range")); };
    ASSERT_TRUE(processUntil([&] { return range() && range()->isVisible(); }));
    // Opened by the keyboard, as a person does it: the list takes the keys.
    range()->button()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(processUntil([&] { return range()->button()->hasFocus(); }));
    ASSERT_TRUE(press(QStringLiteral("space")));
    // Also false when the select itself is missing for a moment, so the waits below can poll it
    // while the detail is rebuilt.
    const auto listOpen = [&] { return range() && range()->button()->choicePanel() != nullptr; };
    ASSERT_TRUE(processUntil(listOpen)) << "the list opened";
    // The window manager hands the keyboard to the list's window.
    ASSERT_TRUE(processUntil([&] { return listOpen() && range()->button()->choicePanel()->isActiveWindow(); }))
        << "the list never took the keyboard";

    ASSERT_TRUE(press(QStringLiteral("Escape")));
    // Checked right after the key, before waiting for the list: one Escape must not do both jobs.
    EXPECT_EQ(view->page().detail(), DeviceCardID::thermal) << "the Escape that closed the list left the page too";
    EXPECT_TRUE(processUntil([&] { return !listOpen(); })) << "the list closed";

    // With the list closed, the next Escape is the page's.
    ASSERT_TRUE(press(QStringLiteral("Escape")));
    EXPECT_FALSE(view->page().detail().has_value());
}

TEST_F(DeviceModuleEscapeOnRealX, EscapeInTheTemperatureDialogAsksBeforeDroppingEditsAndCancelsAnUneditedOne)
{
    openDetail(DeviceCardID::thermal);
    ASSERT_FALSE(HasFatalFailure());
    // The window's modal layer, as the workbench lays it over its pages.
    WorkbenchModalCoordinator modals;
    WorkbenchModalEnvironment::setCoordinator(root.get(), &modals);
    modals.setHostWindow(root.get());
    auto *host = new WorkbenchModalHost(modals, root.get());
    // The host covers the whole window and is raised above the view, its older sibling, so the
    // dialog lies on top and gets the clicks.
    host->setGeometry(root->rect());
    host->raise();
    host->show();
    // Returns null both when the dialog is closed and while the question hides it, so null alone
    // does not mean closed. asking() tells the two apart.
    const auto dialog = [&] {
        // The modal host the page presents it in lies wherever the window keeps it.
        for (QWidget *widget : QApplication::allWidgets())
            if (auto *found = qobject_cast<DeviceTemperatureDialog *>(widget); found != nullptr && found->isVisible())
                return found;
        // The cast gives this return the same pointer type as the one in the loop; a bare nullptr
        // would break the lambda's deduced return type.
        return static_cast<DeviceTemperatureDialog *>(nullptr);
    };
    // The question stacks over the dialog, which the host hides beneath it meanwhile.
    const auto asking = [&] {
        // Unlike dialog(), this does not ask for visibility: the dialog is hidden at the very time
        // its guard holds the open question.
        for (QWidget *widget : QApplication::allWidgets())
            if (auto *found = qobject_cast<DeviceTemperatureDialog *>(widget); found && found->guard()->discard())
                return true;
        return false;
    };
    // Finds the button by its text or accessible name, clicks it, then waits first for the page's
    // state and after that for the visible dialog. The two waits tell a click that missed from a
    // dialog that was not presented. Its ASSERTs leave only the lambda, so callers check
    // HasFatalFailure().
    const auto openDialog = [&] {
        QAbstractButton *action = nullptr;
        for (auto *button : view->findChildren<QAbstractButton *>())
            if (button->isVisible() && (button->text() == QStringLiteral("温度提醒") ||
                                        button->accessibleName() == QStringLiteral("温度提醒")))
                action = button;
        ASSERT_NE(action, nullptr) << "no 温度提醒 on the thermal page";
        ASSERT_TRUE(TestSupport::realClick(action->mapToGlobal(action->rect().center()), root->windowHandle()));
        ASSERT_TRUE(processUntil([&] { return view->page().temperatureOpen(); }))
            << "the click on " << action->metaObject()->className() << " opened nothing";
        ASSERT_TRUE(processUntil([&] { return dialog() != nullptr; })) << "the dialog never showed";
    };
    const auto clickOn = [&](QWidget *widget, QPoint at) {
        ASSERT_TRUE(TestSupport::realClick(widget->mapToGlobal(at), root->windowHandle()));
    };

    // One way of editing the form before Escape. An empty kept function marks the row in which
    // Escape should close the dialog without a question.
    struct Case
    {
        const char *name;
        /// What the person changes before Escape, with the keyboard where that leaves it.
        std::function<void()> edit;
        /// Whether the edit is still in the form; none for a form left unchanged.
        std::function<bool()> kept;
    };
    // The three edits leave the focus in different places: a text field, a checkbox and the dialog
    // frame. The unchanged form comes last, so it also shows that edits cancelled earlier do not
    // count as changes in a new dialog.
    const Case cases[] = {
        {"CPU 阈值 typed, Escape in the field",
         [&] {
             QLineEdit *cpu = dialog()->field("cpu");
             clickOn(cpu, cpu->rect().center());
             ASSERT_TRUE(processUntil([&] { return cpu->hasFocus(); }));
             // Selects the old text so that typing replaces it: the saved 85 becomes 90, not 8590
             // or 9085.
             ASSERT_TRUE(press(QStringLiteral("ctrl+a")));
             ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("90")}));
             ASSERT_TRUE(processUntil([&] { return cpu->text() == QStringLiteral("90"); }));
         },
         [&] { return dialog()->field("cpu")->text() == QStringLiteral("90"); }},
        {"发送温度通知 ticked, Escape on the box",
         [&] {
             WBCheckbox *box = dialog()->notificationsToggle();
             // The box must start unticked, or the click would clear it and the wait below would
             // fail.
             ASSERT_FALSE(box->isChecked());
             clickOn(box, QPoint(8, box->height() / 2));
             ASSERT_TRUE(processUntil([&] { return box->isChecked(); }));
         },
         [&] { return dialog()->notificationsToggle()->isChecked(); }},
        {"GPU 阈值 typed, then a click on the dialog's empty space",
         [&] {
             QLineEdit *gpu = dialog()->field("gpu");
             clickOn(gpu, gpu->rect().center());
             ASSERT_TRUE(processUntil([&] { return gpu->hasFocus(); }));
             ASSERT_TRUE(press(QStringLiteral("ctrl+a")));
             ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("70")}));
             ASSERT_TRUE(processUntil([&] { return gpu->text() == QStringLiteral("70"); }));
             // The click on the middle of the header takes the focus from the field to the frame.
             // Escape then arrives with no form control focused and must still raise the question.
             WorkbenchDialogFrame *frame = dialog()->dialog()->frame();
             clickOn(frame->header(), QPoint(frame->header()->width() / 2, frame->header()->height() / 2));
             ASSERT_TRUE(processUntil([&] { return frame->hasFocus(); }));
         },
         [&] { return dialog()->field("gpu")->text() == QStringLiteral("70"); }},
        {"nothing changed", [] {}, {}},
    };
    for (const Case &step : cases) {
        SCOPED_TRACE(step.name);
        openDialog();
        ASSERT_FALSE(HasFatalFailure());
        step.edit();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(press(QStringLiteral("Escape")));
        // An empty std::function tests as false, which picks out the unchanged form. It has no
        // question to answer, so the rest of the loop is skipped.
        if (!step.kept) {
            EXPECT_TRUE(processUntil([&] { return dialog() == nullptr; })) << "Escape did not cancel";
            continue;
        }
        ASSERT_TRUE(processUntil(asking)) << "Escape dropped the edits without asking";
        // While the question is open the page must still count the dialog as open, even though it
        // is hidden.
        ASSERT_TRUE(view->page().temperatureOpen());
        // Escape in the question is 继续编辑: the edits stay.
        ASSERT_TRUE(press(QStringLiteral("Escape")));
        // Both halves are needed: the question has to go and the dialog has to become visible
        // again. Closing both would satisfy the first half alone.
        ASSERT_TRUE(processUntil([&] { return !asking() && dialog() != nullptr; })) << "继续编辑 closed the dialog";
        EXPECT_TRUE(step.kept()) << "the edit is gone";
        // 取消 itself drops the edits unasked; the next opening shows the saved rule.
        WBButton *cancel = dialog()->cancelButton();
        clickOn(cancel, cancel->rect().center());
        // The next round needs a closed dialog, since openDialog() starts by clicking a button on
        // the page beneath.
        ASSERT_TRUE(processUntil([&] { return dialog() == nullptr; })) << "取消 did not close";
    }
    // Opened once more to read the saved rule: 85, 80 and unticked, although 90, 70 and a tick
    // were entered in the rounds before.
    openDialog();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(dialog()->field("cpu")->text(), QStringLiteral("85"));
    EXPECT_EQ(dialog()->field("gpu")->text(), QStringLiteral("80"));
    EXPECT_FALSE(dialog()->notificationsToggle()->isChecked());
}

TEST_F(DeviceModuleEscapeOnRealX, TheMeterPopoverClosesOnItsTriggerAndOnEscapeWhereverTheKeyboardIs)
{
    showPage();
    ASSERT_FALSE(HasFatalFailure());
    // Returns the result instead of asserting it, so that a failed click stops the caller itself.
    const auto clickOn = [&](QWidget *widget) {
        return TestSupport::realClick(widget->mapToGlobal(widget->rect().center()), root->windowHandle());
    };
    QAbstractButton *edit = nullptr;
    for (auto *button : view->findChildren<QAbstractButton *>())
        if (button->isVisible() &&
            (button->text() == QStringLiteral("编辑布局") || button->accessibleName() == QStringLiteral("编辑布局")))
            edit = button;
    ASSERT_NE(edit, nullptr) << "no 编辑布局 on the dashboard";
    ASSERT_TRUE(clickOn(edit));
    auto *grid = view->findChild<DeviceDashboardView *>();
    ASSERT_NE(grid, nullptr);
    // Looked up anew for each use, and null while the tile or its visible style button does not
    // exist, so it can be polled until editing has taken effect.
    const auto trigger = [&]() -> QWidget * {
        DeviceDashboardTile *tile = grid->tile(DeviceCardID::memory);
        return tile != nullptr && tile->styleButton() != nullptr && tile->styleButton()->isVisible()
                   ? tile->styleButton()
                   : nullptr;
    };
    ASSERT_TRUE(processUntil([&] { return trigger() != nullptr; })) << "editing shows no 内存显示设置";
    // Every pop-up window of the program that shows now.
    const auto shownPopups = [] {
        int count = 0;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (qobject_cast<WBContentPopup *>(widget) != nullptr && widget->isVisible() &&
                !static_cast<WBContentPopup *>(widget)->isDismissing())
                ++count;
        return count;
    };
    // Handling one event can post another, so three passes are made. That gives a pop-over wrongly
    // opened by the closing click time to appear before it is counted.
    const auto settle = [] {
        for (int pass = 0; pass < 3; ++pass) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    };

    struct Case
    {
        const char *name;
        /// Closes the open pop-over as the person does.
        std::function<void()> close;
    };
    // Both clicks land on the button that opened the pop-over, so the same click could close it
    // and open it again. The held click keeps press and release apart, which tests the case where
    // the pop-over closes on the press and the release comes later.
    const Case cases[] = {
        {"a second click on 内存显示设置", [&] { ASSERT_TRUE(clickOn(trigger())); }},
        {"Escape", [&] { ASSERT_TRUE(press(QStringLiteral("Escape"))); }},
        {"a held second click on 内存显示设置",
         [&] {
             ASSERT_TRUE(TestSupport::realClick(trigger()->mapToGlobal(trigger()->rect().center()),
                                                root->windowHandle(), TestSupport::ClickSpeed::held));
         }},
    };
    for (const Case &step : cases) {
        SCOPED_TRACE(step.name);
        // Each round opens its own pop-over, so it relies on the round before having really closed
        // the last one.
        ASSERT_TRUE(clickOn(trigger()));
        // The grid's pointer and the count of visible windows must agree: exactly one pop-over,
        // and the grid knows it.
        ASSERT_TRUE(processUntil([&] { return grid->popover() != nullptr && shownPopups() == 1; }))
            << "the trigger opened no pop-over";
        step.close();
        ASSERT_FALSE(HasFatalFailure());
        // This wait ends at the first moment with no pop-over, which a reopening could follow.
        // That is why the events are settled and the count is taken a second time.
        EXPECT_TRUE(processUntil([&] { return shownPopups() == 0; })) << "the pop-over stays open";
        settle();
        EXPECT_EQ(shownPopups(), 0) << "a new pop-over opened in its place";
        EXPECT_EQ(grid->popover(), nullptr);
        // The Escape that closes the pop-over must stop there and not reach the page, where
        // editing has to go on for the next round.
        EXPECT_TRUE(view->page().editing()) << "the closing ended the editing too";
    }
    // The trigger opens it again after each closing.
    ASSERT_TRUE(clickOn(trigger()));
    // After three closings the trigger must not be stuck in a state where it swallows the next
    // click.
    EXPECT_TRUE(processUntil([&] { return shownPopups() == 1; }));
}

} // namespace DeviceModuleEscapeOnRealXTestCases
