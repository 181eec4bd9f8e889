// The temperature rule dialog on the workbench's modal layer over a real device model in a temporary folder: the
// fields' strict limits, saving (with and without notifications), "恢复默认", "取消", the close guard reached
// through the page's close-request counter, the disabled form while a save runs, and renders light and dark.
#include "QuorvelDarireri/DevicePage/DeviceTemperatureDialog.h"

#include "QuorvelDarireri/Checks/Harness/ReviewPicture.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBCheckbox.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DevicePage/DeviceDialog.h"
#include "QuorvelDarireri/DevicePage/DeviceRuleCloseGuard.h"
#include "QuorvelDarireri/DeviceStatus/DeviceMonitoringDrafts.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/RealKeys.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenter.h"

#include "../DeviceStatus/DeviceStatusModelFixture.h"
#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

using namespace QuorvelDarireri;
using namespace QuorvelDarireri::DeviceStatusTesting;

namespace DeviceTemperatureDialogTestCases {

namespace {

/// The device page's share: the drafts, the presented flag and the request-dismiss hook that only counts.
class DeviceTemperatureDialogTest : public DeviceStatusModelFixture
{
protected:
    void SetUp() override
    {
        makeModel();
        settle();
        drafts = std::make_unique<DeviceMonitoringDrafts>();
        drafts->setDecimalSeparator(QStringLiteral("."));
        window = std::make_unique<QWidget>();
        window->resize(1000, 860);
        WorkbenchModalEnvironment::setCoordinator(window.get(), &coordinator);
        host = new WorkbenchModalHost(coordinator, window.get());
        host->setGeometry(0, 0, 1000, 860);
        coordinator.setHostWindow(window.get());
        page = new QWidget(window.get());
        presenter = new WorkbenchModalPresenter(page, [this]() -> QWidget * {
            return new DeviceTemperatureDialog(*model, *drafts, [this] { presenter->setPresented(false); });
        });
        presenter->setOnRequestDismiss([this] { drafts->requestTemperatureClose(); });
        window->show();
        open();
    }

    void TearDown() override
    {
        window.reset();
        drafts.reset();
        DeviceStatusModelFixture::TearDown();
    }

    void open()
    {
        presenter->setPresented(true);
        pump();
    }

    void pump()
    {
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    DeviceTemperatureDialog *dialog() const { return qobject_cast<DeviceTemperatureDialog *>(host->topmostContent()); }
    bool confirming() const
    {
        return host->topmostContent() &&
               host->topmostContent()->objectName() == QStringLiteral("device-discard-confirmation");
    }

    void type(const char *key, const QString &text)
    {
        QLineEdit *field = dialog()->field(key);
        field->selectAll();
        field->del();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(field, &press);
    }

    std::unique_ptr<DeviceMonitoringDrafts> drafts;
    WorkbenchModalCoordinator coordinator;
    std::unique_ptr<QWidget> window;
    WorkbenchModalHost *host = nullptr;
    QWidget *page = nullptr;
    WorkbenchModalPresenter *presenter = nullptr;
};

TEST_F(DeviceTemperatureDialogTest, TheFieldsAcceptTheirLimitsAndRefuseTheNumbersJustOutside)
{
    struct Case
    {
        const char *name;
        const char *key;
        const char *text;
        const char *error; // none: saved
    };
    const Case cases[] = {
        {"CPU 40", "cpu", "40", nullptr},
        {"CPU 110", "cpu", "110", nullptr},
        {"CPU 39", "cpu", "39", "请输入 40–110°C 的温度。"},
        {"GPU 111", "gpu", "111", "请输入 40–110°C 的温度。"},
        {"GPU 85.5", "gpu", "85.5", nullptr},
        {"CPU with a unit typed in", "cpu", "85°C", "请输入 40–110°C 的温度。"},
        {"duration 5", "duration", "5", nullptr},
        {"duration 3600", "duration", "3600", nullptr},
        {"duration 4", "duration", "4", "请输入 5–3,600 秒的整数时长。"},
        {"duration 3601", "duration", "3601", "请输入 5–3,600 秒的整数时长。"},
        {"fractional duration", "duration", "30.5", "请输入 5–3,600 秒的整数时长。"},
        {"duration with grouping", "duration", "1,000", "请输入 5–3,600 秒的整数时长。"},
        {"cooldown 1", "cooldown", "1", nullptr},
        {"cooldown 1440", "cooldown", "1440", nullptr},
        {"cooldown 0", "cooldown", "0", "请输入 1–1,440 分钟的整数时长。"},
        {"cooldown 1441", "cooldown", "1441", "请输入 1–1,440 分钟的整数时长。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!dialog())
            open();
        ASSERT_TRUE(dialog());
        drafts->loadTemperature(*model);
        const ZazovoruVoda::DeviceTemperatureRule before = model->temperatureRule();
        type(c.key, QString::fromUtf8(c.text));
        dialog()->saveButton()->click();
        pump();
        if (c.error) {
            ASSERT_TRUE(dialog()) << "a refused draft keeps the dialog open";
            EXPECT_TRUE(dialog()->errorLabel(c.key)->isVisible() || !window->isVisible());
            EXPECT_EQ(dialog()->errorLabel(c.key)->text(), QString::fromUtf8(c.error));
            EXPECT_EQ(dialog()->statusLabel()->text(), QStringLiteral("请检查标出的设置"));
            // Both lines appear while the focus stays on the save button: a screen reader says them at once.
            for (QLabel *line : {dialog()->errorLabel(c.key), static_cast<QLabel *>(dialog()->statusLabel())}) {
                QAccessibleInterface *element = QAccessible::queryAccessibleInterface(line);
                ASSERT_NE(element, nullptr);
                EXPECT_EQ(element->role(), QAccessible::AlertMessage) << line->text().toStdString();
                EXPECT_EQ(element->text(QAccessible::Name), line->text());
            }
            EXPECT_EQ(model->temperatureRule(), before) << "bad input never reaches the model";
        } else {
            EXPECT_FALSE(dialog()) << "a clean save closes the dialog";
            EXPECT_FALSE(presenter->isPresented());
            EXPECT_NE(model->temperatureRule(), before);
        }
    }
}

TEST_F(DeviceTemperatureDialogTest, SavingWithNotificationsOffKeepsTheThresholdsAndAsksNoPermission)
{
    type("cpu", QStringLiteral("90"));
    ASSERT_FALSE(dialog()->notificationsToggle()->isChecked());
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dialog()->dialog()->frame(), &enter); // Return is "保存提醒"
    pump();
    EXPECT_FALSE(dialog());
    EXPECT_DOUBLE_EQ(model->temperatureRule().cpuThreshold, 90);
    EXPECT_FALSE(model->temperatureRule().enabled);
    EXPECT_FALSE(model->temperatureRule().notificationsEnabled);
    EXPECT_EQ(notifications.authorizationRequests, 0);

    // With notifications on and the system refusing them, the rule is still saved and the dialog closes.
    notifications.permission = DeviceNotificationPermission::denied;
    open();
    dialog()->notificationsToggle()->click();
    dialog()->saveButton()->click();
    pump();
    EXPECT_FALSE(dialog());
    EXPECT_TRUE(model->temperatureRule().enabled);
    EXPECT_TRUE(model->temperatureRule().notificationsEnabled);
}

// A screen reader ticks the box through its accessible toggle, which changes the box's state without a click: the
// saved rule follows the state, as it does for the pointer's click. The rows run in order, each dialog opening on
// the rule the row before saved.
TEST_F(DeviceTemperatureDialogTest, TheScreenReadersToggleOfTheNotificationsBoxIsWhatIsSaved)
{
    struct Case
    {
        const char *name;
        bool shownOnOpening;
        int toggles;
        bool saved;
    };
    const Case cases[] = {
        {"ticked", false, 1, true},
        {"unticked", true, 1, false},
        {"ticked and unticked again", false, 2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!dialog())
            open();
        ASSERT_TRUE(dialog());
        WBCheckbox *box = dialog()->notificationsToggle();
        ASSERT_EQ(box->isChecked(), c.shownOnOpening);
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(box);
        ASSERT_NE(read, nullptr);
        QAccessibleActionInterface *actions = read->actionInterface();
        ASSERT_NE(actions, nullptr);
        ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        for (int index = 0; index < c.toggles; ++index)
            actions->doAction(QAccessibleActionInterface::toggleAction());
        pump();
        EXPECT_EQ(box->isChecked(), c.saved);
        dialog()->saveButton()->click();
        pump();
        EXPECT_FALSE(dialog());
        EXPECT_EQ(model->temperatureRule().notificationsEnabled, c.saved);
    }
}

TEST_F(DeviceTemperatureDialogTest, RestoreDefaultsCancelAndTheCloseGuard)
{
    EXPECT_FALSE(dialog()->statusLabel()->isVisible()) << "the status right after loading is not shown";
    // A saved rule that is not the default.
    type("cpu", QStringLiteral("95"));
    dialog()->saveButton()->click();
    pump();
    ASSERT_DOUBLE_EQ(model->temperatureRule().cpuThreshold, 95);

    // "恢复默认" changes only the draft; closing now asks.
    open();
    EXPECT_EQ(dialog()->statusLabel()->text(), QStringLiteral("设置已保存")) << "left by the earlier opening";
    EXPECT_TRUE(dialog()->statusLabel()->isVisible());
    dialog()->restoreButton()->click();
    pump();
    EXPECT_EQ(dialog()->field("cpu")->text(), QStringLiteral("85"));
    EXPECT_EQ(dialog()->statusLabel()->text(), QStringLiteral("默认设置尚未保存"));
    EXPECT_DOUBLE_EQ(model->temperatureRule().cpuThreshold, 95);
    coordinator.requestDismissTopmost(); // a backdrop click: one close request, the dialog decides
    pump();
    EXPECT_EQ(drafts->temperatureCloseRequest, 1);
    EXPECT_TRUE(confirming());
    EXPECT_TRUE(presenter->isPresented());

    // An outside request while the confirmation is up hides only the confirmation.
    coordinator.requestDismissTopmost();
    pump();
    EXPECT_FALSE(confirming());
    ASSERT_TRUE(dialog());
    EXPECT_EQ(dialog()->field("cpu")->text(), QStringLiteral("85"));

    // The close control asks too; "放弃修改" restores the saved rule in the drafts.
    dialog()->dialog()->dismiss();
    pump();
    ASSERT_TRUE(confirming());
    host->topmostContent()->findChild<WBButton *>(QStringLiteral("device-discard-confirm"))->click();
    pump();
    EXPECT_FALSE(presenter->isPresented());
    open();
    EXPECT_EQ(dialog()->field("cpu")->text(), QStringLiteral("95"));

    // Typing a value back to the saved one counts as unchanged: closing does not ask.
    type("cpu", QStringLiteral("96"));
    type("cpu", QStringLiteral("95"));
    dialog()->dialog()->dismiss();
    pump();
    EXPECT_FALSE(presenter->isPresented());

    // "取消" after edits closes at once; the reopened dialog shows the saved rule.
    open();
    type("gpu", QStringLiteral("70"));
    dialog()->cancelButton()->click();
    pump();
    EXPECT_FALSE(presenter->isPresented());
    EXPECT_FALSE(confirming());
    open();
    EXPECT_EQ(dialog()->field("gpu")->text(), QStringLiteral("80"));
}

TEST_F(DeviceTemperatureDialogTest, WhileASaveRunsEverythingIsDisabledAndCloseRequestsAreDropped)
{
    drafts->savingTemperature = true;
    Q_EMIT drafts->changed();
    EXPECT_FALSE(dialog()->form()->isEnabled());
    EXPECT_FALSE(dialog()->restoreButton()->isEnabled());
    EXPECT_FALSE(dialog()->cancelButton()->isEnabled());
    EXPECT_FALSE(dialog()->saveButton()->isEnabled());
    type("cpu", QStringLiteral("100"));
    coordinator.requestDismissTopmost();
    pump();
    EXPECT_TRUE(presenter->isPresented());
    EXPECT_FALSE(confirming());
    drafts->savingTemperature = false;
    Q_EMIT drafts->changed();
    EXPECT_TRUE(dialog()->saveButton()->isEnabled());
}

TEST_F(DeviceTemperatureDialogTest, RendersLightAndDark)
{
    type("duration", QStringLiteral("3"));
    dialog()->saveButton()->click();
    pump();
    ASSERT_TRUE(dialog());
    for (const bool light : {true, false}) {
        WorkbenchEnvironmentValues look;
        look.appearance = light ? ZazovoruVoda::DarireriAppearance::light : ZazovoruVoda::DarireriAppearance::dark;
        look.systemLight = light;
        WorkbenchEnvironment::apply(window.get(), look);
        pump();
        const QString output =
            QString::fromStdString(ZazovoruVodaTests::TestPaths::renderDirectory() + "/device-dialogs");
        QDir().mkpath(output);
        QImage image(window->size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(look.palette().background());
        QPainter painter(&image);
        window->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.end();
        EXPECT_TRUE(QuorvelDarireri::writeReviewPicture(
            image, output + QStringLiteral("/temperature-dialog-") +
                       (light ? QStringLiteral("light.png") : QStringLiteral("dark.png"))));
    }
}

} // namespace

using DeviceTemperatureDialogOnRealX = DeviceTemperatureDialogTest;

// On a real X server (its own test entry), keys through xdotool as a person types them: Return on a focused "取消"
// presses it, which drops the edit; Return in a field saves.
TEST_F(DeviceTemperatureDialogOnRealX, ReturnPressesTheFocusedButtonAndSavesFromAField)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    struct Case
    {
        const char *name;
        /// Where Tab takes the keyboard from the field before Return; none stays in the field.
        bool toCancel;
        double savedThreshold;
    };
    const double before = model->temperatureRule().cpuThreshold;
    ASSERT_NE(before, 90);
    const Case cases[] = {
        {"Return on 取消", true, before},
        {"Return in the field", false, 90},
    };
    window->activateWindow();
    ASSERT_TRUE(TestSupport::processUntil([&] { return window->isActiveWindow(); }));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!dialog())
            open();
        ASSERT_NE(dialog(), nullptr);
        QLineEdit *cpu = dialog()->field("cpu");
        cpu->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(TestSupport::processUntil([&] { return cpu->hasFocus(); }));
        TestSupport::RealKeys keys;
        ASSERT_TRUE(keys.press(QStringLiteral("ctrl+a")));
        ASSERT_TRUE(TestSupport::xdotool(
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("90")}));
        ASSERT_TRUE(TestSupport::processUntil([&] { return cpu->text() == QStringLiteral("90"); }));
        if (c.toCancel) {
            WBButton *cancel = dialog()->cancelButton();
            ASSERT_TRUE(keys.tabUntil([&] { return cancel->hasFocus(); })) << "Tab never reaches 取消";
        }
        ASSERT_TRUE(keys.press(QStringLiteral("Return")));
        EXPECT_TRUE(TestSupport::processUntil([&] {
            pump();
            return dialog() == nullptr;
        })) << "the dialog stays";
        EXPECT_DOUBLE_EQ(model->temperatureRule().cpuThreshold, c.savedThreshold);
    }
}

} // namespace DeviceTemperatureDialogTestCases
