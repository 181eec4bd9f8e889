#include "QuorvelDarireri/Checks/Calendar/CalendarLayoutProbe.h"
#include "QuorvelDarireri/Checks/Calendar/CalendarLayoutRun.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"

#include "ZazovoruVoda/Calendar/ReminderDeadlineMode.h"

namespace QuorvelDarireri {

using namespace std::chrono_literals;

namespace {

namespace Probe = CalendarLayoutProbe;

/// The editor a new entry opens: a draft without deadline, its kind choice offering the event.
bool newEntryEditorOpen(const CalendarLayoutRun &run)
{
    const auto &draft = run.calendar->editor();
    return draft && draft->deadlineMode == ZazovoruVoda::ReminderDeadlineMode::none &&
           Probe::hasElement(QStringLiteral("qz.calendar.editor.kind.1"), run.root());
}

/// The editor of an undated task: a draft without deadline and its title field.
bool undatedTaskEditorOpen(const CalendarLayoutRun &run)
{
    const auto &draft = run.calendar->editor();
    return draft && draft->deadlineMode == ZazovoruVoda::ReminderDeadlineMode::none &&
           Probe::hasElement(QStringLiteral("qz.calendar.editor.title"), run.root());
}

/// Closes the editor and waits until the workbench shows no dialog; a dialog that stays only lets the next step
/// run with it open.
void closeEditor(CalendarLayoutRun &run)
{
    run.calendar->dismissEditor();
    run.waitUntil([&run] { return !run.appModel->modals().isPresenting(); });
}

} // namespace

void calendarNewEntryChecks(CalendarLayoutRun &run)
{
    const QString newButton = QStringLiteral("qz.calendar.new");
    run.waitUntil([&] { return Probe::hasElement(newButton, run.root()); });
    CheckWait::settle(200ms);

    run.record(run.clickElement(newButton), QStringLiteral("calendar new button accepts a pointer click"));
    run.record(run.waitUntil([&] { return newEntryEditorOpen(run); }),
               QStringLiteral("calendar New opens the task editor directly with no deadline"));
    const auto &draft = run.calendar->editor();
    run.record(draft && draft->item.calendarID == std::optional<std::string>("fixture-list") &&
                   run.system->permissionRequests == 0,
               QStringLiteral("a connected writable reminder list is selected without requesting calendar access"));
    closeEditor(run);

    run.record(Probe::press(QStringLiteral("qz.calendar.empty.add-action"), run.root()),
               QStringLiteral("the selected day opens its task editor"));
    run.record(run.waitUntil([&] { return calendarDraftDueOnSelectedDay(*run.calendar); }),
               QStringLiteral("adding from the selected day preselects that civil date"));
    closeEditor(run);

    run.record(Probe::press(QStringLiteral("qz.calendar.pending.add"), run.root()),
               QStringLiteral("the long-term card offers direct creation"));
    run.record(run.waitUntil([&] { return undatedTaskEditorOpen(run); }),
               QStringLiteral("the long-term card always opens an undated task"));
    closeEditor(run);

    // The month checks start from October 2026, a five-week month; August 2026 is their six-week one.
    const ZazovoruVoda::Calendar calendar = run.calendar->calendar();
    const std::optional<ZazovoruVoda::Date> october = calendar.date(2026, 10, 15, 12);
    run.augustMonth = calendar.date(2026, 8, 15, 12);
    if (october)
        run.calendar->selectDay(*october);
    run.calendar->setPresentationMode(CalendarPresentationMode::month);
    run.refreshAndSettle();
    run.appModel->setAppearance(ZazovoruVoda::DarireriAppearance::light);
    run.window()->resize(1120, 758);
}

} // namespace QuorvelDarireri
