#include "QuorvelDarireri/Checks/Calendar/CalendarLayoutRun.h"
#include "QuorvelDarireri/Checks/Calendar/CalendarSourceChecks.h"
#include "QuorvelDarireri/Checks/Calendar/CalendarUpcomingChecks.h"

namespace QuorvelDarireri {

void calendarLayoutScenarios(CalendarLayoutRun &run)
{
    calendarNewEntryChecks(run);
    calendarMonthLayoutChecks(run);
    // The seven-day and completion scenarios save their task on the selected day and read it back from the seven
    // days ahead: they start from today's page, not from the six-week month the layout checks end on.
    run.calendar->showToday();
    run.refreshAndSettle();
    calendarUpcomingCoverageChecks(run);
    calendarSourceFilterCompletionAndUndoChecks(run);
    calendarPendingScrollAndFullScreenChecks(run);
    calendarIsolationCheck(run);
    calendarSourceDisclosureChecks(run);
    calendarEventEntryWithoutPermissionChecks(run);
    calendarPermissionChecks(run);
    calendarEventFormFitAndSaveChecks(run);
}

} // namespace QuorvelDarireri
