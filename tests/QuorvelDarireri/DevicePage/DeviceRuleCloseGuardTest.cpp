// The rule dialogs' close guard on the workbench's real modal layer: closing an unedited dialog, the discard
// confirmation and its two answers, requests dropped while a save runs, outside requests that close only the
// confirmation, and the close after a save. Also the device dialog frame's keys and fixed width.
#include "QuorvelDarireri/DevicePage/DeviceRuleCloseGuard.h"

#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DevicePage/DeviceDialog.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

using namespace QuorvelDarireri;

namespace DeviceRuleCloseGuardTestCases {

namespace {

/// A page that shows one rule dialog whose draft state the test sets, on a window with the modal layer.
class DeviceRuleCloseGuardTest : public testing::Test
{
protected:
    // State the guard reads through its callbacks. The default is an idle, unedited draft without
    // errors. The case tables fill it by position as saving, changed, errors, so {false, true,
    // false} is an edited draft with no save running.
    struct Draft
    {
        bool saving = false;
        bool changed = false;
        bool errors = false;
    };

    // Ends with the rule dialog already on screen: presenting makes the presenter call
    // makeRuleDialog, which also sets guard. Tests can therefore use guard from their first line.
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(1000, 800);
        WorkbenchModalEnvironment::setCoordinator(window.get(), &coordinator);
        host = new WorkbenchModalHost(coordinator, window.get());
        host->setGeometry(0, 0, 1000, 800);
        coordinator.setHostWindow(window.get());
        page = new QWidget(window.get());
        presenter = new WorkbenchModalPresenter(page, [this]() -> QWidget * { return makeRuleDialog(); });
        // The page turns every outside request into one close request that the dialog decides.
        presenter->setOnRequestDismiss([this] {
            // guard is a QPointer and reads null before the first dialog is built and after its
            // guard is deleted, so a request arriving then does nothing.
            if (guard)
                guard->requestClose();
        });
        window->show();
        presenter->setPresented(true);
        pump();
    }

    // Members die in reverse order of declaration, so without this reset draft and guard would go
    // before the widgets whose callbacks read them.
    void TearDown() override { window.reset(); }

    QWidget *makeRuleDialog()
    {
        // The callback looks up the member guard when it runs, not when it is made. That matters
        // because guard is assigned only by the next statement.
        auto *dialog = new DeviceDialog(QStringLiteral("温度提醒"), [this] { guard->requestClose(); },
                                        {new DeviceDialogText(QStringLiteral("表单"), 12)}, {});
        // The callbacks are, in order: saving, changed, free of errors, revert, dismiss. The third
        // is inverted, returning true when draft.errors is false. Dismissing takes the dialog down
        // through the presenter, as a page would, and both actions count their calls.
        guard = new DeviceRuleCloseGuard(dialog, {[this] { return draft.saving; }, [this] { return draft.changed; },
                                                  [this] { return !draft.errors; },
                                                  [this] {
                                                      ++reverts;
                                                      draft.changed = false;
                                                  },
                                                  [this] {
                                                      ++dismissals;
                                                      presenter->setPresented(false);
                                                  }});
        return dialog;
    }

    static void pump()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // Without a running event loop, processEvents leaves deleteLater deletions pending. They
        // are flushed by hand so that a closed dialog is really gone before a test looks at the
        // result.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QWidget *topmost() const { return host->topmostContent(); }
    // Tells the confirmation from the rule dialog by the object name of whatever lies on top, and
    // is false when the layer is empty.
    bool confirmationShown() const
    {
        return topmost() && topmost()->objectName() == QStringLiteral("device-discard-confirmation");
    }
    // Looks only inside the topmost content and returns null if the button is not there. Tests
    // click the result directly, so the confirmation has to be up at that moment.
    WBButton *confirmationButton(const char *name) const
    {
        return topmost() ? topmost()->findChild<WBButton *>(QString::fromLatin1(name)) : nullptr;
    }

    // Declared before window so that it outlives it: the window's environment holds a pointer to
    // this object.
    WorkbenchModalCoordinator coordinator;
    std::unique_ptr<QWidget> window;
    WorkbenchModalHost *host = nullptr;
    QWidget *page = nullptr;
    WorkbenchModalPresenter *presenter = nullptr;
    QPointer<DeviceRuleCloseGuard> guard;
    Draft draft;
    int reverts = 0;
    int dismissals = 0;
};

TEST_F(DeviceRuleCloseGuardTest, EachWayOfAskingToCloseFollowsTheDraftsState)
{
    enum class Ask { closeControl, outsideRequest, escapeOnHost };
    struct Case
    {
        const char *name;
        Draft draft;
        Ask ask;
        bool closes;
        bool confirms;
    };
    // The saving rows show that a running save is decided first. {true, false, false} has nothing
    // to lose and would close if only the edits counted, yet it neither closes nor asks.
    const Case cases[] = {
        {"unedited, close control", {}, Ask::closeControl, true, false},
        {"unedited, backdrop or quit", {}, Ask::outsideRequest, true, false},
        {"unedited, Escape no button takes", {}, Ask::escapeOnHost, true, false},
        {"edited, close control", {false, true, false}, Ask::closeControl, false, true},
        {"edited, backdrop or quit", {false, true, false}, Ask::outsideRequest, false, true},
        {"saving, close control", {true, true, false}, Ask::closeControl, false, false},
        {"saving, backdrop or quit", {true, true, false}, Ask::outsideRequest, false, false},
        {"saving an unedited draft", {true, false, false}, Ask::outsideRequest, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Opens a new dialog after a row that closed it; after a row that stayed open, the same
        // dialog serves again.
        presenter->setPresented(true);
        pump();
        ASSERT_TRUE(guard);
        draft = c.draft;
        dismissals = 0;
        // The cast gives null if a confirmation from the previous row still lies on top, which the
        // assertion below reports.
        auto *dialog = qobject_cast<DeviceDialog *>(topmost());
        ASSERT_TRUE(dialog);
        switch (c.ask) {
        case Ask::closeControl:
            dialog->frame()->closeButton()->click();
            break;
        case Ask::outsideRequest:
            coordinator.requestDismissTopmost();
            break;
        case Ask::escapeOnHost: {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            // makeRuleDialog sets no cancel button, so the dialog has nothing to run for Escape.
            // Qt passes an ignored key press on to the parent widgets, and the layer around the
            // dialog turns it into a close.
            QApplication::sendEvent(dialog, &escape);
            break;
        }
        }
        pump();
        EXPECT_EQ(dismissals, c.closes ? 1 : 0);
        EXPECT_EQ(presenter->isPresented(), !c.closes);
        EXPECT_EQ(confirmationShown(), c.confirms);
        EXPECT_EQ(reverts, 0) << "closing never reverts by itself";
        // Takes down a confirmation this row raised, so that the next row finds the rule dialog on
        // top. After a row that closed, guard is already null.
        if (guard && guard->discard())
            guard->keepEditing();
        pump();
    }
}

TEST_F(DeviceRuleCloseGuardTest, TheConfirmationKeepsOrDropsTheEdits)
{
    draft.changed = true;
    guard->requestClose();
    pump();
    ASSERT_TRUE(confirmationShown());
    EXPECT_TRUE(guard->discard());

    // "继续编辑" returns to the dialog with the edit intact; closing again asks again.
    confirmationButton("device-discard-keep-editing")->click();
    pump();
    EXPECT_FALSE(confirmationShown());
    EXPECT_TRUE(presenter->isPresented());
    EXPECT_TRUE(draft.changed);
    guard->requestClose();
    pump();
    ASSERT_TRUE(confirmationShown());

    // Escape in the confirmation is "继续编辑".
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The key goes to the confirmation's content, since that is topmost now, and not to the rule
    // dialog below it.
    QApplication::sendEvent(topmost(), &escape);
    pump();
    EXPECT_FALSE(confirmationShown());
    EXPECT_TRUE(presenter->isPresented());

    // An outside request while the confirmation is up hides only the confirmation.
    guard->requestClose();
    pump();
    ASSERT_TRUE(confirmationShown());
    coordinator.requestDismissTopmost();
    pump();
    EXPECT_FALSE(confirmationShown());
    EXPECT_TRUE(presenter->isPresented());
    EXPECT_TRUE(draft.changed);
    // Three confirmations have been answered without leaving the dialog, so neither of the two
    // button-like answers nor the outside request may have called dismiss.
    EXPECT_EQ(dismissals, 0);

    // "放弃修改" reverts to the saved rule and closes the dialog.
    guard->requestClose();
    pump();
    confirmationButton("device-discard-confirm")->click();
    pump();
    // Exactly one revert over four confirmations: the three that kept the edit did not touch it.
    EXPECT_EQ(reverts, 1);
    EXPECT_FALSE(draft.changed);
    EXPECT_EQ(dismissals, 1);
    EXPECT_FALSE(presenter->isPresented());
    EXPECT_FALSE(coordinator.isPresenting());
}

TEST_F(DeviceRuleCloseGuardTest, ASaveClosesTheDialogOnlyWhenItLeftNothingUnsavedOrWrong)
{
    struct Case
    {
        const char *name;
        Draft after;
        bool closes;
    };
    // The last row is why the guard needs the error callback as well. With {false, false, true}
    // nothing is unsaved, so looking at the edits alone would close the dialog over its error
    // messages.
    const Case cases[] = {
        {"saved: draft equals its new baseline", {}, true},
        {"refused by validation", {false, true, true}, false},
        {"refused by the model", {false, true, false}, false},
        {"field errors on an unchanged draft", {false, false, true}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        presenter->setPresented(true);
        pump();
        dismissals = 0;
        // No save runs here. The draft is put straight into the state a finished save would leave,
        // and closeAfterSave judges only that.
        draft = c.after;
        guard->closeAfterSave();
        pump();
        EXPECT_EQ(dismissals, c.closes ? 1 : 0);
        EXPECT_EQ(presenter->isPresented(), !c.closes);
        EXPECT_FALSE(confirmationShown()) << "a save never asks";
    }
}

TEST(DeviceDialogTest, TheFrameKeepsItsWidthAndRoutesEscapeAndReturnToEnabledButtons)
{
    int cancels = 0;
    int saves = 0;
    int dismissals = 0;
    auto *cancel = new WBButton(QStringLiteral("取消"));
    auto *save = new WBButton(QStringLiteral("保存提醒"), WBButtonStyle(true));
    QObject::connect(cancel, &QAbstractButton::clicked, [&cancels] { ++cancels; });
    QObject::connect(save, &QAbstractButton::clicked, [&saves] { ++saves; });
    // 400 ideographs without a space would be far wider than the frame on a single line, so the
    // width holds only if the text breaks between characters.
    DeviceDialog dialog(QStringLiteral("温度提醒"), [&dismissals] { ++dismissals; },
                        {new DeviceDialogText(QString(400, QChar(0x6E29)), 11)}, {cancel, save});
    dialog.setCancelButton(cancel);
    dialog.setDefaultButton(save);
    // The dialog is not shown in this test, so its layout has to be applied explicitly before the
    // width means anything.
    dialog.adjustSize();
    EXPECT_EQ(dialog.width(), 470) << "a long text wraps instead of widening the dialog";

    struct Case
    {
        const char *name;
        int key;
        bool enabled;
        int cancels;
        int saves;
    };
    const Case cases[] = {
        {"Escape runs cancel", Qt::Key_Escape, true, 1, 0},
        {"Return runs save", Qt::Key_Return, true, 0, 1},
        {"keypad Enter runs save", Qt::Key_Enter, true, 0, 1},
        {"disabled buttons take no keys", Qt::Key_Return, false, 0, 0},
        {"other keys pass", Qt::Key_A, true, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cancels = saves = 0;
        cancel->setEnabled(c.enabled);
        save->setEnabled(c.enabled);
        // Qt reports the keypad's Enter as its own key with the keypad modifier set, so the dialog
        // must take both keys and not insist on an empty modifier set.
        QKeyEvent key(QEvent::KeyPress, c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QApplication::sendEvent(&dialog, &key);
        EXPECT_EQ(cancels, c.cancels);
        EXPECT_EQ(saves, c.saves);
        // A key event starts out accepted, so false means that the dialog let it go on to others.
        // For Return on disabled buttons the sum is 0 + 0, and the key must stay unaccepted.
        EXPECT_EQ(key.isAccepted(), c.cancels + c.saves > 0);
    }
    dialog.frame()->closeButton()->click();
    // The counter is not reset in the loop above, so a total of 1 also proves that Escape ran the
    // cancel button and did not call dismiss.
    EXPECT_EQ(dismissals, 1) << "the close control only runs dismiss";
}

} // namespace

} // namespace DeviceRuleCloseGuardTestCases
