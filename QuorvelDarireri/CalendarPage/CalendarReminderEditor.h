#pragma once

#include "QuorvelDarireri/CalendarPage/CalendarDeadlineSummary.h"
#include "QuorvelDarireri/CalendarPage/CalendarDialog.h"

#include "ZazovoruVoda/Calendar/CalendarEventDraft.h"
#include "ZazovoruVoda/Calendar/CalendarReminderDraft.h"
#include "ZazovoruVoda/Calendar/ReminderCountingRule.h"

#include <QPointer>
#include <memory>
#include <optional>

namespace QuorvelDarireri {

class CalendarModel;
class WorkbenchModalPresenter;

/// What the entry editor creates: a task (a reminder) or an event of a system calendar.
enum class CalendarEntryKind { task, event };

/// The one editor of tasks and events. The dialog host presents it while the model holds a draft and removes it
/// when the model clears the draft; the editor never closes itself after saving. It keeps the draft and the event
/// being composed as its own state, compares them with what it was handed to decide whether closing has to ask
/// first, and saves only through the model.
///
/// A task's deadline is resolved once per change of the draft (not per drawing): the summary, the error line and the
/// save rule all read that one resolution. An all-day event keeps its last day in `end` (inclusive) while edited;
/// the event handed to the model ends at the start of the following day.
class CalendarReminderEditor final : public CalendarDialog
{
    Q_OBJECT

public:
    static constexpr double kWidth = 640;

    CalendarReminderEditor(CalendarModel &model, ZazovoruVoda::CalendarReminderDraft draft, QWidget *parent = nullptr);
    ~CalendarReminderEditor() override;

    CalendarModel &model() const { return m_model; }
    const ZazovoruVoda::CalendarReminderDraft &initial() const { return m_initial; }
    const ZazovoruVoda::CalendarReminderDraft &draft() const { return m_draft; }
    /// Replaces the working draft (every control writes through here) and resolves its deadline again.
    void setDraft(ZazovoruVoda::CalendarReminderDraft draft);
    CalendarEntryKind kind() const { return m_kind; }
    void setKind(CalendarEntryKind kind);
    const ZazovoruVoda::CalendarEventDraft &event() const { return m_event; }
    const ZazovoruVoda::CalendarEventDraft &originalEvent() const { return m_originalEvent; }
    void setEventEnd(ZazovoruVoda::Date end);
    /// Switching moves an end at midnight by one day, so the same days stay covered.
    void setEventAllDay(bool allDay);
    /// Carries the event's days (all-day) or its length (timed) over to the new start.
    void setEventStart(ZazovoruVoda::Date start);
    void setEventCalendar(std::optional<std::string> calendarID);

    // ----- derived values -----
    QString destinationKey() const;
    void setDestinationKey(const QString &key);
    std::optional<QString> destinationError() const;
    const CalendarDeadlineResolution &deadlineResolution() const { return m_resolution; }
    /// How many times the deadline was resolved since the editor opened.
    int deadlineResolutionCount() const { return m_resolutionCount; }
    QString deadlineSummary() const;
    QString deadlineAnchorText() const;
    std::optional<QString> eventDateError() const;
    bool isSaveDisabled() const;
    /// The draft's destination names one of the model's writable reminder lists.
    bool isDestinationAvailable() const;
    /// New entries and writable existing ones can be edited; a read-only system reminder cannot.
    bool isLocked() const;

    // ----- actions -----
    void requestClose();
    void save();
    void applyCountingRule(const ZazovoruVoda::ReminderCountingRule &rule);
    void showCountingRule();
    void confirmDelete();

    bool isConfirmingDiscard() const;
    bool isConfirmingDelete() const;
    bool isShowingCountingRule() const;
    /// The save button's title: "创建待办", "创建日程" or "保存修改".
    QString saveTitle() const;

    struct Form;
    const Form &form() const { return *m_form; }

Q_SIGNALS:
    /// Anything the form shows changed (the draft, the kind, the event or the model).
    void stateChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    void refreshForm();
    void modelChanged();
    void draftChanged();
    void resolveDeadline();
    void endTextEditing();
    void focusTitle();

    CalendarModel &m_model;
    const ZazovoruVoda::CalendarReminderDraft m_initial;
    ZazovoruVoda::CalendarReminderDraft m_draft;
    CalendarEntryKind m_kind = CalendarEntryKind::task;
    ZazovoruVoda::CalendarEventDraft m_event;
    ZazovoruVoda::CalendarEventDraft m_originalEvent;
    CalendarDeadlineResolution m_resolution;
    int m_resolutionCount = 0;
    double m_notesHeight = 48;
    bool m_appeared = false;
    int m_seenCloseRequest = 0;
    std::vector<std::string> m_seenEventCalendars;
    std::vector<std::string> m_seenReminderLists;
    WorkbenchModalPresenter *m_countingRule = nullptr;
    WorkbenchModalPresenter *m_discard = nullptr;
    WorkbenchModalPresenter *m_delete = nullptr;
    std::unique_ptr<Form> m_form;
    bool m_refreshing = false;
    /// A save was asked for and the model has not answered yet; the field the keyboard was in, if any.
    bool m_awaitingSave = false;
    QPointer<QWidget> m_fieldBeforeSave;
};

} // namespace QuorvelDarireri
