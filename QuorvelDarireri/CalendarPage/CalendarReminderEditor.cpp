/*
 * Holds the state and decisions behind the calendar entry editor. A control's edit reaches a
 * setter here, which changes the task draft or the event and emits stateChanged; refreshForm
 * listens to that signal and fills the controls again. The model's changed signal arrives in
 * modelChanged, which settles a pending save, takes up close requests and picks a first calendar
 * or list, then emits the same signal. Title and notes live in the task draft for both kinds and
 * are copied into the event when it is saved. The deadline must be resolved and the form built
 * before the first refresh, which reads both.
 */
#include "QuorvelDarireri/CalendarPage/CalendarReminderEditor.h"

#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/CalendarPage/CalendarCountingRuleEditor.h"
#include "QuorvelDarireri/CalendarPage/CalendarDeleteDialog.h"
#include "QuorvelDarireri/CalendarPage/CalendarDiscardDialog.h"
#include "QuorvelDarireri/CalendarPage/CalendarReminderEditorForm.h"
#include "QuorvelDarireri/DesignKit/WBEditableComboSurface.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenter.h"

#include "ZazovoruVoda/Foundation/Text.h"

#include <QAbstractButton>
#include <QPointer>
#include <QShowEvent>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

using ZazovoruVoda::CalendarReminderDraft;
using ZazovoruVoda::Date;
using ZazovoruVoda::ReminderOrigin;

namespace {

// The ids keep the model's order, so comparing two of these lists notices a reordering as well as
// an added or removed calendar.
std::vector<std::string> eventCalendarIDs(const CalendarModel &model)
{
    std::vector<std::string> ids;
    for (const auto &calendar : model.writableEventCalendars())
        ids.push_back(calendar.id);
    return ids;
}

std::vector<std::string> reminderListIDs(const CalendarModel &model)
{
    std::vector<std::string> ids;
    for (const auto &list : model.writableCalendars())
        ids.push_back(list.id);
    return ids;
}

} // namespace

// The parameter is copied into m_initial before it is moved into m_draft, and the event is made
// from m_initial because the parameter is spent by then. This relies on the order in which the
// header declares the members. The close counter and the id lists start at the model's present
// values, so modelChanged reacts only to what changes after opening.
CalendarReminderEditor::CalendarReminderEditor(CalendarModel &model, CalendarReminderDraft draft, QWidget *parent)
    : CalendarDialog(
          draft.creating ? QStringLiteral("新建") : QStringLiteral("编辑待办"), [this] { requestClose(); }, kWidth,
          parent),
      m_model(model), m_initial(draft), m_draft(std::move(draft)), m_event(model.eventDraft(m_initial)),
      m_originalEvent(m_event), m_seenCloseRequest(model.editorCloseRequest()),
      m_seenEventCalendars(eventCalendarIDs(model)), m_seenReminderLists(reminderListIDs(model))
{
    setObjectName(QStringLiteral("qz.calendar.editor"));
    // The dialog factories and their callbacks hold a guarded pointer and test it, since they can
    // be called after the editor is gone.
    QPointer<CalendarReminderEditor> self(this);
    resolveDeadline();

    m_countingRule = new WorkbenchModalPresenter(
        this,
        [self]() -> QWidget * {
            if (!self)
                return nullptr;
            return new CalendarCountingRuleEditor(
                self->m_draft.countingRule,
                [self] {
                    if (self)
                        self->m_countingRule->setPresented(false);
                },
                [self](ZazovoruVoda::ReminderCountingRule rule) {
                    if (self)
                        self->applyCountingRule(rule);
                });
        },
        CalendarCountingRuleEditor::kWidth);
    m_discard = new WorkbenchModalPresenter(this, [self]() -> QWidget * {
        if (!self)
            return nullptr;
        return new CalendarDiscardDialog(
            [self] {
                if (self)
                    self->m_discard->setPresented(false);
            },
            [self] {
                if (!self)
                    return;
                self->m_discard->setPresented(false);
                self->m_model.dismissEditor();
            });
    });
    m_delete = new WorkbenchModalPresenter(this, [self]() -> QWidget * {
        if (!self)
            return nullptr;
        // The dialog gets the item as it was handed to the editor, so unsaved edits to the title
        // or list do not reach the deletion.
        return new CalendarDeleteDialog(self->m_model, self->m_initial.item, [self] {
            if (self)
                self->m_delete->setPresented(false);
        });
    });
    // Opening or closing a nested dialog also counts as a change of state, so listeners to
    // stateChanged can read the isConfirming and isShowing answers again.
    for (WorkbenchModalPresenter *presenter : {m_countingRule, m_discard, m_delete})
        connect(presenter, &WorkbenchModalPresenter::presentedChanged, this, &CalendarReminderEditor::stateChanged);

    buildForm();
    connect(&m_model, &CalendarModel::changed, this, &CalendarReminderEditor::modelChanged);
    connect(this, &CalendarReminderEditor::stateChanged, this, &CalendarReminderEditor::refreshForm);
    refreshForm();
}

// Defined here and not in the header, because destroying the unique_ptr to Form needs the full
// type, which the header only declares.
CalendarReminderEditor::~CalendarReminderEditor() = default;

// Qt sends a show event each time the widget is shown again; m_appeared limits the focus and the
// clearing of the message to the first one.
void CalendarReminderEditor::showEvent(QShowEvent *event)
{
    CalendarDialog::showEvent(event);
    if (m_appeared)
        return;
    m_appeared = true;
    focusTitle();
    // A message left over from the page never shows in a fresh editor.
    m_model.setErrorMessage(std::nullopt);
}

void CalendarReminderEditor::focusTitle()
{
    if (m_form && m_form->title)
        m_form->title->setFocus(Qt::OtherFocusReason);
}

// ----- state -----

void CalendarReminderEditor::setDraft(CalendarReminderDraft draft)
{
    // An equal draft ends here without a signal, so a control that reports back the value it was
    // just given causes no further resolving or refreshing.
    if (draft == m_draft)
        return;
    m_draft = std::move(draft);
    draftChanged();
}

void CalendarReminderEditor::draftChanged()
{
    // The resolution comes before the signal, because refreshForm and isSaveDisabled read
    // m_resolution and would otherwise judge the previous draft.
    resolveDeadline();
    Q_EMIT stateChanged();
}

void CalendarReminderEditor::resolveDeadline()
{
    CalendarDeadlineResolution next = CalendarDeadlineResolution::resolve(m_draft);
    ++m_resolutionCount;
    m_resolution = std::move(next);
}

// The draft and the event both stay as they are, so a title typed for a task is still there after
// switching to an event and back. The deadline is not resolved again, since the kind is no part of
// the draft.
void CalendarReminderEditor::setKind(CalendarEntryKind kind)
{
    if (m_kind == kind)
        return;
    m_kind = kind;
    m_model.setErrorMessage(std::nullopt);
    Q_EMIT stateChanged();
    focusTitle();
}

// An end before the start is accepted here; eventDateError reports it and isSaveDisabled holds
// back the save until it is corrected.
void CalendarReminderEditor::setEventEnd(Date end)
{
    if (m_event.end == end)
        return;
    m_event.end = end;
    Q_EMIT stateChanged();
}

void CalendarReminderEditor::setEventAllDay(bool allDay)
{
    if (m_event.isAllDay == allDay)
        return;
    const ZazovoruVoda::Calendar &calendar = m_event.calendar();
    // Only an end exactly at midnight is moved. A timed event from 10 March 09:00 to 12 March
    // 00:00 becomes all-day with 11 March as its last day, and switching back gives 12 March 00:00
    // again. An end at 15:00 stays as it is both ways.
    if (const auto midnight = calendar.startOfDay(m_event.end); midnight && *midnight == m_event.end) {
        if (allDay && m_event.end > m_event.start) {
            if (const auto earlier = calendar.addingDays(-1, m_event.end))
                m_event.end = *earlier;
        } else if (!allDay) {
            if (const auto later = calendar.addingDays(1, m_event.end))
                m_event.end = *later;
        }
    }
    m_event.isAllDay = allDay;
    Q_EMIT stateChanged();
}

void CalendarReminderEditor::setEventStart(Date start)
{
    if (m_event.start == start)
        return;
    const ZazovoruVoda::Calendar &calendar = m_event.calendar();
    if (m_event.isAllDay) {
        const auto oldDay = calendar.startOfDay(m_event.start);
        const auto newDay = calendar.startOfDay(start);
        std::int64_t days = 0;
        // Whole civil days between the two starts; rounding absorbs an hour won or lost to daylight saving.
        if (oldDay && newDay)
            days = std::llround((newDay->unixSeconds() - oldDay->unixSeconds()) / 86400.0);
        if (const auto moved = calendar.addingDays(days, m_event.end))
            m_event.end = *moved;
    } else {
        const double length = m_event.end.secondsSinceReferenceDate - m_event.start.secondsSinceReferenceDate;
        // An event from 10:00 to 11:30 moved to 14:00 ends at 15:30. If the end was not after the
        // start there is no length to keep, and the event gets one hour.
        m_event.end = start.addingSeconds(length > 0 ? length : 3600);
    }
    m_event.start = start;
    Q_EMIT stateChanged();
}

void CalendarReminderEditor::setEventCalendar(std::optional<std::string> calendarID)
{
    if (m_event.calendarID == calendarID)
        return;
    m_event.calendarID = std::move(calendarID);
    Q_EMIT stateChanged();
}

// ----- derived values -----

QString CalendarReminderEditor::destinationKey() const
{
    if (m_draft.item.origin == ReminderOrigin::local)
        return QStringLiteral("local");
    // A system draft without a list yields the bare prefix. The same key format is used for the
    // options in refreshForm and for the lookup in setDestinationKey, so the three must change
    // together.
    return QStringLiteral("system:") + QString::fromStdString(m_draft.item.calendarID.value_or(std::string()));
}

void CalendarReminderEditor::setDestinationKey(const QString &key)
{
    CalendarReminderDraft next = m_draft;
    if (key == QStringLiteral("local")) {
        next.item.origin = ReminderOrigin::local;
        next.item.calendarID.reset();
        next.item.calendarName.reset();
    } else {
        const auto &lists = m_model.writableCalendars();
        const auto found = std::find_if(lists.begin(), lists.end(), [&key](const auto &list) {
            return QStringLiteral("system:") + QString::fromStdString(list.id) == key;
        });
        // A key that names no writable list leaves the draft untouched, so origin, id and name
        // always change as one.
        if (found == lists.end())
            return;
        next.item.origin = ReminderOrigin::system;
        next.item.calendarID = found->id;
        next.item.calendarName = found->title;
    }
    setDraft(std::move(next));
}

bool CalendarReminderEditor::isDestinationAvailable() const
{
    if (!m_draft.item.calendarID)
        return false;
    const auto &lists = m_model.writableCalendars();
    return std::any_of(lists.begin(), lists.end(),
                       [this](const auto &list) { return list.id == *m_draft.item.calendarID; });
}

std::optional<QString> CalendarReminderEditor::destinationError() const
{
    // Existing items keep their list and are never checked here. For new ones the order matters: a
    // closed connection is reported before an empty set of lists, and that before a list that has
    // gone.
    if (!m_draft.creating || m_draft.item.origin != ReminderOrigin::system)
        return std::nullopt;
    if (!m_model.isRemindersConnected())
        return QStringLiteral("系统提醒事项连接或权限已关闭。请重新接入，或明确选择仅保存在本机。");
    if (m_model.writableCalendars().empty())
        return QStringLiteral("系统没有可写入的提醒列表。请在提醒事项中创建列表，或明确选择仅保存在本机。");
    if (!isDestinationAvailable())
        return QStringLiteral("原提醒列表已不可用，请重新选择一个系统列表。");
    return std::nullopt;
}

QString CalendarReminderEditor::deadlineSummary() const
{
    return QString::fromStdString(calendarDeadlineSummary(m_draft, m_resolution));
}

QString CalendarReminderEditor::deadlineAnchorText() const
{
    return QString::fromStdString(calendarDeadlineAnchorText(m_draft));
}

std::optional<QString> CalendarReminderEditor::eventDateError() const
{
    if (m_event.isAllDay) {
        const ZazovoruVoda::Calendar &calendar = m_event.calendar();
        const auto startDay = calendar.startOfDay(m_event.start);
        const auto endDay = calendar.startOfDay(m_event.end);
        // Whole days are compared, so an all-day event may start and end on the same day, whatever
        // times of day the two dates carry.
        if (!startDay || !endDay || *endDay < *startDay)
            return QStringLiteral("结束日期不能早于开始日期。");
        return std::nullopt;
    }
    // Equal times are refused too: a timed event from 10:00 to 10:00 has no length.
    if (!(m_event.end > m_event.start))
        return QStringLiteral("结束时间须晚于开始时间。");
    return std::nullopt;
}

bool CalendarReminderEditor::isLocked() const
{
    return !m_draft.creating && !m_draft.item.isWritable;
}

// Judges only the chosen kind: a faulty deadline does not hold back an event, nor a wrong event
// date a task. A title of nothing but white space counts as empty. The save button and save() both
// rely on this answer.
bool CalendarReminderEditor::isSaveDisabled() const
{
    if (m_model.isWorking())
        return true;
    if (!m_draft.creating && !m_draft.item.isWritable)
        return true;
    if (ZazovoruVoda::Text::trimmed(m_draft.item.title).empty())
        return true;
    if (m_kind == CalendarEntryKind::event) {
        if (!m_model.isCalendarConnected() || !m_event.calendarID)
            return true;
        const auto &calendars = m_model.writableEventCalendars();
        const bool known = std::any_of(calendars.begin(), calendars.end(),
                                       [this](const auto &calendar) { return calendar.id == *m_event.calendarID; });
        return !known || eventDateError().has_value();
    }
    return destinationError().has_value() || m_resolution.failed();
}

QString CalendarReminderEditor::saveTitle() const
{
    if (!m_initial.creating)
        return QStringLiteral("保存修改");
    return m_kind == CalendarEntryKind::event ? QStringLiteral("创建日程") : QStringLiteral("创建待办");
}

bool CalendarReminderEditor::isConfirmingDiscard() const
{
    return m_discard->isPresented();
}

bool CalendarReminderEditor::isConfirmingDelete() const
{
    return m_delete->isPresented();
}

bool CalendarReminderEditor::isShowingCountingRule() const
{
    return m_countingRule->isPresented();
}

// ----- actions -----

void CalendarReminderEditor::endTextEditing()
{
    // Every field already writes on each keystroke; ending the edit only settles a half-typed date field. A button
    // edits nothing and keeps the keyboard (the gear that opens 计日设置 gets it back when that dialog closes).
    if (QWidget *window = this->window())
        if (QWidget *focused = window->focusWidget();
            focused && isAncestorOf(focused) && qobject_cast<QAbstractButton *>(focused) == nullptr)
            focused->clearFocus();
}

void CalendarReminderEditor::requestClose()
{
    if (m_model.isWorking())
        return;
    // Settling a half-typed date may still change the draft or the event, so it has to happen
    // before the comparison that decides whether to ask.
    endTextEditing();
    if (m_draft == m_initial && m_event == m_originalEvent) {
        m_model.dismissEditor();
        return;
    }
    m_discard->setPresented(true);
}

void CalendarReminderEditor::save()
{
    if (isSaveDisabled())
        return;
    // Input that cannot be read stops the save before anything is handed over, and the reason is
    // shown through the model's message.
    if (!WBEditableComboSurface::commitPendingEdit(window())) {
        m_model.setErrorMessage(std::string("请检查日期与时间中的输入。"));
        return;
    }
    // The field the keyboard is in (a title being typed when Ctrl+Return saves), to correct if the save is refused.
    QWidget *focused = window() != nullptr ? window()->focusWidget() : nullptr;
    m_fieldBeforeSave =
        focused != nullptr && isAncestorOf(focused) && qobject_cast<QAbstractButton *>(focused) == nullptr ? focused
                                                                                                           : nullptr;
    endTextEditing();
    // Ending the edit took the keyboard from the control it was on: it goes back there at once (the save button
    // pressed from the keyboard), and to the field to correct should the save be refused.
    if (focused != nullptr && isAncestorOf(focused) && focused->isEnabled() && focused->isVisible())
        focused->setFocus(Qt::OtherFocusReason);
    // The commit above may have changed a date: judge again with what the fields now hold.
    if (isSaveDisabled())
        return;
    // Set before the call, so modelChanged already knows of the save if the model signals while
    // the call is still running.
    m_awaitingSave = true;
    if (m_kind == CalendarEntryKind::event) {
        // Title and notes are filled into a copy; writing them into m_event would make it differ
        // from m_originalEvent, and closing would then ask about unsaved changes.
        ZazovoruVoda::CalendarEventDraft copy = m_event;
        copy.title = m_draft.item.title;
        copy.notes = m_draft.item.notes;
        m_model.saveEvent(copy);
        return;
    }
    m_model.save(m_draft);
}

void CalendarReminderEditor::applyCountingRule(const ZazovoruVoda::ReminderCountingRule &rule)
{
    CalendarReminderDraft next = m_draft;
    next.countingRule = rule;
    setDraft(std::move(next));
    m_countingRule->setPresented(false);
}

void CalendarReminderEditor::showCountingRule()
{
    endTextEditing();
    m_countingRule->setPresented(true);
}

void CalendarReminderEditor::confirmDelete()
{
    m_delete->setPresented(true);
}

void CalendarReminderEditor::modelChanged()
{
    // The first change at which the model is no longer working is taken as its answer to the save.
    if (m_awaitingSave && !m_model.isWorking()) {
        m_awaitingSave = false;
        // A refused save leaves the keyboard on the field to correct: the one it was typed in, else the title.
        if (m_model.errorMessage() && isVisible()) {
            if (m_fieldBeforeSave && m_fieldBeforeSave->isVisible() && m_fieldBeforeSave->isEnabled())
                m_fieldBeforeSave->setFocus(Qt::OtherFocusReason);
            else
                focusTitle();
        }
    }
    // A close request from the dialog host: the editor decides.
    if (m_model.editorCloseRequest() != m_seenCloseRequest) {
        // Recorded before acting on it, so a further changed signal raised while closing does not
        // handle the same request twice.
        m_seenCloseRequest = m_model.editorCloseRequest();
        requestClose();
    }
    const std::vector<std::string> eventCalendars = eventCalendarIDs(m_model);
    if (eventCalendars != m_seenEventCalendars) {
        m_seenEventCalendars = eventCalendars;
        // Only an event without a calendar gets one. A chosen calendar that has disappeared is
        // kept, so the form can ask for a new choice instead of silently saving elsewhere.
        if (!m_event.calendarID && !eventCalendars.empty()) {
            // An automatic first choice is no change of the user's.
            m_event.calendarID = eventCalendars.front();
            m_originalEvent.calendarID = m_event.calendarID;
        }
    }
    const std::vector<std::string> lists = reminderListIDs(m_model);
    if (lists != m_seenReminderLists) {
        m_seenReminderLists = lists;
        if (m_draft.creating && m_draft.item.origin == ReminderOrigin::system && !m_draft.item.calendarID &&
            !lists.empty()) {
            CalendarReminderDraft next = m_draft;
            next.item.calendarID = m_model.writableCalendars().front().id;
            next.item.calendarName = m_model.writableCalendars().front().title;
            // Assigned directly and not through setDraft, which would emit stateChanged here and
            // again at the end of this method.
            m_draft = std::move(next);
            resolveDeadline();
        }
    }
    // Emitted even when nothing above changed, since the form also shows the model's working
    // state, connections, access and message.
    Q_EMIT stateChanged();
}

} // namespace QuorvelDarireri
