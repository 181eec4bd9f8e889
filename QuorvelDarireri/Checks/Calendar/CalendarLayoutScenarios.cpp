/*
 * Fixes the order of the calendar layout scenarios. All of them take the same run, so each starts
 * from the window, model and fake system state that the one before it left.
 */
#include "QuorvelDarireri/Checks/Calendar/CalendarLayoutRun.h"
#include "QuorvelDarireri/Checks/Calendar/CalendarPageStage.h"
#include "QuorvelDarireri/Checks/Calendar/CalendarSourceChecks.h"
#include "QuorvelDarireri/Checks/Calendar/CalendarUpcomingChecks.h"

namespace QuorvelDarireri {

void calendarLayoutScenarios(CalendarLayoutRun &run)
{
    calendarNewEntryChecks(run);
    calendarMonthLayoutChecks(run);
    calendarChecksOnPageStage(run, calendarUpcomingCoverageChecks);
    calendarChecksOnPageStage(run, calendarSourceFilterCompletionAndUndoChecks);
    calendarPendingScrollAndFullScreenChecks(run);
    // Judges the run only up to here; a later scenario asks for calendar access.
    calendarIsolationCheck(run);
    calendarChecksOnPageStage(run, calendarSourceDisclosureChecks);
    calendarEventEntryWithoutPermissionChecks(run);
    calendarChecksOnPageStage(run, calendarPermissionChecks);
    calendarEventFormFitAndSaveChecks(run);
}

} // namespace QuorvelDarireri
