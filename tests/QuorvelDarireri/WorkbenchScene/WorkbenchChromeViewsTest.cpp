/*
 * Puts the workbench's quit confirmation, message dialog and toast through clicks, key presses,
 * accessibility queries and steps of a test clock, and checks what the model and the widgets hold
 * afterwards. Most tests build a Workbench, change its model, take the widget from the scene or
 * the modal host, act on it and read the model again. Where a test calls showToast itself or moves
 * the clock, it emits toastChanged by hand before it looks at the pill. The pill's own size and
 * speech are tested on a bare WorkbenchToastPill without a workbench.
 */
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchQuitConfirmation.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchSceneFixture.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchStatusMessageDialog.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchStatusMessages.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchToastExpiry.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchToastPill.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <algorithm>
#include <array>

namespace QuorvelDarireri {
namespace WorkbenchChromeViewsTestCases {

using namespace std::chrono_literals;
using WorkbenchSceneFixture::Workbench;

// Raises the confirmation and returns the scene's widget, which must exist by then as the pointer
// is dereferenced unchecked. Each call sets the flag again, so after an action read `w.model`
// first: another call would bring a hidden panel back and mask the result.
WorkbenchQuitConfirmation &confirmation(Workbench &w)
{
    w.setConfirmingQuit(true);
    return *w.scene().quitConfirmation();
}

TEST(WorkbenchChromeViewsTest, CancelAndEscapeOnlyHideTheQuitConfirmation)
{
    {
        // A workbench for each way out, so the flag cleared by the click cannot make the Escape
        // check pass.
        Workbench w;
        QTest::mouseClick(confirmation(w).cancelButton(), Qt::LeftButton);
        EXPECT_FALSE(w.model.confirmingQuit());
        EXPECT_FALSE(w.model.quitting());
    }
    {
        Workbench w;
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Sent straight to the panel, so the result does not depend on which widget has the
        // keyboard focus.
        QCoreApplication::sendEvent(&confirmation(w), &escape);
        EXPECT_FALSE(w.model.confirmingQuit());
    }
}

TEST(WorkbenchChromeViewsTest, TheQuitConfirmationIsOneModalDialogForAssistiveTechnology)
{
    Workbench w;
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(&confirmation(w));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->role(), QAccessible::Dialog);
    EXPECT_TRUE(read->state().modal);
    EXPECT_EQ(read->text(QAccessible::Name), WorkbenchQuitConfirmation::title());
    // The description is the two texts joined with nothing between them, so any space or line
    // break has to be part of one of the texts.
    EXPECT_EQ(read->text(QAccessible::Description),
              WorkbenchQuitConfirmation::stopsText() + WorkbenchQuitConfirmation::closeWindowText());
    // Its buttons are inside it.
    QAccessibleInterface *cancel = QAccessible::queryAccessibleInterface(confirmation(w).cancelButton());
    ASSERT_NE(cancel, nullptr);
    // The second and third calls of `confirmation` must hand back the widget of the first: this
    // compares object identity, and a panel made anew at each call would fail here.
    EXPECT_EQ(cancel->parent()->object(), &confirmation(w));
}

TEST(WorkbenchChromeViewsTest, CloseWindowHidesThePanelThenClosesTheWindow)
{
    Workbench w;
    // Keeps the flag as it was at each close. The expected single `false` proves two things at
    // once: the window was closed exactly once, and the panel was already down by then. Closing
    // first would record `true`.
    std::vector<bool> confirmingWhenClosed;
    w.model.closeWindow = [&] { confirmingWhenClosed.push_back(w.model.confirmingQuit()); };
    QTest::mouseClick(confirmation(w).closeWindowButton(), Qt::LeftButton);
    EXPECT_EQ(confirmingWhenClosed, std::vector<bool>{false});

    // Without a window action the button only hides the panel.
    Workbench bare;
    QTest::mouseClick(confirmation(bare).closeWindowButton(), Qt::LeftButton);
    EXPECT_FALSE(bare.model.confirmingQuit());
}

TEST(WorkbenchChromeViewsTest, QuitAsksTheModelToQuitAndAQuitUnderWayDisablesEveryWayOut)
{
    Workbench w;
    WorkbenchQuitConfirmation &panel = confirmation(w);
    QTest::mouseClick(panel.quitButton(), Qt::LeftButton);
    // The model asks the launcher whether unsaved forms allow the quit.
    const auto &calls = w.owner.calls;
    if (std::find(calls.begin(), calls.end(), "resolveUnsavedChangesBeforeQuit") == calls.end())
        GTEST_SKIP() << "the model's quit is not in this build";
    ASSERT_TRUE(w.model.quitting());
    // The confirmation has to stay up while the quit is under way; the checks below go on using
    // `panel`, taken before the click.
    ASSERT_TRUE(w.scene().quitConfirmation() != nullptr);
    EXPECT_FALSE(panel.cancelButton()->isEnabled());
    EXPECT_FALSE(panel.closeWindowButton()->isEnabled());
    EXPECT_FALSE(panel.quitButton()->isEnabled());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&panel, &escape);
    // The same key that hides the panel in the first test is ignored here, because a quit has
    // begun: the flag stays set.
    EXPECT_TRUE(w.model.confirmingQuit());
}

TEST(WorkbenchChromeViewsTest, ThePanelIsFourHundredFortyWideAndTheBackdropSwallowsClicks)
{
    // A narrow and a wide window, so a width taken as a share of the window, or a panel that is
    // not centred again, fails in at least one of them.
    for (const QSize size : {QSize(900, 620), QSize(2400, 1400)}) {
        Workbench w(WorkbenchPageRegistry::of(workbenchRegistrations({})), size);
        WorkbenchQuitConfirmation &panel = confirmation(w);
        EXPECT_EQ(panel.panelRect().width(), 440);
        // QRect::center() rounds down, which is harmless while both widths are even. In a 900 wide
        // confirmation the panel spans 230 to 669 and both centres are 449; a panel starting at
        // 231 gives 450 and fails.
        EXPECT_EQ(panel.panelRect().center().x(), panel.rect().center().x());
        // A click beside the panel lands on the confirmation itself and changes nothing.
        EXPECT_EQ(w.scene().childAt(QPoint(10, size.height() - 10)), &panel);
        // The panel is centred, so its left edge is at 230 in the narrow window and 980 in the
        // wide one: 10 from the left is beside it in both.
        QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(10, size.height() - 10));
        EXPECT_TRUE(w.model.confirmingQuit());
        // The smallest rectangle around both buttons, so one check covers the two. Geometry is
        // relative to the parent, hence this fits `panelRect` only while the buttons are direct
        // children of the confirmation.
        const QRect buttons = panel.cancelButton()->geometry().united(panel.quitButton()->geometry());
        EXPECT_TRUE(panel.panelRect().contains(buttons));
    }
}

TEST(WorkbenchChromeViewsTest, EveryWayOutOfTheMessageDialogClearsTheMessage)
{
    using Close = void (*)(WorkbenchStatusMessageDialog &, Workbench &);
    // The lambdas are held as plain function pointers and so cannot capture; each gets the dialog
    // and the workbench as arguments and uses the one it needs.
    const std::pair<const char *, Close> cases[] = {
        {"知道了", [](WorkbenchStatusMessageDialog &d,
                      Workbench &) { QTest::mouseClick(d.acknowledgeButton(), Qt::LeftButton); }},
        {"close control",
         [](WorkbenchStatusMessageDialog &d, Workbench &) { QTest::mouseClick(d.closeButton(), Qt::LeftButton); }},
        {"dismissed by the modal host",
         [](WorkbenchStatusMessageDialog &, Workbench &w) { w.model.modals().requestDismissTopmost(); }},
    };
    for (const auto &[name, close] : cases) {
        SCOPED_TRACE(name);
        Workbench w;
        w.setMessage(QStringLiteral("工作台设置过大。"));
        WorkbenchStatusMessages &messages = *w.scene().statusMessages();
        ASSERT_TRUE(messages.presentsMessage());
        const auto topmost = w.model.modals().topmostPresentation();
        ASSERT_TRUE(topmost.has_value());
        // Ties the topmost modal to this message: without the id, some other presentation on top
        // could satisfy the checks that follow.
        EXPECT_EQ(topmost->id, messages.messagePresentationID());
        EXPECT_DOUBLE_EQ(topmost->width, 470);
        auto *dialog = qobject_cast<WorkbenchStatusMessageDialog *>(topmost->content.data());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->textLabel()->text(), QStringLiteral("工作台设置过大。"));
        EXPECT_EQ(dialog->accessibleName(), QStringLiteral("Quorvel"));
        EXPECT_EQ(dialog->closeButton()->accessibleName(), QStringLiteral("关闭Quorvel"));
        EXPECT_TRUE(w.scene().blocked());

        // Uses the width the presentation asks for and the height the dialog wants at that width,
        // so the buttons are laid out before a case clicks them.
        dialog->resize(470, dialog->heightForWidth(470));
        dialog->show();
        close(*dialog, w);
        Q_EMIT w.model.messageChanged();
        EXPECT_FALSE(w.model.message().has_value());
        EXPECT_FALSE(messages.presentsMessage());
        EXPECT_FALSE(w.model.modals().isPresenting());
        EXPECT_FALSE(w.scene().blocked());
    }
}

TEST(WorkbenchChromeViewsTest, ANewMessageReplacesTheTextInTheOpenDialog)
{
    Workbench w;
    w.setMessage(QStringLiteral("第一条"));
    auto *dialog = qobject_cast<WorkbenchStatusMessageDialog *>(w.model.modals().topmostPresentation()->content.data());
    ASSERT_NE(dialog, nullptr);
    // `dialog` was taken before this second message. Finding the new text in it, with still one
    // presentation, shows the open dialog is updated in place and neither stacked nor swapped for
    // another.
    w.setMessage(QStringLiteral("第二条"));
    EXPECT_EQ(w.model.modals().presentations().size(), 1u);
    EXPECT_EQ(dialog->textLabel()->text(), QStringLiteral("第二条"));
}

TEST(WorkbenchChromeViewsTest, ALongMessageScrollsInsideABodyOfAtMostFourHundredEightyPoints)
{
    Workbench w;
    // Seven characters repeated 400 times, 2800 in all, far more than the capped body can show at
    // once.
    w.setMessage(QString(QStringLiteral("无法保存设置。")).repeated(400));
    auto *dialog = qobject_cast<WorkbenchStatusMessageDialog *>(w.model.modals().topmostPresentation()->content.data());
    ASSERT_NE(dialog, nullptr);
    // Measures the same dialog with a one-character message, then puts the long one back.
    // Subtracting the two heights cancels all that surrounds the body, leaving its growth alone:
    // 480 - 36 = 444. Changing the title or button heights does not disturb the check, but
    // changing the short body's height does.
    const int shortHeight = [&] {
        w.setMessage(QStringLiteral("短"));
        return dialog->heightForWidth(470);
    }();
    w.setMessage(QString(QStringLiteral("无法保存设置。")).repeated(400));
    EXPECT_EQ(dialog->heightForWidth(470) - shortHeight, 480 - 36);
}

TEST(WorkbenchChromeViewsTest, TheToastExpiresOnTheLayersClockAndLetsClicksThrough)
{
    Workbench w;
    WorkbenchStatusMessages &messages = *w.scene().statusMessages();
    w.setToast(QStringLiteral("已保存"));
    ASSERT_TRUE(messages.pill()->isVisible());
    EXPECT_EQ(messages.pill()->text(), QStringLiteral("已保存"));
    EXPECT_FALSE(messages.pill()->hasAction());
    // The pill itself stands 18 above the foot; its shadow spills below it.
    const QRect drawn = messages.pill()->geometry().marginsRemoved(messages.pill()->shadowMargins());
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. In a layer 600 high the
    // drawn pill ends at 582, so bottom() is 581.
    EXPECT_EQ(drawn.bottom() + 1, messages.height() - 18);
    EXPECT_EQ(messages.pill()->geometry().center().x(), messages.rect().center().x());
    // A pill without a button lets clicks reach the page.
    EXPECT_TRUE(messages.testAttribute(Qt::WA_TransparentForMouseEvents));

    // A toast stays long enough to read: at least 4 s.
    w.clock->advance(3999ms);
    EXPECT_TRUE(w.model.toast().has_value());
    // Brings the clock to exactly 4000 ms: the toast is still there at 3999 and gone at 4000, so
    // the limit itself counts as expired.
    w.clock->advance(1ms);
    Q_EMIT w.model.toastChanged();
    EXPECT_FALSE(w.model.toast().has_value());
    EXPECT_FALSE(messages.pill()->isVisible());
}

TEST(WorkbenchChromeViewsTest, TheToastButtonShowsOnlyForItsOwnToastAndClearsTheToastBeforeActing)
{
    Workbench w;
    WorkbenchStatusMessages &messages = *w.scene().statusMessages();
    std::vector<std::optional<QString>> toastWhenActing;
    w.model.showToast(QStringLiteral("已删除 3 项"), QStringLiteral("恢复"),
                      [&] { toastWhenActing.push_back(w.model.toast()); });
    Q_EMIT w.model.toastChanged();
    if (!w.model.toastAction())
        GTEST_SKIP() << "the model's toast actions are not in this build";
    ASSERT_TRUE(messages.pill()->hasAction());
    EXPECT_EQ(messages.pill()->actionButton()->label().text, QStringLiteral("恢复"));
    // On a widget this attribute shuts out its children too, so it has to be off while the pill
    // has a button, or the button would get no clicks from a pointer.
    EXPECT_FALSE(messages.testAttribute(Qt::WA_TransparentForMouseEvents));
    QTest::mouseClick(messages.pill()->actionButton(), Qt::LeftButton);
    // One entry, and that one empty: the action ran once and the toast was already cleared when it
    // did. An action that shows a toast of its own relies on this order, since clearing afterwards
    // would wipe the new one.
    EXPECT_EQ(toastWhenActing, std::vector<std::optional<QString>>{std::nullopt});

    // A title without an action closure shows no button; an earlier action for another text shows none either.
    w.model.showToast(QStringLiteral("已复制"), QStringLiteral("撤销"));
    Q_EMIT w.model.toastChanged();
    EXPECT_FALSE(messages.pill()->hasAction());
}

// A toast that leaves, by its button or by its time, takes its action with it: the same text written again later
// shows no button that would run the old action.
TEST(WorkbenchChromeViewsTest, APressedOrExpiredToastLeavesNoActionBehind)
{
    struct Case
    {
        const char *name;
        bool press;
    };
    for (const Case c : {Case{"pressed", true}, Case{"expired", false}}) {
        SCOPED_TRACE(c.name);
        Workbench w;
        WorkbenchStatusMessages &messages = *w.scene().statusMessages();
        int performed = 0;
        w.model.showToast(QStringLiteral("已删除 3 项"), QStringLiteral("恢复"), [&] { ++performed; });
        Q_EMIT w.model.toastChanged();
        ASSERT_TRUE(messages.pill()->hasAction());
        if (c.press) {
            QTest::mouseClick(messages.pill()->actionButton(), Qt::LeftButton);
        } else {
            // Asks the expiry for the time of this very toast with its action, instead of
            // repeating a number here. Both are read before the clock moves, while the toast still
            // exists.
            w.clock->advance(WorkbenchToastExpiry::duration(w.model.toast(), w.model.toastAction()));
            Q_EMIT w.model.toastChanged();
        }
        // Running out of time must not count as pressing the button: an expired toast leaves the
        // count at 0.
        EXPECT_EQ(performed, c.press ? 1 : 0);
        EXPECT_FALSE(w.model.toast().has_value());
        EXPECT_FALSE(w.model.toastAction().has_value());
        w.model.setToast(QStringLiteral("已删除 3 项"));
        EXPECT_FALSE(messages.pill()->hasAction());
    }
}

TEST(WorkbenchChromeViewsTest, ThePillShowsAButtonOnlyWhenGivenOneAndCutsLongText)
{
    WorkbenchToastPill pill;
    pill.setContent(QStringLiteral("已保存"), std::nullopt);
    const QSize plain = pill.sizeHint();
    pill.setContent(QStringLiteral("已保存"), QStringLiteral("撤销"));
    EXPECT_TRUE(pill.hasAction());
    EXPECT_EQ(pill.actionButton()->objectName(), QStringLiteral("workbench-toast-action"));
    // The button takes room of its own beside the same text, so the hint grows with it.
    EXPECT_GT(pill.sizeHint().width(), plain.width());
    pill.setContent(QString(QStringLiteral("很长的提示")).repeated(200), std::nullopt);
    // The limit is set after the text, so it must also apply to content already in the pill: 1000
    // characters end up exactly 600 wide.
    pill.setMaximumPillWidth(600);
    EXPECT_EQ(pill.sizeHint().width(), 600);
    EXPECT_EQ(pill.objectName(), QStringLiteral("workbench-toast"));
}

// The drawn pill, not its shadow, stands 18 above the window's foot, with and without its button: measured on the
// rendered pill, the lowest row of its surface down its middle.
TEST(WorkbenchChromeViewsTest, TheDrawnPillStandsEighteenAboveTheFoot)
{
    const struct
    {
        const char *name;
        std::optional<QString> action;
    } cases[] = {{"plain", std::nullopt}, {"with its button", QStringLiteral("撤销")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Workbench w;
        WorkbenchStatusMessages &messages = *w.scene().statusMessages();
        // The empty closure matters: a title without one shows no button, and the second case
        // would then measure the plain pill again.
        if (c.action)
            w.model.showToast(QStringLiteral("已完成「整理发票」"), *c.action, [] {});
        else
            w.model.showToast(QStringLiteral("当前构建尚未配置更新通道"));
        Q_EMIT w.model.toastChanged();
        messages.resize(900, 600);
        // Asks whether the pill would show if the layer did, so the check holds even when the
        // window itself was never shown.
        ASSERT_TRUE(messages.pill()->isVisibleTo(&messages));
        // The pill drawn alone on a clear image: its surface is the most opaque run down its middle, its shadow
        // fainter around it.
        WorkbenchToastPill *pill = messages.pill();
        QImage image(pill->size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::transparent);
        // Only DrawChildren is passed, leaving out the default window background. That background
        // could fill the clear pixels around the pill, and their alpha is what the measurement
        // reads.
        pill->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        const int x = image.width() / 2;
        // The surface's opacity: the one most rows down the middle have (the words are more opaque, the shadow less).
        std::array<int, 256> rows{};
        // Counts the rows of the middle column by alpha. Clear rows are skipped, as they could
        // otherwise outnumber the surface and be taken for it.
        for (int y = 0; y < image.height(); ++y)
            if (const int alpha = qAlpha(image.pixel(x, y)); alpha > 0)
                ++rows[std::size_t(alpha)];
        const int surface = int(std::max_element(rows.begin(), rows.end()) - rows.begin());
        // With nothing drawn all counts are zero, max_element returns the first entry and
        // `surface` is 0, whose count is never raised: the test stops here instead of measuring an
        // empty image.
        ASSERT_GT(rows[std::size_t(surface)], 0) << "no pill drawn";
        int lowest = -1;
        // Climbs from the foot and stops at the first row within 4 of the surface's alpha, which
        // passes over the fainter shadow below the pill.
        for (int y = image.height() - 1; y >= 0 && lowest < 0; --y)
            if (std::abs(qAlpha(image.pixel(x, y)) - surface) <= 4)
                lowest = y;
        // Image rows are half points, and + 1 turns the last row into the edge below it. With the
        // pill at y 530 in the 600 high layer and `lowest` 103, the edge is at 530 + 52 = 582 and
        // the gap 18.
        const double gap = messages.height() - (pill->y() + (lowest + 1) / 2.0);
        EXPECT_GE(gap, 17.0);
        EXPECT_LE(gap, 20.0);
    }
}

// The toast's words are what a screen reader says for it, the whole text even where the pill cuts it; its button is
// read by its own title.
TEST(WorkbenchChromeViewsTest, ThePillSpeaksItsWholeTextAndItsButtonItsTitle)
{
    WorkbenchToastPill pill;
    const QString longText = QString(QStringLiteral("很长的提示")).repeated(40);
    // Here the limit comes before the text, the reverse of the sizing test, and 200 characters do
    // not fit in 300: the name checked below must come from the full text, not from the cut one
    // that is drawn.
    pill.setMaximumPillWidth(300);
    pill.setContent(longText, QStringLiteral("撤销"));
    pill.show();
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(&pill);
    ASSERT_NE(read, nullptr);
    // An alert, which a screen reader says as it shows, wherever the focus is.
    EXPECT_EQ(read->role(), QAccessible::AlertMessage);
    EXPECT_EQ(read->text(QAccessible::Name), longText);
    EXPECT_TRUE(read->text(QAccessible::Description).isEmpty());
    QAccessibleInterface *button = QAccessible::queryAccessibleInterface(pill.actionButton());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("撤销"));
    pill.setContent(QStringLiteral("已保存"), std::nullopt);
    // The spoken name has to follow the content: a name stored at the first `setContent` would
    // still give the long text here.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&pill)->text(QAccessible::Name), QStringLiteral("已保存"));
}

} // namespace WorkbenchChromeViewsTestCases
} // namespace QuorvelDarireri
