// The traffic budget panel over a real device model and drafts: which sections show for each period and switch,
// the period summary and its hiding on bad dates, the panel disabled during a save, and renders.
#include "QuorvelDarireri/DevicePage/DeviceBudgetSettingsView.h"

#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBSettingSwitch.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DevicePage/DeviceCardContent.h"
#include "QuorvelDarireri/DevicePage/DeviceNotificationStatusView.h"
#include "QuorvelDarireri/DeviceStatus/DeviceMonitoringDrafts.h"
#include "QuorvelDarireri/DeviceStatus/DeviceRuleControls.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModelFixture.h"
#include "QuorvelDarireri/Fixtures/FakeNotificationSettings.h"
#include "QuorvelDarireri/Support/KitRender.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace DeviceBudgetSettingsViewTestCases {

using namespace QuorvelDarireri;
using namespace QuorvelDarireri::DeviceStatusTesting;
using ZazovoruVoda::DarireriAppearance;
using ZazovoruVoda::DeviceBudgetPeriod;

namespace {

// Drafts and model are handed to the view by reference, so both have to outlive it. The host owns
// the view as its Qt parent. TearDown therefore removes the view first, while the model it was
// built on still exists.
class DeviceBudgetSettingsViewTest : public DeviceStatusModelFixture
{
protected:
    // The order matters: the model must exist before the drafts can load from it, and the drafts
    // are filled before the view is built over them. The decimal separator is fixed to a point so
    // that a typed "12.5" means the same whatever the locale of the machine.
    void SetUp() override
    {
        makeModel();
        settle();
        drafts.setDecimalSeparator(QStringLiteral("."));
        drafts.loadIfNeeded(*model);
        host.resize(460, 720);
        KitRender::applyEnvironment(&host, DarireriAppearance::light, true);
        auto *layout = new QVBoxLayout(&host);
        view = new DeviceBudgetSettingsView(*model, drafts, &host);
        layout->addWidget(view);
        layout->addStretch(1);
    }

    void TearDown() override
    {
        // Deleting a child widget also takes it out of its parent, so the host does not delete the
        // view a second time when the fixture itself is destroyed.
        delete view;
        DeviceStatusModelFixture::TearDown();
    }

    // Works on a copy and hands the whole draft back through setBudget, the path that the view
    // follows. The tests read the view directly afterwards, without settling, so the view must be
    // up to date by the time setBudget returns.
    void editDraft(const std::function<void(ZazovoruVoda::DeviceBudgetDraft &)> &change)
    {
        ZazovoruVoda::DeviceBudgetDraft draft = drafts.budget;
        change(draft);
        drafts.setBudget(draft);
    }

    DeviceMonitoringDrafts drafts;
    QWidget host;
    DeviceBudgetSettingsView *view = nullptr;
};

// The budget form and the notification panel stand on the dashboard card's surface: around their content (the
// outer 10 pt, corners and edges included) each draws exactly what a resting dashboard card of its size draws, in
// both appearances.
TEST_F(DeviceBudgetSettingsViewTest, ThePanelsStandOnTheDashboardCardSurface)
{
    notifications.permission = DeviceNotificationPermission::denied;
    model->refreshNotificationPermission();
    settle();
    FakeNotificationSettings settings;
    // Outside the host's layout, so each panel takes the size it is given.
    auto *form = new DeviceBudgetSettingsView(*model, drafts, &host);
    auto *notice = new DeviceNotificationStatusView(*model, &settings, &host);
    for (const auto &appearance : {KitRender::AppearanceCase{DarireriAppearance::light, true},
                                   KitRender::AppearanceCase{DarireriAppearance::dark, false}}) {
        KitRender::applyEnvironment(&host, appearance.appearance, appearance.systemLight);
        for (QWidget *panel : {static_cast<QWidget *>(form), static_cast<QWidget *>(notice)}) {
            SCOPED_TRACE(panel->metaObject()->className());
            // The panel gets at least 520 by 120, and more where its size hint asks for it. The
            // card then takes the same size, because the two images are compared pixel by pixel.
            panel->resize(panel->sizeHint().expandedTo(QSize(520, 120)));
            auto *card = DeviceCards::make(ZazovoruVoda::DeviceCardID::cpu, &host);
            card->resize(panel->size());
            DeviceCardContext context;
            context.card.id = ZazovoruVoda::DeviceCardID::cpu;
            context.model = model.get();
            context.palette = WorkbenchEnvironment::paletteOf(&host);
            static_cast<DeviceCardContent *>(card)->updateCard(context);
            const QImage shown = KitRender::grab(panel);
            const QImage surface = KitRender::grab(card);
            // The host would otherwise collect one card for each panel and appearance, four in
            // all. Both images are already taken, so the card is no longer needed when the sizes
            // are asserted.
            delete card;
            ASSERT_EQ(shown.size(), surface.size());
            // The grabs hold two pixels per point, so the 20 pixels cut from each side are the
            // outer 10 points. A panel of 520 by 120 gives 1040 by 240 pixels, of which the middle
            // 1000 by 200 are left out of the comparison.
            const QRect inner = QRect(QPoint(0, 0), shown.size()).adjusted(20, 20, -20, -20);
            int differing = 0;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    if (!inner.contains(x, y) && shown.pixel(x, y) != surface.pixel(x, y))
                        ++differing;
            EXPECT_EQ(differing, 0);
        }
    }
    // The notice was given a pointer to the settings, which are local to this test, while the host
    // lives on until the fixture is destroyed. Both panels therefore go before the test returns.
    delete notice;
    delete form;
}

TEST_F(DeviceBudgetSettingsViewTest, SectionsFollowTheSwitchAndThePeriod)
{
    EXPECT_FALSE(view->showsSummary()) << "a budget that is off shows no period";
    EXPECT_EQ(view->statusHelp(), "预算已关闭，流量采集与统计继续保留。");
    KitRender::renderAndSave(&host, QStringLiteral("device-budget-settings-off"), DarireriAppearance::dark, false);

    // The week row sets usesAnchor and still expects neither the toggle nor the date, so the
    // period decides first. For month, quarter and year the toggle shows, and the date appears
    // only while the anchor is in use.
    const struct
    {
        const char *name;
        DeviceBudgetPeriod period;
        bool usesAnchor;
        bool toggle;
        bool anchorDate;
        bool customDates;
    } cases[] = {
        {"day", DeviceBudgetPeriod::day, false, false, false, false},
        {"week", DeviceBudgetPeriod::week, true, false, false, false},
        {"month without anchor", DeviceBudgetPeriod::month, false, true, false, false},
        {"quarter with anchor", DeviceBudgetPeriod::quarter, true, true, true, false},
        {"year with anchor", DeviceBudgetPeriod::year, true, true, true, false},
        {"custom", DeviceBudgetPeriod::custom, false, false, false, true},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // The draft carries over from one row to the next, so each row sets all three fields
        // itself. The custom row leaves the dates as they were loaded, and its summary depends on
        // those being a valid range.
        editDraft([&row](auto &d) {
            d.enabled = true;
            d.period = row.period;
            d.usesAnchor = row.usesAnchor;
        });
        EXPECT_EQ(view->cycleAnchorToggleShown(), row.toggle);
        EXPECT_EQ(view->anchorDateShown(), row.anchorDate);
        EXPECT_EQ(view->customDatesShown(), row.customDates);
        EXPECT_TRUE(view->showsSummary());
        EXPECT_FALSE(view->summaryRange().isEmpty());
        EXPECT_TRUE(view->statusHelp().startsWith(
            QStringLiteral("按记录时区 ") + QString::fromStdString(model->currentTrafficSummary().timeZoneIdentifier)));
    }
}

// The header's control is the mini switch, named by its hidden label; flipping it from the keyboard turns the
// budget draft on and off, and a draft changed elsewhere shows in it.
TEST_F(DeviceBudgetSettingsViewTest, TheHeaderSwitchTurnsTheBudgetOnAndOff)
{
    // Keyboard focus needs an active window, so the host is shown and activated before the switch
    // is focused.
    host.show();
    QApplication::setActiveWindow(&host);
    auto *control = view->findChild<WBSettingSwitch *>(QStringLiteral("qz.network.budget.settings.enabled"));
    ASSERT_NE(control, nullptr) << "the header holds a switch";
    EXPECT_EQ(control->size(), QSize(WBSettingSwitch::kWidth, WBSettingSwitch::kHeight));
    EXPECT_EQ(control->accessibleName(), QStringLiteral("启用流量预算"));
    EXPECT_TRUE(control->text().isEmpty()) << "its label is hidden";
    ASSERT_FALSE(drafts.budget.enabled);
    control->setFocus(Qt::TabFocusReason);
    QTest::keyClick(control, Qt::Key_Space);
    EXPECT_TRUE(drafts.budget.enabled);
    EXPECT_TRUE(control->isOn());
    editDraft([](auto &d) { d.enabled = false; });
    EXPECT_FALSE(control->isOn()) << "the switch shows a draft changed elsewhere";
}

TEST_F(DeviceBudgetSettingsViewTest, TheTwoLineStatusHelpIsSpacedAndSpokenLikeTheOtherHelp)
{
    editDraft([](auto &d) { d.enabled = true; });
    ASSERT_TRUE(view->statusHelp().contains(QLatin1Char('\n')));
    // The line is found by its text. The pointer is then kept across the next draft change, which
    // shows that the same widget renews its spoken name when the help shrinks to one line.
    const WBText *shown = nullptr;
    for (const WBText *text : view->findChildren<WBText *>())
        if (text->text() == view->statusHelp())
            shown = text;
    ASSERT_NE(shown, nullptr) << "the status help is a help line";
    EXPECT_EQ(shown->lineSpacing(), 3);
    EXPECT_EQ(shown->accessibleName(), view->statusHelp());
    editDraft([](auto &d) { d.enabled = false; });
    EXPECT_EQ(shown->accessibleName(), QStringLiteral("预算已关闭，流量采集与统计继续保留。"));
}

TEST_F(DeviceBudgetSettingsViewTest, BadCustomDatesHideTheSummaryAndKeepTheActiveRule)
{
    const ZazovoruVoda::DeviceTrafficBudget before = model->budget();
    editDraft([](auto &d) {
        d.enabled = true;
        d.period = DeviceBudgetPeriod::custom;
        // Puts the end two days, 172800 seconds, before the start. The summary disappears at once,
        // and the error text is checked after a save has been tried.
        d.customEnd = d.customStart.addingSeconds(-86400 * 2);
    });
    EXPECT_FALSE(view->showsSummary());
    view->save();
    settle();
    EXPECT_EQ(view->datesError(), "结束日期不能早于开始日期。");
    QLabel *datesLine = nullptr;
    // isHidden reads the label's own state. isVisible would also require the host to be on screen,
    // and this test does not show it.
    for (QLabel *label : view->findChildren<QLabel *>())
        if (!label->isHidden() && label->text() == QStringLiteral("结束日期不能早于开始日期。"))
            datesLine = label;
    ASSERT_NE(datesLine, nullptr);
    QAccessibleInterface *alert = QAccessible::queryAccessibleInterface(datesLine);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->role(), QAccessible::AlertMessage) << "the message appears after Save, away from the focus";
    EXPECT_EQ(alert->text(QAccessible::Name), QStringLiteral("结束日期不能早于开始日期。"));
    EXPECT_EQ(view->actions()->shownStatus(), "请检查标出的设置");
    EXPECT_EQ(model->budget(), before);
    KitRender::renderAndSave(&host, QStringLiteral("device-budget-settings-custom-error"), DarireriAppearance::light,
                             true);

    // Start and end on the same day form the shortest valid range, because the end day itself
    // counts.
    editDraft([](auto &d) { d.customEnd = d.customStart; });
    EXPECT_TRUE(view->showsSummary()) << "a one-day period is valid";
    EXPECT_EQ(view->summaryNote().contains(QStringLiteral("包含结束日期当天")) ||
                  view->summaryNote().contains(QStringLiteral("此期间")),
              true);
}

TEST_F(DeviceBudgetSettingsViewTest, TypingEditsTheDraftAndSavingThroughThePanelStoresIt)
{
    editDraft([](auto &d) {
        d.enabled = true;
        d.period = DeviceBudgetPeriod::month;
    });
    QLineEdit *limit = view->limitField()->input();
    // Selecting everything first makes the typed characters replace the loaded limit rather than
    // join it.
    limit->selectAll();
    QTest::keyClicks(limit, QStringLiteral("12.5"));
    // The draft keeps the limit as the typed text; it becomes the number 12.5 in the model's
    // budget only through the save below.
    EXPECT_EQ(drafts.budget.limit, "12.5");
    EXPECT_EQ(view->actions()->shownStatus(), "有未保存的修改");
    EXPECT_TRUE(view->actions()->saveButton()->isEnabled());
    KitRender::renderAndSave(&host, QStringLiteral("device-budget-settings-month"), DarireriAppearance::light, true);
    KitRender::renderAndSave(&host, QStringLiteral("device-budget-settings-month"), DarireriAppearance::dark, false);
    view->actions()->saveButton()->click();
    settle();
    EXPECT_EQ(view->actions()->shownStatus(), "设置已保存");
    EXPECT_DOUBLE_EQ(model->budget().limitGB, 12.5);
    EXPECT_TRUE(model->budget().enabled);
    EXPECT_TRUE(view->isEnabled());
}

} // namespace

} // namespace DeviceBudgetSettingsViewTestCases
