/*
 * Runs the calendar page's self-check from set-up to clean-up around one shared CalendarLayoutRun.
 * runPlanted notes the palette, activation policy and active window, then runFixture has
 * buildFixture assemble the modules and window over a temporary folder, puts the window on the
 * calendar route, waits for the page and hands over to calendarLayoutScenarios. Models, window
 * pointers and results travel in the run object, some of whose members are handed out by address,
 * so it has to stay in place until tearDown is done. tearDown follows success, an early return or
 * a caught std::exception alike, and so copes with a half-built fixture.
 */
#include "QuorvelDarireri/Checks/Calendar/CalendarLayoutNativeChecks.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/AIUsageModule.h"
#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Calendar/CalendarModule.h"
#include "QuorvelDarireri/CalendarPage/CalendarModuleView.h"
#include "QuorvelDarireri/CalendarPage/CalendarMonthCard.h"
#include "QuorvelDarireri/CalendarPage/CalendarSourcesPage.h"
#include "QuorvelDarireri/CalendarPage/CalendarUpcomingCard.h"
#include "QuorvelDarireri/CalendarPage/WorkbenchCalendarDayButton.h"
#include "QuorvelDarireri/Checks/Calendar/CalendarLayoutRun.h"
#include "QuorvelDarireri/Checks/Harness/CheckIsolatedLauncher.h"
#include "QuorvelDarireri/Checks/Harness/CheckTemporaryFolder.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/Fixtures/CheckProbe.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriWorkbenchOwner.h"
#include "QuorvelDarireri/Platform/Linux/XcbWindowActivation.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/SystemServices/GlobalBindingHotKeys.h"
#include "QuorvelDarireri/SystemServices/GlobalHotKey.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModel.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModule.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModel.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModule.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include "ZazovoruVoda/AIUsage/AIUsageDocuments.h"
#include "ZazovoruVoda/Calendar/CalendarSystemProviding.h"
#include "ZazovoruVoda/Calendar/ReminderError.h"
#include "ZazovoruVoda/Calendar/ReminderNotificationProviding.h"
#include "ZazovoruVoda/Calendar/ReminderStore.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

#include <QApplication>
#include <QUuid>
#include <atomic>
#include <cstdio>
#include <mutex>

namespace QuorvelDarireri {

using namespace std::chrono_literals;
using ZazovoruVoda::CalendarAccess;

namespace {

/// The AI module the workbench needs, over the fixture's "AI" folder: both sources switched off, their session
/// folders and Claude's settings folder inside the fixture and never made, and no refresh of its own.
std::shared_ptr<AIUsageModule> makeCalendarFixtureAIUsageModule(CalendarLayoutRun &run)
{
    using namespace ZazovoruVoda;
    // One entry per provider, each with a folder named after its raw value: a raw value of "x"
    // gives "disabled-x" under the fixture root.
    std::vector<AIUsageSourceConfiguration> sources;
    for (const AIProvider provider : allCases<AIProvider>())
        sources.push_back({provider,
                           false,
                           (run.fixtureRoot / ("disabled-" + std::string(rawValue(provider)))).string(),
                           {},
                           {},
                           {},
                           {}});
    const std::filesystem::path folder = run.fixtureRoot / "AI";
    // Written before the module is constructed, so the switched-off sources are already on disk
    // under the folder it is given.
    ProtectedAtomicFile::write(AIUsageDocuments::encodeConfigurations(sources),
                               folder / "AIUsage" / AIUsageDocuments::kSourcesFileName);
    AIUsageModule::Platform platform;
    platform.notifications = &run.aiNotifications;
    platform.automaticStart = false;
    platform.claudeSettingsDirectory = run.fixtureRoot / "DisabledClaude";
    return std::make_shared<AIUsageModule>(folder, std::move(platform));
}

// The workbench comes last because attachWorkbench takes the finished set of modules. An exception
// on the way leaves the later members unset, which tearDown allows for.
void buildFixture(CalendarLayoutRun &run)
{
    std::filesystem::create_directories(run.fixtureRoot / "Calendar");
    ZazovoruVoda::ReminderSnapshot snapshot;
    snapshot.preferences.calendarConnected = true;
    snapshot.preferences.remindersConnected = true;
    // Both connected flags are on disk before CalendarModel is constructed over the same folder
    // below.
    ZazovoruVoda::ReminderStore(run.fixtureRoot / "Calendar").save(snapshot);

    // The quota alerts of the AI module: refused as the fixture's own, never shown on the desktop.
    run.aiNotifications.permission = ZazovoruVoda::AIQuotaNotificationPermission::denied;
    run.aiNotifications.answer = ZazovoruVoda::AIQuotaNotificationPermission::denied;
    run.aiNotifications.failure = QStringLiteral("Isolated calendar fixture");

    CalendarModelEnvironment environment;
    // The environment carries plain addresses of members of run, so run must be neither moved nor
    // destroyed while the model can still use them.
    environment.openSettingsURL = &run.settingsOpener;
    environment.notificationSettings = &run.notificationSettings;
    run.calendar = std::make_shared<CalendarModel>(run.fixtureRoot / "Calendar", run.system, run.notifier, environment);

    run.program = std::make_unique<CheckIsolatedProgram>(run.fixtureRoot, "--calendar-layout-check");
    // Borrowed from run.program, which owns the launcher; tearDown clears this pointer before it
    // destroys the program.
    run.controller = &run.program->launcher();

    WorkbenchModules modules;
    modules.calendar = std::make_shared<CalendarModule>(run.calendar);
    // The run keeps its own reference beside the one in modules, because calendarIsolationCheck
    // later reads the model through it.
    run.ai = makeCalendarFixtureAIUsageModule(run);
    modules.ai = run.ai;
    run.usageSources.mount(run.fixtureRoot, modules);
    DeviceStatusModule::Platform devicePlatform;
    devicePlatform.notifications = &run.deviceNotifications;
    run.device = std::make_shared<DeviceStatusModule>(run.fixtureRoot / "Device", devicePlatform);
    modules.device = run.device;
    run.windowController = run.program->attachWorkbench(modules);
    run.appModel = &run.windowController->model();
}

// Takes the fixture apart from the outside in: workbench, hot keys and launcher, then the models,
// then the palette and activation policy, and last the folder. The pointers are tested first,
// since buildFixture may have thrown before setting them.
void tearDown(CalendarLayoutRun &run)
{
    if (run.controller) {
        if (run.appModel)
            run.appModel->modals().invalidateAll();
        if (run.appModel)
            run.appModel->shutdown();
        if (QWidget *window = run.window())
            window->hide();
        run.controller->siblings().replaceWorkbench(nullptr);
        run.windowController = nullptr;
        run.appModel = nullptr;
        // The services are reached through the launcher, so both kinds of hot key must be released
        // before run.program is reset.
        if (run.controller->services().hotKey)
            run.controller->services().hotKey->unregister();
        if (run.controller->services().bindingHotKeys)
            run.controller->services().bindingHotKeys->unregisterAll();
        run.controller = nullptr;
        run.program.reset();
    }
    // Resetting the shared pointer drops only this run's reference, so the model is shut down
    // explicitly instead of relying on its destruction.
    if (run.calendar)
        run.calendar->shutdown();
    run.calendar.reset();
    run.usageSources.reset();
    if (run.device)
        run.device->model().stopSampling();
    run.device.reset();
    // The palette is static state that outlives the run; without these calls the scenarios'
    // appearance would carry over to whatever the process checks next.
    Palette::setTheme(run.savedTheme);
    Palette::setLight(run.savedLight);
    Palette::setOpacity(run.savedOpacity);
    setApplicationActivationPolicy(run.savedPolicy);
    // With an error code, a folder that cannot be removed does not throw. tearDown is called
    // outside the try block of runPlanted, so a filesystem error here would skip giving the focus
    // back.
    std::error_code ignored;
    std::filesystem::remove_all(run.fixtureRoot, ignored);
}

/// Set-up and scenarios; a set-up step that fails records the title naming it and ends the run, a passing one
/// records nothing.
void runFixture(CalendarLayoutRun &run, const CalendarLayoutNativeChecks::Plant &plant)
{
    buildFixture(run);
    QWidget *window = run.window();
    QWidget *root = run.root();
    if (window == nullptr || root == nullptr) {
        run.record(false, QStringLiteral("calendar fixture creates its production native window"));
        return;
    }
    run.windowController->show(ZazovoruVoda::WorkbenchRoute::calendar, std::nullopt);
    // An unset std::function tests false and is skipped; run passes a plant with both members
    // unset.
    if (plant.beforePresentation)
        plant.beforePresentation(run);
    NativeUIFixturePresentation presentation;
    presentation.arguments = run.arguments;
    // Ready means that the workspace is found by its identifier, visible and with a positive size,
    // not merely that the window is up.
    const bool ready = presentNativeUIFixture(
        window,
        [root] { return CalendarLayoutProbe::findElement(QStringLiteral("qz.calendar.workspace"), root).has_value(); },
        presentation);
    if (!ready) {
        run.record(false, QStringLiteral("calendar fixture mounts its real accessibility tree"));
        return;
    }
    // Refreshed first, so that afterMount changes a settled page and this refresh cannot overwrite
    // the planted change.
    run.refreshAndSettle();
    if (plant.afterMount)
        plant.afterMount(run);
    calendarLayoutScenarios(run);
}

} // namespace

// Posts a pointer click at the element's centre, whereas CalendarLayoutProbe::press calls the
// button directly. A frame at (100, 200) sized 80 by 30 is clicked at (139, 214), as QRect::center
// rounds down here. False when there is no root or no visible element of that name.
bool CalendarLayoutRun::clickElement(const QString &identifier) const
{
    QWidget *content = root();
    const std::optional<QRect> frame = content ? CalendarLayoutProbe::findElement(identifier, content) : std::nullopt;
    return frame && postFixtureClick(window(), frame->center());
}

// Compares civil days in the model's own calendar, so a draft due at 23:30 matches a selected day
// held as noon. No open draft, no due value or one that yields no date answers false.
bool calendarDraftDueOnSelectedDay(const CalendarModel &model)
{
    const auto &draft = model.editor();
    if (!draft || !draft->item.due)
        return false;
    const std::optional<ZazovoruVoda::Date> due = draft->item.due->date();
    return due && model.calendar().isSameDay(*due, model.selectedDay());
}

// One record covers all modules, and a module that was not created counts as a failure. The
// refreshing and sampling flags describe only the moment of the call, while the counters of the
// calendar and notification fakes cover what they have counted so far.
void calendarIsolationCheck(CalendarLayoutRun &run)
{
    // The device module must not sample for the calendar page; the AI and usage modules are the fixture's own, with
    // their services off.
    const bool deviceQuiet = run.device != nullptr && !run.device->model().isSampling();
    const bool aiQuiet = run.ai != nullptr && !run.ai->model().isRefreshing();
    const bool usageQuiet =
        run.usageSources.providerUsage != nullptr && run.usageSources.providerUsage->model().refreshing().empty();
    const bool balancesQuiet =
        run.usageSources.apiBalance != nullptr && run.usageSources.apiBalance->model().refreshing().empty();
    const bool calendarQuiet = run.system->permissionRequests == 0 && run.system->writes == 0;
    const bool notifierQuiet = run.notifier->permissionRequests == 0 && run.notifier->nonemptyDeliveries == 0;
    run.record(deviceQuiet && aiQuiet && usageQuiet && balancesQuiet && calendarQuiet && notifierQuiet,
               QStringLiteral("calendar fixture never accesses real sources, requests permissions or schedules real "
                              "notifications"));
}

void CalendarLayoutNativeChecks::run(CheckCounts &counts, const QStringList &arguments)
{
    runPlanted(counts, arguments, {});
}

void CalendarLayoutNativeChecks::runPlanted(CheckCounts &counts, const QStringList &arguments, const Plant &plant)
{
    CalendarLayoutRun run{counts, arguments};
    // The UUID gives each run its own folder, so runs side by side do not share files and tearDown
    // removes only this run's.
    run.fixtureRoot =
        checkTemporaryFolder() /
        ("quorvel-calendar-layout-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString());
    // Saved before runFixture, because the scenarios change the appearance; tearDown writes these
    // values back.
    run.savedTheme = Palette::theme();
    run.savedLight = Palette::light();
    run.savedOpacity = Palette::opacity();
    run.savedPolicy = applicationActivationPolicy();
    // The window that was active before the run gets the focus back at its end when it is another program's; the
    // fixture window takes it while the run lasts.
    XcbWindowActivation activation;
    // Asked before the fixture window appears, since afterwards the answer could be that window
    // itself.
    const std::optional<ActiveWindow> frontmost = activation.activeWindow();
    // A standard exception from set-up or a scenario becomes a failed record carrying its text,
    // and the clean-up below still runs.
    try {
        runFixture(run, plant);
    } catch (const std::exception &error) {
        run.record(false, QStringLiteral("calendar layout fixture: ") + QString::fromStdString(error.what()));
    }
    tearDown(run);
    // A window without a known process id, or one of this process, is left alone.
    if (frontmost && frontmost->pid && *frontmost->pid != QCoreApplication::applicationPid())
        activation.activate(*frontmost, 0);
}

} // namespace QuorvelDarireri
