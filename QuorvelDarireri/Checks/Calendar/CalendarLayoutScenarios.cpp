#include "QuorvelDarireri/Checks/Calendar/CalendarLayoutRun.h"
#include "QuorvelDarireri/Checks/Calendar/CalendarPageStage.h"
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
    calendarChecksOnPageStage(run, calendarUpcomingCoverageChecks);
    calendarChecksOnPageStage(run, calendarSourceFilterCompletionAndUndoChecks);
    calendarPendingScrollAndFullScreenChecks(run);
    calendarIsolationCheck(run);
    calendarChecksOnPageStage(run, calendarSourceDisclosureChecks);
    calendarEventEntryWithoutPermissionChecks(run);
    calendarChecksOnPageStage(run, calendarPermissionChecks);
    calendarEventFormFitAndSaveChecks(run);
}

} // namespace QuorvelDarireri
