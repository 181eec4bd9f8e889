/*
 * Runs a check scenario against a workbench window built over a temporary folder, then records
 * whether the run stayed isolated. The host's palette, activation policy and active window are
 * saved first; then the modules are assembled on fakes and run-owned services, the window is
 * shown, and the scenario starts once the expected elements are found. One HomeResizeFixture
 * carries the state through all of this, including the counters that the final verdict reads. Each
 * return after building goes through teardown and then restoration, in that order, because
 * restoration deletes the folder the modules work in.
 */
#include "QuorvelDarireri/Checks/Home/HomeResizeFixture.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/AIUsageModule.h"
#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Calendar/CalendarModule.h"
#include "QuorvelDarireri/Checks/Harness/CheckIsolatedLauncher.h"
#include "QuorvelDarireri/Checks/Harness/CheckTemporaryFolder.h"
#include "QuorvelDarireri/Checks/Harness/QuitCheckFixtures.h"
#include "QuorvelDarireri/Checks/Home/WorkbenchResponsiveLayoutProbes.h"
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Fixtures/DisabledAIUsageModule.h"
#include "QuorvelDarireri/Fixtures/UsagePageModules.h"
#include "QuorvelDarireri/Fixtures/VaultEnvironmentOnThisMachine.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/LauncherSiblings.h"
#include "QuorvelDarireri/ModelWork/ModelWork.h"
#include "QuorvelDarireri/Platform/Linux/XcbWindowActivation.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModule.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/SystemServices/GlobalBindingHotKeys.h"
#include "QuorvelDarireri/SystemServices/GlobalHotKey.h"
#include "QuorvelDarireri/Updates/AppUpdateController.h"
#include "QuorvelDarireri/Vault/VaultClipboard.h"
#include "QuorvelDarireri/Vault/VaultModule.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemFailure.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QUuid>

namespace QuorvelDarireri {

namespace {

// Places the home Trash below the given folder instead of the user's own home: `/tmp/h` gives
// `/tmp/h/.local/share/Trash`. Only the user id comes from the real process.
ZazovoruVoda::FreedesktopTrashEnvironment fixtureTrashEnvironment(const std::filesystem::path &home)
{
    ZazovoruVoda::FreedesktopTrashEnvironment environment;
    environment.homeTrashPath = (home / ".local" / "share" / "Trash").string();
    environment.uid = static_cast<std::uint32_t>(::getuid());
    // No volume is known, so an item outside the home Trash's file system is refused rather than moved.
    environment.mountPointOf = [](const std::string &) { return std::optional<std::string>(); };
    return environment;
}

// Passed to the mover's base class as its simulator handler. It ignores its argument and always
// throws, so a request about simulators ends as a cleaning failure.
void refuseSimulators(std::string_view)
{
    throw ZazovoruVoda::SpaceCleaningFilesystem::Failure(
        std::string(ZazovoruVoda::SpaceCleaningFileOperating::kSimulatorsNotHandledMessage));
}

// The services hold raw pointers to the mover and both executors, so these are stored in the run
// first and must outlive the module. Teardown keeps that rule by releasing the module before them.
void mountCleaning(HomeResizeFixture &run, WorkbenchModules &modules)
{
    const std::filesystem::path home = run.cleaningHome();
    // The freedesktop Trash layout keeps trashed items in `files` and their records in `info`;
    // both exist before the mover is built.
    std::filesystem::create_directories(home / ".local" / "share" / "Trash" / "files");
    std::filesystem::create_directories(home / ".local" / "share" / "Trash" / "info");
    run.cleaningMover = std::make_unique<HomeResizeFixtureMover>(home);
    run.cleaningWork = ModelWork::newExecutor();
    run.cleaningProjections = ModelWork::newExecutor();
    SpaceCleaningServices services;
    services.mover = run.cleaningMover.get();
    services.workExecutor = run.cleaningWork.get();
    services.projectionExecutor = run.cleaningProjections.get();
    // No variables of this process: the cache, data and configuration folders are the defaults below the home.
    services.environment = ZazovoruVoda::SpaceCleaningEnvironment{};
    services.runningApplications = [] { return std::vector<ZazovoruVoda::SpaceCleaningURL>{}; };
    // Captures the counter handle rather than the run, counts the call and answers with an empty
    // reading. cleaningStayedIdle later requires the count to be zero.
    services.toolActivity = [readings = run.cleaningToolReadings] {
        ++*readings;
        return SpaceCleaningToolReading{};
    };
    run.cleaning =
        std::make_shared<SpaceCleaningModule>(run.root / "Workbench" / "SpaceCleaning", home, std::move(services));
    modules.cleaning = run.cleaning;
}

// Only the clipboard is set by hand, backed by the run's own `vaultClipboard`;
// vaultEnvironmentOnThisMachine receives the environment and returns the one the module uses.
void mountVault(HomeResizeFixture &run, WorkbenchModules &modules)
{
    VaultModel::Environment environment;
    environment.clipboard =
        std::make_unique<VaultClipboard>(std::make_unique<InMemoryVaultClipboardBackend>(run.vaultClipboard));
    run.vault = std::make_shared<VaultModule>(run.root / "Workbench" / "Vault", nullptr,
                                              vaultEnvironmentOnThisMachine(std::move(environment)));
    modules.vault = run.vault;
}

// A run without the cleaning module counts as idle. Otherwise the busy flag alone would not do: a
// scan that started and finished is no longer busy, but it leaves a last scan date.
bool cleaningStayedIdle(const HomeResizeFixture &run)
{
    if (run.cleaning == nullptr)
        return true;
    const SpaceCleaningModel &model = run.cleaning->model();
    return run.cleaningMover->moves() == 0 && run.cleaningToolReadings->load() == 0 && !model.isBusy() &&
           !model.scan().lastScanDate().has_value();
}

} // namespace

// Both the standing permission and the answer to a request are denied, so asking changes nothing
// for the code under check.
FakeAIQuotaNotifications homeResizeAINotifications()
{
    FakeAIQuotaNotifications notifications;
    notifications.permission = ZazovoruVoda::AIQuotaNotificationPermission::denied;
    notifications.answer = ZazovoruVoda::AIQuotaNotificationPermission::denied;
    notifications.failure = QString::fromUtf8(kHomeResizeRefusal);
    return notifications;
}

namespace {

// Fills the run step by step and may throw midway. Whatever was stored by then stays in the run,
// and teardown tests the pointers it calls through, so a half-built fixture can be handed to it.
void buildHomeResizeFixture(HomeResizeFixture &run, const HomeResizeScenario &scenario)
{
    std::filesystem::create_directories(run.root);
    run.program = std::make_unique<CheckIsolatedProgram>(run.root, scenario.checkSwitch);
    run.launcher = &run.program->launcher();
    // The settings page shows the running version on its update card: a controller of this build without an
    // update channel, which never builds an engine.
    std::filesystem::create_directories(run.root / "Updates");
    // The update controller is given a reference to these defaults, so the run owns them and keeps
    // them beyond the launcher that holds the controller.
    run.updateDefaults = std::make_unique<UserDefaults>(UserDefaults::locationIn(run.root / "Updates"));
    AppUpdateController::Options updates;
    updates.allowsStarting = false;
    updates.monitorsNetwork = false;
    run.launcher->siblings().replaceUpdates(std::make_unique<AppUpdateController>(
        *run.updateDefaults,
        ZazovoruVoda::Json{{"CFBundleShortVersionString", QCoreApplication::applicationVersion().toStdString()}},
        std::move(updates)));
    std::filesystem::create_directories(run.calendarFolder());
    // Called when the folder exists but before the calendar model is built over it, so files the
    // scenario puts there are in place from the model's start.
    if (scenario.prepareCalendar)
        scenario.prepareCalendar(run.calendarFolder());

    CalendarModelEnvironment calendarEnvironment;
    calendarEnvironment.notificationSettings = &run.notificationSettings;
    run.calendar = std::make_shared<CalendarModel>(run.calendarFolder(), run.calendarFake, run.notificationFake,
                                                   calendarEnvironment);

    WorkbenchModules modules;
    modules.calendar = std::make_shared<CalendarModule>(run.calendar);
    // The optional modules stay null in both the run and `modules` when the scenario leaves them
    // out; the idle checks at the end treat that as quiet.
    if (scenario.withDevice) {
        run.deviceNotifications = std::make_shared<FakeDeviceNotifications>(FakeDeviceNotifications::refusing());
        DeviceStatusModule::Platform devicePlatform = run.machine.platform();
        // A borrowed pointer: the fake stays in the run, where its authorization requests are
        // counted for the final verdict.
        devicePlatform.notifications = run.deviceNotifications.get();
        run.device = std::make_shared<DeviceStatusModule>(run.root / "Device", devicePlatform);
        modules.device = run.device;
    }
    if (scenario.withCleaning)
        mountCleaning(run, modules);
    if (scenario.withVault)
        mountVault(run, modules);
    run.ai = makeDisabledAIUsageModule(run.root, run.aiNotifications, "AI");
    modules.ai = run.ai;
    run.usageSources.mount(run.root, modules);
    // The usage route shows the service usage page around the AI page, as the program does.
    mountUsagePageModules(modules, run.root / "Workbench" / "UsagePresentation");
    // Attached last, when `modules` is complete. The window controller and its model are borrowed
    // from the program, which is why teardown clears both pointers before it releases the program.
    run.windowController = run.program->attachWorkbench(modules);
    run.appModel = &run.windowController->model();
}

// Takes the fixture apart from the outside in: dialogs and model, window, launcher, program, then
// the modules and what they borrow. It also serves a fixture whose building stopped early, hence
// the null tests. It must run before the folder is removed.
void tearDownHomeResizeFixture(HomeResizeFixture &run)
{
    if (run.appModel) {
        // Open dialogs are invalidated while the model they belong to is still running; shutdown
        // follows.
        run.appModel->modals().invalidateAll();
        run.appModel->shutdown();
    }
    if (run.windowController)
        if (QWidget *window = run.windowController->window())
            window->hide();
    if (run.launcher) {
        // The launcher gives up its workbench first, and the hot keys are unregistered while its
        // services still exist; after the program's reset there would be nothing left to call.
        run.launcher->siblings().replaceWorkbench(nullptr);
        if (run.launcher->services().hotKey)
            run.launcher->services().hotKey->unregister();
        if (run.launcher->services().bindingHotKeys)
            run.launcher->services().bindingHotKeys->unregisterAll();
    }
    // These point into what the program owns, so they are cleared before it goes and cannot be
    // followed afterwards.
    run.windowController = nullptr;
    run.appModel = nullptr;
    run.launcher = nullptr;
    run.program.reset();
    // Stopped explicitly because the pointer is shared: dropping this reference alone ends the
    // model only if no one else holds it.
    if (run.calendar)
        run.calendar->shutdown();
    run.calendar.reset();
    if (run.device)
        run.device->shutdown();
    run.device.reset();
    // The modules end before the workers and the mover they use.
    run.cleaning.reset();
    run.cleaningWork.reset();
    run.cleaningProjections.reset();
    run.cleaningMover.reset();
    run.vault.reset();
    run.ai.reset();
    run.usageSources.reset();
}

// Writes back the values saved at the start without comparing them, so they must have been read
// before anything could return early.
void restoreHomeResizeHost(HomeResizeFixture &run)
{
    Palette::setTheme(run.savedTheme);
    Palette::setLight(run.savedLight);
    Palette::setOpacity(run.savedOpacity);
    setApplicationActivationPolicy(run.savedPolicy);
    // The window that was active before the run gets the focus back when it is another program's.
    if (run.savedFrontmost && run.savedFrontmost->pid && *run.savedFrontmost->pid != QCoreApplication::applicationPid())
        XcbWindowActivation().activate(*run.savedFrontmost, 0);
    // The error code overload keeps a failed removal from throwing out of the cleanup; leftovers
    // in the temporary folder do not fail the check.
    std::error_code ignored;
    std::filesystem::remove_all(run.root, ignored);
}

} // namespace

HomeResizeFixtureMover::HomeResizeFixtureMover(const std::filesystem::path &home)
    : FreedesktopTrashFileOperator(ZazovoruVoda::FreedesktopTrash(fixtureTrashEnvironment(home)), &refuseSimulators)
{
}

// Counts before moving, so an attempt that the base class refuses with an exception still shows in
// the idle check.
ZazovoruVoda::SpaceCleaningURL HomeResizeFixtureMover::moveToTrash(const ZazovoruVoda::SpaceCleaningURL &url)
{
    ++m_moves;
    return FreedesktopTrashFileOperator::moveToTrash(url);
}

// Asked while the window is being presented. It is true only when all three elements have a frame
// below `root`; the first one missing ends the test.
bool homeResizeFixtureReady(QWidget *root)
{
    for (const char *identifier : {"home-device-detail", "home-open-cleaning", "home-network-detail"})
        if (!WorkbenchResponsiveLayoutProbes::largestAccessibilityFrame(QString::fromLatin1(identifier), root))
            return false;
    return true;
}

// Runs one scenario from start to finish and reports through `counts`. A setup that fails adds one
// failed check and the scenario is skipped; otherwise the scenario's own counts are added,
// followed by the isolation check.
void runHomeResizeFixture(CheckCounts &counts, const HomeResizeScenario &scenario)
{
    HomeResizeFixture run;
    // A fresh UUID gives each run its own folder, so runs sharing the temporary folder do not meet
    // and removal touches this run's files only.
    run.root = checkTemporaryFolder() /
               ("quorvel-home-resize-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString());
    run.savedTheme = Palette::theme();
    run.savedLight = Palette::light();
    run.savedOpacity = Palette::opacity();
    run.savedPolicy = applicationActivationPolicy();
    // Read once: a connection kept open for the run would hear every focus change of the run's windows.
    run.savedFrontmost = XcbWindowActivation().activeWindow();
    // Turns a standard exception from the setup into a failed check with its message, so the
    // checks that follow can still run.
    try {
        buildHomeResizeFixture(run, scenario);
    } catch (const std::exception &error) {
        counts.record(false, QStringLiteral("isolated Home resize fixture: ") + QString::fromUtf8(error.what()));
        tearDownHomeResizeFixture(run);
        restoreHomeResizeHost(run);
        return;
    }
    WorkbenchCancelWindow *window = run.windowController->window();
    QWidget *root = window != nullptr ? window->contentView() : nullptr;
    if (window == nullptr || root == nullptr) {
        counts.record(false, QStringLiteral("isolated Home resize fixture creates its production native window"));
        tearDownHomeResizeFixture(run);
        restoreHomeResizeHost(run);
        return;
    }
    // The route is shown before waiting, because the readiness test looks for elements of the Home
    // page.
    run.windowController->show(ZazovoruVoda::WorkbenchRoute::overview, std::nullopt);
    NativeUIFixturePresentation presentation;
    // The run this fixture serves is the check run, whatever process hosts it.
    presentation.arguments = {QStringLiteral("quorvel"), QString::fromUtf8(scenario.checkSwitch)};
    // Scaled like the other waits of the checks, rather than used as the fixed default.
    presentation.timeout = CheckWait::scaled(presentation.timeout);
    const bool ready = presentNativeUIFixture(
        window, [root] { return homeResizeFixtureReady(root); }, presentation);
    if (!ready) {
        counts.record(false, QStringLiteral(
                                 "isolated Home resize fixture becomes foreground with its actual accessibility tree"));
        tearDownHomeResizeFixture(run);
        restoreHomeResizeHost(run);
        return;
    }
    if (scenario.run)
        counts += scenario.run(*run.appModel, window, root);
    // The verdict is taken before teardown, which releases the modules it looks at. A missing
    // device module is quiet, while the AI module must be present to pass.
    const bool deviceQuiet = run.device == nullptr ||
                             (!run.device->model().isSampling() && run.deviceNotifications->authorizationRequests == 0);
    const bool aiQuiet = run.ai != nullptr && !run.ai->model().isRefreshing() &&
                         run.aiNotifications.permissionRequests == 0 && aiUsageStaysInside(*run.ai, run.root) &&
                         run.usageSources.quiet();
    // One breach is enough: a single calendar permission request makes the count 1 and fails this
    // check, even when the scenario's own checks all passed.
    const bool isolated = run.calendarFake->permissionRequests == 0 && run.calendarFake->writes == 0 &&
                          run.notificationFake->permissionRequests == 0 && deviceQuiet && cleaningStayedIdle(run) &&
                          aiQuiet;
    counts.record(isolated, QStringLiteral("isolated Home resize fixture keeps sampling, real sources and permission "
                                           "requests disabled"));
    tearDownHomeResizeFixture(run);
    restoreHomeResizeHost(run);
}

} // namespace QuorvelDarireri
