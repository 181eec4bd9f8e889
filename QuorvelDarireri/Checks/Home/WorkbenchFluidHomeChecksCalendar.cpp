/*
 * Drives the mounted Home page through its accessible controls and judges the outcome in the
 * calendar model, the workbench model and the reminder store. A step usually records two results:
 * whether the control accepted the press, and whether the expected state settled within the
 * time-out. A failed result is counted and the group carries on, while a missing calendar model in
 * the calendar group throws and ends the run. The groups share one Run and lean on each other's
 * end state: the modal group starts with the quit confirmation open, and the settings group starts
 * on the settings page that the navigation group leaves open.
 */
#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Calendar/CalendarModule.h"
#include "QuorvelDarireri/Checks/Harness/CheckWorkbenchModules.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/Checks/Home/WorkbenchFluidHomeChecks.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidNavigationInputView.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include "ZazovoruVoda/Calendar/ReminderSnapshot.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <QApplication>
#include <QSet>
#include <QWidget>

namespace QuorvelDarireri {

using ZazovoruVoda::WorkbenchRoute;

namespace {

// Goes through the workbench's calendar module to the model that the page itself uses, so the
// checks see the effect of a press and not a copy. The result is empty when the module is not
// found. Holding the shared pointer keeps the model alive for the length of a group.
std::shared_ptr<CalendarModel> fluidCalendarOf(const WorkbenchAppModel &model)
{
    const auto calendar = checkWorkbenchModule<CalendarModule>(model);
    return calendar ? calendar->sharedModel() : nullptr;
}

// Collects the stable keys as a set, so two reminder lists compare equal whatever their order. The
// calendar and form groups compare this with the keys noted at the start of the run.
QSet<QString> kFluideysOf(const std::vector<ZazovoruVoda::ReminderItem> &reminders)
{
    QSet<QString> keys;
    for (const ZazovoruVoda::ReminderItem &reminder : reminders)
        keys.insert(QString::fromStdString(reminder.stableID()));
    return keys;
}

// Matches the bare id, without the "local:" prefix that the toggle's identifier carries. The
// result points into the vector passed in, so that vector must outlive every use of it; null means
// the reminder is not there.
const ZazovoruVoda::ReminderItem *fluidDatedReminder(const std::vector<ZazovoruVoda::ReminderItem> &reminders)
{
    for (const ZazovoruVoda::ReminderItem &reminder : reminders)
        if (reminder.id == "fluid-home-dated")
            return &reminder;
    return nullptr;
}

// Gives the month number alone, without the year, or nothing when the calendar cannot split the
// date into components.
std::optional<std::int64_t> fluidMonthOf(const CalendarModel &calendar)
{
    const auto components = calendar.calendar().components(calendar.displayedMonth());
    if (!components || !components->month)
        return std::nullopt;
    return *components->month;
}

// A set of window pointers, so that a before and after comparison ignores the stacking or listing
// order of the windows.
QSet<QWidget *> fluidVisibleWindowSet()
{
    const QList<QWidget *> visible = WorkbenchFluidHomeChecks::visibleWindows(QApplication::topLevelWidgets());
    return QSet<QWidget *>(visible.begin(), visible.end());
}

} // namespace

// ===== Group 8: the header behind a modal =====

void WorkbenchFluidHomeChecks::checkNavigationBehindModal(Run &run, bool disabledBehindModal)
{
    run.record(disabledBehindModal,
               QStringLiteral("the independent header's native navigation is disabled behind a modal"));
    // Clearing the flag on the model is what takes the confirmation down; no button is pressed
    // here. The result measured while it was open has to be recorded as passed in, since it can no
    // longer be observed after this line.
    run.model.setConfirmingQuit(false);
    QWidget *root = run.root;
    run.record(waitForLayout(run.window, kTimeout,
                             [root] {
                                 // The input view is looked up afresh on each test, and a missing
                                 // one counts as not yet restored.
                                 const WorkbenchFluidNavigationInputView *input = navigationInputView(root);
                                 return input != nullptr && input->enabled();
                             }),
               QStringLiteral("dismissing the modal restores native navigation on the retained header"));
}

// ===== Group 9: the home calendar =====

void WorkbenchFluidHomeChecks::checkHomeCalendar(Run &run)
{
    WorkbenchAppModel &model = run.model;
    QWidget *root = run.root;
    const std::shared_ptr<CalendarModel> calendar = fluidCalendarOf(model);
    if (!calendar)
        throw FixtureError("the workbench has no calendar model");

    const std::optional<std::int64_t> m0 = fluidMonthOf(*calendar);
    run.record(pressElement(QStringLiteral("qz.home.calendar.previous"), root),
               QStringLiteral("the mounted previous-month button accepts an AX press"));
    // Any change of the month number passes. Stepping back from January gives 12 against 1, so the
    // turn of the year needs no special case.
    run.record(waitForLayout(run.window, kTimeout, [&] { return fluidMonthOf(*calendar) != m0; }),
               QStringLiteral("month navigation updates the actual calendar selection and query month"));

    run.record(pressElement(QStringLiteral("qz.home.calendar.today"), root),
               QStringLiteral("the mounted Today action accepts an AX press"));
    // The current time is read again on each test, so a run that crosses midnight is compared with
    // the new day.
    run.record(waitForLayout(
                   run.window, kTimeout,
                   [&] { return calendar->calendar().isSameDay(calendar->selectedDay(), ZazovoruVoda::Date::now()); }),
               QStringLiteral("Today returns to the selected display timezone's actual day"));

    const ZazovoruVoda::Calendar days = calendar->calendar();
    const ZazovoruVoda::Date now = ZazovoruVoda::Date::now();
    // Tomorrow differs from the day that Today has just selected, so the press must really move
    // the selection. Should the calendar fail to add a day, today is used instead.
    const ZazovoruVoda::Date target = days.addingDays(1, now).value_or(now);
    const auto parts = days.components(target);
    // Builds the cell's identifier from the calendar's own components. On 8 March 2031 the target
    // is 9 March, giving "qz.home.calendar.day.2031-03-09". A component that is missing is written
    // as 0.
    const QString dayID =
        dayIdentifier(parts && parts->year ? int(*parts->year) : 0, parts && parts->month ? int(*parts->month) : 0,
                      parts && parts->day ? int(*parts->day) : 0);
    // Must be taken before the press, as it is the baseline for the check that no extra window
    // opened.
    const QSet<QWidget *> windowsBefore = fluidVisibleWindowSet();
    run.record(pressElement(dayID, root),
               QStringLiteral("a calendar date is selected through its actual mounted button"));
    run.record(waitForLayout(run.window, kTimeout,
                             [&] {
                                 // The model and the mounted agenda are tested first, then the
                                 // cell itself. The cell is searched for again each time, so one
                                 // rebuilt by the selection is not read through an old pointer.
                                 if (!days.isSameDay(calendar->selectedDay(), target) ||
                                     findElement(QStringLiteral("qz.home.calendar.dayDetails"), root) == nullptr)
                                     return false;
                                 // The chosen day reads "已选择" as its value and is marked selected.
                                 QObject *day = findElement(dayID, root);
                                 return day != nullptr &&
                                        accessibilityString(QStringLiteral("value"), day) == QStringLiteral("已选择") &&
                                        accessibilitySelected(day);
                             }),
               QStringLiteral("date selection updates the selected state and mounts the compact agenda inside Home"));
    // Read once without a further wait, because the wait above has already let the page settle. A
    // separate popup shows up as a changed window set, a modal through the coordinator, and an
    // editor or event through the calendar model.
    run.record(fluidVisibleWindowSet() == windowsBefore && !model.modals().isPresenting() && !calendar->editor() &&
                   !calendar->selectedEvent(),
               QStringLiteral("selecting a date opens no popover, extra window or modal editor"));

    const std::optional<QRectF> agenda =
        accessibilityFrame(findElement(QStringLiteral("qz.home.calendar.dayDetails"), root));
    const std::optional<QRectF> day = accessibilityFrame(findElement(dayID, root));
    const std::optional<QRectF> group = accessibilityFrame(findElement(QStringLiteral("qz.home.calendar"), root));
    // All three frames are needed before they can be compared; a missing one is recorded as a
    // failure. With y growing downwards, a cell at y 300 and 40 high ends at 340, so an agenda
    // starting at 352 passes and one starting at 340 does not. At the sides the agenda may touch
    // the group's edges but not cross them.
    if (!agenda || !day || !group)
        run.record(false, QStringLiteral("the inline agenda has measurable bounds within the calendar group"));
    else
        run.record(day->bottom() < agenda->top() && agenda->left() >= group->left() &&
                       group->right() >= agenda->right(),
                   QStringLiteral("the selected day's agenda stays beneath the month inside the same calendar group"));

    const QSet<QString> initial(run.initialKeys.begin(), run.initialKeys.end());
    run.record(kFluideysOf(calendar->allReminders()) == initial && homeReminderTogglesMounted(root),
               QStringLiteral("browsing another month retains dated and undated home reminders"));
    writeRender(run, root, QStringLiteral("home-fluid-inline-agenda.png"));
}

// ===== Group 10: the reminder form =====

void WorkbenchFluidHomeChecks::checkReminderForm(Run &run)
{
    WorkbenchAppModel &model = run.model;
    QWidget *root = run.root;
    const std::shared_ptr<CalendarModel> calendar = fluidCalendarOf(model);
    run.record(pressElement(QStringLiteral("qz.home.reminders.add"), root),
               QStringLiteral("the home add button opens the real reminder editor"));
    // The creating flag tells a new reminder from the editing of an existing one, and the title
    // element shows that the form is mounted as well as set in the model.
    run.record(waitForLayout(run.window, kTimeout,
                             [&] {
                                 return calendar->editor() && calendar->editor()->creating &&
                                        findElement(QStringLiteral("qz.calendar.editor.title"), root) != nullptr;
                             }),
               QStringLiteral("the shared production reminder form is mounted from Home"));
    run.record(pressCancelButton(root),
               QStringLiteral("the mounted Cancel button dismisses the unchanged new reminder"));
    // Both must clear: the editor state in the calendar model and the presentation held by the
    // modal coordinator.
    run.record(
        waitForLayout(run.window, kTimeout, [&] { return !calendar->editor() && !model.modals().isPresenting(); }),
        QStringLiteral("cancelling a fresh reminder restores Home without a modal"));
    const QSet<QString> initial(run.initialKeys.begin(), run.initialKeys.end());
    // Loads the document from the store again instead of asking the calendar model, so a reminder
    // saved by mistake would appear as an extra key.
    run.record(kFluideysOf(run.store->load().reminders) == initial,
               QStringLiteral("cancel leaves the disposable persisted reminders unchanged"));
}

// ===== Group 11: completion and Undo =====

void WorkbenchFluidHomeChecks::checkCompletionAndUndo(Run &run)
{
    QWidget *root = run.root;
    const std::shared_ptr<CalendarModel> calendar = fluidCalendarOf(run.model);
    const auto completed = [&] {
        const ZazovoruVoda::ReminderItem *reminder = fluidDatedReminder(calendar->localReminders());
        return reminder != nullptr && reminder->isCompleted;
    };
    // Not simply the opposite of the completed test: a reminder that has vanished is neither
    // completed nor pending. Undo therefore passes only if the same id is back in the list.
    const auto pending = [&] {
        const ZazovoruVoda::ReminderItem *reminder = fluidDatedReminder(calendar->localReminders());
        return reminder != nullptr && !reminder->isCompleted;
    };
    run.record(pressElement(QStringLiteral("qz.home.reminder.toggle.local:fluid-home-dated"), root),
               QStringLiteral("the real circular completion control accepts an AX press"));
    run.record(waitForLayout(run.window, kTimeout, completed),
               QStringLiteral("completion changes the real model rather than a preview-only checked state"));
    {
        // The store is read once, with no wait of its own, so the change must already be saved
        // when the model shows it. The snapshot stays in a named variable because the reminder
        // pointer refers into it.
        const ZazovoruVoda::ReminderSnapshot snapshot = run.store->load();
        const ZazovoruVoda::ReminderItem *reminder = fluidDatedReminder(snapshot.reminders);
        run.record(reminder != nullptr && reminder->isCompleted,
                   QStringLiteral("completion persists in the isolated local ReminderStore"));
    }
    // Relies on the completion made just above, which is the action that Undo takes back.
    run.record(pressElement(QStringLiteral("qz.home.reminders.undo"), root),
               QStringLiteral("the mounted Undo action is reachable after completion"));
    run.record(waitForLayout(run.window, kTimeout, pending),
               QStringLiteral("Undo restores the same reminder identity and pending state"));
    const ZazovoruVoda::ReminderSnapshot snapshot = run.store->load();
    const ZazovoruVoda::ReminderItem *reminder = fluidDatedReminder(snapshot.reminders);
    run.record(reminder != nullptr && !reminder->isCompleted,
               QStringLiteral("Undo restores the persisted local reminder"));
}

// ===== Group 12: top navigation =====

void WorkbenchFluidHomeChecks::checkTopNavigation(Run &run)
{
    WorkbenchAppModel &model = run.model;
    QWidget *root = run.root;
    run.record(pressElement(QStringLiteral("navigation-device"), root),
               QStringLiteral("the actual top device navigation accepts an AX press"));
    run.record(waitForLayout(run.window, kTimeout, [&] { return model.route() == WorkbenchRoute::device; }),
               QStringLiteral("top navigation enters the existing device module"));
    run.record(pressElement(QStringLiteral("navigation-overview"), root),
               QStringLiteral("the actual top Home navigation accepts an AX press"));
    run.record(waitForLayout(run.window, kTimeout,
                             [&] {
                                 return model.route() == WorkbenchRoute::overview &&
                                        findElement(QStringLiteral("qz.home.calendar"), root) != nullptr;
                             }),
               QStringLiteral("returning Home preserves its functional calendar and reminders"));
    run.record(pressElement(QStringLiteral("navigation-settings"), root),
               QStringLiteral("the header Settings action accepts an AX press"));
    run.record(waitForLayout(run.window, kTimeout,
                             [&] {
                                 // Leaves the window on the settings page, where the next group
                                 // finds its category controls.
                                 return model.route() == WorkbenchRoute::settings &&
                                        findElement(QStringLiteral("settings-navigation-general"), root) != nullptr;
                             }),
               QStringLiteral("Settings exposes the replacement category navigation"));
}

// ===== Group 13: settings categories =====

void WorkbenchFluidHomeChecks::checkSettingsCategories(Run &run)
{
    WorkbenchAppModel &model = run.model;
    QWidget *root = run.root;
    // Walks the enum's own table, so a new tab is checked without a change here, provided its
    // control and page follow the naming. The raw value "general" needs
    // "settings-navigation-general" and "qz.page.settings.general".
    for (const auto &[tab, rawView] : ZazovoruVoda::EnumCases<ZazovoruVoda::WorkbenchSettingsTab>::values) {
        const QString rawValue = QString::fromLatin1(rawView.data(), qsizetype(rawView.size()));
        // A plain copy for the lambda below, since C++17 does not let a lambda capture a
        // structured binding.
        const ZazovoruVoda::WorkbenchSettingsTab wanted = tab;
        const bool pressed = pressElement(QStringLiteral("settings-navigation-") + rawValue, root);
        const bool shown = waitForLayout(run.window, kTimeout, [&model, root, wanted, rawValue] {
            return model.settingsTab() == wanted &&
                   findElement(QStringLiteral("qz.page.settings.") + rawValue, root) != nullptr;
        });
        // Both parts are required: a category that is already open would satisfy the wait even if
        // its control had refused the press.
        run.record(pressed && shown,
                   QStringLiteral("the ") + rawValue +
                       QStringLiteral(" settings category remains reachable through its actual control"));
    }
}

// ===== Group 15: back home =====

void WorkbenchFluidHomeChecks::returnHome(Run &run)
{
    WorkbenchAppModel &model = run.model;
    QWidget *root = run.root;
    // Records no result of its own. The wait gives the reminders region time to be laid out before
    // the closing picture is written.
    pressElement(QStringLiteral("navigation-overview"), root);
    waitForLayout(run.window, kTimeout, [&] {
        return model.route() == WorkbenchRoute::overview &&
               accessibilityFrame(findElement(QStringLiteral("qz.home.reminders"), root)).has_value();
    });
    writeRender(run, root, QStringLiteral("home-fluid-after-interaction.png"));
}

} // namespace QuorvelDarireri
