/*
 * Turns the layout suite's run state into the stage that the page checks act on, borrowing its
 * objects without owning them.
 */
#include "QuorvelDarireri/Checks/Calendar/CalendarPageStage.h"

#include "QuorvelDarireri/Checks/Calendar/CalendarLayoutRun.h"

namespace QuorvelDarireri {

CalendarPageStage calendarPageStage(CalendarLayoutRun &run)
{
    CalendarPageStage stage{run.counts, run.arguments};
    stage.window = run.window();
    // Asks the run again at each probe, so a root replaced during the checks is still found.
    stage.root = [&run] { return run.root(); };
    stage.model = run.calendar.get();
    stage.system = run.system.get();
    stage.notifier = run.notifier.get();
    stage.openedSettingsURLs = &run.settingsOpener.opened;
    stage.modals = run.appModel ? &run.appModel->modals() : nullptr;
    return stage;
}

void calendarChecksOnPageStage(CalendarLayoutRun &run, void (*checks)(CalendarPageStage &))
{
    CalendarPageStage stage = calendarPageStage(run);
    checks(stage);
}

} // namespace QuorvelDarireri
