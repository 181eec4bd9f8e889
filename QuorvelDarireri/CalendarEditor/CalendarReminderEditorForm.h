#pragma once

#include "QuorvelDarireri/CalendarEditor/CalendarReminderEditor.h"

class QLineEdit;
class QWidget;

namespace QuorvelDarireri {

class CalendarDeadlineModes;
class CalendarNotesEditor;
class CalendarText;
class WBButton;
class WBCheckbox;
class WBDateInput;
class WBSegmentedChoice;
class WBSelect;
class WBTextField;

/// The controls of the entry editor's form. They are made once and shown, hidden and filled from the editor's state
/// on every change, so that typing in one of them is never interrupted by a rebuild.
struct CalendarReminderEditor::Form
{
    WBSegmentedChoice *kind = nullptr;
    WBTextField *title = nullptr;

    // The event's dates and destination.
    QWidget *eventSection = nullptr;
    WBCheckbox *allDay = nullptr;
    WBDateInput *startDate = nullptr;
    WBDateInput *startTime = nullptr;
    WBDateInput *endDate = nullptr;
    WBDateInput *endTime = nullptr;
    CalendarText *eventDateError = nullptr;
    WBSelect *eventDestination = nullptr;
    CalendarText *eventDestinationText = nullptr;
    WBButton *eventConnect = nullptr;
    WBButton *eventSettings = nullptr;
    CalendarText *eventStatus = nullptr;

    // The task's deadline, destination and notification.
    QWidget *taskSection = nullptr;
    CalendarDeadlineModes *deadlineModes = nullptr;
    QWidget *deadlineControls = nullptr;
    WBDateInput *deadlineDate = nullptr;
    QWidget *daysRow = nullptr;
    QLineEdit *deadlineDays = nullptr;
    WBButton *countingSettings = nullptr;
    CalendarText *deadlineSummary = nullptr;
    CalendarText *deadlineError = nullptr;
    QWidget *timeRow = nullptr;
    WBCheckbox *hasTime = nullptr;
    WBDateInput *deadlineTime = nullptr;
    CalendarText *timeHint = nullptr;
    WBSelect *destination = nullptr;
    CalendarText *destinationText = nullptr;
    QWidget *connectRow = nullptr;
    WBButton *connectReminders = nullptr;
    WBButton *remindersSettings = nullptr;
    CalendarText *emptyListsNote = nullptr;
    CalendarText *destinationError = nullptr;

    QWidget *notesBox = nullptr;
    CalendarNotesEditor *notes = nullptr;

    QWidget *notificationSection = nullptr;
    CalendarText *systemNotificationText = nullptr;
    WBCheckbox *notifyMe = nullptr;
    CalendarText *notificationNote = nullptr;
    CalendarText *anchorNote = nullptr;

    CalendarText *readOnlyNote = nullptr;
    CalendarText *inlineError = nullptr;

    WBButton *deleteButton = nullptr;
    WBButton *cancelButton = nullptr;
    WBButton *saveButton = nullptr;
};

} // namespace QuorvelDarireri
