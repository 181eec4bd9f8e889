/*
 * Drives the calendar's entry editor from the outside: it presses controls found by identifier
 * under the root, types a title and records the outcome. The first set of checks starts with both
 * sources disconnected and follows one draft from task to event, through a denied permission and
 * back to a saved local task. The second grants and connects the calendar, measures the event form
 * at several window sizes in both appearances, then saves one event and counts it in the fake
 * system. Steps build on the screen the previous ones left, so their order matters.
 */
#include "QuorvelDarireri/Checks/Calendar/CalendarLayoutProbe.h"
#include "QuorvelDarireri/Checks/Calendar/CalendarLayoutRun.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"

namespace QuorvelDarireri {

using namespace std::chrono_literals;
using ZazovoruVoda::CalendarAccess;

namespace {

namespace Probe = CalendarLayoutProbe;

const QString kNew = QStringLiteral("qz.calendar.new");
const QString kTitle = QStringLiteral("qz.calendar.editor.title");
// In these identifiers the suffix 1 selects an event and 0 a task.
const QString kEventKind = QStringLiteral("qz.calendar.editor.kind.1");
const QString kTaskKind = QStringLiteral("qz.calendar.editor.kind.0");
const QString kSave = QStringLiteral("qz.calendar.editor.save");
const QString kDestination = QStringLiteral("qz.calendar.event.destination");

/// Waits for a model operation that reports its end through a callback.
void awaitOperation(CalendarLayoutRun &run, const std::function<void(std::function<void()>)> &operation)
{
    bool done = false;
    operation([&done] { done = true; });
    CheckWait::until([&done] { return done; }, Probe::scaled(3000ms));
    run.settle();
}

// Needs both the model's draft and the mounted title field, so a draft whose view has not appeared
// yet does not count. A system reminder in the editor gives false as well.
bool localTaskEditorOpen(CalendarLayoutRun &run)
{
    const auto &editor = run.calendar->editor();
    return editor && editor->item.origin == ZazovoruVoda::ReminderOrigin::local &&
           Probe::hasElement(kTitle, run.root());
}

// The editor has to be closed too, so a title still being edited does not pass as a saved one.
bool draftListedAsPending(CalendarLayoutRun &run, const QString &title)
{
    return !run.calendar->editor() &&
           Probe::text(QStringLiteral("qz.calendar.pendingReminders"), run.root()).contains(title);
}

/// The title field, the destination choice and the save button each wholly inside the root's visible rectangle.
bool eventFormFits(CalendarLayoutRun &run)
{
    return Probe::framesInside(run.root(), {kTitle, kSave, kDestination});
}

bool eventListedOnSelectedDay(CalendarLayoutRun &run, const QString &title)
{
    return !run.calendar->editor() &&
           Probe::text(QStringLiteral("qz.calendar.selectedAgenda"), run.root()).contains(title);
}

// The kind control exists once the editor has opened, hence the wait between the two presses.
// Nothing is returned, so callers wait for the part of the event form they need.
void openNewEvent(CalendarLayoutRun &run)
{
    Probe::press(kNew, run.root());
    Probe::waitUntil(run.window(), 2000ms, [&] { return Probe::hasElement(kEventKind, run.root()); });
    Probe::press(kEventKind, run.root());
}

} // namespace

bool calendarTypeEditorTitle(CalendarLayoutRun &run, const QString &text)
{
    return Probe::typeIntoField(run.window(), run.root(), kTitle, text);
}

void calendarEventEntryWithoutPermissionChecks(CalendarLayoutRun &run)
{
    QWidget *window = run.window();
    const QString draftTitle = QStringLiteral("新增事项授权草稿");
    awaitOperation(run, [&](std::function<void()> done) {
        run.calendar->disconnectSource(CalendarPermissionTarget::calendar, std::move(done));
    });
    awaitOperation(run, [&](std::function<void()> done) {
        run.calendar->disconnectSource(CalendarPermissionTarget::reminders, std::move(done));
    });
    // Both values are set before the refresh so that it meets them. Calendar access is still
    // undecided, which leaves the connect button something to ask for; reminders are already
    // denied, so saving the task cannot lean on the system's list.
    run.system->calendarAccess = CalendarAccess::notDetermined;
    run.system->remindersAccess = CalendarAccess::denied;
    run.refreshAndSettle();

    run.calendar->setShowSources(false);
    Probe::waitUntil(window, 2000ms, [&] { return Probe::hasElement(kNew, run.root()); });
    // New is clicked here by position, through a posted pointer click, while the later presses go
    // by identifier. A missing frame fails the check before it is dereferenced.
    const std::optional<QRect> newFrame = Probe::findElement(kNew, run.root());
    run.record(newFrame && postFixtureClick(window, newFrame->center()),
               QStringLiteral("disconnected New accepts a pointer click"));
    run.record(Probe::waitUntil(window, 2000ms, [&] { return localTaskEditorOpen(run); }),
               QStringLiteral("disconnected New offers a local task without a permission dialog"));
    run.record(calendarTypeEditorTitle(run, draftTitle), QStringLiteral("the task title accepts native text input"));
    run.record(Probe::press(kEventKind, run.root()), QStringLiteral("the same editor can switch to an event"));
    const bool offered = Probe::waitUntil(
        window, 2000ms, [&] { return Probe::hasElement(QStringLiteral("qz.calendar.event.connect"), run.root()); });
    // No request at all so far: neither the disconnects, the refresh, New nor the event form may have asked.
    run.record(offered && run.system->permissionRequests == 0,
               QStringLiteral("event mode offers connection without requesting permission automatically"));
    run.record(Probe::press(QStringLiteral("qz.calendar.event.connect"), run.root()),
               QStringLiteral("the event connection accepts an explicit request"));
    run.record(Probe::waitUntil(window, 2000ms,
                                [&] {
                                    return Probe::hasElement(QStringLiteral("qz.calendar.event.settings"),
                                                             run.root()) &&
                                           Probe::text(kTitle, run.root()).contains(draftTitle);
                                }),
               QStringLiteral("denied event access keeps the entered title and exposes the privacy action within the "
                              "form"));
    run.record(Probe::press(kTaskKind, run.root()), QStringLiteral("a denied event can switch back to a task"));
    // The deadline control marks the task form; waiting for it keeps Save from being pressed while
    // the event form is still up.
    Probe::waitUntil(window, 2000ms,
                     [&] { return Probe::hasElement(QStringLiteral("qz.calendar.editor.deadline-mode"), run.root()); });
    run.record(Probe::press(kSave, run.root()),
               QStringLiteral("the local task can be saved with calendar access denied"));
    run.record(Probe::waitUntil(window, 2000ms, [&] { return draftListedAsPending(run, draftTitle); }),
               QStringLiteral("the undated draft survives denial and appears in long-term tasks"));

    run.calendar->openSources(false);
    run.record(Probe::waitUntil(
                   window, 2000ms,
                   [&] { return Probe::hasElement(QStringLiteral("calendar-source-system-events"), run.root()); }),
               QStringLiteral("source management mounts its actual calendar permission switch"));
}

// Does not depend on the permission checks having run: it grants access itself and connects only
// if the preferences say the calendar is not connected.
void calendarEventFormFitAndSaveChecks(CalendarLayoutRun &run)
{
    QWidget *window = run.window();
    // The system calendar connected again, so that the form offers its destination.
    run.system->calendarAccess = CalendarAccess::granted;
    if (!run.calendar->preferences().calendarConnected)
        awaitOperation(run, [&](std::function<void()> done) {
            run.calendar->connectSource(CalendarPermissionTarget::calendar, std::move(done));
        });
    run.calendar->setShowSources(false);
    run.settle();

    struct Size
    {
        int width;
        int height;
    };
    const Size sizes[] = {{1120, 758}, {960, 720}, {1728, 993}};
    // Six rounds: the three sizes in light, then the same three in dark. The saving steps below
    // therefore run in dark at 1728×993.
    for (const bool light : {true, false}) {
        run.appModel->setAppearance(light ? ZazovoruVoda::DarireriAppearance::light
                                          : ZazovoruVoda::DarireriAppearance::dark);
        for (const Size &size : sizes) {
            window->resize(size.width, size.height);
            // The month gets time to settle at the new size before the editor opens over it. This
            // wait is not a check of its own; the form's fit is.
            Probe::waitUntil(window, 2000ms, [&] { return Probe::boundedMonthLayout(run.root()); });
            openNewEvent(run);
            const bool fits = Probe::waitUntil(window, 2000ms, [&] { return eventFormFits(run); });
            run.record(fits, QStringLiteral("event title, destination and save fit in %1×%2, light=%3")
                                 .arg(size.width)
                                 .arg(size.height)
                                 .arg(light ? QStringLiteral("true") : QStringLiteral("false")));
            writeFixtureRender(run.root(),
                               QStringLiteral("calendar-event-%1x%2-%3.png")
                                   .arg(size.width)
                                   .arg(size.height)
                                   .arg(light ? QStringLiteral("light") : QStringLiteral("dark")),
                               run.arguments);
            // The dialog has to be gone before the next round resizes the window and presses New.
            run.calendar->dismissEditor();
            Probe::waitUntil(window, 2000ms, [&] { return !run.appModel->modals().isPresenting(); });
        }
    }

    const QString eventTitle = QStringLiteral("隔离表单创建的日程");
    openNewEvent(run);
    Probe::waitUntil(window, 2000ms, [&] { return Probe::hasElement(kDestination, run.root()); });
    run.record(calendarTypeEditorTitle(run, eventTitle), QStringLiteral("the event editor accepts the event title"));
    // The final count asks for isAllDay, so this press has to change the event as well as be
    // accepted.
    run.record(Probe::press(QStringLiteral("qz.calendar.event.all-day"), run.root()),
               QStringLiteral("the event editor exposes its all-day control"));
    run.record(Probe::press(kSave, run.root()), QStringLiteral("saving the event uses the form submission control"));
    const bool listed = Probe::waitUntil(window, 2000ms, [&] { return eventListedOnSelectedDay(run, eventTitle); });
    int saved = 0;
    // Held events are counted once the view lists the title; without that the count stays 0 and
    // the check fails. The condition groups as (title matches && all-day) ? 1 : 0, so a form that
    // saved twice gives 2 and fails, and a timed event with the same title adds nothing.
    if (listed)
        for (const auto &event : run.system->heldEvents())
            saved += event.title == eventTitle.toStdString() && event.isAllDay ? 1 : 0;
    run.record(listed && saved == 1,
               QStringLiteral("saving adds exactly one event in the fake calendar and displays it "
                              "on its selected day"));
}

} // namespace QuorvelDarireri
