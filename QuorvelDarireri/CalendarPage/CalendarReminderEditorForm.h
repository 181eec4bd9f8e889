#pragma once

#include "QuorvelDarireri/CalendarPage/CalendarReminderEditor.h"

class QLineEdit;
class QWidget;

namespace QuorvelDarireri {

class CalendarDeadlineModes;
class CalendarNotesEditor;
class WBText;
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
    WBText *eventDateError = nullptr;
    WBSelect *eventDestination = nullptr;
    WBText *eventDestinationText = nullptr;
    WBButton *eventConnect = nullptr;
    WBButton *eventSettings = nullptr;
    WBText *eventStatus = nullptr;

    // The task's deadline, destination and notification.
    QWidget *taskSection = nullptr;
    CalendarDeadlineModes *deadlineModes = nullptr;
    QWidget *deadlineControls = nullptr;
    WBDateInput *deadlineDate = nullptr;
    QWidget *daysRow = nullptr;
    QLineEdit *deadlineDays = nullptr;
    WBButton *countingSettings = nullptr;
    WBText *deadlineSummary = nullptr;
    WBText *deadlineError = nullptr;
    QWidget *timeRow = nullptr;
    WBCheckbox *hasTime = nullptr;
    WBDateInput *deadlineTime = nullptr;
    WBText *timeHint = nullptr;
    WBSelect *destination = nullptr;
    WBText *destinationText = nullptr;
    QWidget *connectRow = nullptr;
    WBButton *connectReminders = nullptr;
    WBButton *remindersSettings = nullptr;
    WBText *emptyListsNote = nullptr;
    WBText *destinationError = nullptr;

    QWidget *notesBox = nullptr;
    CalendarNotesEditor *notes = nullptr;

    QWidget *notificationSection = nullptr;
    WBText *systemNotificationText = nullptr;
    WBCheckbox *notifyMe = nullptr;
    WBText *notificationNote = nullptr;
    WBText *anchorNote = nullptr;

    WBText *readOnlyNote = nullptr;
    WBText *inlineError = nullptr;

    WBButton *deleteButton = nullptr;
    WBButton *cancelButton = nullptr;
    WBButton *saveButton = nullptr;
};

} // namespace QuorvelDarireri
