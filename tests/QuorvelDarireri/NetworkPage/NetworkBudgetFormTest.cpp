// The budget form: strict parsing and validation of the draft, the date selects' clamping, the close guard of the
// dialog, saving into a real device model in a temporary folder, and budget requests from a clicked notification.
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBCheckbox.h"
#include "QuorvelDarireri/DesignKit/WBChoicePopup.h"
#include "QuorvelDarireri/DesignKit/WBPopUpButton.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBSettingSwitch.h"
#include "QuorvelDarireri/DeviceStatus/DeviceMonitoringDrafts.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModelFixture.h"
#include "QuorvelDarireri/NetworkPage/DeviceBudgetDialog.h"
#include "QuorvelDarireri/NetworkPage/NetworkBudgetDateSelection.h"
#include "QuorvelDarireri/NetworkPage/NetworkMonitorPageModel.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogBody.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include "ZazovoruVoda/Device/DeviceBudgetDate.h"
#include "ZazovoruVoda/Device/DeviceBudgetDraft.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QUuid>
#include <QVBoxLayout>
#include <functional>
#include <optional>

using namespace QuorvelDarireri;
using namespace QuorvelDarireri::DeviceStatusTesting;
using ZazovoruVoda::Date;
using ZazovoruVoda::DeviceBudgetDate;
using ZazovoruVoda::DeviceBudgetDraft;
using ZazovoruVoda::DeviceBudgetPeriod;
using ZazovoruVoda::DeviceCalendar;

namespace NetworkBudgetFormTestCases {

namespace {

using Component = NetworkBudgetDateSelection::Component;

Date noonOf(const DeviceCalendar &calendar, int year, int month, int day)
{
    return *NetworkBudgetDateSelection::noon(year, month, day, calendar);
}

} // namespace

TEST(NetworkBudgetDateSelection, ChangesOnePartAndClampsTheDay)
{
    for (const char *zone : {"Asia/Shanghai", "America/Los_Angeles"}) {
        const DeviceCalendar calendar = DeviceCalendar::ledger(zone);
        struct Case
        {
            const char *name;
            DeviceBudgetDate from;
            Component component;
            int value;
            DeviceBudgetDate expected;
        };
        const Case cases[] = {
            {"31 January to February", {2026, 1, 31}, Component::month, 2, {2026, 2, 28}},
            {"leap day to a common year", {2024, 2, 29}, Component::year, 2025, {2025, 2, 28}},
            {"day keeps year and month", {2026, 1, 31}, Component::day, 15, {2026, 1, 15}},
            {"30 April to May", {2026, 4, 30}, Component::month, 5, {2026, 5, 30}},
            {"month out of range changes nothing", {2026, 4, 30}, Component::month, 13, {2026, 4, 30}},
            {"other component changes nothing", {2026, 4, 30}, Component::hour, 3, {2026, 4, 30}},
        };
        for (const Case &c : cases) {
            const Date from = noonOf(calendar, static_cast<int>(c.from.year), static_cast<int>(c.from.month),
                                     static_cast<int>(c.from.day));
            const Date result = NetworkBudgetDateSelection::date(c.component, c.value, from, calendar);
            EXPECT_EQ(DeviceBudgetDate(result, calendar), c.expected) << zone << ": " << c.name;
            EXPECT_EQ(result.secondsSinceReferenceDate - calendar.startOfDay(result)->secondsSinceReferenceDate,
                      12 * 3600)
                << zone << ": " << c.name << " lands at noon";
        }
        const Date leap = noonOf(calendar, 2024, 2, 29);
        const Date common = NetworkBudgetDateSelection::date(Component::year, 2025, leap, calendar);
        EXPECT_EQ(DeviceBudgetDate(NetworkBudgetDateSelection::date(Component::year, 2024, common, calendar), calendar),
                  DeviceBudgetDate(2024, 2, 28))
            << "the lost day is not restored";
        EXPECT_EQ(NetworkBudgetDateSelection::days(leap, calendar).back(), 29);
        EXPECT_EQ(NetworkBudgetDateSelection::days(common, calendar).back(), 28);
        const Date now = noonOf(calendar, 2026, 6, 1);
        const auto years = NetworkBudgetDateSelection::years(noonOf(calendar, 1986, 3, 3), now, calendar);
        EXPECT_EQ(years.size(), 62U);
        EXPECT_EQ(years.front(), 1986) << "a bound date outside the window is listed too";
        EXPECT_EQ(years.back(), 2056);
    }
}

TEST(DeviceBudgetDraft, ValidatesWholeTextsOnlyForAnEnabledDraft)
{
    struct Case
    {
        const char *name;
        bool enabled;
        const char *limit;
        const char *warning;
        bool reversed;
        std::vector<const char *> errors;
    };
    const Case cases[] = {
        {"valid", true, "20", "80", false, {}},
        {"limits at the edges", true, " 0.01 ", "1", false, {}},
        {"largest", true, "100000", "99", false, {}},
        {"suffix and fraction", true, "10abc", "80.5", false, {"limit", "warning"}},
        {"empty limit", true, "", "80", false, {"limit"}},
        {"below and above", true, "0.001", "100", false, {"limit", "warning"}},
        {"not a number", true, "nan", "0", false, {"limit", "warning"}},
        {"reversed custom dates", true, "20", "80", true, {"dates"}},
        {"off is never validated", false, "junk", "junk", true, {}},
    };
    for (const Case &c : cases) {
        DeviceBudgetDraft draft;
        draft.timeZoneIdentifier = "Asia/Shanghai";
        draft.enabled = c.enabled;
        draft.limit = c.limit;
        draft.warning = c.warning;
        const DeviceCalendar calendar = draft.calendar();
        draft.period = c.reversed ? DeviceBudgetPeriod::custom : DeviceBudgetPeriod::month;
        draft.customStart = noonOf(calendar, 2026, 10, 15);
        draft.customEnd = noonOf(calendar, 2026, 10, c.reversed ? 14 : 15);
        const auto errors = draft.validate();
        ASSERT_EQ(errors.size(), c.errors.size()) << c.name;
        for (const char *key : c.errors)
            EXPECT_EQ(errors.count(key), 1U) << c.name << " " << key;
    }
}

TEST(DeviceBudgetDraft, MakesTheBudgetToSaveFromTheFallback)
{
    ZazovoruVoda::DeviceTrafficBudget fallback;
    fallback.limitGB = 7;
    fallback.warningPercent = 60;
    fallback.period = DeviceBudgetPeriod::week;
    DeviceBudgetDraft draft(fallback, "Asia/Shanghai", Date{});
    draft.period = DeviceBudgetPeriod::year;
    draft.limit = "nope";
    EXPECT_EQ(draft.makeBudget(fallback), fallback) << "a draft that is off saves the fallback, still off";
    draft.enabled = true;
    draft.usesAnchor = true;
    draft.anchor = noonOf(draft.calendar(), 2026, 10, 15);
    const auto budget = draft.makeBudget(fallback);
    EXPECT_TRUE(budget.enabled);
    EXPECT_EQ(budget.period, DeviceBudgetPeriod::year);
    EXPECT_EQ(budget.limitGB, 7) << "an unreadable limit keeps the fallback's";
    EXPECT_EQ(budget.cycleAnchor, DeviceBudgetDate(2026, 10, 15));
}

TEST(DeviceRuleCloseDecision, SavingIgnoresChangesAskOtherwiseClose)
{
    EXPECT_EQ(deviceRuleCloseDecision(true, true), DeviceRuleCloseDecision::ignore);
    EXPECT_EQ(deviceRuleCloseDecision(true, false), DeviceRuleCloseDecision::ignore);
    EXPECT_EQ(deviceRuleCloseDecision(false, true), DeviceRuleCloseDecision::confirmDiscard);
    EXPECT_EQ(deviceRuleCloseDecision(false, false), DeviceRuleCloseDecision::close);
}

class NetworkBudgetModelTest : public DeviceStatusModelFixture
{
protected:
    void SetUp() override { makeModel(); }

    bool saveAndSettle(DeviceMonitoringDrafts &drafts)
    {
        bool finished = false;
        drafts.saveBudget(*model, [&finished] { finished = true; });
        for (int i = 0; i < 100 && !finished; ++i)
            settle();
        return finished;
    }
};

TEST_F(NetworkBudgetModelTest, SavingGoesThroughTheDraftsIntoTheRulesFile)
{
    DeviceMonitoringDrafts drafts;
    drafts.loadIfNeeded(*model);
    EXPECT_FALSE(drafts.budgetHasChanges());
    drafts.budget.enabled = true;
    drafts.budget.limit = "10abc";
    ASSERT_TRUE(saveAndSettle(drafts));
    EXPECT_EQ(drafts.budgetStatus, QStringLiteral("请检查标出的设置"));
    EXPECT_FALSE(model->budget().enabled) << "an invalid draft never reaches the live rule";

    drafts.budget.limit = "25";
    ASSERT_TRUE(saveAndSettle(drafts));
    EXPECT_EQ(drafts.budgetStatus, QStringLiteral("设置已保存"));
    EXPECT_FALSE(drafts.budgetHasChanges());
    EXPECT_TRUE(model->budget().enabled);
    EXPECT_EQ(model->budget().limitGB, 25);
    EXPECT_TRUE(std::filesystem::exists(directory() / "monitoring-rules.json"));

    drafts.budget.limit = "30";
    drafts.loadIfNeeded(*model);
    EXPECT_EQ(drafts.budget.limit, "30") << "a second load keeps the edits";
    drafts.loadBudget(*model);
    EXPECT_EQ(drafts.budget.limit, "25");
}

// Every line a refused save makes appear in the open dialog (each field's error, the dates' error, the status
// line) is an alert named by its words, so a screen reader says it while the focus stays on the save button;
// whether the save came from a click on "保存预算" or from the dialog's own save.
TEST_F(NetworkBudgetModelTest, TheErrorsASaveShowsAreSaidAtOnce)
{
    const struct
    {
        const char *name;
        const char *warning;
        bool clicksSave;
    } cases[] = {{"a click on 保存预算, a fractional warning", "80.5", true},
                 {"the dialog's save, a warning out of range", "100", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DeviceMonitoringDrafts drafts;
        DeviceBudgetDialog dialog(*model, drafts, [] {});
        dialog.show();
        settle();
        drafts.budget.enabled = true;
        drafts.budget.limit = "10abc";
        drafts.budget.warning = c.warning;
        drafts.budget.period = DeviceBudgetPeriod::custom;
        const DeviceCalendar calendar = drafts.budget.calendar();
        drafts.budget.customStart = noonOf(calendar, 2026, 10, 15);
        drafts.budget.customEnd = noonOf(calendar, 2026, 10, 14);
        if (c.clicksSave) {
            auto *save = dialog.findChild<WBButton *>(QStringLiteral("qz.network.budget.save"));
            ASSERT_NE(save, nullptr);
            save->click();
        } else {
            dialog.save();
        }
        for (int i = 0; i < 5; ++i)
            settle();
        ASSERT_EQ(drafts.budgetErrors.size(), 3U) << "limit, warning and dates are all refused";
        QStringList messages{QStringLiteral("请检查标出的设置")};
        for (const auto &[key, message] : drafts.budgetErrors)
            messages << QString::fromStdString(message);
        for (const char *text :
             {DeviceBudgetDraft::kLimitMessage, DeviceBudgetDraft::kWarningMessage, DeviceBudgetDraft::kDatesMessage})
            EXPECT_TRUE(messages.contains(QString::fromUtf8(text))) << text;
        for (const QString &message : messages) {
            SCOPED_TRACE(message.toStdString());
            QLabel *shown = nullptr;
            for (QLabel *label : dialog.findChildren<QLabel *>())
                if (label->text() == message && label->isVisibleTo(&dialog))
                    shown = label;
            ASSERT_NE(shown, nullptr) << "the message shows in the dialog";
            QAccessibleInterface *element = QAccessible::queryAccessibleInterface(shown);
            ASSERT_NE(element, nullptr);
            EXPECT_EQ(element->role(), QAccessible::AlertMessage);
            EXPECT_EQ(element->text(QAccessible::Name), message);
        }
    }
}

// The lines a refused save brings keep room of their own: the dialog does not grow, its buttons stay under the
// pointer, and the select beside a refused field stays level with it.
TEST_F(NetworkBudgetModelTest, ARefusedSaveMovesNeitherTheButtonsNorTheSelectBesideTheRefusedField)
{
    DeviceMonitoringDrafts drafts;
    DeviceBudgetDialog dialog(*model, drafts, [] {});
    dialog.show();
    settle();
    auto draft = drafts.budget;
    draft.enabled = true;
    draft.period = DeviceBudgetPeriod::month;
    drafts.setBudget(draft);
    for (int i = 0; i < 5; ++i)
        settle();
    const auto find = [&dialog](const QString &name) -> QWidget * {
        for (QWidget *widget : dialog.findChildren<QWidget *>())
            if (widget->accessibleName() == name && widget->isVisibleTo(&dialog))
                return widget;
        return nullptr;
    };
    struct Place
    {
        QSize dialog;
        QPoint save;
        int periodAboveLimit = 0;
    };
    const auto place = [&]() -> std::optional<Place> {
        auto *save = dialog.findChild<WBButton *>(QStringLiteral("qz.network.budget.save"));
        QWidget *period = find(QStringLiteral("统计周期"));
        QWidget *limit = find(QStringLiteral("可用额度"));
        if (save == nullptr || period == nullptr || limit == nullptr)
            return std::nullopt;
        return Place{dialog.sizeHint(), save->mapTo(&dialog, QPoint()),
                     limit->mapTo(&dialog, QPoint()).y() - period->mapTo(&dialog, QPoint()).y()};
    };
    const std::optional<Place> atRest = place();
    ASSERT_TRUE(atRest.has_value());
    drafts.budget.limit = "10abc";
    dialog.save();
    for (int i = 0; i < 5; ++i)
        settle();
    ASSERT_EQ(drafts.budgetErrors.count("limit"), 1U);
    const std::optional<Place> refused = place();
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->dialog, atRest->dialog);
    EXPECT_EQ(refused->save, atRest->save);
    EXPECT_EQ(refused->periodAboveLimit, atRest->periodAboveLimit);
}

TEST_F(NetworkBudgetModelTest, TheDialogGuardsEveryClose)
{
    DeviceMonitoringDrafts drafts;
    int dismissals = 0;
    DeviceBudgetDialog dialog(*model, drafts, [&dismissals] { ++dismissals; });
    dialog.requestClose();
    EXPECT_EQ(dismissals, 1) << "an unedited dialog closes at once";

    drafts.budget.limit = "42";
    dialog.requestClose();
    EXPECT_EQ(dismissals, 1);
    EXPECT_TRUE(dialog.isConfirmingDiscard());
    dialog.continueEditing();
    EXPECT_FALSE(dialog.isConfirmingDiscard());
    EXPECT_EQ(drafts.budget.limit, "42") << "continue editing keeps the edit";

    drafts.savingBudget = true;
    drafts.requestBudgetClose();
    EXPECT_FALSE(dialog.isConfirmingDiscard()) << "a close request while saving is dropped";
    EXPECT_EQ(dismissals, 1);
    drafts.savingBudget = false;

    drafts.requestBudgetClose();
    EXPECT_TRUE(dialog.isConfirmingDiscard()) << "an outside request counts and the dialog asks";
    EXPECT_EQ(drafts.budgetCloseRequest, 2);
    dialog.discardChanges();
    EXPECT_EQ(dismissals, 2);
    EXPECT_FALSE(drafts.budgetHasChanges()) << "discarding reverts to the saved budget";

    drafts.budget.limit = "43";
    drafts.budget.limit = drafts.savedBudget.limit;
    dialog.requestClose();
    EXPECT_EQ(dismissals, 3) << "typing the saved value back counts as unchanged";
}

TEST_F(NetworkBudgetModelTest, TheEnableSwitchIsOneControlThatKeepsItsFocusAndFollowsTheDraft)
{
    DeviceMonitoringDrafts drafts;
    DeviceBudgetDialog dialog(*model, drafts, [] {});
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    settle();
    const QPointer<WBSettingSwitch> control = dialog.enabledSwitch();
    ASSERT_TRUE(control);
    EXPECT_EQ(dialog.findChildren<WBSettingSwitch *>().size(), 1);
    EXPECT_EQ(control->size(), QSize(WBSettingSwitch::kWidth, WBSettingSwitch::kHeight));
    const auto saved = model->budget();
    ASSERT_FALSE(drafts.budget.enabled);

    control->setFocus();
    QTest::keyClick(control, Qt::Key_Space);
    for (int i = 0; i < 5; ++i)
        settle();
    ASSERT_TRUE(control) << "the form made again around it keeps the same switch";
    EXPECT_TRUE(drafts.budget.enabled);
    EXPECT_TRUE(control->isOn());
    EXPECT_TRUE(control->hasFocus()) << "a keyboard user keeps the switch they just flipped";
    EXPECT_TRUE(drafts.budgetHasChanges());
    EXPECT_EQ(model->budget(), saved) << "the switch writes the draft, never the saved rule";

    drafts.loadBudget(*model);
    for (int i = 0; i < 5; ++i)
        settle();
    EXPECT_FALSE(control->isOn()) << "the switch shows a draft changed elsewhere";
}

// The form below the switch is made again for every change of the draft. A keyboard user who flips a toggle or
// chooses in a select stays on that control (its new copy), instead of the focus falling to whatever comes next.
TEST_F(NetworkBudgetModelTest, AControlChangedFromTheKeyboardKeepsTheFocusWhenTheFormIsMadeAgain)
{
    DeviceMonitoringDrafts drafts;
    drafts.loadIfNeeded(*model);
    drafts.budget.enabled = true;
    drafts.budget.period = DeviceBudgetPeriod::month;
    DeviceBudgetDialog dialog(*model, drafts, [] {});
    dialog.resize(470, 700);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    settle();
    const auto checkbox = [&dialog](const QString &text) -> QWidget * {
        for (WBCheckbox *box : dialog.findChildren<WBCheckbox *>())
            if (box->isVisible() && box->text() == text)
                return box;
        return nullptr;
    };
    const auto select = [&dialog](const QString &title) -> QWidget * {
        for (WBSelect *shown : dialog.findChildren<WBSelect *>())
            if (shown->isVisible() && shown->title() == title)
                return shown;
        return nullptr;
    };
    struct Case
    {
        const char *name;
        std::function<QWidget *()> find;
        std::function<void(QWidget *)> change;
        std::function<bool()> changed;
    };
    const auto space = [](QWidget *control) { QTest::keyClick(control, Qt::Key_Space); };
    const Case cases[] = {
        {"the anchor toggle", [&] { return checkbox(QStringLiteral("自定义账期起点")); }, space,
         [&] { return drafts.budget.usesAnchor; }},
        {"the notification toggle", [&] { return checkbox(QStringLiteral("发送系统通知")); }, space,
         [&] { return drafts.budget.notifications; }},
        {"the period select", [&] { return select(QStringLiteral("统计周期")); },
         [](QWidget *control) {
             // The list opened and used by its keys: three rows below 每月, the sixth period, 自定义日期.
             auto *button = control->findChild<WBPopUpButton *>();
             ASSERT_NE(button, nullptr);
             QTest::keyClick(button, Qt::Key_Space);
             QPointer<WBChoicePopup> list = button->choicePanel();
             ASSERT_NE(list, nullptr) << "Space opened no list";
             for (int i = 0; i < 3; ++i)
                 QTest::keyClick(list, Qt::Key_Down);
             QTest::keyClick(list, Qt::Key_Return);
             EXPECT_TRUE(list.isNull() || !list->isVisible()) << "Return left the list open";
         },
         [&] { return drafts.budget.period == DeviceBudgetPeriod::custom; }},
    };
    drafts.budget.usesAnchor = false;
    drafts.budget.notifications = false;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget *control = c.find();
        ASSERT_NE(control, nullptr);
        control->setFocus(Qt::TabFocusReason);
        settle();
        ASSERT_TRUE(control->hasFocus() || control->isAncestorOf(QApplication::focusWidget()));
        c.change(control);
        for (int i = 0; i < 5; ++i)
            settle();

        ASSERT_TRUE(c.changed());
        QWidget *again = c.find();
        ASSERT_NE(again, nullptr);
        // A closed list hands the keyboard back to the dialog's window, which the offscreen platform may not make
        // active again: the control the window gives the keyboard to then counts.
        QWidget *focused = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : dialog.focusWidget();
        EXPECT_TRUE(focused == again || again->isAncestorOf(focused))
            << "the focus is on " << (focused ? focused->metaObject()->className() : "nothing");
    }
}

TEST_F(NetworkBudgetModelTest, TheTitleAndActionsKeepTheirHeightAndTheLongBodyScrollsInAnyRoom)
{
    // A custom period shows both date rows: the form is taller than the 470 points the body may take.
    DeviceMonitoringDrafts drafts;
    drafts.loadIfNeeded(*model);
    DeviceBudgetDraft draft = drafts.budget;
    draft.enabled = true;
    draft.period = DeviceBudgetPeriod::custom;
    drafts.setBudget(draft);
    struct Case
    {
        const char *name;
        int height;
    };
    const Case cases[] = {
        {"the dialog's own height, as the modal host gives it", 0},
        {"the fixture window of the form check", 670},
        {"a host far taller than the dialog", 900},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget host;
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *dialog = new DeviceBudgetDialog(*model, drafts, [] {});
        layout->addWidget(dialog);
        host.resize(470, 600);
        host.show();
        for (int i = 0; i < 5; ++i)
            settle();
        host.resize(470, c.height > 0 ? c.height : host.heightForWidth(470));
        for (int i = 0; i < 5; ++i)
            settle();

        WorkbenchDialogFrame *frame = dialog->frame();
        WorkbenchDialogBody *body = frame->body();
        auto *cancel = frame->findChild<QWidget *>(QStringLiteral("qz.network.budget.cancel"));
        ASSERT_NE(cancel, nullptr);
        // The title row: 18 above, the 32-point close button, 13 below; the actions: 13, the buttons, 13.
        // Measured in the frame: the title row and the actions row are containers of their own.
        const QRect closeFrame(frame->closeButton()->mapTo(frame, QPoint(0, 0)), frame->closeButton()->size());
        const QRect cancelFrame(cancel->mapTo(frame, QPoint(0, 0)), cancel->size());
        EXPECT_EQ(closeFrame.top(), 18);
        EXPECT_EQ(body->geometry().top(), 18 + WorkbenchDialogFrame::kCloseButtonSize + 13);
        EXPECT_EQ(body->height(), 470) << "the body stops at its maximum height";
        const int actionsTop = body->geometry().bottom() + 1 + 1;
        EXPECT_EQ(cancelFrame.top(), actionsTop + 13);
        EXPECT_EQ(frame->height() - 1 - cancelFrame.bottom(), 13);
        // The frame stays at its own height, centred in the room it has.
        const QRect placed(frame->mapTo(&host, QPoint(0, 0)), frame->size());
        EXPECT_LE(std::abs(placed.top() - (host.height() - placed.bottom() - 1)), 1);
        EXPECT_LE(placed.height(), host.height());

        // Nothing of the body is lost: scrolled to its end, the note below the preview lies inside the viewport.
        QScrollBar *bar = body->scrollView()->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        bar->setValue(bar->maximum());
        settle();
        QLabel *note = nullptr;
        for (QLabel *label : body->findChildren<QLabel *>())
            if (label->isVisible() && label->text().startsWith(QStringLiteral("统计范围只含")))
                note = label;
        ASSERT_NE(note, nullptr);
        QWidget *viewport = body->scrollView()->viewport();
        const QRect shown(note->mapTo(viewport, QPoint(0, 0)), note->size());
        EXPECT_TRUE(viewport->rect().contains(shown))
            << shown.y() << "+" << shown.height() << " in " << viewport->height();
    }
}

TEST_F(NetworkBudgetModelTest, TheDateSelectsWriteWholeDaysSoTheSavedDayChosenAgainIsNoChange)
{
    DeviceMonitoringDrafts drafts;
    drafts.loadIfNeeded(*model);
    const DeviceCalendar calendar = drafts.budget.calendar();
    drafts.budget.enabled = true;
    drafts.budget.period = DeviceBudgetPeriod::custom;
    drafts.budget.customStart = *calendar.date(2026, 1, 31);
    drafts.budget.customEnd = *calendar.date(2026, 3, 31);
    ASSERT_TRUE(saveAndSettle(drafts));
    ASSERT_FALSE(drafts.budgetHasChanges());

    DeviceBudgetDialog dialog(*model, drafts, [] {});
    struct Case
    {
        const char *select;
        int value;
        DeviceBudgetDate start;
        DeviceBudgetDate end;
        bool changed;
    };
    const Case cases[] = {
        {"开始日期日期", 31, {2026, 1, 31}, {2026, 3, 31}, false},
        {"结束日期 · 包含当天月份", 3, {2026, 1, 31}, {2026, 3, 31}, false},
        {"开始日期月份", 2, {2026, 2, 28}, {2026, 3, 31}, true},
        {"结束日期 · 包含当天年份", 2024, {2026, 2, 28}, {2024, 3, 31}, true},
        {"开始日期月份", 1, {2026, 1, 28}, {2024, 3, 31}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.select);
        settle();
        WBSelect *select = nullptr;
        for (WBSelect *candidate : dialog.findChildren<WBSelect *>())
            if (candidate->isVisibleTo(&dialog) && candidate->title() == QString::fromUtf8(c.select))
                select = candidate;
        ASSERT_NE(select, nullptr);
        Q_EMIT select->selectionChanged(QVariant(static_cast<qlonglong>(c.value)));
        EXPECT_EQ(DeviceBudgetDate(drafts.budget.customStart, calendar), c.start);
        EXPECT_EQ(DeviceBudgetDate(drafts.budget.customEnd, calendar), c.end);
        EXPECT_EQ(calendar.startOfDay(drafts.budget.customStart), drafts.budget.customStart) << "a whole day";
        EXPECT_EQ(drafts.budgetHasChanges(), c.changed);
    }
    EXPECT_EQ(model->budget().customStart, DeviceBudgetDate(2026, 1, 31)) << "selecting saves nothing";
}

// Each date row's three selects, year, month and day, form one group element under the row's title, identified by the
// prefix and the full title.
TEST_F(NetworkBudgetModelTest, EachDateRowsSelectsAreOneGroupNamedByItsTitle)
{
    DeviceMonitoringDrafts drafts;
    drafts.loadIfNeeded(*model);
    drafts.budget.enabled = true;
    drafts.budget.period = DeviceBudgetPeriod::custom;
    DeviceBudgetDialog dialog(*model, drafts, [] {});
    settle();
    for (const QString &title : {QStringLiteral("开始日期"), QStringLiteral("结束日期 · 包含当天")}) {
        SCOPED_TRACE(title.toStdString());
        auto *group = dialog.findChild<QWidget *>(QStringLiteral("qz.network.budget.date.") + title);
        ASSERT_NE(group, nullptr);
        QStringList selects;
        for (WBSelect *select : group->findChildren<WBSelect *>())
            selects << select->title();
        EXPECT_EQ(selects, QStringList({title + QStringLiteral("年份"), title + QStringLiteral("月份"),
                                        title + QStringLiteral("日期")}));
        for (QLabel *label : group->findChildren<QLabel *>())
            EXPECT_NE(label->text(), title) << "the field's title stands outside the group of selects";
        QAccessibleInterface *element = QAccessible::queryAccessibleInterface(group);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->role(), QAccessible::Grouping);
    }
}

TEST_F(NetworkBudgetModelTest, TheDialogPreviewFollowsTheDraftWithBothYears)
{
    DeviceMonitoringDrafts drafts;
    DeviceBudgetDialog dialog(*model, drafts, [] {});
    drafts.budget.enabled = true;
    drafts.budget.period = DeviceBudgetPeriod::custom;
    const DeviceCalendar calendar = drafts.budget.calendar();
    drafts.budget.customStart = noonOf(calendar, 2026, 3, 1);
    drafts.budget.customEnd = noonOf(calendar, 2026, 3, 31);
    EXPECT_EQ(dialog.previewText(), QStringLiteral("2026年3月1日–2026年3月31日"));
    EXPECT_FALSE(model->budget().enabled) << "the preview saves nothing";
}

TEST_F(NetworkBudgetModelTest, BudgetRequestsOpenTheDialogOnlyWhenNothingElseIsOpen)
{
    DeviceStatusModel other(std::filesystem::path(folder.path().toStdString()) / "Other", services());
    struct Case
    {
        const char *name;
        bool forOtherModel;
        bool modalOpen;
        bool dialogOpen;
        bool sheetOpen;
        bool recordsShown;
        bool opens;
        bool requestLeft;
    };
    const Case cases[] = {
        {"own model", false, false, false, false, false, true, false},
        {"records page gives way", false, false, false, false, true, true, false},
        {"another model's request", true, false, false, false, false, false, true},
        {"another modal is open", false, true, false, false, false, false, false},
        {"the dialog is open", false, false, true, false, false, false, false},
        {"the options sheet is open", false, false, false, true, false, false, false},
    };
    for (const Case &c : cases) {
        const QObject *pending = c.forOtherModel ? static_cast<QObject *>(&other) : model.get();
        WorkbenchModalCoordinator modals;
        NetworkMonitorPageModel page(
            *model,
            [&pending](const QObject *device) {
                if (pending == nullptr || pending != device)
                    return false;
                pending = nullptr;
                return true;
            },
            &modals);
        if (c.modalOpen) {
            WorkbenchModalCoordinator::Presentation presentation;
            presentation.id = QUuid::createUuid();
            presentation.isStillPresented = [] { return true; };
            modals.present(presentation);
        }
        page.setBudgetOpen(c.dialogOpen);
        page.setInterfaceSheetOpen(c.sheetOpen);
        model->setShowingNetworkHistory(c.recordsShown);

        page.budgetNotificationArrived(pending);
        EXPECT_EQ(page.budgetOpen() && !c.dialogOpen, c.opens) << c.name;
        EXPECT_EQ(pending != nullptr, c.requestLeft) << c.name;
        if (c.opens) {
            EXPECT_FALSE(model->showingNetworkHistory()) << c.name;
        }
        model->setShowingNetworkHistory(false);
    }
}

TEST_F(NetworkBudgetModelTest, ABudgetRequestFromAnotherSenderIsIgnored)
{
    const QObject *pending = model.get();
    NetworkMonitorPageModel page(
        *model,
        [&pending](const QObject *device) {
            const bool match = pending == device;
            if (match)
                pending = nullptr;
            return match;
        },
        nullptr);
    QObject stranger;
    page.budgetNotificationArrived(&stranger);
    page.budgetNotificationArrived(nullptr);
    EXPECT_FALSE(page.budgetOpen());
    EXPECT_NE(pending, nullptr);
    EXPECT_TRUE(page.openRequestedBudget()) << "the page coming on screen takes the pending request";
    EXPECT_TRUE(page.budgetOpen());
}

} // namespace NetworkBudgetFormTestCases
