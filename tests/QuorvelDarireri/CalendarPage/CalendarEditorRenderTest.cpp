// Pictures of the calendar dialogs as a person sees them, light and dark at device pixel ratio 2, kept under
// renders/calendar-editor: the editor for a task and for an event, the details, the reminder list, the
// notifications dialog, both confirmations, the counting-rule dialog and the error dialog.
#include "QuorvelDarireri/CalendarPage/CalendarDialogsFixture.h"
#include "QuorvelDarireri/CalendarPage/CalendarReminderEditor.h"
#include "QuorvelDarireri/CalendarPage/CalendarReminderEditorForm.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"

using namespace QuorvelDarireri;
using namespace QuorvelDarireri::CalendarTesting;

namespace CalendarEditorRenderTestCases {

// Each test brings the fixture's shared model or the open editor into one state, pumps, and
// renders it. The helpers work on whichever content is topmost, so a dialog left open can end up
// measured in place of the next one.
class CalendarEditorRenderTest : public CalendarDialogsFixture
{
protected:
    // The view is read only after pump(), once the dialogs had a chance to follow the model. The
    // cast gives null when there is no editor view or it has another type, so callers assert on
    // the result before they use it.
    CalendarReminderEditor *openEditor()
    {
        model->beginNewEntry(std::nullopt);
        pump();
        return qobject_cast<CalendarReminderEditor *>(dialogs->editorView());
    }

    // Lets one test show several dialogs in turn: it clears the model state that this suite uses
    // to open them, then pumps once so the views follow. Saved reminders are not touched.
    void closeEverything()
    {
        coordinator.invalidateAll();
        model->dismissEditor();
        model->setSelectedEvent(std::nullopt);
        model->setSelectedReminder(std::nullopt);
        model->setShowNotifications(false);
        model->setShowReminderList(false);
        model->setErrorMessage(std::nullopt);
        pump();
    }

    /// Renders both looks and checks the dialog drew something other than the page colour at its centre.
    void renderBoth(const QString &name)
    {
        for (const bool light : {true, false}) {
            const QImage image = render(name, light);
            // At device pixel ratio 2 this stands for 1100 logical points. An ASSERT in this
            // helper leaves only renderBoth(), so the calling test goes on and the second look is
            // not rendered.
            ASSERT_EQ(image.width(), 2200);
            ASSERT_NE(host->topmostContent(), nullptr) << name.toStdString();
            const QRect dialog = host->topmostContent()->geometry();
            // Geometry is in logical points and the image in device pixels, hence the factor: a
            // centre at (550, 400) is sampled at (1100, 800).
            const QColor centre = image.pixelColor(dialog.center() * 2);
            // These must equal the colour painted behind the dialogs, since the comparison below
            // means something only against the real backdrop.
            const QColor page = light ? QColor(236, 238, 242) : QColor(28, 30, 36);
            EXPECT_NE(centre, page) << name.toStdString();
        }
    }
};

TEST_F(CalendarEditorRenderTest, EditorForATaskWithCountedDays)
{
    CalendarReminderEditor *editor = openEditor();
    ASSERT_NE(editor, nullptr);
    // The draft is read, changed and set back as a whole, so the fields not named here keep what
    // the editor gave a new entry.
    ZazovoruVoda::CalendarReminderDraft draft = editor->draft();
    draft.item.title = "提交季度报告";
    draft.item.notes = "附上三月的数据\n抄送财务";
    draft.deadlineMode = ZazovoruVoda::ReminderDeadlineMode::days;
    draft.countingRule = {ZazovoruVoda::ReminderDayBasis::weekdays, true, false};
    editor->setDraft(draft);
    pump();
    renderBoth(QStringLiteral("editor-task-days"));
}

TEST_F(CalendarEditorRenderTest, EditorForATaskWithADateAndTime)
{
    CalendarReminderEditor *editor = openEditor();
    ASSERT_NE(editor, nullptr);
    ZazovoruVoda::CalendarReminderDraft draft = editor->draft();
    draft.item.title = "交房租";
    draft.deadlineMode = ZazovoruVoda::ReminderDeadlineMode::date;
    draft.hasTime = true;
    editor->setDraft(draft);
    // The message is set while the editor is still open, so this picture covers the filled form
    // together with a failure.
    model->setErrorMessage(std::string("无法保存提醒：磁盘已满。"));
    pump();
    renderBoth(QStringLiteral("editor-task-date"));
}

TEST_F(CalendarEditorRenderTest, EditorForAnEvent)
{
    ZazovoruVoda::CalendarSourceDescriptor work;
    work.id = "cal-1";
    work.title = "工作";
    work.account = "个人";
    // The writable calendar has to be in place before connectAll(), and the editor opens after
    // both. The next test leaves out these steps to get the unconnected form.
    system->writableEvents = {work};
    connectAll(*model);
    pump();
    CalendarReminderEditor *editor = openEditor();
    ASSERT_NE(editor, nullptr);
    ZazovoruVoda::CalendarReminderDraft draft = editor->draft();
    draft.item.title = "季度评审";
    editor->setDraft(draft);
    // The title goes in through the reminder draft before the kind changes, so the switch happens
    // on a form already filled in.
    editor->setKind(CalendarEntryKind::event);
    pump();
    renderBoth(QStringLiteral("editor-event"));
    editor->setEventAllDay(true);
    pump();
    renderBoth(QStringLiteral("editor-event-all-day"));
}

TEST_F(CalendarEditorRenderTest, EditorForAnEventWithoutTheSystemCalendar)
{
    CalendarReminderEditor *editor = openEditor();
    ASSERT_NE(editor, nullptr);
    editor->setKind(CalendarEntryKind::event);
    pump();
    renderBoth(QStringLiteral("editor-event-unconnected"));
}

TEST_F(CalendarEditorRenderTest, DetailsListNotificationsAndConfirmations)
{
    ZazovoruVoda::ReminderItem item = localReminder("L1", "买牛奶", timedDue(2026, 3, 3, 18, 30));
    item.notes = "全脂，两盒";
    model->setSelectedReminder(item);
    pump();
    renderBoth(QStringLiteral("reminder-detail"));
    closeEverything();

    ZazovoruVoda::CalendarEventItem event;
    event.id = "E1";
    event.title = "评审会";
    event.start = *model->calendar().date(2026, 3, 2, 9, 0);
    event.end = *model->calendar().date(2026, 3, 2, 10, 30);
    event.calendarName = "工作";
    event.location = "三楼会议室";
    model->setSelectedEvent(event);
    pump();
    renderBoth(QStringLiteral("event-detail"));
    closeEverything();

    for (const char *title : {"买牛奶", "交房租", "订机票"}) {
        // These reminders outlive closeEverything(). The delete section at the end depends on
        // them, because it takes localReminders().front(), which needs a list that is not empty.
        model->save(ZazovoruVoda::CalendarReminderDraft(localReminder(title, title), true, wallClock.now(),
                                                        model->calendar(), wallClock.now()));
        pump();
    }
    model->setFilter(ZazovoruVoda::ReminderFilter::all);
    model->setShowReminderList(true);
    pump();
    renderBoth(QStringLiteral("reminder-list"));
    closeEverything();

    model->setShowNotifications(true);
    pump();
    renderBoth(QStringLiteral("notifications"));
    closeEverything();

    model->setErrorMessage(std::string("需要访问日历。"));
    model->setPermissionSettingsTargets({CalendarPermissionTarget::calendar, CalendarPermissionTarget::reminders});
    pump();
    renderBoth(QStringLiteral("error-permissions"));
    closeEverything();

    CalendarReminderEditor *editor = openEditor();
    ASSERT_NE(editor, nullptr);
    ZazovoruVoda::CalendarReminderDraft draft = editor->draft();
    draft.item.title = "未保存";
    draft.deadlineMode = ZazovoruVoda::ReminderDeadlineMode::days;
    editor->setDraft(draft);
    editor->form().countingSettings->click();
    pump();
    renderBoth(QStringLiteral("counting-rule"));
    // Only the rule dialog is dismissed here. The editor below keeps its unsaved title, and asking
    // it to close is what leads to the question about discarding.
    coordinator.requestDismissTopmost();
    pump();
    editor->requestClose();
    pump();
    renderBoth(QStringLiteral("discard-confirmation"));
    closeEverything();

    model->setSelectedReminder(model->localReminders().front());
    pump();
    auto *detail = host->topmostContent()->findChild<WBButton *>();
    ASSERT_NE(detail, nullptr);
    // The dialog's buttons are told apart by their text, so this label has to match the one the
    // detail dialog shows.
    for (WBButton *button : host->topmostContent()->findChildren<WBButton *>())
        if (button->text() == QStringLiteral("删除"))
            button->click();
    pump();
    renderBoth(QStringLiteral("delete-confirmation"));
}

} // namespace CalendarEditorRenderTestCases
