// The calendar dialog host over a real model: which dialogs open for which model state, the error dialog's
// exclusions and permission buttons, close requests, the details, the confirmations, the notifications dialog and
// the reminder list.
#include "QuorvelDarireri/Calendar/CalendarAgendaRow.h"
#include "QuorvelDarireri/CalendarPage/CalendarDeleteDialog.h"
#include "QuorvelDarireri/CalendarPage/CalendarDialogsFixture.h"
#include "QuorvelDarireri/CalendarPage/CalendarDiscardDialog.h"
#include "QuorvelDarireri/CalendarPage/CalendarEventDetail.h"
#include "QuorvelDarireri/CalendarPage/CalendarFact.h"
#include "QuorvelDarireri/CalendarPage/CalendarNotificationsDialog.h"
#include "QuorvelDarireri/CalendarPage/CalendarOperationErrorDialog.h"
#include "QuorvelDarireri/CalendarPage/CalendarReminderDetail.h"
#include "QuorvelDarireri/CalendarPage/CalendarReminderEditor.h"
#include "QuorvelDarireri/CalendarPage/CalendarReminderEditorForm.h"
#include "QuorvelDarireri/CalendarPage/CalendarReminderList.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBButtonStyle.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchCityCatalog.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"

#include "ZazovoruVoda/Fixtures/FakeWeatherProvider.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLineEdit>
#include <QTest>
#include <functional>

using namespace QuorvelDarireri;
using namespace QuorvelDarireri::CalendarTesting;
using ZazovoruVoda::CalendarAccess;
using ZazovoruVoda::CalendarEventItem;
using ZazovoruVoda::ReminderItem;
using ZazovoruVoda::ReminderOrigin;

namespace CalendarDialogsTestCases {

namespace {

// Checks that the calendar dialogs follow the model and write back to it. A test changes the model
// or presses a button, calls pump() so the worker and the posted events run, then reads the top of
// the modal host or the views that the dialog host reports. topmost() gives null when another kind
// of dialog is on top, so the null assertions also check which dialog is in front. Since a change
// can close or replace a dialog, pointers are often fetched again after pump(). The small helpers
// here turn button styles, button texts and close controls into values that can be compared.
bool isPrimary(const WBButton *button)
{
    // The style is a variant; get_if gives null when it holds another kind of style, and such a
    // button counts as not primary.
    const auto *style = std::get_if<WBButtonStyle>(&button->buttonStyle());
    return style && style->primary;
}

// Keeps the order of the given list and does not look at whether a button is shown, so the
// comparison with the expected titles checks the order as well.
QStringList visibleTitles(const QList<WBButton *> &buttons)
{
    QStringList titles;
    for (const WBButton *button : buttons)
        titles << button->text();
    return titles;
}

} // namespace

class CalendarDialogsTest : public CalendarDialogsFixture
{
};

TEST_F(CalendarDialogsTest, ThePlainErrorDialogReadsOperationNotDoneAndEscapeClearsIt)
{
    model->setErrorMessage(std::string("无法保存提醒。"));
    pump();
    auto *dialog = topmost<CalendarOperationErrorDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->objectName(), QStringLiteral("qz.calendar.error.dialog"));
    EXPECT_EQ(dialog->title(), QStringLiteral("操作未完成"));
    EXPECT_EQ(dialog->messageText()->text(), QStringLiteral("无法保存提醒。"));
    EXPECT_TRUE(isPrimary(dialog->acknowledgeButton()));
    // No permission target was set, and that alone decides between this plain form and the one
    // with settings buttons.
    EXPECT_TRUE(dialog->settingsButtons().isEmpty());

    // The key goes to the modal host, not to the dialog. The host's close request ends in the
    // model, whose message is cleared, and the view goes with it.
    QTest::keyClick(host, Qt::Key_Escape);
    pump();
    EXPECT_FALSE(model->errorMessage().has_value());
    EXPECT_EQ(dialogs->errorView(), nullptr);
}

TEST_F(CalendarDialogsTest, PermissionTargetsAddSettingsButtonsInTheirOrder)
{
    struct Case
    {
        const char *name;
        std::vector<CalendarPermissionTarget> targets;
        QStringList titles;
        QStringList identifiers;
    };
    // A single target gets the general "前往系统设置"; with two targets each button names its own, or
    // they could not be told apart. The object names end in the target in both cases.
    const Case cases[] = {
        {"one target",
         {CalendarPermissionTarget::reminders},
         {"前往系统设置"},
         {"qz.calendar.permission.settings.reminders"}},
        {"both, reminders first",
         {CalendarPermissionTarget::reminders, CalendarPermissionTarget::calendar},
         {"提醒事项设置", "日历设置"},
         {"qz.calendar.permission.settings.reminders", "qz.calendar.permission.settings.calendar"}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        model->setErrorMessage(std::string("需要权限。"));
        // Set after the message and before pump(), so the dialog is first looked at when it has
        // both and must already carry the permission title.
        model->setPermissionSettingsTargets(row.targets);
        pump();
        auto *dialog = topmost<CalendarOperationErrorDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->title(), QStringLiteral("需要访问权限"));
        EXPECT_EQ(dialog->accessibleName(), QStringLiteral("需要访问权限"));
        // The emphasis moves to the settings buttons, so the acknowledge button gives up the
        // primary style it has in a plain failure.
        EXPECT_FALSE(isPrimary(dialog->acknowledgeButton()));
        EXPECT_EQ(visibleTitles(dialog->settingsButtons()), row.titles);
        QStringList identifiers;
        for (const WBButton *button : dialog->settingsButtons()) {
            identifiers << button->objectName();
            EXPECT_TRUE(isPrimary(button));
        }
        EXPECT_EQ(identifiers, row.identifiers);
        dialog->acknowledgeButton()->click();
        pump();
        // Acknowledging must leave no error view, which also lets the next row start with a new
        // message and no dialog open.
        EXPECT_EQ(dialogs->errorView(), nullptr);
    }
}

// A machine without a calendar service reports the access as restricted: connecting says the service is missing,
// and offers no settings to open, since none would bring the service.
TEST_F(CalendarDialogsTest, ConnectingWithoutACalendarServiceSaysSoWithoutASettingsButton)
{
    for (const CalendarPermissionTarget target :
         {CalendarPermissionTarget::calendar, CalendarPermissionTarget::reminders}) {
        SCOPED_TRACE(std::string(rawValue(target)));
        // Both accesses are restricted for either target, because one missing service stands
        // behind the calendar and the reminders alike; the message names both.
        system->calendarAccess = CalendarAccess::restricted;
        system->remindersAccess = CalendarAccess::restricted;
        // The request itself is refused as well, so the text must come from the restricted state
        // and not from an ordinary refusal that the settings could undo.
        system->onRequest = ZazovoruVoda::FakeCalendarSystem::RequestAnswer::refuse;
        model->connectSource(target);
        pump();
        auto *dialog = topmost<CalendarOperationErrorDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->title(), QStringLiteral("操作未完成"));
        EXPECT_EQ(dialog->messageText()->text(), QStringLiteral("未找到系统日历服务，无法读取系统日历和提醒。"));
        EXPECT_TRUE(dialog->settingsButtons().isEmpty());
        EXPECT_TRUE(isPrimary(dialog->acknowledgeButton()));
        // The dialog looks the same for both targets, so one picture is enough. render() also
        // applies the light look to the window.
        if (target == CalendarPermissionTarget::calendar)
            render(QStringLiteral("connect-without-calendar-service"), true);
        dialog->acknowledgeButton()->click();
        pump();
        EXPECT_EQ(dialogs->errorView(), nullptr);
    }
}

TEST_F(CalendarDialogsTest, ASettingsButtonThatOpensClosesTheDialogAndOneThatFailsLeavesAPlainMessage)
{
    model->setErrorMessage(std::string("需要权限。"));
    model->setPermissionSettingsTargets({CalendarPermissionTarget::calendar});
    pump();
    auto *dialog = topmost<CalendarOperationErrorDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->settingsButtons().front()->click();
    pump();
    EXPECT_FALSE(model->errorMessage().has_value());
    EXPECT_EQ(dialogs->errorView(), nullptr);
    // The fake records what it was asked to open. Closing the dialog is not enough; the press must
    // also have reached the settings opener.
    EXPECT_FALSE(settings.opened.empty());

    // From here the opener refuses, so the same press must keep an error on screen instead of
    // clearing it.
    settings.accepts = false;
    model->setErrorMessage(std::string("需要权限。"));
    model->setPermissionSettingsTargets({CalendarPermissionTarget::calendar});
    pump();
    dialog = topmost<CalendarOperationErrorDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->settingsButtons().front()->click();
    pump();
    // Fetched again because the refusal changes what the dialog shows. The permission targets are
    // gone, so it has the plain title and no settings button that would fail a second time.
    dialog = topmost<CalendarOperationErrorDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), QStringLiteral("操作未完成"));
    EXPECT_TRUE(dialog->settingsButtons().isEmpty());
    EXPECT_TRUE(isPrimary(dialog->acknowledgeButton()));
}

// Looks the frame up among all descendants of the dialog. Without a frame it returns an empty
// string, so the comparison in the test fails instead of a null pointer being used.
QString closeControlName(const CalendarDialog *dialog)
{
    const auto *frame = dialog->findChild<WorkbenchDialogFrame *>();
    return frame == nullptr ? QString() : frame->closeButton()->accessibleName();
}

// The close control says what it closes: when the error dialog takes another title while open (the permission
// targets arrive, a refused settings opening turns it into a plain failure), its close control follows.
TEST_F(CalendarDialogsTest, TheErrorDialogsCloseControlIsNamedAfterTheTitleItShowsNow)
{
    // Set before the steps begin, since the last of them presses a settings button and relies on
    // the opener refusing.
    settings.accepts = false;
    model->setErrorMessage(std::string("需要权限。"));
    pump();
    auto *error = topmost<CalendarOperationErrorDialog>();
    ASSERT_NE(error, nullptr);
    struct Step
    {
        const char *name;
        std::function<void()> act;
        QString title;
    };
    // The steps build on one another and must keep this order: the settings button pressed in the
    // third exists only because the second set a target. The first does nothing and checks the
    // starting state.
    const Step steps[] = {
        {"a plain failure", [] {}, QStringLiteral("操作未完成")},
        {"the permission targets arrive",
         [this] { model->setPermissionSettingsTargets({CalendarPermissionTarget::calendar}); },
         QStringLiteral("需要访问权限")},
        {"the settings cannot be opened", [&error] { error->settingsButtons().front()->click(); },
         QStringLiteral("操作未完成")},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        pump();
        // The same object must still be on top: the dialog changes its title in place. A dialog
        // built anew would get the right close name without following anything.
        ASSERT_EQ(topmost<CalendarOperationErrorDialog>(), error);
        EXPECT_EQ(error->title(), step.title);
        // For the second step this expects "关闭需要访问权限", the verb joined directly to the title.
        EXPECT_EQ(closeControlName(error), QStringLiteral("关闭") + step.title);
    }
}

// An open to-do detail shows the selected to-do as the model has it now: renamed or given notes by a refresh, it
// takes the new title (its close control too) and the new notes.
TEST_F(CalendarDialogsTest, AnOpenDetailFollowsARenamedToDo)
{
    ReminderItem item = localReminder("R1", "买牛奶");
    model->setSelectedReminder(item);
    pump();
    auto *detail = topmost<CalendarReminderDetail>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(closeControlName(detail), QStringLiteral("关闭买牛奶"));
    item.title = "买牛奶和面包";
    item.notes = "全麦的";
    // The item keeps its id "R1" while title and notes change, as after a refresh, so this is the
    // same to-do and not a new selection.
    model->setSelectedReminder(item);
    pump();
    ASSERT_EQ(topmost<CalendarReminderDetail>(), detail) << "the open detail follows the selection";
    EXPECT_EQ(detail->title(), QStringLiteral("买牛奶和面包"));
    EXPECT_EQ(closeControlName(detail), QStringLiteral("关闭买牛奶和面包"));
    QStringList texts;
    for (const WBText *text : detail->findChildren<WBText *>())
        if (text->isVisibleTo(detail))
            texts << text->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("全麦的"))) << texts.join('|').toStdString();
}

TEST_F(CalendarDialogsTest, TheErrorDialogWaitsForTheNotificationsDialogAndTheEditor)
{
    // Both are set before the first pump(), so the dialog host sees the message and the
    // notifications dialog together and has to choose.
    model->setShowNotifications(true);
    model->setErrorMessage(std::string("通知设置保存失败。"));
    pump();
    EXPECT_EQ(dialogs->errorView(), nullptr);
    EXPECT_NE(dialogs->notificationsView(), nullptr);
    // Withheld, not dropped: the message is still the model's.
    model->setShowNotifications(false);
    pump();
    EXPECT_NE(dialogs->errorView(), nullptr);
    EXPECT_EQ(dialogs->notificationsView(), nullptr);

    model->beginNewEntry(std::nullopt);
    pump();
    // The fresh editor clears an old message; none follows it.
    EXPECT_NE(dialogs->editorView(), nullptr);
    EXPECT_EQ(dialogs->errorView(), nullptr);
    EXPECT_FALSE(model->errorMessage().has_value());
    model->setErrorMessage(std::string("保存失败。"));
    pump();
    // With the editor open the message goes to the line inside its form, as the next checks show;
    // a second dialog above the editor would say the same thing twice.
    EXPECT_EQ(dialogs->errorView(), nullptr);
    auto *editor = qobject_cast<CalendarReminderEditor *>(dialogs->editorView());
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->form().inlineError->isHidden());
    EXPECT_EQ(editor->form().inlineError->text(), QStringLiteral("保存失败。"));
    // Cancelling clears the message first, so no error dialog follows.
    editor->requestClose();
    pump();
    // The message went with the editor. If it had stayed in the model, the error dialog would open
    // now, as it did when the notifications dialog closed above.
    EXPECT_EQ(dialogs->editorView(), nullptr);
    EXPECT_EQ(dialogs->errorView(), nullptr);
}

TEST_F(CalendarDialogsTest, ARequestToDismissTheEditorOnlyCountsAndTheEditorDecides)
{
    model->beginNewEntry(std::nullopt);
    pump();
    ASSERT_NE(dialogs->editorView(), nullptr);
    auto *editor = qobject_cast<CalendarReminderEditor *>(dialogs->editorView());
    ASSERT_NE(editor, nullptr);
    // Taken as a copy, changed and set back, which makes the draft differ from the one the editor
    // opened with. That difference is what brings up the discard question.
    ZazovoruVoda::CalendarReminderDraft draft = editor->draft();
    draft.item.title = "买牛奶";
    editor->setDraft(draft);

    // Remembered because the request is a running count; the check is that one dismissal adds
    // exactly one.
    const int before = model->editorCloseRequest();
    coordinator.requestDismissTopmost();
    pump();
    EXPECT_EQ(model->editorCloseRequest(), before + 1);
    // A changed draft asks first; the editor stays.
    EXPECT_NE(dialogs->editorView(), nullptr);
    // The way runs from the coordinator to the model's count and from there to the editor, which
    // puts up the question itself.
    ASSERT_TRUE(editor->isConfirmingDiscard());
    auto *discard = topmost<CalendarDiscardDialog>();
    ASSERT_NE(discard, nullptr);
    discard->backButton()->click();
    pump();
    EXPECT_FALSE(editor->isConfirmingDiscard());
    // Going back closes the question alone: the editor is still there with the typed title.
    EXPECT_EQ(editor->draft().item.title, "买牛奶");

    // The second round asks the editor directly instead of through the coordinator; the changed
    // draft must lead to the same question.
    editor->requestClose();
    pump();
    discard = topmost<CalendarDiscardDialog>();
    ASSERT_NE(discard, nullptr);
    discard->discardButton()->click();
    pump();
    EXPECT_EQ(dialogs->editorView(), nullptr);
    EXPECT_FALSE(model->editor().has_value());
    // Discarding must not save on the way out; the draft with its title leaves no reminder behind.
    EXPECT_TRUE(model->localReminders().empty());
}

TEST_F(CalendarDialogsTest, AnUnchangedEditorClosesAtOnceOnARequest)
{
    model->beginNewEntry(std::nullopt);
    pump();
    coordinator.requestDismissTopmost();
    pump();
    // The draft is as it was opened, so there is nothing to lose and one request closes the editor
    // without a question in between.
    EXPECT_FALSE(model->editor().has_value());
    EXPECT_EQ(dialogs->editorView(), nullptr);
}

TEST_F(CalendarDialogsTest, DetailsCloseOnARequestAndStackAboveTheList)
{
    CalendarEventItem event;
    event.id = "E1";
    event.title = "评审会";
    event.start = *model->calendar().date(2026, 3, 2, 9, 0);
    event.end = *model->calendar().date(2026, 3, 2, 10, 30);
    event.calendarName = "工作";
    model->setSelectedEvent(event);
    pump();
    auto *eventDetail = topmost<CalendarEventDetail>();
    ASSERT_NE(eventDetail, nullptr);
    // The lines join label and value with "=". The event runs from 09:00 to 10:30 in the model's
    // calendar, so one date and a time range are expected.
    EXPECT_EQ(eventDetail->factLines(),
              (QStringList{"日期=2026年03月02日", "时间=09:00 — 10:30", "来源=系统日历 · 工作"}));
    coordinator.requestDismissTopmost();
    pump();
    EXPECT_FALSE(model->selectedEvent().has_value());

    model->setShowReminderList(true);
    pump();
    // Selected after the list is already up, so the detail has to be placed above it.
    model->setSelectedReminder(localReminder("L1", "买牛奶"));
    pump();
    EXPECT_NE(topmost<CalendarReminderDetail>(), nullptr);
    coordinator.requestDismissTopmost();
    pump();
    EXPECT_FALSE(model->selectedReminder().has_value());
    // One request takes away one layer: the detail closes, the list below comes to the top and its
    // switch in the model is untouched.
    EXPECT_NE(topmost<CalendarReminderList>(), nullptr);
    EXPECT_TRUE(model->showReminderList());
}

TEST_F(CalendarDialogsTest, ReminderDetailFacts)
{
    const auto calendar = model->calendar();
    ReminderItem undated = localReminder("L1", "买牛奶");
    ReminderItem allDay = localReminder("L2", "交房租");
    allDay.due = timedDue(2026, 3, 5, 0, 0);
    // Hour and minute are removed, not left at zero. A due without a time reads "全天", while 00:00
    // would be a real time and no due at all reads "待定".
    allDay.due->hour.reset();
    allDay.due->minute.reset();
    allDay.notificationsEnabled = false;
    ReminderItem timed = localReminder("L3", "开会", timedDue(2026, 3, 6, 14, 5));
    timed.isCompleted = true;
    // This local hides the fixture's fake system store of the same name for the rest of the test.
    ReminderItem system = localReminder("S1", "订机票");
    system.origin = ReminderOrigin::system;
    system.calendarName = "家庭";
    // Not writable, so the detail must offer neither deleting nor completing. Its notification
    // line also names the system reminders as the manager instead of on or off.
    system.isWritable = false;

    struct Case
    {
        const char *name;
        ReminderItem item;
        QStringList facts;
    };
    const Case cases[] = {
        {"undated local",
         undated,
         {"日期=未定日期", "时间=待定", "来源=Quorvel 本机", "状态=待完成", "到时提醒=已开启"}},
        {"all day, notifications off",
         allDay,
         {"日期=2026年03月05日", "时间=全天", "来源=Quorvel 本机", "状态=待完成", "到时提醒=已关闭"}},
        {"timed and completed",
         timed,
         {"日期=2026年03月06日", "时间=14:05", "来源=Quorvel 本机", "状态=已完成", "到时提醒=已开启"}},
        {"read-only system list",
         system,
         {"日期=未定日期", "时间=待定", "来源=提醒事项 · 家庭", "状态=待完成", "到时提醒=由系统提醒事项管理"}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        model->setSelectedReminder(row.item);
        pump();
        auto *detail = topmost<CalendarReminderDetail>();
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(detail->factLines(), row.facts);
        // The accessors give null when the item cannot be written, which is why the complete
        // button's text is read only behind a check.
        EXPECT_EQ(detail->deleteButton() != nullptr, row.item.isWritable);
        EXPECT_EQ(detail->completeButton() != nullptr, row.item.isWritable);
        if (detail->completeButton()) {
            EXPECT_EQ(detail->completeButton()->text(),
                      row.item.isCompleted ? QStringLiteral("恢复待办") : QStringLiteral("完成待办"));
        }
        // Clears the selection so the next row opens its detail from an empty state and cannot
        // pass on what the last one left.
        model->setSelectedReminder(std::nullopt);
        pump();
    }
    (void)calendar;
}

TEST_F(CalendarDialogsTest, DeletingFromTheDetailClosesBothAndUndoBringsItBack)
{
    model->save(ZazovoruVoda::CalendarReminderDraft(localReminder("L1", "买牛奶"), true, wallClock.now(),
                                                    model->calendar(), wallClock.now()));
    pump();
    ASSERT_EQ(model->localReminders().size(), 1u);
    // Selects the reminder as the model stored it, not the item it was built from, so deleting
    // acts on an entry the model knows.
    model->setSelectedReminder(model->localReminders().front());
    pump();
    auto *detail = topmost<CalendarReminderDetail>();
    ASSERT_NE(detail, nullptr);
    detail->deleteButton()->click();
    pump();
    auto *confirmation = topmost<CalendarDeleteDialog>();
    ASSERT_NE(confirmation, nullptr);
    // Takes the first text found inside the confirmation, so the message has to come before any
    // other text in it.
    EXPECT_EQ(confirmation->findChild<WBText *>()->text(),
              QStringLiteral("「买牛奶」将从Quorvel 本机移除。删除后可以在列表中撤销。"));
    confirmation->deleteButton()->click();
    pump();
    EXPECT_TRUE(model->localReminders().empty());
    EXPECT_FALSE(model->selectedReminder().has_value());
    // Both layers are gone: deleting closes the confirmation and also ends the selection that held
    // the detail open.
    EXPECT_EQ(host->topmostContent(), nullptr);

    // The undo comes after every dialog has closed, so it must work from what the model kept,
    // without the detail or the confirmation.
    model->undo();
    pump();
    ASSERT_EQ(model->localReminders().size(), 1u);
    EXPECT_EQ(model->localReminders().front().title, "买牛奶");
}

TEST_F(CalendarDialogsTest, TheDeleteTextNamesASystemListWithoutAName)
{
    ReminderItem item = localReminder("S1", "买牛奶");
    item.origin = ReminderOrigin::system;
    // With no calendar name the text falls back to "系统"; once a name is set it takes that place.
    // The message is built from the item alone, so no dialog has to be open.
    EXPECT_EQ(CalendarDeleteDialog::message(item),
              QStringLiteral("「买牛奶」将从提醒事项 · 系统移除。删除后可以在列表中撤销。"));
    item.calendarName = "家庭";
    EXPECT_EQ(CalendarDeleteDialog::message(item),
              QStringLiteral("「买牛奶」将从提醒事项 · 家庭移除。删除后可以在列表中撤销。"));
}

TEST_F(CalendarDialogsTest, NotificationButtonsFollowTheSwitchAndThePermission)
{
    model->setShowNotifications(true);
    pump();
    auto *dialog = topmost<CalendarNotificationsDialog>();
    ASSERT_NE(dialog, nullptr);
    // Notifications are still off at this point, so there is nothing to stop and the buttons offer
    // later or allow.
    EXPECT_EQ(dialog->actionTitles(), (QStringList{"稍后", "允许通知"}));

    struct Case
    {
        CalendarAccess access;
        QString text;
        bool settings;
    };
    const Case cases[] = {
        {CalendarAccess::granted, "已允许", false},
        {CalendarAccess::denied, "已拒绝", true},
        {CalendarAccess::restricted, "受限", true},
        {CalendarAccess::notDetermined, "尚未请求", false},
    };
    for (const Case &row : cases)
        EXPECT_EQ(CalendarNotificationsDialog::accessText(row.access), row.text);

    // Granted before the press, so that allowing succeeds and the switch can turn on.
    notifier->access = CalendarAccess::granted;
    dialog->allowButton()->click();
    pump();
    // The three titles are read only while the dialog is still up; the switch itself is checked in
    // both cases.
    if (model->showNotifications()) {
        dialog = topmost<CalendarNotificationsDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->actionTitles(), (QStringList{"停止本机通知", "稍后", "完成"}));
    }
    EXPECT_TRUE(model->preferences().notificationsEnabled);
}

TEST_F(CalendarDialogsTest, TheSettingsLinkShowsOnlyForARefusalAndWhereTheDesktopHasSettingsToOpen)
{
    struct Case
    {
        const char *name;
        CalendarAccess access;
        bool installed;
        bool shown;
    };
    // The link needs two things at once: an access that was denied or restricted, and a settings
    // program to open. Each row without the link lacks one of them.
    const Case cases[] = {
        {"denied, settings installed", CalendarAccess::denied, true, true},
        {"restricted, settings installed", CalendarAccess::restricted, true, true},
        {"denied, no settings program", CalendarAccess::denied, false, false},
        {"restricted, no settings program", CalendarAccess::restricted, false, false},
        {"granted", CalendarAccess::granted, true, false},
        {"not asked yet", CalendarAccess::notDetermined, true, false},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // The fakes are set before makeModel(), so the model of this row starts with them.
        notificationSettingsInstalled = row.installed;
        notificationSettings.opens = 0;
        notifier->access = row.access;
        // A model of its own for each row, apart from the fixture's, so no access state is carried
        // from one row to the next.
        auto own = makeModel();
        settle();
        ASSERT_EQ(own->notificationAccess(), row.access);
        EXPECT_EQ(own->canOpenNotificationSettings(), row.installed);
        // Built directly, without the modal host, and never shown. The check uses isHidden(),
        // which tells whether the button was hidden on purpose; isVisible() would be false for
        // every child of an unshown dialog. It is declared after the model it refers to and so is
        // destroyed first.
        CalendarNotificationsDialog dialog(*own);
        EXPECT_EQ(!dialog.settingsButton()->isHidden(), row.shown);
        EXPECT_EQ(dialog.settingsButton()->text(), QStringLiteral("前往系统通知设置"));
        if (row.shown) {
            dialog.settingsButton()->click();
            // The counter was set to zero at the start of the row, so one press must give exactly
            // one.
            EXPECT_EQ(notificationSettings.opens, 1);
        }
    }
}

TEST_F(CalendarDialogsTest, AStopThatWorksClosesEvenAfterAnEarlierFailure)
{
    notifier->access = CalendarAccess::granted;
    model->enableNotifications();
    pump();
    // The stop button has something to do only when the switch is on, so the test ends here if
    // enabling did not work.
    ASSERT_TRUE(model->preferences().notificationsEnabled);
    model->setShowNotifications(true);
    pump();
    // A message of an earlier attempt stands in the dialog.
    model->setErrorMessage(std::string("上次保存失败。"));
    pump();
    auto *dialog = topmost<CalendarNotificationsDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->errorText()->isHidden());
    dialog->stopButton()->click();
    pump();
    EXPECT_FALSE(model->preferences().notificationsEnabled);
    EXPECT_FALSE(model->showNotifications());
    // A message left in the model would open the error dialog as soon as the notifications dialog
    // has closed, so a stop that works has to clear the old one too.
    EXPECT_FALSE(model->errorMessage().has_value());
    EXPECT_EQ(dialogs->notificationsView(), nullptr);
}

// A refusal that appears in the open dialog is said at once, wherever the focus is (on "允许通知" just pressed).
TEST_F(CalendarDialogsTest, ARefusalInTheNotificationsDialogIsAnAlert)
{
    model->setShowNotifications(true);
    pump();
    auto *dialog = topmost<CalendarNotificationsDialog>();
    ASSERT_NE(dialog, nullptr);
    // Hidden at first, so the text found later can only come from the refusal.
    ASSERT_TRUE(dialog->errorText()->isHidden());
    notifier->grantsOnRequest = false;
    dialog->allowButton()->click();
    pump();
    ASSERT_TRUE(model->errorMessage().has_value());
    const QString refusal = QString::fromStdString(*model->errorMessage());
    EXPECT_FALSE(dialog->errorText()->isHidden());
    EXPECT_EQ(dialog->errorText()->text(), refusal);
    // Kept and asked again after the next message, so the name has to be read from the label as it
    // is then and not fixed when the interface was made.
    QAccessibleInterface *alert = QAccessible::queryAccessibleInterface(dialog->errorText());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
    EXPECT_EQ(alert->text(QAccessible::Name), refusal);
    // The permission line in the same dialog must agree with the alert once the request has been
    // refused.
    EXPECT_EQ(dialog->permissionFact()->value(), QStringLiteral("已拒绝"));

    // Another message takes the alert's words.
    model->setErrorMessage(std::string("通知设置保存失败。"));
    pump();
    EXPECT_EQ(alert->text(QAccessible::Name), QStringLiteral("通知设置保存失败。"));
}

TEST_F(CalendarDialogsTest, EscapeInTheNotificationsDialogActsAsLater)
{
    model->setShowNotifications(true);
    model->setErrorMessage(std::string("通知被拒绝。"));
    pump();
    QTest::keyClick(host, Qt::Key_Escape);
    pump();
    EXPECT_FALSE(model->showNotifications());
    // Leaving by Escape drops the message as well; otherwise the error dialog would follow the
    // closed dialog with the same text.
    EXPECT_FALSE(model->errorMessage().has_value());
}

// The list's search hint is the look's secondary text in each look, a look changed while the list is up included:
// Qt's own placeholder colour is the stock half-faded ink, 1.3:1 on the field in the dark looks.
TEST_F(CalendarDialogsTest, TheReminderListsSearchHintTakesTheLooksSecondaryTextInEveryLook)
{
    model->setShowReminderList(true);
    pump();
    auto *list = topmost<CalendarReminderList>();
    ASSERT_NE(list, nullptr);
    QLineEdit *field = list->searchField();
    // Light comes twice, so the change is seen in both directions on one open list; a colour set
    // once when the list was built would fail on the second pass.
    for (const bool light : {true, false, true}) {
        SCOPED_TRACE(light ? "light" : "dark");
        // Starts from the values the window has now and changes the look alone, leaving its other
        // settings as they are.
        WorkbenchEnvironmentValues values = WorkbenchEnvironment::of(field->window());
        values.appearance = light ? ZazovoruVoda::DarireriAppearance::light : ZazovoruVoda::DarireriAppearance::dark;
        values.systemLight = light;
        WorkbenchEnvironment::apply(field->window(), values);
        pump();
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(field);
        // Both colours are compared with the palette the field itself finds, so the check covers
        // the look reaching the field through its window.
        EXPECT_EQ(field->palette().color(QPalette::PlaceholderText), palette.secondaryText());
        EXPECT_EQ(field->palette().color(QPalette::Text), palette.ink());
    }
}

TEST_F(CalendarDialogsTest, TheReminderListFiltersSearchesAndStartsANewTask)
{
    model->setShowReminderList(true);
    model->setFilter(ZazovoruVoda::ReminderFilter::all);
    pump();
    auto *list = topmost<CalendarReminderList>();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->emptyText()->isHidden());
    EXPECT_TRUE(list->rowTitles().isEmpty());

    for (const char *title : {"买牛奶", "交房租"}) {
        // The title serves as the id too, which keeps the two reminders distinct.
        model->save(ZazovoruVoda::CalendarReminderDraft(localReminder(title, title), true, wallClock.now(),
                                                        model->calendar(), wallClock.now()));
        pump();
    }
    list = topmost<CalendarReminderList>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->rowTitles().size(), 2);
    EXPECT_TRUE(list->emptyText()->isHidden());

    // Sent as key events, one press and release for each character, so the search follows typing
    // and not a value set from outside.
    type(list->searchField(), QStringLiteral("牛奶"));
    pump();
    EXPECT_EQ(list->rowTitles(), QStringList{"买牛奶"});
    // The field keeps its focus and its text while the rows follow.
    EXPECT_EQ(list->searchField()->text(), QStringLiteral("牛奶"));
    list->searchField()->setText(QString());
    // A search of blanks alone counts as no search; taken literally, three spaces would match
    // neither title and the list would be empty.
    model->setSearch("   ");
    pump();
    EXPECT_EQ(list->rowTitles().size(), 2);

    list->newButton()->click();
    pump();
    // The list closes before the editor takes its place, and the new entry starts without a due,
    // unlike one begun from a chosen day.
    EXPECT_FALSE(model->showReminderList());
    ASSERT_TRUE(model->editor().has_value());
    EXPECT_FALSE(model->editor()->item.due.has_value());
    EXPECT_NE(dialogs->editorView(), nullptr);
}

// The search field has no label beside it: its prompt is its name, so a screen reader says what it searches even
// once text is typed.
TEST_F(CalendarDialogsTest, TheReminderListsSearchFieldIsNamedByItsPrompt)
{
    model->setShowReminderList(true);
    pump();
    auto *list = topmost<CalendarReminderList>();
    ASSERT_NE(list, nullptr);
    // Checked empty and filled, because a name taken from the visible hint could vanish once the
    // field holds text.
    for (const QString &typed : {QString(), QStringLiteral("牛奶")}) {
        list->searchField()->setText(typed);
        QAccessibleInterface *field = QAccessible::queryAccessibleInterface(list->searchField());
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->role(), QAccessible::EditableText);
        EXPECT_EQ(field->text(QAccessible::Name), QStringLiteral("搜索标题、备注与来源")) << typed.toStdString();
    }
}

TEST_F(CalendarDialogsTest, TheReminderListShowsEveryToDoAsATwoLineAgendaRow)
{
    model->setShowReminderList(true);
    model->setFilter(ZazovoruVoda::ReminderFilter::all);
    pump();
    model->save(ZazovoruVoda::CalendarReminderDraft(localReminder("L1", "买牛奶"), true, wallClock.now(),
                                                    model->calendar(), wallClock.now()));
    pump();
    model->save(ZazovoruVoda::CalendarReminderDraft(localReminder("L2", "交房租"), true, wallClock.now(),
                                                    model->calendar(), wallClock.now()));
    pump();
    auto *list = topmost<CalendarReminderList>();
    ASSERT_NE(list, nullptr);
    // findChildren() follows the order of the object tree, not the layout. Hidden rows are left
    // out and the rest sorted by their y position, so index 0 is the row at the top.
    const auto rowsOf = [](CalendarReminderList *dialog) {
        std::vector<CalendarAgendaRow *> rows;
        for (auto *row : dialog->findChildren<CalendarAgendaRow *>())
            if (!row->isHidden())
                rows.push_back(row);
        std::sort(rows.begin(), rows.end(), [](auto *a, auto *b) { return a->y() < b->y(); });
        return rows;
    };
    std::vector<CalendarAgendaRow *> rows = rowsOf(list);
    ASSERT_EQ(rows.size(), 2u);
    for (std::size_t index = 0; index < rows.size(); ++index) {
        CalendarAgendaRow *row = rows[index];
        SCOPED_TRACE(row->entry().title());
        EXPECT_EQ(QString::fromStdString(row->entry().title()), list->rowTitles().at(qsizetype(index)));
        EXPECT_FALSE(row->showTime());
        EXPECT_EQ(row->height(), CalendarAgendaRow::kDetailRowHeight);
        // With two rows the first must answer false and the second true; exactly the bottom row
        // counts as the last.
        EXPECT_EQ(row->isLast(), index + 1 == rows.size());
        EXPECT_EQ(CalendarAgendaRow::detailText(row->entry(), model->calendar()),
                  QStringLiteral("无期限 · Quorvel 本机"));
        EXPECT_EQ(row->objectName(), QStringLiteral("qz.calendar.entry.") + QString::fromStdString(row->entry().id()));
        ASSERT_NE(row->completionButton(), nullptr);
        EXPECT_TRUE(row->completionButton()->objectName().startsWith(QStringLiteral("qz.calendar.complete.local:")));
    }
    // Copied as a string before the click, because the rows may be rebuilt and the pointers in
    // this vector may no longer hold afterwards.
    const std::string remaining = rows.back()->entry().title();

    // The circle completes the to-do through the model: it leaves the open list and the undo bar offers it back.
    rows.front()->completionButton()->click();
    pump();
    list = topmost<CalendarReminderList>();
    ASSERT_NE(list, nullptr);
    rows = rowsOf(list);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front()->entry().title(), remaining);
    // The remaining row is now the last, whichever place it had before, so the mark has to be
    // renewed when the rows change.
    EXPECT_TRUE(rows.front()->isLast());
    EXPECT_FALSE(list->undoBar()->isHidden());
    // Completing does not delete: the model still has both reminders, and the list under this
    // filter shows the open one.
    ASSERT_EQ(model->localReminders().size(), 2u);
    list->undoButton()->click();
    pump();
    EXPECT_EQ(rowsOf(topmost<CalendarReminderList>()).size(), 2u);
}

// The undo bar's message names the to-do: a long title wraps, so "撤销" stays inside the dialog.
TEST_F(CalendarDialogsTest, TheUndoBarKeepsItsButtonInsideTheListForALongTitle)
{
    model->setShowReminderList(true);
    model->setFilter(ZazovoruVoda::ReminderFilter::all);
    pump();
    std::string title;
    // Five characters repeated 22 times give a title of 110 characters without a space, far wider
    // than one line of the bar.
    for (int part = 0; part < 22; ++part)
        title += "很长的标题";
    model->save(ZazovoruVoda::CalendarReminderDraft(localReminder("L1", title), true, wallClock.now(),
                                                    model->calendar(), wallClock.now()));
    pump();
    auto *list = topmost<CalendarReminderList>();
    ASSERT_NE(list, nullptr);
    auto *row = list->findChild<CalendarAgendaRow *>();
    ASSERT_NE(row, nullptr);
    row->completionButton()->click();
    pump();
    list = topmost<CalendarReminderList>();
    ASSERT_NE(list, nullptr);
    ASSERT_FALSE(list->undoBar()->isHidden());
    QWidget *undo = list->undoButton();
    // Brings the button's rectangle into the list's coordinates, since its own position counts
    // from its parent. Its left and right edges can then be held against 0 and the list's width.
    const QRect button(undo->mapTo(list, QPoint(0, 0)), undo->size());
    EXPECT_GT(button.width(), 0);
    EXPECT_LE(button.right(), list->width());
    EXPECT_GE(button.left(), 0);
}

// Tab walks the list as it reads: the choices, the search field, the rows top to bottom, the undo bar, then
// "新建待办"; rows that a wider search adds take their places among the others.
TEST_F(CalendarDialogsTest, TabWalksTheReminderListAsItReads)
{
    model->setShowReminderList(true);
    model->setFilter(ZazovoruVoda::ReminderFilter::all);
    pump();
    for (const auto &[id, title] : {std::pair{"L1", "买牛奶"}, std::pair{"L2", "交房租"}}) {
        model->save(ZazovoruVoda::CalendarReminderDraft(localReminder(id, title), true, wallClock.now(),
                                                        model->calendar(), wallClock.now()));
        pump();
    }
    // Narrows the list to one row and then widens it again, so "交房租" comes back after the other
    // widgets already have their places in the Tab order. A row merely appended there would be
    // reached too late.
    model->setSearch("牛奶");
    pump();
    model->setSearch("");
    pump();
    auto *list = topmost<CalendarReminderList>();
    ASSERT_NE(list, nullptr);
    // Completes one of the two to bring up the undo bar and leave a single open row. Which one
    // goes does not matter to the checks below.
    list->findChildren<CalendarAgendaRow *>().front()->completionButton()->click();
    model->setSearch("");
    pump();
    list = topmost<CalendarReminderList>();
    ASSERT_NE(list, nullptr);
    ASSERT_FALSE(list->undoBar()->isHidden());
    QWidget *search = list->findChild<QLineEdit *>();
    ASSERT_NE(search, nullptr);
    std::vector<QString> after;
    // The focus chain is a ring, so the walk ends when it is back at the search field; eight
    // entries are more than the checks need.
    for (QWidget *widget = search->nextInFocusChain(); widget != search && after.size() < 8;
         widget = widget->nextInFocusChain()) {
        // The chain also holds widgets that Tab passes over. Leaving out those without Tab focus,
        // disabled or hidden keeps the stops a person would reach.
        if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isEnabled() || !widget->isVisibleTo(list))
            continue;
        auto *button = qobject_cast<QAbstractButton *>(widget);
        // A button without an object name is recorded by its text, which is how the undo and
        // new-task buttons are recognised; everything else goes by its object name.
        after.push_back(button && widget->objectName().isEmpty() ? button->text() : widget->objectName());
    }
    // The checks below read up to index 3, so fewer than four stops must end the test first.
    ASSERT_GE(after.size(), 4u);
    // The one open row (its main area, then its circle), the undo button, then the new-task button.
    EXPECT_TRUE(after[1].startsWith(QStringLiteral("qz.calendar.complete.local:"))) << after[1].toStdString();
    EXPECT_EQ(after[2], QStringLiteral("撤销"));
    EXPECT_EQ(after[3], QStringLiteral("新建待办"));
}

TEST_F(CalendarDialogsTest, AHostWithAContextFollowsItsZone)
{
    // Gives the model a zone of its own first, so that taking over the context's zone is a change
    // that can be seen.
    model->setDisplayTimeZone("Pacific/Honolulu");
    pump();
    WorkbenchContextModel context(
        std::filesystem::path(temporary.path().toStdString()) / "Context",
        std::make_shared<ZazovoruVoda::FakeWeatherProvider>(false, ZazovoruVoda::FakeWeatherProvider::Reply::current));
    // A second host on the same model, this time with a context; the fixture's own host was made
    // without one and leaves the zone alone.
    auto *following = new CalendarDialogs(*model, &context, window.get());
    // At once when first made.
    EXPECT_EQ(model->displayTimeZone(), context.timeZoneIdentifier());
    const auto hangzhou = WorkbenchCityCatalog::matching("hangzhou").front();
    ASSERT_TRUE(context.selectCity(hangzhou));
    pump();
    EXPECT_EQ(context.timeZoneIdentifier(), "Asia/Shanghai");
    // The city change reaches the model through the host: the context takes the zone of the city,
    // and after pump() the model shows it.
    EXPECT_EQ(model->displayTimeZone(), "Asia/Shanghai");
    // The window owns this host and would delete it only in TearDown, after the local context it
    // points to is gone, so it is deleted here while the context still lives.
    delete following;
    context.stop();
}

TEST_F(CalendarDialogsTest, AHostWithoutAContextLeavesTheZoneAlone)
{
    const std::string zone = model->displayTimeZone();
    // Covers both ways in, the direct call and the scheduled one; pump() lets the scheduled one
    // run before the zone is compared.
    dialogs->syncTimeZone();
    dialogs->scheduleTimeZoneSync();
    pump();
    EXPECT_EQ(model->displayTimeZone(), zone);
}

} // namespace CalendarDialogsTestCases
