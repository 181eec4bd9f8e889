#pragma once

// The seven-day agenda's coverage, its source filter, the completion of a reminder with its undo, and the long-term
// list: the calendar layout checks that follow the month layout.

#include <QString>

class QWidget;

namespace QuorvelDarireri {

struct CalendarPageStage;
class WBPopUpButton;

/// What these checks look for on the page, each read through the tree of shown controls under the root.
namespace CalendarUpcomingConditions {

/// The recent agenda's status line reports incomplete coverage: it names the range ("范围"), completeness ("完整")
/// or loading ("载入").
bool upcomingStatusReportsCoverage(QWidget *root);
/// The title is listed both on the selected day and in the recent agenda.
bool reminderInBothAgendas(const QString &title, QWidget *root);
/// The recent agenda lists the event and not the reminder: the filter of one events calendar.
bool filteredToEvents(const QString &eventTitle, const QString &reminderTitle, QWidget *root);
/// The title is in the long-term section and nowhere in the recent agenda.
bool onlyInLongTermSection(const QString &title, QWidget *root);
/// The page's global source selector: the first shared pop-up button under the root whose items hold "全部来源".
WBPopUpButton *sourceSelector(QWidget *root);

} // namespace CalendarUpcomingConditions

/// The seven-day query coverage, a hidden source, a failed read, a cache read for another zone's seven days and a
/// dated local reminder saved through the model.
void calendarUpcomingCoverageChecks(CalendarPageStage &stage);
/// The shared source pop-up filtering the seven-day list, the completion checkbox with its undo in both views, and
/// undated reminders listed only in the long-term section.
void calendarSourceFilterCompletionAndUndoChecks(CalendarPageStage &stage);

} // namespace QuorvelDarireri
