// The entry editor's form: the controls are made once here and filled from the editor's state on every change.
#include "QuorvelDarireri/CalendarPage/CalendarReminderEditorForm.h"

#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/CalendarPage/CalendarDeadlineModes.h"
#include "QuorvelDarireri/CalendarPage/CalendarNotesEditor.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBCheckbox.h"
#include "QuorvelDarireri/DesignKit/WBDateInput.h"
#include "QuorvelDarireri/DesignKit/WBIconButtonStyle.h"
#include "QuorvelDarireri/DesignKit/WBRoundedSurface.h"
#include "QuorvelDarireri/DesignKit/WBSegmentedChoice.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchReservedLine.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QShortcut>
#include <QTimeZone>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

using ZazovoruVoda::CalendarAccess;
using ZazovoruVoda::CalendarReminderDraft;
using ZazovoruVoda::Date;
using ZazovoruVoda::ReminderDeadlineMode;
using ZazovoruVoda::ReminderOrigin;

namespace {

// Rounds to the nearest millisecond, where a plain conversion would cut off: 12.3456 s becomes
// 12346 ms. The result is an instant in UTC; the zone it is displayed in comes from the calendar
// given to the input.
QDateTime toQt(Date date)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(date.unixSeconds() * 1000.0)), Qt::UTC);
}

// The way back from toQt keeps milliseconds only, so 12.3456 s that went through a control returns
// as 12.346 s.
Date fromQt(const QDateTime &date)
{
    return Date::fromUnixSeconds(double(date.toMSecsSinceEpoch()) / 1000.0);
}

// The inputs work in the time zone of the draft's or event's own calendar, which need not be the
// zone of the computer.
WorkbenchDateInputCalendar inputCalendar(const ZazovoruVoda::Calendar &calendar)
{
    return WorkbenchDateInputCalendar(QTimeZone(QByteArray::fromStdString(calendar.timeZoneIdentifier())));
}

// A null entry becomes a stretch that pushes what follows to the right. It takes up a layout index
// like a widget, which the setStretch calls in buildForm have to count. The layout makes the items
// children of the new widget.
QWidget *row(QList<QWidget *> items, int spacing, QWidget *parent = nullptr)
{
    auto *widget = new QWidget(parent);
    auto *layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget *item : items) {
        if (item)
            layout->addWidget(item, 0, Qt::AlignVCenter);
        else
            layout->addStretch(1);
    }
    return widget;
}

// Unlike row, this takes no null entries: each item is handed straight to the layout.
QWidget *column(QList<QWidget *> items, int spacing)
{
    auto *widget = new QWidget;
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget *item : items)
        layout->addWidget(item);
    return widget;
}

WBText *label48(const QString &text)
{
    auto *label = new WBText(text, 12, WBText::Role::ink, false);
    // The fixed width lines up the fields of separate rows, which share no common grid.
    label->setFixedWidth(48);
    return label;
}

void setDateInput(WBDateInput *input, Date date)
{
    const QDateTime value = toQt(date);
    // An input that already holds the instant is not written to, so a refresh caused by another
    // control leaves it alone.
    if (input->selection() != value)
        input->setSelection(value);
}

void setShown(QWidget *widget, bool visible)
{
    // isHidden gives the widget's own setting, while isVisible would also be false whenever a
    // parent is hidden. The test therefore works before the dialog is shown and for controls
    // inside a hidden section.
    if (widget->isHidden() == visible)
        widget->setVisible(visible);
}

/// A problem that appears under a field of the open editor is said at once, wherever the focus is (in the field just
/// typed in); its words are given to assistive technology before they are drawn.
void showProblem(WBText *line, const std::optional<QString> &problem)
{
    DarireriAccessibility::setAlertText(line, problem.value_or(QString()));
    line->setContent(problem.value_or(QString()));
    setShown(line, problem.has_value());
}

// Order and titles count as well as values, so a renamed or moved calendar makes the options be
// filled in again.
bool sameOptions(const QList<WBSelectOption> &a, const QList<WBSelectOption> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype index = 0; index < a.size(); ++index)
        if (a[index].value != b[index].value || a[index].title != b[index].title)
            return false;
    return true;
}

} // namespace

// Runs once, from the constructor, before stateChanged is connected to refreshForm. Controls start
// with the values of the state, and what is left empty here, such as the options and error lines,
// is filled by the first refresh. The kind choice is made only for new entries, so refreshForm has
// to test it for null.
void CalendarReminderEditor::buildForm()
{
    m_form = std::make_unique<Form>();
    Form &f = *m_form;
    // The draft and the event each carry a calendar of their own, so their date fields get
    // separate ones.
    const WorkbenchDateInputCalendar draftCalendar = inputCalendar(m_draft.calendar);
    const WorkbenchDateInputCalendar eventCalendar = inputCalendar(m_event.calendar());

    // 1. Kind choice, only while creating.
    if (m_initial.creating) {
        // The values 0 for a task and 1 for an event are used again by the handler below and by
        // refreshForm, and have to agree in all three places.
        f.kind = new WBSegmentedChoice(
            QVariant(0), {{QVariant(0), QStringLiteral("待办")}, {QVariant(1), QStringLiteral("日程")}}, 58.0,
            QStringLiteral("qz.calendar.editor.kind"), QStringLiteral("qz.calendar.editor.kind."));
        f.kind->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        connect(f.kind, &WBSegmentedChoice::selectionChanged, this, [this](const QVariant &value) {
            setKind(value.toInt() == 1 ? CalendarEntryKind::event : CalendarEntryKind::task);
        });
        addContent(f.kind);
    }

    // 2. Title.
    f.title = new WBTextField(QString::fromStdString(m_draft.item.title));
    f.title->setObjectName(QStringLiteral("qz.calendar.editor.title"));
    // textEdited fires for typing only, not for setText, so the title written by refreshForm does
    // not come back as an edit.
    connect(f.title, &QLineEdit::textEdited, this, [this](const QString &text) {
        // The change is made on a copy because setDraft compares it with m_draft; editing m_draft
        // in place would make the two equal, and neither the deadline nor the form would follow.
        // The other task handlers work the same way.
        CalendarReminderDraft next = m_draft;
        next.item.title = text.toStdString();
        setDraft(std::move(next));
    });
    addContent(f.title);

    // 3a. Event dates and destination.
    f.allDay = new WBCheckbox(QStringLiteral("全天"));
    f.allDay->setObjectName(QStringLiteral("qz.calendar.event.all-day"));
    connect(f.allDay, &QAbstractButton::toggled, this, [this](bool on) { setEventAllDay(on); });
    // Builds one line of the event's dates and stores its two inputs through the references to the
    // form's pointers. The signal handler outlives this call, so it captures start by value.
    const auto dateRow = [&](const QString &title, const QString &id, WBDateInput *&date, WBDateInput *&time,
                             bool start) {
        date = new WBDateInput(title + QStringLiteral("日期"), toQt(start ? m_event.start : m_event.end),
                               WBDateInputComponents::date, eventCalendar);
        date->setObjectName(QStringLiteral("qz.calendar.event.") + id + QStringLiteral(".date"));
        date->setFixedHeight(32);
        time = new WBDateInput(title + QStringLiteral("时间"), toQt(start ? m_event.start : m_event.end),
                               WBDateInputComponents::time, eventCalendar);
        time->setObjectName(QStringLiteral("qz.calendar.event.") + id + QStringLiteral(".time"));
        time->setFixedSize(156, 32);
        for (WBDateInput *input : {date, time})
            connect(input, &WBDateInput::selectionChanged, this, [this, start](const QDateTime &value) {
                // The date field and the time field of a line both hold the full instant, so a
                // change in either arrives as a complete date and time and one setter serves both.
                if (start)
                    setEventStart(fromQt(value));
                else
                    setEventEnd(fromQt(value));
            });
        QWidget *line = row({label48(title), date, time}, 12);
        // Index 1 is the date field, which takes the spare width; the label and the time field
        // have fixed widths.
        static_cast<QHBoxLayout *>(line->layout())->setStretch(1, 1);
        return line;
    };
    QWidget *startRow = dateRow(QStringLiteral("开始"), QStringLiteral("start"), f.startDate, f.startTime, true);
    QWidget *endRow = dateRow(QStringLiteral("结束"), QStringLiteral("end"), f.endDate, f.endTime, false);
    f.eventDateError = new WBText(QString(), 11, WBText::Role::danger);
    f.eventDestination = new WBSelect(QStringLiteral("选择日历"), QVariant(), {});
    f.eventDestination->setObjectName(QStringLiteral("qz.calendar.event.destination"));
    connect(f.eventDestination, &WBSelect::selectionChanged, this,
            [this](const QVariant &value) { setEventCalendar(value.toString().toStdString()); });
    f.eventDestinationText = new WBText(QString(), 12, WBText::Role::text, false);
    f.eventConnect = new WBButton(QStringLiteral("接入系统日历"), WBButtonStyle(false, false, true));
    f.eventConnect->setObjectName(QStringLiteral("qz.calendar.event.connect"));
    // No callback is needed here: once the model reports new calendars, modelChanged picks the
    // first one if the event has none.
    connect(f.eventConnect, &QAbstractButton::clicked, this,
            [this] { m_model.connectSource(CalendarPermissionTarget::calendar); });
    f.eventSettings = new WBButton(QStringLiteral("前往系统设置"), WBButtonStyle(false, false, true));
    f.eventSettings->setObjectName(QStringLiteral("qz.calendar.event.settings"));
    connect(f.eventSettings, &QAbstractButton::clicked, this,
            [this] { m_model.openPrivacySettings(CalendarPermissionTarget::calendar); });
    QWidget *destinationRow = row({label48(QStringLiteral("保存到")), f.eventDestination, f.eventDestinationText,
                                   nullptr, f.eventConnect, f.eventSettings},
                                  12);
    // Keeps the row at the height of the date fields when plain text stands in for the select.
    destinationRow->setMinimumHeight(32);
    // Index 1 is the select. While it is hidden, the stretch before the two buttons takes all the
    // spare width and keeps them at the right edge.
    static_cast<QHBoxLayout *>(destinationRow->layout())->setStretch(1, 1);
    f.eventStatus = new WBText(QString(), 11, WBText::Role::secondary);
    // Dates and destination form one widget, so refreshForm can show or hide everything about the
    // event in a single step.
    f.eventSection = column({column({f.allDay, startRow, endRow, new WorkbenchReservedLine(f.eventDateError)}, 8),
                             column({destinationRow, f.eventStatus}, 6)},
                            CalendarDialog::kContentSpacing);
    addContent(f.eventSection);

    // 3b. Task deadline and destination.
    f.deadlineModes = new CalendarDeadlineModes(m_draft.deadlineMode);
    f.deadlineModes->setFixedWidth(240);
    // Only the mode changes. The date and the typed number of days stay in the draft, so they are
    // still there when the user switches back.
    connect(f.deadlineModes, &CalendarDeadlineModes::selectionChanged, this, [this](ReminderDeadlineMode mode) {
        CalendarReminderDraft next = m_draft;
        next.deadlineMode = mode;
        setDraft(std::move(next));
    });
    f.deadlineDate =
        new WBDateInput(QStringLiteral("截止日期"), toQt(m_draft.date), WBDateInputComponents::date, draftCalendar);
    f.deadlineDate->setObjectName(QStringLiteral("qz.calendar.editor.deadline-date"));
    f.deadlineDate->setFixedHeight(32);
    connect(f.deadlineDate, &WBDateInput::selectionChanged, this, [this](const QDateTime &value) {
        CalendarReminderDraft next = m_draft;
        next.date = fromQt(value);
        setDraft(std::move(next));
    });
    f.deadlineDays = new WBTextField(QString::fromStdString(m_draft.deadlineDaysText));
    f.deadlineDays->setObjectName(QStringLiteral("qz.calendar.editor.deadline-days"));
    f.deadlineDays->setAccessibleName(QStringLiteral("指定天数"));
    f.deadlineDays->setPlaceholderText(QStringLiteral("10"));
    f.deadlineDays->setAlignment(Qt::AlignCenter);
    // A narrow field: 8 points either side leave room for four centred digits.
    f.deadlineDays->setTextMargins(8, 0, 8, 0);
    f.deadlineDays->setFixedSize(64, 32);
    connect(f.deadlineDays, &QLineEdit::textEdited, this, [this](const QString &text) {
        CalendarReminderDraft next = m_draft;
        // The text is kept as typed, even if it is no valid number; resolving the deadline judges
        // it, and the error line shows the result while the field keeps its content.
        next.deadlineDaysText = text.toStdString();
        setDraft(std::move(next));
    });
    f.countingSettings = WBButton::icon(QStringLiteral("gearshape"), WBIconButtonStyle(32));
    f.countingSettings->setObjectName(QStringLiteral("qz.calendar.editor.counting-settings"));
    f.countingSettings->setAccessibleName(QStringLiteral("计日设置"));
    connect(f.countingSettings, &QAbstractButton::clicked, this, &CalendarReminderEditor::showCountingRule);
    f.daysRow = row(
        {f.deadlineDays, new WBText(QStringLiteral("天内"), 12, WBText::Role::ink, false), f.countingSettings, nullptr},
        8);
    f.deadlineControls = row({f.deadlineModes, f.deadlineDate, f.daysRow}, 12);
    // Indices 1 and 2 are the date field and the days row, of which at most one is shown, and that
    // one fills the line. When both are hidden, the empty stretch added last takes the space and
    // keeps the mode choice at the left.
    static_cast<QHBoxLayout *>(f.deadlineControls->layout())->setStretch(1, 1);
    static_cast<QHBoxLayout *>(f.deadlineControls->layout())->setStretch(2, 1);
    static_cast<QHBoxLayout *>(f.deadlineControls->layout())->addStretch(0);
    f.deadlineSummary = new WBText(QString(), 11, WBText::Role::accent);
    f.deadlineSummary->setObjectName(QStringLiteral("qz.calendar.editor.deadline-summary"));
    f.deadlineError = new WBText(QString(), 11, WBText::Role::danger);
    f.deadlineError->setObjectName(QStringLiteral("qz.calendar.editor.deadline-error"));
    f.hasTime = new WBCheckbox(QStringLiteral("指定时间"));
    connect(f.hasTime, &QAbstractButton::toggled, this, [this](bool on) {
        CalendarReminderDraft next = m_draft;
        next.hasTime = on;
        setDraft(std::move(next));
    });
    // A task keeps its time in a field apart from its date, unlike the event, where both inputs of
    // a line edit one instant.
    f.deadlineTime =
        new WBDateInput(QStringLiteral("截止时间"), toQt(m_draft.time), WBDateInputComponents::time, draftCalendar);
    f.deadlineTime->setFixedSize(156, 32);
    connect(f.deadlineTime, &WBDateInput::selectionChanged, this, [this](const QDateTime &value) {
        CalendarReminderDraft next = m_draft;
        next.time = fromQt(value);
        setDraft(std::move(next));
    });
    f.timeHint = new WBText(QStringLiteral("可留空，只设截止日期"), 11, WBText::Role::secondary, false);
    f.timeRow = row({f.hasTime, f.deadlineTime, f.timeHint, nullptr}, 12);
    f.timeRow->setMinimumHeight(32);

    // Starts without options; the first refreshForm supplies them, and the key chosen here has to
    // have the form that destinationKey gives.
    f.destination = new WBSelect(QStringLiteral("选择提醒列表"), destinationKey(), {});
    f.destination->setObjectName(QStringLiteral("qz.calendar.editor.destination"));
    connect(f.destination, &WBSelect::selectionChanged, this,
            [this](const QVariant &value) { setDestinationKey(value.toString()); });
    f.destinationText = new WBText(QString::fromStdString(m_draft.item.sourceTitle()), 12, WBText::Role::text, false);
    f.destinationText->setMinimumHeight(32);
    QWidget *taskDestination = row({label48(QStringLiteral("保存到")), f.destination, f.destinationText}, 12);
    // The select serves new tasks and the text existing ones. Both get the same stretch, so
    // whichever is shown fills the row.
    static_cast<QHBoxLayout *>(taskDestination->layout())->setStretch(1, 1);
    static_cast<QHBoxLayout *>(taskDestination->layout())->setStretch(2, 1);
    f.connectReminders = new WBButton(QStringLiteral("接入提醒事项"), WBButtonStyle(false, false, true));
    f.connectReminders->setObjectName(QStringLiteral("qz.calendar.editor.connect-reminders"));
    connect(f.connectReminders, &QAbstractButton::clicked, this, [this] {
        // The answer to the permission request can come after the editor has closed, so the
        // callback goes through a guarded pointer.
        QPointer<CalendarReminderEditor> self(this);
        m_model.connectSource(CalendarPermissionTarget::reminders, [self] {
            // Only a list that exists once the connection has answered is adopted.
            if (!self || !self->m_model.isRemindersConnected() || self->m_model.writableCalendars().empty())
                return;
            // The draft is read when the answer arrives, not when the button was pressed, so what
            // was typed in between is kept. The first writable list then replaces the earlier
            // destination.
            CalendarReminderDraft next = self->m_draft;
            next.item.origin = ReminderOrigin::system;
            next.item.calendarID = self->m_model.writableCalendars().front().id;
            next.item.calendarName = self->m_model.writableCalendars().front().title;
            self->setDraft(std::move(next));
        });
    });
    f.remindersSettings = new WBButton(QStringLiteral("前往系统设置"), WBButtonStyle(false, false, true));
    f.remindersSettings->setObjectName(QStringLiteral("qz.calendar.editor.reminders-settings"));
    connect(f.remindersSettings, &QAbstractButton::clicked, this,
            [this] { m_model.openPrivacySettings(CalendarPermissionTarget::reminders); });
    f.connectRow =
        row({new WBText(QStringLiteral("接入后可直接保存到系统提醒事项。"), 11, WBText::Role::secondary, false),
             nullptr, f.connectReminders, f.remindersSettings},
            10);
    f.emptyListsNote =
        new WBText(QStringLiteral("系统暂无可写的提醒列表，此待办将保存在本机。"), 11, WBText::Role::secondary);
    f.destinationError = new WBText(QString(), 11, WBText::Role::warning);
    f.destinationError->setObjectName(QStringLiteral("qz.calendar.editor.destination-error"));
    // As with the event, one widget holds the deadline and destination parts, with narrower gaps
    // inside each part than between them.
    f.taskSection = column(
        {column({f.deadlineControls, f.deadlineSummary, new WorkbenchReservedLine(f.deadlineError), f.timeRow}, 8),
         column({taskDestination, f.connectRow, f.emptyListsNote, new WorkbenchReservedLine(f.destinationError)}, 8)},
        CalendarDialog::kContentSpacing);
    addContent(f.taskSection);

    // 4. Notes, for both kinds.
    // The rounded field under the notes: control fill and a 1-point border inside, the editor clipped to it.
    f.notesBox = new WBRoundedSurface({8, &ThemePalette::controlFill, &ThemePalette::border});
    auto *boxLayout = new QVBoxLayout(f.notesBox);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    f.notes = new CalendarNotesEditor(QString::fromStdString(m_draft.item.notes));
    boxLayout->addWidget(f.notes);
    f.notesBox->setFixedHeight(int(m_notesHeight));
    connect(f.notes, &CalendarNotesEditor::notesEdited, this, [this](const QString &text) {
        CalendarReminderDraft next = m_draft;
        next.item.notes = text.toStdString();
        setDraft(std::move(next));
    });
    // The wanted height is stored as well as applied. The handler reaches the box through m_form,
    // because the local reference f is not captured.
    connect(f.notes, &CalendarNotesEditor::heightWanted, this, [this](double height) {
        m_notesHeight = height;
        m_form->notesBox->setFixedHeight(int(height));
    });
    auto *notesLabel = label48(QStringLiteral("备注"));
    // The top margin sets the label level with the first line of the notes, and the top alignment
    // below keeps it there as the field grows.
    notesLabel->setContentsMargins(0, 8, 0, 0);
    QWidget *notesRow = row({notesLabel, f.notesBox}, 12);
    static_cast<QHBoxLayout *>(notesRow->layout())->setAlignment(notesLabel, Qt::AlignTop);
    static_cast<QHBoxLayout *>(notesRow->layout())->setStretch(1, 1);
    addContent(notesRow);

    // 5. Notification, tasks only.
    f.systemNotificationText =
        new WBText(QStringLiteral("通知由系统提醒事项管理，Quorvel 不重复发送。"), 11, WBText::Role::secondary);
    f.notifyMe = new WBCheckbox(QStringLiteral("到时提醒我"));
    // toggled also fires when code changes the box, which is why refreshForm blocks its signals
    // while setting it.
    connect(f.notifyMe, &QAbstractButton::toggled, this, [this](bool on) {
        CalendarReminderDraft next = m_draft;
        next.item.notificationsEnabled = on;
        setDraft(std::move(next));
    });
    f.notificationNote = new WBText(QString(), 11, WBText::Role::secondary);
    f.anchorNote = new WBText(QString(), 11, WBText::Role::secondary);
    f.notificationSection = column({f.systemNotificationText, f.notifyMe, f.notificationNote, f.anchorNote}, 6);
    addContent(f.notificationSection);

    // 6, 7. Read-only note and the model's message.
    f.readOnlyNote = new WBText(QStringLiteral("这个系统提醒列表为只读。"), 11, WBText::Role::warning);
    addContent(f.readOnlyNote);
    f.inlineError = new WBText(QString(), 11, WBText::Role::danger);
    f.inlineError->setObjectName(QStringLiteral("qz.calendar.editor.inline-error"));
    // The problems under the fields and the model's message keep their room while they come and go: the buttons
    // stay under the pointer and the dialog does not re-centre.
    addContent(new WorkbenchReservedLine(f.inlineError));

    // Footer.
    if (!m_initial.creating && m_initial.item.isWritable) {
        // An item that is new or read-only gets no delete button at all, so the pointer is used
        // only within this block.
        f.deleteButton = new WBButton(QStringLiteral("删除"), WBButtonStyle(false, true));
        connect(f.deleteButton, &QAbstractButton::clicked, this, &CalendarReminderEditor::confirmDelete);
        addAction(f.deleteButton);
    }
    addAction(nullptr);
    f.cancelButton = new WBButton(QStringLiteral("取消"), WBButtonStyle());
    // Cancel takes the same path as any other closing, so unsaved changes bring up the question
    // first.
    connect(f.cancelButton, &QAbstractButton::clicked, this, &CalendarReminderEditor::requestClose);
    addAction(f.cancelButton);
    f.saveButton = new WBButton(saveTitle(), WBButtonStyle(true));
    f.saveButton->setObjectName(QStringLiteral("qz.calendar.editor.save"));
    connect(f.saveButton, &QAbstractButton::clicked, this, &CalendarReminderEditor::save);
    addAction(f.saveButton);
    // Qt treats the main Return key and the Enter key of the number pad as different keys, so each
    // needs its own shortcut.
    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto *shortcut = new QShortcut(keys, this);
        // Works from any field inside the editor but not when the focus is elsewhere. A shortcut
        // takes no notice of the save button being disabled, so save() checks that itself.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, &CalendarReminderEditor::save);
    }
}

// Fills the controls from the state and the model, never the other way round. Writing to a control
// can make it emit a signal that leads back here through stateChanged; m_refreshing turns such a
// nested call away.
void CalendarReminderEditor::refreshForm()
{
    if (!m_form || m_refreshing)
        return;
    m_refreshing = true;
    Form &f = *m_form;
    const bool event = m_kind == CalendarEntryKind::event;
    const bool working = m_model.isWorking();
    const bool locked = isLocked();

    if (f.kind) {
        f.kind->setSelection(QVariant(event ? 1 : 0));
        // The kind cannot be switched while the model is working, so a running save keeps the kind
        // it was started with.
        f.kind->setEnabled(!working);
    }
    const QString title = QString::fromStdString(m_draft.item.title);
    // setText moves the cursor to the end, so writing an unchanged title would disturb someone
    // typing in the middle of it.
    if (f.title->text() != title)
        f.title->setText(title);
    // One field serves both kinds, so its placeholder and its name for assistive technology follow
    // the kind.
    f.title->setPlaceholderText(event ? QStringLiteral("日程标题") : QStringLiteral("要完成什么？"));
    f.title->setAccessibleName(event ? QStringLiteral("日程标题") : QStringLiteral("待办标题"));
    f.title->setEnabled(!locked);

    // Event section.
    setShown(f.eventSection, event);
    if (event) {
        {
            // setChecked emits toggled just as a click does; blocked, the refresh is not taken for
            // a choice by the user. The braces end the block at once, so the next click is
            // reported.
            const QSignalBlocker blocker(f.allDay);
            f.allDay->setChecked(m_event.isAllDay);
        }
        setDateInput(f.startDate, m_event.start);
        setDateInput(f.startTime, m_event.start);
        setDateInput(f.endDate, m_event.end);
        setDateInput(f.endTime, m_event.end);
        // Only the inputs are hidden; the times of day stay in the event and are shown again when
        // all-day is switched off.
        setShown(f.startTime, !m_event.isAllDay);
        setShown(f.endTime, !m_event.isAllDay);
        const auto dateError = eventDateError();
        showProblem(f.eventDateError, dateError);

        const bool connected = m_model.isCalendarConnected();
        const auto &calendars = m_model.writableEventCalendars();
        // The select appears only when there is something to choose; otherwise a text takes its
        // place and the status line says what is missing.
        const bool offers = connected && !calendars.empty();
        setShown(f.eventDestination, offers);
        if (offers) {
            QList<WBSelectOption> options;
            for (const auto &calendar : calendars) {
                QString name = QString::fromStdString(calendar.title);
                // Calendars of several accounts can share a title, so the account goes in front:
                // account "Home" and title "Plans" give "Home · Plans", followed by （已隐藏） if that
                // calendar is hidden on the page. Hidden calendars can still be chosen.
                if (!calendar.account.empty())
                    name = QString::fromStdString(calendar.account) + QStringLiteral(" · ") + name;
                if (!m_model.isSourceVisible(calendar.id))
                    name += QStringLiteral("（已隐藏）");
                options.append({QString::fromStdString(calendar.id), name});
            }
            // Refreshes come with every keystroke, so the options are replaced only if they really
            // differ.
            if (!sameOptions(f.eventDestination->options(), options))
                f.eventDestination->setOptions(options);
            // Without a calendar the selection is an empty QVariant, the same value the select was
            // built with.
            const QVariant selection =
                m_event.calendarID ? QVariant(QString::fromStdString(*m_event.calendarID)) : QVariant();
            if (f.eventDestination->selection() != selection)
                f.eventDestination->setSelection(selection);
        }
        setShown(f.eventDestinationText, !offers);
        f.eventDestinationText->setContent(connected ? QStringLiteral("没有可写入的系统日历")
                                                     : QStringLiteral("系统日历"));
        const CalendarAccess access = m_model.calendarAccess();
        // After a refusal the row offers the system settings instead of the connect button, so the
        // two buttons never show together.
        const bool refused = access == CalendarAccess::denied || access == CalendarAccess::restricted;
        setShown(f.eventConnect, !connected && !refused);
        f.eventConnect->setEnabled(!working);
        setShown(f.eventSettings, !connected && refused);
        const bool known = m_event.calendarID && std::any_of(calendars.begin(), calendars.end(), [this](const auto &c) {
                               return c.id == *m_event.calendarID;
                           });
        // The first case that applies decides the text. If none does, the old text stays in place,
        // which is harmless because the last line of this section hides the status under the same
        // conditions.
        if (!connected) {
            f.eventStatus->setContent(QStringLiteral("允许访问日历后即可保存此日程。"));
            f.eventStatus->setRole(WBText::Role::secondary);
        } else if (calendars.empty()) {
            f.eventStatus->setContent(QStringLiteral("请在系统日历中添加可写日历，再选择保存位置。"));
            f.eventStatus->setRole(WBText::Role::warning);
        } else if (!known) {
            f.eventStatus->setContent(QStringLiteral("原日历已不可用，请重新选择。"));
            f.eventStatus->setRole(WBText::Role::warning);
        }
        setShown(f.eventStatus, !connected || calendars.empty() || !known);
    }

    // Task sections.
    setShown(f.taskSection, !event);
    setShown(f.notificationSection, !event);
    if (!event) {
        f.deadlineModes->setSelection(m_draft.deadlineMode);
        f.deadlineControls->setEnabled(!locked);
        setShown(f.deadlineDate, m_draft.deadlineMode == ReminderDeadlineMode::date);
        setShown(f.daysRow, m_draft.deadlineMode == ReminderDeadlineMode::days);
        // The date is written even while its field is hidden, so the right value is there as soon
        // as the mode changes to it.
        setDateInput(f.deadlineDate, m_draft.date);
        const QString days = QString::fromStdString(m_draft.deadlineDaysText);
        if (f.deadlineDays->text() != days)
            f.deadlineDays->setText(days);
        f.deadlineSummary->setContent(deadlineSummary());
        f.deadlineSummary->setRole(m_draft.hasDeadline() ? WBText::Role::accent : WBText::Role::secondary);
        // Reads the resolution stored with the draft and resolves nothing here, so the message
        // agrees with what isSaveDisabled decides.
        showProblem(f.deadlineError,
                    m_resolution.error ? std::optional(QString::fromStdString(*m_resolution.error)) : std::nullopt);
        // Without a deadline there is no day to attach a time to, so the whole row goes, not just
        // the time field.
        setShown(f.timeRow, m_draft.hasDeadline());
        f.timeRow->setEnabled(!locked);
        {
            const QSignalBlocker blocker(f.hasTime);
            f.hasTime->setChecked(m_draft.hasTime);
        }
        setShown(f.deadlineTime, m_draft.hasTime);
        setShown(f.timeHint, !m_draft.hasTime);
        setDateInput(f.deadlineTime, m_draft.time);

        const bool connected = m_model.isRemindersConnected();
        setShown(f.destination, m_draft.creating);
        setShown(f.destinationText, !m_draft.creating);
        if (m_draft.creating) {
            // Saving on this computer is always offered and comes first. System lists join it only
            // while connected, with the prefix that setDestinationKey looks for.
            QList<WBSelectOption> options{{QStringLiteral("local"), QStringLiteral("仅此电脑")}};
            if (connected)
                for (const auto &list : m_model.writableCalendars())
                    options.append({QStringLiteral("system:") + QString::fromStdString(list.id),
                                    QStringLiteral("提醒事项 · ") + QString::fromStdString(list.title)});
            if (!sameOptions(f.destination->options(), options))
                f.destination->setOptions(options);
            // The draft's key can be missing from the options, for instance after its list was
            // removed. It is still passed on unchanged, and destinationError asks for a new
            // choice.
            if (f.destination->selection() != QVariant(destinationKey()))
                f.destination->setSelection(destinationKey());
        }
        f.destinationText->setContent(QString::fromStdString(m_draft.item.sourceTitle()));
        // An existing item cannot change its destination here, so the offer to connect is made for
        // new tasks only.
        setShown(f.connectRow, m_draft.creating && !connected);
        const CalendarAccess access = m_model.remindersAccess();
        const bool refused = access == CalendarAccess::denied || access == CalendarAccess::restricted;
        setShown(f.connectReminders, !refused);
        f.connectReminders->setEnabled(!working);
        setShown(f.remindersSettings, refused);
        // Needs all four conditions: a new task, kept locally, with a working connection that
        // offers no writable list. With a system destination, destinationError reports the same
        // lack instead.
        setShown(f.emptyListsNote, m_draft.creating && m_draft.item.origin == ReminderOrigin::local && connected &&
                                       m_model.writableCalendars().empty());
        // The same answer disables saving for a task, so a button disabled for this reason has its
        // explanation on screen.
        const auto destinationWarning = destinationError();
        showProblem(f.destinationError, destinationWarning);

        // System reminders are notified by the system, so the local notification controls give way
        // to a note.
        const bool system = m_draft.item.origin == ReminderOrigin::system;
        setShown(f.systemNotificationText, system);
        setShown(f.notifyMe, !system);
        setShown(f.notificationNote, !system);
        {
            const QSignalBlocker blocker(f.notifyMe);
            f.notifyMe->setChecked(m_draft.item.notificationsEnabled);
        }
        f.notifyMe->setEnabled(!locked);
        QString note = QStringLiteral("设置日期和时间后发送本机通知。");
        // Both the app's own preference and the system's permission are needed; if either is
        // missing, the hint is added to the note.
        if (!(m_model.preferences().notificationsEnabled && m_model.notificationAccess() == CalendarAccess::granted))
            note += QStringLiteral("本机通知尚未开启，可在来源中管理。");
        f.notificationNote->setContent(note);
        // Only a deadline counted in days has a starting day to explain; a fixed date does not.
        setShown(f.anchorNote, m_draft.deadlineMode == ReminderDeadlineMode::days);
        f.anchorNote->setContent(QStringLiteral("从 ") + deadlineAnchorText() +
                                 QStringLiteral(" 起算，不计当天；保存后截止日期保持不变。"));
    }

    f.notes->setNotesText(QString::fromStdString(m_draft.item.notes));
    f.notes->setEditingEnabled(!locked);
    setShown(f.readOnlyNote, locked);
    const std::optional<QString> failure =
        m_model.errorMessage() ? std::optional(QString::fromStdString(*m_model.errorMessage())) : std::nullopt;
    // Worked out before showProblem, which shows the line and gives it this text; afterwards the
    // message would always look like an old one. Repeated refreshes with the same message
    // therefore do not scroll the form again.
    const bool newFailure = failure && (f.inlineError->isHidden() || f.inlineError->text() != *failure);
    showProblem(f.inlineError, failure);
    // The model's message stands at the foot of the body: a failed save below the fold is brought into view, as the
    // other forms bring theirs, so 创建待办 never seems to do nothing.
    if (newFailure)
        WorkbenchScrollView::revealInEnclosingSoon(f.inlineError, 12);

    f.saveButton->setText(saveTitle());
    // The label is read, given the new text and written back, so its other settings are kept.
    WBButtonLabel label = f.saveButton->label();
    label.text = saveTitle();
    f.saveButton->setLabel(label);
    f.saveButton->setEnabled(!isSaveDisabled());
    // Reached on every path after the flag was set. An early return added above would leave the
    // flag on, and the form would no longer follow the state.
    m_refreshing = false;
}

} // namespace QuorvelDarireri
