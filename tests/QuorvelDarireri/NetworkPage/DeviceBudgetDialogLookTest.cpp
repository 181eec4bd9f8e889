// "流量预算" opened as the network page opens it (the look set first, the dialog built on its own and adopted by the
// modal host) reads the window's look in all six looks: the title, "启用流量预算", the section titles and the typed
// amount. Pictures in 墨金 and a light look go to renders/network-budget.
#include "QuorvelDarireri/Checks/Harness/ReviewPicture.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBCheckbox.h"
#include "QuorvelDarireri/DesignKit/WBPopUpButton.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DeviceStatus/DeviceMonitoringDrafts.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModelFixture.h"
#include "QuorvelDarireri/NetworkPage/DeviceBudgetDialog.h"
#include "QuorvelDarireri/Support/DialogLookProbe.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenter.h"

#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

using namespace QuorvelDarireri;
using namespace QuorvelDarireri::DeviceStatusTesting;

namespace DeviceBudgetDialogLookTestCases {

// A window with the modal host laid over it and a presenter that opens the budget dialog there.
// The tests apply a look to the window, fill the drafts, call setPresented(true) and pump, then
// fetch the dialog from the host as its topmost content. The window and the model are made anew
// for each test, but within a test one window serves all looks, so every round must close its
// dialog before the next begins.
class DeviceBudgetDialogLookTest : public DeviceStatusModelFixture
{
protected:
    void SetUp() override
    {
        makeModel();
        window = std::make_unique<QWidget>();
        window->resize(900, 760);
        // The coordinator is attached to the window before the host and the presenter are made.
        // Both sides have to work with this one object for a presented dialog to arrive in this
        // host.
        WorkbenchModalEnvironment::setCoordinator(window.get(), &coordinator);
        anchor = new QWidget(window.get());
        host = new WorkbenchModalHost(coordinator, window.get());
        host->setGeometry(window->rect());
        // The factory passes the dialog no parent, and it reads the model and the drafts when it
        // runs, not here. What a test writes to the drafts before presenting is therefore what the
        // dialog is built from.
        presenter = new WorkbenchModalPresenter(
            anchor, [this]() -> QWidget * { return new DeviceBudgetDialog(*model, drafts, [] {}); }, 470);
        window->show();
    }

    // The window goes first, because a dialog still open in it was built on the model. The drafts
    // and the coordinator are members and outlive both.
    void TearDown() override
    {
        window.reset();
        model.reset();
    }

    void pump()
    {
        settle();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // processEvents() alone may leave objects given to deleteLater() alive when no outer event
        // loop is running. Delivering the deferred deletes here keeps closed dialogs and replaced
        // widgets from turning up in a later findChildren().
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Draws the window at twice its size, 1800 by 1520 pixels for 900 by 760, writes the picture
    // under the look's name and returns it. A later call for the same look writes to the same
    // path.
    QImage renderWindow(const DialogLookProbe::Look &look)
    {
        const QString output =
            QString::fromStdString(ZazovoruVodaTests::TestPaths::renderDirectory() + "/network-budget");
        QDir().mkpath(output);
        QImage image(window->size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        // The render below asks for the children only, without the window's background, so the
        // look's background has to be laid down first or translucent parts would stand on nothing.
        image.fill(DialogLookProbe::paletteOf(look).background());
        QPainter painter(&image);
        window->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.end();
        QuorvelDarireri::writeReviewPicture(image, output + QStringLiteral("/budget-opened-in-look-") +
                                                       QLatin1String(look.name) + QStringLiteral(".png"));
        return image;
    }

    // Kept for the whole test and not per dialog, so the values of one round are still there in
    // the next unless they are written again.
    DeviceMonitoringDrafts drafts;
    WorkbenchModalCoordinator coordinator;
    std::unique_ptr<QWidget> window;
    QWidget *anchor = nullptr;
    WorkbenchModalHost *host = nullptr;
    WorkbenchModalPresenter *presenter = nullptr;
};

TEST_F(DeviceBudgetDialogLookTest, TheDialogOpenedInALookReadsThatLook)
{
    for (const DialogLookProbe::Look &look : DialogLookProbe::kLooks) {
        SCOPED_TRACE(look.name);
        WorkbenchEnvironmentValues values;
        values.appearance = look.appearance;
        values.systemLight = look.light;
        WorkbenchEnvironment::apply(window.get(), values);
        // The sections are enabled, as they are once the budget is switched on.
        drafts.loadIfNeeded(*model);
        // Written after loadIfNeeded(), so that loading from the model cannot replace these
        // values.
        drafts.budget.enabled = true;
        drafts.budget.limit = "100";
        presenter->setPresented(true);
        pump();
        // The cast gives null both when nothing was presented and when something else is on top,
        // and the assertion below stops the test in either case.
        auto *dialog = qobject_cast<DeviceBudgetDialog *>(host->topmostContent());
        ASSERT_NE(dialog, nullptr);

        // The amount as a person types it.
        QLineEdit *amount = nullptr;
        // Takes the first field that would be visible within the dialog; the null check keeps
        // later ones from replacing it.
        for (QLineEdit *field : dialog->findChildren<QLineEdit *>())
            if (field->isVisibleTo(dialog) && amount == nullptr)
                amount = field;
        ASSERT_NE(amount, nullptr);
        amount->setFocus();
        // The key code is of no account, since the line edit inserts the event's text. The
        // characters go in one at a time, each through the field's own key handling.
        for (const QChar character : QStringLiteral("80")) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
            QCoreApplication::sendEvent(amount, &press);
        }
        pump();

        const ThemePalette palette = DialogLookProbe::paletteOf(look);
        QStringList seen;
        for (const DialogLookProbe::ShownText &text : DialogLookProbe::shownTexts(dialog)) {
            seen << text.what;
            // A text colour may be translucent, so it is first laid over the look's background and
            // the contrast is taken from the result.
            EXPECT_GE(DialogLookProbe::contrast(DialogLookProbe::over(text.colour, palette.background()),
                                                palette.background()),
                      3.0)
                << text.what.toStdString() << " in " << text.colour.name(QColor::HexArgb).toStdString();
        }
        // The quotation marks are part of what is looked for. Without them “启用流量预算” would also
        // satisfy the search for the title 流量预算, and a missing title would go unnoticed.
        for (const QString &expected : {QStringLiteral("“流量预算”"), QStringLiteral("“启用流量预算”"),
                                        QStringLiteral("“周期与额度”"), QStringLiteral("“范围与提醒”")})
            EXPECT_TRUE(seen.join(QLatin1Char('\n')).contains(expected)) << expected.toStdString();
        // Stricter than the contrast above: the field must use exactly the look's ink, not merely
        // a colour that can be read.
        EXPECT_EQ(amount->palette().color(QPalette::Text), palette.ink()) << "the typed amount reads the look";

        if (look.appearance == ZazovoruVoda::DarireriAppearance::dark ||
            look.appearance == ZazovoruVoda::DarireriAppearance::light)
            renderWindow(look);

        presenter->setPresented(false);
        pump();
        // Proves that the dialog is gone. Otherwise the next round could find this one, still
        // built in the previous look.
        ASSERT_EQ(host->topmostContent(), nullptr);
    }
}

// The current period's preview stands on the accent wash in a box with rounded corners: filled along its edges, the
// very corners left clear, in a light and a dark look.
TEST_F(DeviceBudgetDialogLookTest, ThePreviewBoxIsARoundedAccentWash)
{
    for (const bool light : {true, false}) {
        SCOPED_TRACE(light ? "light" : "dark");
        WorkbenchEnvironmentValues values;
        values.appearance = light ? ZazovoruVoda::DarireriAppearance::light : ZazovoruVoda::DarireriAppearance::dark;
        values.systemLight = light;
        WorkbenchEnvironment::apply(window.get(), values);
        presenter->setPresented(true);
        pump();
        auto *dialog = qobject_cast<DeviceBudgetDialog *>(host->topmostContent());
        ASSERT_NE(dialog, nullptr);
        QWidget *preview = nullptr;
        // The box is reached through its heading, whose parent widget it is, so moving that label
        // into a nested container would make the test measure the wrong widget.
        for (QLabel *label : dialog->findChildren<QLabel *>())
            if (label->text() == QStringLiteral("当前账期"))
                preview = label->parentWidget();
        ASSERT_NE(preview, nullptr);
        // The wash is read from the environment at the box itself, so the expected colour comes
        // from the look that applies there.
        const QColor wash = WorkbenchEnvironment::paletteOf(preview).accentWash();
        // Drawn over white: the corners stay white, the edges show the wash laid over it.
        QImage drawn(preview->size() * 2, QImage::Format_ARGB32_Premultiplied);
        drawn.setDevicePixelRatio(2);
        drawn.fill(Qt::white);
        QPainter painter(&drawn);
        preview->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.end();
        // Each channel over white is c * a + (1 - a), as white is 1 in every channel. A channel of
        // 0.5 at alpha 0.2 gives 0.1 + 0.8 = 0.9.
        const double a = wash.alphaF();
        const QColor over = QColor::fromRgbF(float(wash.redF() * a + (1 - a)), float(wash.greenF() * a + (1 - a)),
                                             float(wash.blueF() * a + (1 - a)));
        const int w = drawn.width();
        const int h = drawn.height();
        // These are device pixels at double scale. The outermost pixel of each corner must be pure
        // white, with no tolerance, so even a faint trace of the wash there fails.
        for (const QPoint corner : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
            EXPECT_EQ(drawn.pixelColor(corner), QColor(Qt::white)) << corner.x() << "," << corner.y();
        // One pixel in from the right, bottom and left edges, at their middles, where the rounding
        // has no effect. The tolerance of 0.02 is about 5 steps of 255 and leaves room for
        // rounding while blending.
        for (const QPoint edge : {QPoint(w - 2, h / 2), QPoint(w / 2, h - 2), QPoint(1, h / 2)}) {
            const QColor seen = drawn.pixelColor(edge);
            EXPECT_NEAR(seen.redF(), over.redF(), 0.02) << edge.x() << "," << edge.y();
            EXPECT_NEAR(seen.greenF(), over.greenF(), 0.02) << edge.x() << "," << edge.y();
            EXPECT_NEAR(seen.blueF(), over.blueF(), 0.02) << edge.x() << "," << edge.y();
        }
        presenter->setPresented(false);
        pump();
    }
}

// Read off the picture, as a person sees it: every text of the dialog against what lies behind it, and the lists of
// 统计周期 and the other choices opened, in all six looks.
TEST_F(DeviceBudgetDialogLookTest, EveryTextAndEveryListOfTheDialogReadsAgainstWhatLiesBehindIt)
{
    // Collected over all looks and checked once at the end, so a single run names every unreadable
    // text instead of stopping at the first look.
    QStringList unreadable;
    for (const DialogLookProbe::Look &look : DialogLookProbe::kLooks) {
        SCOPED_TRACE(look.name);
        WorkbenchEnvironmentValues values;
        values.appearance = look.appearance;
        values.systemLight = look.light;
        WorkbenchEnvironment::apply(window.get(), values);
        drafts.loadIfNeeded(*model);
        drafts.budget.enabled = true;
        drafts.budget.limit = "100";
        presenter->setPresented(true);
        pump();
        auto *dialog = qobject_cast<DeviceBudgetDialog *>(host->topmostContent());
        ASSERT_NE(dialog, nullptr);
        const QString where = QStringLiteral("流量预算 in ") + QLatin1String(look.name);
        // The texts are judged on the rendered picture, so the dialog has to be open and pumped by
        // now. Rendering also writes the picture, here for each look.
        unreadable << DialogLookProbe::unreadableTexts(window.get(), renderWindow(look), where);
        const QStringList lists = DialogLookProbe::unreadableListTexts(dialog, where);
        unreadable << lists;
        // Guards the list check against passing for want of lists: with no pop-up button there
        // would be nothing to report as unreadable.
        EXPECT_FALSE(dialog->findChildren<WBPopUpButton *>().isEmpty()) << "the dialog offers its choices as lists";
        presenter->setPresented(false);
        pump();
    }
    EXPECT_TRUE(unreadable.isEmpty()) << unreadable.join(QLatin1Char('\n')).toStdString();
}

// A click on one of the form's check boxes makes the form again around a new box; the focus stays on that box
// instead of falling to the frame's close button, and the next click on 取消 asks about the change.
TEST_F(DeviceBudgetDialogLookTest, AClickedCheckBoxKeepsTheFocusAndCancelAnswersTheNextClick)
{
    WorkbenchEnvironmentValues values;
    values.appearance = ZazovoruVoda::DarireriAppearance::dark;
    WorkbenchEnvironment::apply(window.get(), values);
    // QApplication::focusWidget() is null while no window of the application is active, so the
    // focus checks below depend on this.
    QApplication::setActiveWindow(window.get());
    drafts.loadIfNeeded(*model);
    drafts.budget.enabled = true;
    drafts.budget.limit = "100";
    drafts.budget.period = ZazovoruVoda::DeviceBudgetPeriod::month;
    presenter->setPresented(true);
    pump();
    auto *dialog = qobject_cast<DeviceBudgetDialog *>(host->topmostContent());
    ASSERT_NE(dialog, nullptr);
    // Looks the box up by its label every time, because a click replaces the widget. The
    // visibility test skips boxes that are present but hidden.
    const auto box = [dialog](const QString &label) -> WBCheckbox * {
        for (WBCheckbox *candidate : dialog->findChildren<WBCheckbox *>())
            if (candidate->text() == label && candidate->isVisibleTo(dialog))
                return candidate;
        return nullptr;
    };
    // The second box is clicked in the form that the first click has already made again, so the
    // focus has to survive more than one rebuild.
    for (const QString &label : {QStringLiteral("发送系统通知"), QStringLiteral("自定义账期起点")}) {
        SCOPED_TRACE(label.toStdString());
        WBCheckbox *clicked = box(label);
        ASSERT_NE(clicked, nullptr);
        // Read before the click: once the form has been made again, the clicked widget may be
        // deleted and must not be touched.
        const bool before = clicked->isChecked();
        QTest::mouseClick(clicked, Qt::LeftButton, Qt::NoModifier, clicked->rect().center());
        pump();
        pump();
        WBCheckbox *now = box(label);
        ASSERT_NE(now, nullptr);
        // The new box must carry the toggled state. One rebuilt from the old value would have the
        // focus but lose the click.
        EXPECT_NE(now->isChecked(), before);
        QWidget *focus = QApplication::focusWidget();
        EXPECT_EQ(focus, now) << "focus is on " << (focus ? focus->metaObject()->className() : "nothing") << " "
                              << (focus ? focus->accessibleName().toStdString() : std::string());
        EXPECT_FALSE(dialog->findChild<WorkbenchDialogFrame *>()->closeButton()->hasFocus());
    }
    // Found by its object name, so renaming that in the dialog breaks this lookup while a change
    // of the button's caption does not.
    auto *cancel = dialog->findChild<WBButton *>(QStringLiteral("qz.network.budget.cancel"));
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton, Qt::NoModifier, cancel->rect().center());
    pump();
    // Both boxes have been toggled by now, so there are changes to ask about. The dialog pointer
    // is only compared here, not followed.
    EXPECT_NE(host->topmostContent(), dialog) << "the first click on 取消 asks whether to drop the changes";
    if (auto *question = qobject_cast<WorkbenchDialogFrame *>(host->topmostContent()))
        EXPECT_EQ(question->title(), QStringLiteral("放弃未保存的修改？"));
    else
        ADD_FAILURE() << "no question shown";
}

} // namespace DeviceBudgetDialogLookTestCases
