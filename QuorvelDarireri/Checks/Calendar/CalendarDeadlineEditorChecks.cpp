/*
 * Drives the calendar reminder editor's deadline controls in an invisible window and records what
 * the mounted widgets, the model and the reminders file show. The run function builds a temporary
 * store, fake calendar and notification providers, a CalendarModel and a modal host, then hands
 * control to DeadlineEditorRun::scenarios. The scenarios press controls found by object name, wait
 * for the dialogs to catch up and pass the outcomes to the caller's CheckCounts. They share one
 * model and run in a fixed order, so later ones build on reminders and dialogs that earlier ones
 * leave behind. A throw skips the remaining scenarios and is recorded as one failure, after which
 * window, model and folder are taken down in that order.
 */
#include "QuorvelDarireri/Checks/Calendar/CalendarDeadlineEditorChecks.h"

#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/CalendarPage/CalendarDialogs.h"
#include "QuorvelDarireri/CalendarPage/CalendarNotesEditor.h"
#include "QuorvelDarireri/CalendarPage/CalendarReminderEditor.h"
#include "QuorvelDarireri/Checks/Harness/CheckFixtureLook.h"
#include "QuorvelDarireri/Checks/Harness/CheckInvisibleWindow.h"
#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Harness/CheckTemporaryFolder.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/DesignKit/WBDateInput.h"
#include "QuorvelDarireri/DesignKit/WBEditableComboSurface.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchOverlayScrollbars.h"

#include "ZazovoruVoda/Calendar/CalendarSystemProviding.h"
#include "ZazovoruVoda/Calendar/ReminderError.h"
#include "ZazovoruVoda/Calendar/ReminderNotificationProviding.h"
#include "ZazovoruVoda/Calendar/ReminderSnapshot.h"
#include "ZazovoruVoda/Calendar/ReminderStore.h"
#include "ZazovoruVoda/Fixtures/FakeCalendarSystem.h"
#include "ZazovoruVoda/Fixtures/FakeReminderNotifications.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QScrollBar>
#include <QUuid>
#include <QWidget>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <mutex>

namespace QuorvelDarireri {

using ZazovoruVoda::CalendarAccess;
using ZazovoruVoda::CalendarReminderDraft;
using ZazovoruVoda::Date;
using ZazovoruVoda::ReminderError;
using ZazovoruVoda::ReminderItem;

namespace {

/// The fixture draft: a new local to-do "隔离期限待办" without due, notifications off, counted from `start`.
CalendarReminderDraft makeFixtureDraft(const std::string &id, Date start, const ZazovoruVoda::Calendar &calendar)
{
    ReminderItem item;
    item.id = id;
    item.title = "隔离期限待办";
    // The timestamps use the real clock, while the deadline is counted from start, so the expected
    // dates stay the same on whatever day the checks run.
    item.createdAt = Date::now();
    item.updatedAt = item.createdAt;
    // Notifications stay off so that the closing check in run can require an empty notification
    // schedule.
    item.notificationsEnabled = false;
    return CalendarReminderDraft(item, true, start, calendar, start);
}

/// Where everything of one run lives, and the probes the scenarios use. Controls are found by their identifiers
/// (object names) under the window, never by position.
struct DeadlineEditorRun
{
    DeadlineEditorRun(CheckCounts &counts, std::filesystem::path folder, QStringList arguments)
        : counts(counts), folder(std::move(folder)), arguments(std::move(arguments))
    {
    }

    CheckCounts &counts;
    std::filesystem::path folder;
    /// The process's arguments: a render is written only during a check run.
    QStringList arguments;
    // The zone is fixed so that civil days, and with them the expected dates, do not depend on the
    // machine's own zone.
    ZazovoruVoda::Calendar calendar{"Asia/Shanghai"};
    // Set by run to noon on 2026-09-30, the day the relative deadlines of the new drafts count
    // from.
    Date start;
    // Shared with the model, so the run can still read the permission counters after the model has
    // used the fakes.
    std::shared_ptr<ZazovoruVoda::FakeCalendarSystem> system = std::make_shared<ZazovoruVoda::FakeCalendarSystem>();
    std::shared_ptr<ZazovoruVoda::FakeReminderNotifications> notifier =
        std::make_shared<ZazovoruVoda::FakeReminderNotifications>();
    // Declared before the window because the dialogs under the window refer to this model. Members
    // are destroyed in reverse order, so the window would go first even without the explicit
    // teardown.
    std::unique_ptr<CalendarModel> model;
    WorkbenchModalCoordinator coordinator;
    std::unique_ptr<QWidget> window;

    void record(bool passed, const char *title) { counts.record(passed, QString::fromUtf8(title)); }

    /// The dialog host as it stands, kept for review; a render that cannot be written ends the run.
    void render(const char *fileName) { writeFixtureRender(window.get(), QString::fromUtf8(fileName), arguments); }

    /// Lays the window out and delivers what the editor queued.
    void layOut() const
    {
        // Pending layout requests go out first, so the events handled next already meet widgets at
        // their new sizes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }

    /// Eight layouts, each followed by 10 ms of the loop, before anything is read.
    void settle() const
    {
        for (int pass = 0; pass < 8; ++pass) {
            layOut();
            CheckWait::settle(CheckWait::scaled(std::chrono::milliseconds(10)));
        }
    }

    /// At most 80 polls 10 ms apart, each a layout and a test; a condition that holds lets the layout settle before
    /// the answer. After the last poll one more test without layout is the answer.
    bool waitUntil(const std::function<bool()> &condition)
    {
        // Waits about 800 ms at most before scaling, plus the time the layouts take. Most callers
        // ignore the answer: after a timeout they simply read the window, and the check that
        // follows fails on what it finds.
        for (int poll = 0; poll < 80; ++poll) {
            layOut();
            if (condition()) {
                settle();
                return true;
            }
            CheckWait::settle(CheckWait::scaled(std::chrono::milliseconds(10)));
        }
        return condition();
    }

    // Returns the first visible match, so a control of the same name in a hidden dialog is passed
    // over. A widget counts as visible only when its ancestors are shown too, which is why run
    // shows the window before any scenario. Null means not mounted or not shown.
    template <class Widget = QWidget> Widget *find(const QString &identifier) const
    {
        for (Widget *widget : window->findChildren<Widget *>(identifier))
            if (widget->isVisible())
                return widget;
        return nullptr;
    }

    // Answers false for a missing, hidden or disabled button, so the result can itself be recorded
    // as a check. The click runs its handlers at once, but dialogs may need more passes of the
    // loop to appear or leave, so callers follow up with waitUntil.
    bool press(const QString &identifier)
    {
        auto *button = find<QAbstractButton>(identifier);
        if (!button || !button->isEnabled())
            return false;
        button->click();
        QCoreApplication::processEvents();
        return true;
    }

    bool pressLabel(const QString &label)
    {
        // The topmost dialog's button: a covered dialog is hidden.
        for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
            if (button->isVisible() && button->isEnabled() && button->text() == label) {
                // Stops at the first match. The click may close a dialog and delete buttons still
                // held in the list, so the loop must not go on afterwards.
                button->click();
                QCoreApplication::processEvents();
                return true;
            }
        return false;
    }

    // A missing label reads as empty text, so a contains test on it fails instead of crashing. A
    // test that some word is absent therefore needs a positive test on the same text beside it.
    QString text(const QString &identifier) const
    {
        auto *label = find<QLabel>(identifier);
        return label ? label->text() : QString();
    }

    // False covers both a control that is not shown and one that is shown but disabled.
    bool enabled(const QString &identifier) const
    {
        QWidget *widget = find(identifier);
        return widget && widget->isEnabled();
    }

    // Counts live presentations, because the coordinator's list can also hold ones that are not.
    // In the scenarios 1 means the editor alone, 2 the editor with counting settings or the
    // discard confirmation on top, and 0 that everything is closed.
    std::size_t presentations() const
    {
        std::size_t live = 0;
        for (const auto &presentation : coordinator.presentations())
            if (presentation.live())
                ++live;
        return live;
    }

    // Compares the components for equality, so date inputs and time inputs are counted apart. A
    // timed reminder in date mode gives one of each.
    QList<WBDateInput *> dateInputs(WBDateInputComponents components) const
    {
        QList<WBDateInput *> inputs;
        for (WBDateInput *input : window->findChildren<WBDateInput *>())
            if (input->isVisible() && input->surface()->components() == components)
                inputs << input;
        return inputs;
    }

    bool noDateOrTimeInput() const
    {
        return dateInputs(WBDateInputComponents::date).isEmpty() && dateInputs(WBDateInputComponents::time).isEmpty();
    }

    /// What the first time input's fields show, in order: the text a user reads, not the value held behind it.
    QStringList timeTexts() const
    {
        // Without a time input the list stays empty and so cannot equal the expected pair of hour
        // and minute.
        QStringList texts;
        const auto inputs = dateInputs(WBDateInputComponents::time);
        if (inputs.isEmpty())
            return texts;
        for (WBEditableComboSurface *field : inputs.front()->surface()->fields())
            texts << field->field()->text();
        return texts;
    }

    /// The first shown field that takes typing and carries the days field's placeholder "10" or its identifier: a
    /// read-only field is never the days field, whatever it is called.
    QLineEdit *daysField() const
    {
        for (QLineEdit *field : window->findChildren<QLineEdit *>()) {
            if (!field->isVisible() || field->isReadOnly())
                continue;
            if (field->placeholderText() == QStringLiteral("10") ||
                field->objectName() == QStringLiteral("qz.calendar.editor.deadline-days"))
                return field;
        }
        return nullptr;
    }

    /// Sets the days field's text as typing would report it, then lets the editor settle before anything is read.
    void typeDays(const QString &text)
    {
        if (QLineEdit *field = daysField()) {
            // QLineEdit::setText emits textChanged but not textEdited, so the edit signal is sent
            // by hand for an editor that listens to user typing.
            field->setText(text);
            Q_EMIT field->textEdited(text);
        }
        settle();
    }

    // The editor view that is mounted, as opposed to model->editor(), which is the model's draft.
    // Null when the dialogs show no reminder editor.
    CalendarReminderEditor *editor() const
    {
        return window->findChild<CalendarDialogs *>()
                   ? qobject_cast<CalendarReminderEditor *>(window->findChild<CalendarDialogs *>()->editorView())
                   : nullptr;
    }

    // Asks both the model and the coordinator, since the draft can be gone while its dialog is
    // still live. Reopening at that point would count the old dialog as the new one.
    bool editorClosed() const { return !model->editor() && presentations() == 0; }

    // Returns a copy from the model's local reminders, so the result stays valid when a later save
    // changes the list. It does not read the file; readAll does that.
    std::optional<ReminderItem> stored(const std::string &id) const
    {
        for (const ReminderItem &item : model->localReminders())
            if (item.id == id)
                return item;
        return std::nullopt;
    }

    // Throws when the file cannot be opened, so an unreadable file is not mistaken for an empty
    // one.
    static QByteArray readAll(const std::filesystem::path &path)
    {
        QFile file(QString::fromStdString(path.string()));
        if (!file.open(QIODevice::ReadOnly))
            throw ReminderError::unavailable("无法读取提醒数据：" + path.string());
        return file.readAll();
    }

    void scenarios();
    void modesAndDays();
    void countingAndNotes();
    void reopenAndDiscard();
    void longTermAndHolidayYear();
    void timedRoundTrips();
};

// Walks one new draft through no deadline, a date and a day count, then tries day counts the
// editor must refuse. It leaves the counting settings dialog open for countingAndNotes.
void DeadlineEditorRun::modesAndDays()
{
    // Waiting for the mode control as well as the dialog makes sure the editor's content is
    // mounted before the picture is taken.
    waitUntil([this] { return presentations() == 1 && find(QStringLiteral("qz.calendar.editor.mode.none")); });
    render("calendar-deadline-initial.png");
    const auto top = coordinator.topmostPresentation();
    record(top && top->width == 640 &&
               text(QStringLiteral("qz.calendar.editor.deadline-summary")).contains(QStringLiteral("没有任何期限限制")),
           "deadline editor opens at shared 640 width and gives no-deadline explanatory text");
    record(press(QStringLiteral("qz.calendar.editor.mode.date")),
           "actual specified-date segment accepts an accessibility press");
    waitUntil([this] { return dateInputs(WBDateInputComponents::date).size() == 1; });
    const auto dates = dateInputs(WBDateInputComponents::date);
    // The emptiness test comes first because front() needs an element. The three fields are year,
    // month and day.
    record(!dates.isEmpty() && dates.front()->surface()->fields().size() == 3 &&
               text(QStringLiteral("qz.calendar.editor.deadline-summary")).contains(QStringLiteral("截止")),
           "specified date mounts three independent editable year/month/day choices and a deadline summary");
    record(press(QStringLiteral("qz.calendar.editor.mode.none")), "actual no-deadline segment accepts a press");
    waitUntil([this] { return dateInputs(WBDateInputComponents::date).isEmpty(); });
    record(dateInputs(WBDateInputComponents::date).isEmpty() &&
               text(QStringLiteral("qz.calendar.editor.deadline-summary")).contains(QStringLiteral("没有任何期限限制")),
           "no deadline removes date choices while retaining the explanatory row");
    press(QStringLiteral("qz.calendar.editor.mode.days"));
    waitUntil([this] { return daysField() != nullptr; });
    // No number has been typed yet, so this also pins the default of ten days: 30 September plus
    // 10 is 10 October.
    record(daysField() &&
               text(QStringLiteral("qz.calendar.editor.deadline-summary")).contains(QStringLiteral("10月10日")),
           "specified days resolves ten natural days from the pinned civil start day");
    QLineEdit *field = daysField();
    QWidget *modes = find(QStringLiteral("qz.calendar.editor.deadline-mode"));
    if (!field || !modes) {
        // A missing control is recorded as a failure, so either branch adds exactly one check and
        // the total does not shrink quietly.
        record(false, "deadline control geometry is available");
    } else {
        record(CalendarDeadlineEditorChecks::shareControlRow(*field, *modes),
               "deadline segments and the number input share one horizontal control row");
    }
    // Zero lies just below the accepted range of 1 to 3650 that the error text names.
    typeDays(QStringLiteral("0"));
    record(text(QStringLiteral("qz.calendar.editor.deadline-error")).contains(QStringLiteral("1 至 3650")) &&
               !enabled(QStringLiteral("qz.calendar.editor.save")),
           "zero days shows the real validation error and disables creation");
    typeDays(QStringLiteral("1.5"));
    record(!enabled(QStringLiteral("qz.calendar.editor.save")),
           "fractional days cannot be saved through the actual editor");
    // Goes back to ten days, the count that both the 10 October and the 20 October expectations of
    // the next scenario rest on.
    typeDays(QStringLiteral("10"));
    record(!find(QStringLiteral("qz.calendar.editor.deadline-error")) &&
               enabled(QStringLiteral("qz.calendar.editor.save")),
           "valid integer input restores creation without closing the editor");
    press(QStringLiteral("qz.calendar.editor.counting-settings"));
}

// Starts with the counting settings dialog already open, applies a workday rule, checks how the
// notes field grows, and saves. The saved reminder is the one reopenAndDiscard edits.
void DeadlineEditorRun::countingAndNotes()
{
    const auto summary = [this] { return text(QStringLiteral("qz.calendar.editor.deadline-summary")); };
    waitUntil([this] { return presentations() == 2; });
    press(QStringLiteral("qz.calendar.counting.basis.weekdays"));
    press(QStringLiteral("qz.calendar.counting.skip-holidays"));
    pressLabel(QStringLiteral("取消"));
    waitUntil([this] { return presentations() == 1; });
    // The date, the every-day wording and the missing skip wording together show that neither
    // nested change reached the editor's draft.
    record(summary().contains(QStringLiteral("10月10日")) && summary().contains(QStringLiteral("每天")) &&
               !summary().contains(QStringLiteral("跳过")),
           "cancelling counting settings discards the nested rule draft");
    press(QStringLiteral("qz.calendar.editor.counting-settings"));
    waitUntil([this] { return presentations() == 2; });
    // Apply has to come last because it closes the dialog and hands the rule to the draft. The
    // results of the presses are not checked here; the summary below shows whether they took
    // effect.
    for (const char *identifier : {"qz.calendar.counting.basis.weekdays", "qz.calendar.counting.skip-holidays",
                                   "qz.calendar.counting.include-makeup", "qz.calendar.counting.apply"})
        press(QString::fromUtf8(identifier));
    waitUntil([this] { return presentations() == 1; });
    // October 20 follows when 1 to 7 October are holidays and Saturday 10 October is a makeup
    // workday. Counting from 30 September, the ten days are 8, 9, 10, 12, 13, 14, 15, 16, 19 and
    // 20 October.
    record(summary().contains(QStringLiteral("10月20日")) && summary().contains(QStringLiteral("调休")),
           "applying workdays, holiday exclusion and makeup days updates the real draft deadline");

    // The lambdas below keep this pointer, so they may be used only while this editor is mounted,
    // that is, before the save press.
    auto *notes = find<CalendarNotesEditor>(QStringLiteral("qz.calendar.editor.notes"));
    if (!notes)
        throw ReminderError::unavailable("备注编辑器未挂载");
    // The height the scrolling field itself shows, not the frame the form draws around it.
    const auto heightIs = [notes](double height) { return std::abs(notes->height() - height) < 1; };
    const auto setText = [this, notes](const QString &text) {
        notes->setPlainText(text);
        settle();
    };
    // Joins the numbered lines without a trailing newline, so asking for 6 gives exactly six lines
    // and not an empty seventh.
    const auto setNotes = [&setText](int lines) {
        QStringList text;
        for (int line = 1; line <= lines; ++line)
            text << QStringLiteral("第%1行").arg(line);
        setText(text.join(QLatin1Char('\n')));
    };
    // The expected heights fit 16 per line plus 16 fixed: two lines give 48, three give 64 and six
    // give 112.
    record(heightIs(48) && notes->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff && notes->scroller(),
           "empty notes start at two full lines with the global overlay scrollbar policy");
    setText(QStringLiteral("第一行\n第二行\n第三行"));
    record(heightIs(64), "notes grow to three complete lines as native text changes");
    setNotes(6);
    record(heightIs(112), "notes grow to six complete lines");
    setNotes(10);
    // Ten lines would need 176 by the same sum. The height must stay at 112 while the document is
    // taller than the viewport, which shows that the extra text is kept and can be scrolled to.
    record(heightIs(112) && notes->document()->size().height() > notes->viewport()->height(),
           "notes stop at six lines and retain additional lines in a scrollable document");
    setText(QString());
    record(heightIs(48), "clearing notes restores the two-line minimum");

    render("calendar-deadline-editor.png");
    press(QStringLiteral("qz.calendar.editor.save"));
    waitUntil([this] { return !model->editor() && model->localReminders().size() == 1; });
    // The code below and the next scenario call front() on this list, so an empty one has to end
    // the run here.
    if (model->localReminders().empty())
        throw ReminderError::unavailable("实际创建未完成");
    const ReminderItem created = model->localReminders().front();
    ZazovoruVoda::ReminderDue expected;
    expected.year = 2026;
    expected.month = 10;
    expected.day = 20;
    expected.timeZoneIdentifier = "Asia/Shanghai";
    // Compares the whole due value, so the time zone and the unset hour and minute must match as
    // well as the date.
    record(created.due == expected && !created.isCompleted,
           "actual Create resolves the workday rule to one fixed date in local reminder storage");
}

void DeadlineEditorRun::reopenAndDiscard()
{
    model->beginEditing(model->localReminders().front());
    waitUntil([this] { return presentations() == 1 && dateInputs(WBDateInputComponents::date).size() == 1; });
    // The mounted editor, not only its draft: a date mode with no day-count field, and the date in its summary.
    const bool fixed = model->editor() && model->editor()->deadlineMode == ZazovoruVoda::ReminderDeadlineMode::date &&
                       !daysField() &&
                       text(QStringLiteral("qz.calendar.editor.deadline-summary")).contains(QStringLiteral("10月20日"));
    record(fixed, "reopening a saved relative deadline uses its fixed specified date rather than rolling it forward");
    // Taken before the first change, so the later comparison covers both the cancelled and the
    // discarded edit.
    const QByteArray reference = readAll(folder / "reminders.json");
    // Switching the mode is the change that makes the draft dirty. Without it the cancel below
    // would have nothing to confirm.
    press(QStringLiteral("qz.calendar.editor.mode.days"));
    settle();
    pressLabel(QStringLiteral("取消"));
    waitUntil([this] { return presentations() == 2; });
    record(presentations() == 2 && model->editor().has_value(),
           "closing a changed deadline opens the shared unsaved-draft confirmation");
    pressLabel(QStringLiteral("继续编辑"));
    waitUntil([this] { return presentations() == 1; });
    record(daysField() != nullptr, "returning from discard confirmation preserves the selected deadline draft");
    // The confirmation is gone and the editor is topmost again, so this label now hits the
    // editor's own cancel button and asks a second time.
    pressLabel(QStringLiteral("取消"));
    waitUntil([this] { return presentations() == 2; });
    pressLabel(QStringLiteral("放弃修改"));
    waitUntil([this] { return editorClosed(); });
    QByteArray after;
    try {
        after = readAll(folder / "reminders.json");
    } catch (const ReminderError &) {
        // An unreadable file becomes empty bytes, which the check below rejects, so the problem
        // counts as one failed check and the later scenarios still run.
        after.clear();
    }
    record(!after.isEmpty() && after == reference,
           "discarding the changed deadline leaves persisted reminder data unchanged");
}

void DeadlineEditorRun::longTermAndHolidayYear()
{
    model->beginNewEntry(std::nullopt);
    // The suite's own draft replaces the model's fresh one, as a page would hand over.
    model->updateEditor(makeFixtureDraft("undated", start, calendar));
    // Waits for the draft id in the mounted view, because the view may still show the model's
    // fresh draft, and saving that one would store the wrong item.
    waitUntil([this] { return presentations() == 1 && editor() && editor()->draft().item.id == "undated"; });
    press(QStringLiteral("qz.calendar.editor.save"));
    // Two reminders are expected: the one saved by countingAndNotes and this one. An earlier
    // scenario that stored more or fewer would break this wait.
    waitUntil([this] { return !model->editor() && model->localReminders().size() == 2; });
    const auto undated = stored("undated");
    record(undated && !undated->due,
           "creating no-deadline mode produces an actual long-term reminder without an invented date");

    // Ten days from 30 December run into January 2027, so skipping holidays needs the 2027 holiday
    // data.
    const Date december = *calendar.date(2026, 12, 30, 12);
    model->beginNewEntry(std::nullopt);
    model->updateEditor(makeFixtureDraft("unknown-year", december, calendar));
    waitUntil([this] { return presentations() == 1 && editor() && editor()->draft().item.id == "unknown-year"; });
    press(QStringLiteral("qz.calendar.editor.mode.days"));
    settle();
    press(QStringLiteral("qz.calendar.editor.counting-settings"));
    waitUntil([this] { return presentations() == 2; });
    press(QStringLiteral("qz.calendar.counting.skip-holidays"));
    press(QStringLiteral("qz.calendar.counting.apply"));
    waitUntil([this] { return presentations() == 1; });
    record(text(QStringLiteral("qz.calendar.editor.deadline-error")).contains(QStringLiteral("2027")) &&
               !enabled(QStringLiteral("qz.calendar.editor.save")),
           "crossing an unrecorded holiday year blocks saving with an explicit year-specific error");
    record(!stored("unknown-year"), "an unsupported holiday calculation never writes a guessed deadline");
    // Closes through the model, because cancelling a changed draft in the window would open the
    // discard confirmation first.
    model->dismissEditor();
    waitUntil([this] { return presentations() == 0; });
}

// Checks that a stored clock time survives a detour through no deadline, first back to a date and
// then to a day count, and that saving in no-deadline mode drops the deadline for good.
void DeadlineEditorRun::timedRoundTrips()
{
    ReminderItem timed;
    timed.id = "timed-mode-roundtrip";
    timed.title = "保留指定时刻";
    timed.createdAt = Date::now();
    timed.updatedAt = timed.createdAt;
    timed.notificationsEnabled = false;
    ZazovoruVoda::ReminderDue due;
    due.year = 2026;
    due.month = 10;
    due.day = 20;
    due.hour = 15;
    due.minute = 30;
    due.timeZoneIdentifier = "Asia/Shanghai";
    timed.due = due;
    bool saved = false;
    // Stores the sample directly through the model, so the first time the editor sees it is as an
    // existing reminder.
    model->save(CalendarReminderDraft(timed, true, start, calendar, start), [&saved](bool ok) { saved = ok; });
    waitUntil([this] { return !model->isWorking(); });
    if (!saved || !stored("timed-mode-roundtrip"))
        throw ReminderError::unavailable("指定时刻隔离样本未保存");

    // Dereferences the stored reminder without a test. The throws before and between the round
    // trips make sure it exists whenever this is called.
    const auto reopen = [this] {
        model->beginEditing(*stored("timed-mode-roundtrip"));
        waitUntil([this] { return presentations() == 1 && dateInputs(WBDateInputComponents::time).size() == 1; });
    };
    const auto saveAndClose = [this] {
        press(QStringLiteral("qz.calendar.editor.save"));
        waitUntil([this] { return editorClosed(); });
    };
    const QStringList clock{QStringLiteral("15"), QStringLiteral("30")};
    reopen();
    record(timeTexts() == clock, "editing an existing timed reminder mounts its original hour and minute");
    press(QStringLiteral("qz.calendar.editor.mode.none"));
    // Both inputs must be gone first. Otherwise the wait after the next press could be met by the
    // old inputs, and the check would not show that the time came back.
    waitUntil([this] { return noDateOrTimeInput(); });
    press(QStringLiteral("qz.calendar.editor.mode.date"));
    waitUntil([this] {
        return dateInputs(WBDateInputComponents::date).size() == 1 &&
               dateInputs(WBDateInputComponents::time).size() == 1;
    });
    record(timeTexts() == clock,
           "switching an existing timed reminder through no deadline back to a specified date retains its time");
    saveAndClose();
    if (!stored("timed-mode-roundtrip"))
        throw ReminderError::unavailable("指定日期切换后记录丢失");
    record(stored("timed-mode-roundtrip")->due == due,
           "saving after the no-deadline/date roundtrip preserves the exact stored deadline and timezone");

    reopen();
    if (!model->editor())
        throw ReminderError::unavailable("指定天数起算日期丢失");
    // Copied now because saving closes the editor and takes the model's draft with it.
    const Date anchor = model->editor()->deadlineAnchor;
    press(QStringLiteral("qz.calendar.editor.mode.none"));
    waitUntil([this] { return dateInputs(WBDateInputComponents::time).isEmpty(); });
    press(QStringLiteral("qz.calendar.editor.mode.days"));
    waitUntil([this] { return daysField() && dateInputs(WBDateInputComponents::time).size() == 1; });
    record(timeTexts() == clock,
           "switching an existing timed reminder through no deadline to specified days retains its time");
    saveAndClose();
    if (!stored("timed-mode-roundtrip"))
        throw ReminderError::unavailable("指定天数切换后记录丢失");
    // Ten calendar days after the reopened entry's anchor, at the stored clock time in the stored zone.
    bool counted = false;
    // The expected date is computed from the anchor and not written out. If the calendar gives no
    // date, counted stays false and the check fails.
    if (const std::optional<Date> tenDays = calendar.addingDays(10, anchor)) {
        ZazovoruVoda::ReminderDue expected = ZazovoruVoda::ReminderDue::from(*tenDays, false, calendar);
        expected.hour = 15;
        expected.minute = 30;
        counted = stored("timed-mode-roundtrip")->due == expected;
    }
    record(counted,
           "saving specified days after a no-deadline roundtrip keeps the original clock time on the computed date");

    reopen();
    press(QStringLiteral("qz.calendar.editor.mode.none"));
    waitUntil([this] { return noDateOrTimeInput(); });
    saveAndClose();
    record(!stored("timed-mode-roundtrip") || !stored("timed-mode-roundtrip")->due,
           "saving final no-deadline mode removes the persisted deadline despite retaining latent time while editing");
}

// The order is part of the checks: the second starts in the dialog the first leaves open, the
// third edits the reminder the second saved, and the fourth expects exactly one stored reminder
// when it begins.
void DeadlineEditorRun::scenarios()
{
    modesAndDays();
    countingAndNotes();
    reopenAndDiscard();
    longTermAndHolidayYear();
    timedRoundTrips();
}

} // namespace

bool CalendarDeadlineEditorChecks::shareControlRow(const QWidget &first, const QWidget &second)
{
    // Not QRect::center(): it rounds to a whole pixel half a point to a point above the middle, which moves 2.5
    // points apart to 3.
    const auto middle = [](const QWidget &widget) { return widget.mapToGlobal(QRectF(widget.rect()).center()).y(); };
    // For example, heights 33 and 28 with equal tops have middles 16.5 and 14, which are 2.5 apart
    // and pass. Whole-pixel centres would be 16 and 13, and a distance of 3 fails.
    return std::abs(middle(first) - middle(second)) < 3;
}

// Builds the fixture, runs the scenarios and cleans up on each way out. Failures are reported
// through counts, including exceptions derived from std::exception.
void CalendarDeadlineEditorChecks::run(CheckCounts &counts, const QStringList &arguments)
{
    // The random part of the folder name keeps runs at the same time from sharing a reminders
    // file.
    DeadlineEditorRun run{counts,
                          checkTemporaryFolder() / ("quorvel-deadline-editor-" +
                                                    QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()),
                          arguments};
    run.start = *run.calendar.date(2026, 9, 30, 12);
    // Prints the totals held in counts, which include anything the caller recorded before this
    // suite.
    const auto finish = [&] {
        std::cout << "Deadline editor checks: " << counts.checks << " checks, " << counts.failures << " failures"
                  << std::endl;
        // The error code overload keeps a failed removal from throwing, so leftovers on disk do
        // not change the result.
        std::error_code ignored;
        std::filesystem::remove_all(run.folder, ignored);
    };
    try {
        // Writes an empty snapshot before the model opens the folder. If even that fails, there is
        // no window or model to take down yet, so the run ends with one recorded failure.
        ZazovoruVoda::ReminderStore(run.folder).save(ZazovoruVoda::ReminderSnapshot());
    } catch (const std::exception &error) {
        counts.record(false, QStringLiteral("deadline editor fixture: ") + QString::fromUtf8(error.what()));
        finish();
        return;
    }
    CalendarModelEnvironment environment;
    environment.systemTimeZone = "Asia/Shanghai";
    run.model = std::make_unique<CalendarModel>(run.folder, run.system, run.notifier, environment);
    run.model->setDisplayTimeZone("Asia/Shanghai");
    // The modal host below gets the same 900 by 760 size, so it covers the whole window.
    run.window = makeInvisibleCheckWindow(QSize(900, 760));
    WorkbenchModalEnvironment::setCoordinator(run.window.get(), &run.coordinator);
    // No pointer is kept: the window owns the dialogs, and the run finds them again through
    // findChild.
    new CalendarDialogs(*run.model, nullptr, run.window.get());
    auto *host = new WorkbenchModalHost(run.coordinator, run.window.get());
    host->setGeometry(0, 0, 900, 760);
    // The look the editor is driven and drawn in: the arWorld theme, dark, glass at 0.7, no background motion.
    WorkbenchEnvironmentValues look = checkFixtureLook();
    look.systemLight = false;
    WorkbenchEnvironment::apply(run.window.get(), look);
    run.coordinator.setHostWindow(run.window.get());
    run.window->show();
    // Ends the presentations while their widgets still exist, then destroys the window. It must
    // run before the model is reset, because the dialogs hold a reference to the model.
    const auto tearDown = [&run] {
        run.coordinator.invalidateAll();
        run.window->hide();
        run.window.reset();
    };
    try {
        run.model->beginNewEntry(std::nullopt);
        // Replaces the fresh draft so that the first scenario counts from the pinned start day and
        // not from today.
        run.model->updateEditor(makeFixtureDraft("relative", run.start, run.calendar));
        run.scenarios();
    } catch (const std::exception &error) {
        tearDown();
        counts.record(false, QStringLiteral("deadline editor fixture: ") + QString::fromUtf8(error.what()));
        run.model.reset();
        finish();
        return;
    }
    // Gives saves and notification passes up to two seconds to finish, so that a late request or
    // schedule is counted by the check below.
    CheckWait::until([&run] { return !run.model->isWorking() && !run.model->isNotificationPassRunning(); },
                     std::chrono::milliseconds(2000));
    counts.record(run.system->permissionRequests == 0 && run.notifier->permissionRequests == 0 &&
                      run.notifier->pendingCount() == 0,
                  QStringLiteral("deadline editor verification uses no real permissions, system reminder writes or "
                                 "notifications"));
    tearDown();
    run.model.reset();
    finish();
}

} // namespace QuorvelDarireri
