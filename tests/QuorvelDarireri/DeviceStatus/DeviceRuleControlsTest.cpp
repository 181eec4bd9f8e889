// The rule editors' controls and the notification permission panel: the footer's status and buttons, the number
// field's error border, the panel's actions per permission state over a real device model, and renders.
#include "QuorvelDarireri/DeviceStatus/DeviceRuleControls.h"

#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DevicePage/DeviceNotificationStatusView.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModelFixture.h"
#include "QuorvelDarireri/Fixtures/FakeNotificationSettings.h"
#include "QuorvelDarireri/Support/KitRender.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace DeviceRuleControlsTestCases {

using namespace QuorvelDarireri;
using namespace QuorvelDarireri::DeviceStatusTesting;
using ZazovoruVoda::DarireriAppearance;

namespace {

// Runs each row through the static text function and through a built footer, so the rule for the
// text and what the widget displays can't drift apart.
TEST(DeviceRuleControlsTest, FooterShowsTheStatusAndEnablesButtonsOnlyForUnsavedChanges)
{
    // A save in progress wins over any given text, so the last check's error gives way to 正在保存….
    // Otherwise unsaved changes replace a text that claims all is saved (已保存, 设置已保存) but leave
    // other messages, such as the field errors, as they are. Without changes the text passes
    // through unaltered.
    const struct
    {
        const char *name;
        bool dirty;
        bool saving;
        const char *status;
        const char *shown;
        bool enabled;
    } cases[] = {
        {"clean and saved", false, false, "已保存", "已保存", false},
        {"dirty after a save", true, false, "设置已保存", "有未保存的修改", true},
        {"dirty after load", true, false, "已保存", "有未保存的修改", true},
        {"dirty with field errors", true, false, "请检查标出的设置", "请检查标出的设置", true},
        {"dirty with restored defaults", true, false, "默认设置尚未保存", "默认设置尚未保存", true},
        {"saving", true, true, "请检查标出的设置", "正在保存…", false},
        {"clean with a refusal", false, false, "保存失败，请重试。", "保存失败，请重试。", false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DeviceRuleActions::statusText(row.dirty, row.saving, QString::fromUtf8(row.status)),
                  QString::fromUtf8(row.shown));
        DeviceRuleActions actions(row.dirty, row.saving, QString::fromUtf8(row.status));
        EXPECT_EQ(actions.shownStatus(), QString::fromUtf8(row.shown));
        // The warning look follows the unsaved changes alone: the saving row still has it with its
        // buttons disabled, and the refusal without changes goes without it.
        EXPECT_EQ(actions.statusIsWarning(), row.dirty);
        EXPECT_EQ(actions.cancelButton()->isEnabled(), row.enabled);
        EXPECT_EQ(actions.saveButton()->isEnabled(), row.enabled);
    }
}

// Builds two number fields side by side, one without an error and one with, so both borders are
// compared under the same palette.
TEST(DeviceRuleControlsTest, NumberFieldShowsItsErrorWithAWarningBorderAndReportsEdits)
{
    QWidget host;
    // The expected colours are read back from this same host further down, so they belong to the
    // light appearance set here.
    KitRender::applyEnvironment(&host, DarireriAppearance::light, true);
    auto *layout = new QVBoxLayout(&host);
    auto *field = new DeviceRuleNumberField(QStringLiteral("周期额度"), QStringLiteral("100"), QStringLiteral("GB"),
                                            std::nullopt, &host);
    auto *faulty = new DeviceRuleNumberField(QStringLiteral("接近额度时提示"), QStringLiteral("80.5"),
                                             QStringLiteral("%"), QStringLiteral("请输入 1–99 的整数比例。"), &host);
    layout->addWidget(field);
    layout->addWidget(faulty);
    layout->addWidget(
        new DeviceRuleHelp(QStringLiteral("仅提醒，不自动限速或断网。1 GB = 1,000,000,000 字节。"), false, &host));
    layout->addWidget(new DeviceRuleHelp(QStringLiteral("按记录时区统计。"), true, &host));
    layout->addWidget(new DeviceRuleActions(true, false, QStringLiteral("设置已保存"), &host));
    host.resize(380, 360);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(&host);
    EXPECT_EQ(field->borderColor(), palette.border());
    QColor warning = palette.warning();
    // The factor scales the alpha the palette colour already has instead of replacing it: an
    // opaque warning ends at 0.7, one at 0.5 would end at 0.35.
    warning.setAlphaF(warning.alphaF() * 0.7);
    EXPECT_EQ(faulty->borderColor(), warning);
    EXPECT_EQ(faulty->error(), QStringLiteral("请输入 1–99 的整数比例。"));
    // The message appears in an open form while the focus is elsewhere: an alert a screen reader says at once.
    const auto errorLine = [faulty]() -> QLabel * {
        for (QLabel *label : faulty->findChildren<QLabel *>())
            if (label->text() == QStringLiteral("请输入 1–99 的整数比例。"))
                return label;
        return nullptr;
    };
    ASSERT_NE(errorLine(), nullptr);
    QAccessibleInterface *alert = QAccessible::queryAccessibleInterface(errorLine());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
    EXPECT_EQ(alert->text(QAccessible::Name), QStringLiteral("请输入 1–99 的整数比例。"));
    EXPECT_EQ(field->input()->accessibleName(), QStringLiteral("周期额度"));
    EXPECT_EQ(field->input()->placeholderText(), QStringLiteral("周期额度"));

    QString edited;
    QObject::connect(field, &DeviceRuleNumberField::valueEdited, [&edited](const QString &text) { edited = text; });
    // Selecting the preset 100 makes the typed keys replace it; without that the old digits would
    // stay in the text beside 12.5. The variable keeps just the last reported text, so the steps
    // on the way to 12.5 are not checked.
    field->input()->setFocus();
    field->input()->selectAll();
    QTest::keyClicks(field->input(), QStringLiteral("12.5"));
    EXPECT_EQ(edited, QStringLiteral("12.5"));

    // Clearing the error has to bring back the plain border, not merely drop the message. The
    // error is then set again so that the renders below include the faulty state.
    faulty->setError(std::nullopt);
    EXPECT_EQ(faulty->borderColor(), palette.border());
    faulty->setError(QStringLiteral("请输入 1–99 的整数比例。"));
    for (const auto &appearance : {KitRender::AppearanceCase{DarireriAppearance::light, true},
                                   KitRender::AppearanceCase{DarireriAppearance::dark, false}})
        KitRender::renderAndSave(&host, QStringLiteral("device-rule-controls"), appearance.appearance,
                                 appearance.systemLight);
}

TEST(DeviceRuleControlsTest, ARangeLabelGivesEveryDigitTheSameWidthSoDatesLineUp)
{
    // The period range: dates that differ only in their digits take the same width whatever the interface
    // font's own figures are (the system font may have proportional ones), and the label still speaks its text.
    const QString narrow = QStringLiteral("2026/1/11 – 2026/1/11");
    // Both texts have the same length and the same separators, so digit widths are the one thing
    // that could make them differ. The 88 is no real day, which doesn't matter because the label
    // takes plain text.
    const QString wide = QStringLiteral("2026/8/88 – 2026/8/88");
    DeviceRuleLabel label(narrow, 11, &ThemePalette::text);
    label.setEqualWidthDigits();
    // The width is taken before the text changes, so the check compares two separate measurements
    // of one label with one font.
    const int narrowWidth = label.sizeHint().width();
    label.setText(wide);
    EXPECT_EQ(label.sizeHint().width(), narrowWidth);
    EXPECT_EQ(label.text(), wide);
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(&label);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->text(QAccessible::Name), wide);
}

TEST(DeviceRuleControlsTest, PlainHelpSetsItsLinesThreePointsApart)
{
    // A help of several lines stands taller than the same lines without extra spacing by 3 pt a line break.
    const QString oneLine = QStringLiteral("自定义日期为单次期间，不自动重复。");
    const QString twoLines = oneLine + QStringLiteral("\n结束日期当天的采集计入该期间。");
    // Both helps are asked for their height at the same width of 400, so the sentence they share
    // breaks the same way in each and the difference comes from the second line.
    DeviceRuleHelp single(oneLine, false);
    DeviceRuleHelp twin(twoLines, false);
    const auto *text = twin.findChild<WBText *>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->lineSpacing(), 3);
    EXPECT_EQ(text->accessibleName(), twoLines);
    const int lineHeight = QFontMetrics(text->font()).lineSpacing();
    // This is a lower bound: one line break adds a line height plus 3, and a second sentence that
    // wraps would add more.
    EXPECT_GE(twin.heightForWidth(400) - single.heightForWidth(400), lineHeight + 3);
}

// Builds the model and lets its first work finish before a test body runs. A permission set in a
// test therefore comes after that and reaches the model through an explicit refresh.
class DeviceNotificationStatusViewTest : public DeviceStatusModelFixture
{
protected:
    void SetUp() override
    {
        makeModel();
        settle();
    }
};

TEST_F(DeviceNotificationStatusViewTest, EachPermissionStateOffersItsOwnAction)
{
    // The order of the actions counts, since the lists are compared as a whole: the step that can
    // change the permission comes before the check. Opening the settings is offered for a denial
    // and needs a settings program; without one the check alone remains.
    const struct
    {
        const char *name;
        DeviceNotificationPermission permission;
        bool canOpenSettings;
        const char *title;
        QStringList actions;
    } cases[] = {
        {"unknown", DeviceNotificationPermission::unknown, true, "正在检查", {"检查权限状态"}},
        {"authorized", DeviceNotificationPermission::authorized, true, "已允许通知", {"检查权限状态"}},
        {"unavailable", DeviceNotificationPermission::unavailable, true, "通知服务不可用", {"检查权限状态"}},
        {"denied", DeviceNotificationPermission::denied, true, "通知未获允许", {"打开通知设置", "检查权限状态"}},
        {"denied without a settings program",
         DeviceNotificationPermission::denied,
         false,
         "通知未获允许",
         {"检查权限状态"}},
        {"undecided", DeviceNotificationPermission::notDetermined, true, "尚未授权", {"允许系统通知", "检查权限状态"}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DeviceNotificationStatusView::actions(row.permission, row.canOpenSettings), row.actions);
        notifications.permission = row.permission;
        // All rows share one model, so each refresh must replace the state of the row before. The
        // flag proves that the new answer arrived before the view is built from it.
        bool refreshed = false;
        model->refreshNotificationPermission([&refreshed] { refreshed = true; });
        settle();
        ASSERT_TRUE(refreshed);
        FakeNotificationSettings settings;
        // A null pointer stands for a desktop without a settings program, matching the false
        // handed to the static function above.
        DeviceNotificationStatusView view(*model, row.canOpenSettings ? &settings : nullptr);
        EXPECT_EQ(view.shownTitle(), QString::fromUtf8(row.title));
        EXPECT_EQ(view.shownActions(), row.actions);
        EXPECT_TRUE(view.isEnabled());
    }
}

// The panel frame: 14 pt of inset on every side and 12 pt between its rows, as every device panel has.
TEST_F(DeviceNotificationStatusViewTest, ThePanelInsetsItsRowsByFourteenAndSpacesThemByTwelve)
{
    notifications.permission = DeviceNotificationPermission::denied;
    model->refreshNotificationPermission();
    settle();
    FakeNotificationSettings settings;
    DeviceNotificationStatusView view(*model, &settings);
    view.resize(520, view.sizeHint().height());
    // The view is never shown, so the layout is told to compute its geometry now; the rectangles
    // read below depend on it.
    view.layout()->activate();
    const auto *heading = view.findChild<QLabel *>();
    ASSERT_NE(heading, nullptr);
    QRect rows;
    std::vector<QRect> items;
    for (int i = 0; i < view.layout()->count(); ++i) {
        const QRect area = view.layout()->itemAt(i)->geometry();
        // Empty items, such as hidden widgets, take no room and would distort both the united
        // rectangle and the gaps.
        if (view.layout()->itemAt(i)->isEmpty())
            continue;
        items.push_back(area);
        rows = rows.united(area);
    }
    // Three rows give at least two gaps to compare, so the loop at the end can't pass without
    // checking anything.
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(rows.left(), 14);
    EXPECT_EQ(rows.top(), 14);
    // QRect's right and bottom name the last pixel inside the rectangle. At a width of 520 the
    // last column is 519, so rows ending at 505 leave 14. The gaps below subtract 1 for the same
    // reason: a row ending at 29 and the next starting at 42 are 12 apart.
    EXPECT_EQ(view.width() - 1 - rows.right(), 14);
    EXPECT_EQ(view.height() - 1 - rows.bottom(), 14);
    for (std::size_t i = 1; i < items.size(); ++i)
        EXPECT_EQ(items[i].top() - items[i - 1].bottom() - 1, 12) << "between rows " << i - 1 << " and " << i;
}

TEST_F(DeviceNotificationStatusViewTest, AllowingAsksTheModelAndTheAnswerUpdatesThePanel)
{
    // The first value is the state the panel starts from, the second what the system replies once
    // permission is requested.
    notifications.permission = DeviceNotificationPermission::notDetermined;
    notifications.answer = DeviceNotificationPermission::denied;
    model->refreshNotificationPermission();
    settle();
    // Declared before the host, so it is still alive when the host deletes the view that uses it.
    FakeNotificationSettings settings;
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    auto *view = new DeviceNotificationStatusView(*model, &settings, &host);
    layout->addWidget(view);
    host.resize(440, 180);
    ASSERT_EQ(view->shownActions(), (QStringList{"允许系统通知", "检查权限状态"}));
    KitRender::renderAndSave(&host, QStringLiteral("device-notification-status-undecided"), DarireriAppearance::light,
                             true);

    auto *request = host.findChild<WBButton *>();
    ASSERT_NE(request, nullptr);
    // The button is found by its label, not its position. Were the label missing, nothing would be
    // clicked and the request count below would stay 0.
    for (WBButton *button : host.findChildren<WBButton *>()) {
        if (button->text() == QStringLiteral("允许系统通知"))
            button->click();
    }
    settle();
    EXPECT_EQ(notifications.authorizationRequests, 1);
    EXPECT_EQ(view->shownTitle(), QStringLiteral("通知未获允许"));
    EXPECT_EQ(view->shownActions(), (QStringList{"打开通知设置", "检查权限状态"}));
    // The refusal appears under the buttons while the focus stays on them: an alert a screen reader says at once.
    const QString refusal = QStringLiteral("规则已保存；系统尚未允许 Quorvel 通知，可在系统设置中开启。");
    ASSERT_EQ(view->shownError(), refusal);
    QLabel *line = nullptr;
    for (QLabel *label : view->findChildren<QLabel *>())
        if (label->text() == refusal)
            line = label;
    ASSERT_NE(line, nullptr);
    QAccessibleInterface *alert = QAccessible::queryAccessibleInterface(line);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
    EXPECT_EQ(alert->text(QAccessible::Name), refusal);
    for (WBButton *button : host.findChildren<WBButton *>()) {
        if (button->text() == QStringLiteral("打开通知设置"))
            button->click();
    }
    // One opening proves that the click reached the settings and that the earlier request didn't
    // open them by itself.
    EXPECT_EQ(settings.opens, 1);
    KitRender::renderAndSave(&host, QStringLiteral("device-notification-status-denied"), DarireriAppearance::dark,
                             false);
}

} // namespace

} // namespace DeviceRuleControlsTestCases
