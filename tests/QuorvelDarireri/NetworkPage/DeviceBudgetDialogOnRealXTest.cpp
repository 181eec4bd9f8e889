// The budget dialog on a real X server (Xvfb with openbox, a session of this test's own), its "保存预算" pressed by
// xdotool as a person's mouse: a refused save brings its messages into the body's view, where the body, taller than
// the dialog, scrolls. Runs on the xcb platform in the test entry of its own (tests/CMakeLists.txt); the offscreen
// shards leave it out.
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DeviceStatus/DeviceMonitoringDrafts.h"
#include "QuorvelDarireri/DeviceStatus/DeviceRuleControls.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModelFixture.h"
#include "QuorvelDarireri/NetworkPage/DeviceBudgetDialog.h"
#include "QuorvelDarireri/NetworkPage/NetworkBudgetDateSelection.h"
#include "QuorvelDarireri/Support/PresentedFrames.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/RealKeys.h"
#include "QuorvelDarireri/Support/XdoTool.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogBody.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include "ZazovoruVoda/Device/DeviceBudgetDraft.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <functional>

namespace QuorvelDarireri {
namespace DeviceBudgetDialogOnRealXTestCases {

using TestSupport::processUntil;
using TestSupport::xdotool;
using ZazovoruVoda::DeviceBudgetDraft;
using ZazovoruVoda::DeviceBudgetPeriod;

class DeviceBudgetDialogOnRealX : public DeviceStatusTesting::DeviceStatusModelFixture
{
protected:
    void SetUp() override { makeModel(); }
};

TEST_F(DeviceBudgetDialogOnRealX, ARefusedSaveBringsItsMessagesIntoView)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    struct Case
    {
        const char *name;
        std::function<void(DeviceBudgetDraft &)> refuse;
        /// The first message the refusal marks, as the dialog shows it.
        const char *message;
    };
    const Case cases[] = {
        {"the custom dates, below the two date rows",
         [](DeviceBudgetDraft &draft) {
             const auto calendar = draft.calendar();
             draft.customStart = *NetworkBudgetDateSelection::noon(2026, 10, 15, calendar);
             draft.customEnd = *NetworkBudgetDateSelection::noon(2026, 10, 14, calendar);
         },
         DeviceBudgetDraft::kDatesMessage},
        {"the warning share, in the second section", [](DeviceBudgetDraft &draft) { draft.warning = "80.5"; },
         DeviceBudgetDraft::kWarningMessage},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DeviceMonitoringDrafts drafts;
        drafts.loadIfNeeded(*model);
        DeviceBudgetDraft draft = drafts.budget;
        draft.enabled = true;
        // Both date rows show: the form is taller than the 470 points the body may take, and scrolls.
        draft.period = DeviceBudgetPeriod::custom;
        c.refuse(draft);
        drafts.setBudget(draft);
        DeviceBudgetDialog dialog(*model, drafts, [] {});
        dialog.show();
        dialog.activateWindow();
        WorkbenchScrollView *scroll = dialog.frame()->body()->scrollView();
        ASSERT_TRUE(processUntil([&] { return dialog.isActiveWindow() && scroll->verticalScrollBar()->maximum() > 0; }))
            << "the body does not scroll";
        ASSERT_TRUE(TestSupport::waitForPresentedFrames(dialog));
        ASSERT_EQ(scroll->verticalScrollBar()->value(), 0);

        auto *save = dialog.findChild<WBButton *>(QStringLiteral("qz.network.budget.save"));
        ASSERT_NE(save, nullptr);
        const QPoint press = save->mapToGlobal(save->rect().center());
        // Not awaited: the pointer may already rest there from the case before, and a move to where it stands never
        // reports its arrival. The server takes the move before the click all the same.
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(press.x()), QString::number(press.y()),
                             QStringLiteral("click"), QStringLiteral("1")}));

        const auto shown = [&](const QString &text) -> QLabel * {
            for (QLabel *label : dialog.findChildren<QLabel *>())
                if (label->text() == text && label->isVisibleTo(&dialog))
                    return label;
            return nullptr;
        };
        const auto inView = [&](QLabel *label) {
            if (label == nullptr)
                return false;
            const QRect frame(label->mapTo(scroll->viewport(), QPoint()), label->size());
            return scroll->viewport()->rect().contains(frame);
        };
        const QString message = QString::fromUtf8(c.message);
        EXPECT_TRUE(processUntil([&] { return inView(shown(message)); }))
            << "the refused field's message stands out of view";
        // The status line stands at the foot of the body: in view too, as both fit in the body's height.
        EXPECT_TRUE(inView(shown(QStringLiteral("请检查标出的设置")))) << "the status stands out of view";
        EXPECT_FALSE(drafts.budgetErrors.empty()) << "nothing was refused";
    }
}

TEST_F(DeviceBudgetDialogOnRealX, ReturnPressesTheFocusedButtonAndSavesFromAField)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    struct Case
    {
        const char *name;
        /// Where Tab takes the keyboard from the warning field before Return; none stays in the field.
        const char *tabTo;
        /// A click on the empty foot of the dialog, beside its buttons, takes the keyboard off every control first.
        bool clickEmptySpace;
        bool saves;
        bool asksToDiscard;
    };
    const Case cases[] = {
        {"Return on 取消 cancels and asks about the edit", "qz.network.budget.cancel", false, false, true},
        {"Return in a field saves", nullptr, false, true, false},
        {"Return on 保存预算 saves", "qz.network.budget.save", false, true, false},
        {"Return after a click on empty space saves", nullptr, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DeviceMonitoringDrafts drafts;
        drafts.loadIfNeeded(*model);
        DeviceBudgetDraft draft = drafts.budget;
        draft.enabled = true;
        // An edit the checks refuse: a save shows its refusal, and a close asks before dropping it.
        draft.warning = "80.5";
        drafts.setBudget(draft);
        bool dismissed = false;
        DeviceBudgetDialog dialog(*model, drafts, [&] { dismissed = true; });
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(processUntil([&] { return dialog.isActiveWindow(); }));
        ASSERT_TRUE(TestSupport::waitForPresentedFrames(dialog));
        QLineEdit *warning = nullptr;
        for (DeviceRuleNumberField *field : dialog.findChildren<DeviceRuleNumberField *>())
            if (field->isVisible() && field->value() == QStringLiteral("80.5"))
                warning = field->input();
        ASSERT_NE(warning, nullptr);
        const QPoint press = warning->mapToGlobal(warning->rect().center());
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(press.x()), QString::number(press.y()),
                             QStringLiteral("click"), QStringLiteral("1")}));
        ASSERT_TRUE(processUntil([&] { return warning->hasFocus(); })) << "the click gave the field no keyboard";

        TestSupport::RealKeys keys;
        if (c.tabTo != nullptr) {
            auto *button = dialog.findChild<WBButton *>(QString::fromLatin1(c.tabTo));
            ASSERT_NE(button, nullptr);
            ASSERT_TRUE(keys.tabUntil([&] { return button->hasFocus(); })) << "Tab never reaches " << c.tabTo;
        }
        if (c.clickEmptySpace) {
            QWidget *foot = dialog.frame()->footer();
            const QPoint empty = foot->mapToGlobal(QPoint(12, foot->height() / 2));
            ASSERT_EQ(foot->childAt(foot->mapFromGlobal(empty)), nullptr) << "no empty space there";
            ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(empty.x()), QString::number(empty.y()),
                                 QStringLiteral("click"), QStringLiteral("1")}));
            ASSERT_TRUE(processUntil([&] { return !warning->hasFocus(); })) << "the click left the field the keyboard";
        }
        ASSERT_TRUE(keys.press(QStringLiteral("Return")));
        EXPECT_TRUE(processUntil([&] { return dialog.isConfirmingDiscard() || !drafts.budgetErrors.empty(); }))
            << "Return did nothing";
        EXPECT_EQ(!drafts.budgetErrors.empty(), c.saves) << "a save was (not) tried";
        EXPECT_EQ(dialog.isConfirmingDiscard(), c.asksToDiscard);
        EXPECT_FALSE(dismissed) << "the dialog closed over an unsaved edit";
    }
}

} // namespace DeviceBudgetDialogOnRealXTestCases
} // namespace QuorvelDarireri
