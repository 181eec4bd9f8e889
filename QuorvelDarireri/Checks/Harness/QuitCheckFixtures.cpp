/*
 * Builds, drives and ends isolated application stacks for checks of quitting. `makeApp` assembles
 * a stack in dependency order: launcher controller, update controller, fakes, modules, then the
 * workbench model and window, which end up owned by the launcher's siblings while `QuitCheckApp`
 * keeps shares and bare pointers. `QuitCheckCleaning` sets a cleaning module on a gated mover, so
 * `startHeldCleanup` can leave a cleanup stopped in the middle of a move. Waiting goes through
 * `polledWait`, and `awaitCallback` turns a completion callback into a yes or no.
 * `QuitCheckStacks` owns the lot, and its teardown depends on order: gates, stacks, cleaning
 * modules, then the folder.
 */
#include "QuorvelDarireri/Checks/Harness/QuitCheckFixtures.h"

#include "QuorvelDarireri/AIUsage/AIUsageModule.h"
#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Calendar/CalendarModule.h"
#include "QuorvelDarireri/Checks/Harness/CheckFakeTrash.h"
#include "QuorvelDarireri/Checks/Harness/CheckRootSiblings.h"
#include "QuorvelDarireri/Checks/Launcher/NativeCheckDrivers.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/Editors/BindingHotKeyForm.h"
#include "QuorvelDarireri/Editors/BindingPopoverSurface.h"
#include "QuorvelDarireri/Editors/DarireriEditorHost.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Fixtures/DisplayScreens.h"
#include "QuorvelDarireri/Fixtures/VaultEnvironmentOnThisMachine.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriWorkbenchOwner.h"
#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/DarireriEditing.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/NativeViews/ShadeView.h"
#include "QuorvelDarireri/Platform/UserDefaults.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModule.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/Vault/VaultClipboard.h"
#include "QuorvelDarireri/Vault/VaultModule.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModule.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Calendar/ReminderError.h"
#include "ZazovoruVoda/Calendar/ReminderSnapshot.h"
#include "ZazovoruVoda/Calendar/ReminderStore.h"
#include "ZazovoruVoda/Fixtures/FakeWeatherProvider.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanner.h"

#include <nlohmann/json.hpp>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QUuid>
#include <cmath>
#include <cstdlib>
#include <fstream>

namespace QuorvelDarireri {

using namespace std::chrono_literals;

namespace {

/// Pauses hold as designed in a release build; a sanitizer build stretches them by the run's time scale.
std::chrono::milliseconds quitFixturesScaled(std::chrono::milliseconds base)
{
    return CheckWait::scaled(base);
}

// The digits follow the declaration order of `QuitCheckError`, so a case inserted in the enum
// shifts the numbers after it and must be matched here.
const char *quitCheckErrorCase(QuitCheckError error)
{
    switch (error) {
    case QuitCheckError::missingReport:
        return "0";
    case QuitCheckError::missingDraft:
        return "1";
    case QuitCheckError::cancellationFailed:
        return "2";
    case QuitCheckError::unsafePath:
        return "3";
    case QuitCheckError::timeout:
        return "4";
    }
    // Reached only by a value outside the five enumerators, such as one cast from an integer.
    return "?";
}

/// One reminder due tomorrow at this time, notifications on: the calendar plans exactly one notification.
void quitFixturesSeedReminders(const std::filesystem::path &calendarFolder, const std::string &id,
                               const std::string &title)
{
    using namespace ZazovoruVoda;
    // One build time for the reminder's dates: made, changed and due a day later at the same instant.
    const Date built = Date::now();
    ReminderSnapshot snapshot;
    ReminderItem item;
    item.id = id;
    item.origin = ReminderOrigin::local;
    item.title = title;
    item.due = ReminderDue::from(built.addingSeconds(86400), true, Calendar::current());
    item.isCompleted = false;
    item.createdAt = built;
    item.updatedAt = built;
    item.isWritable = true;
    item.notificationsEnabled = true;
    // Replaces the whole list, so the file holds exactly this one reminder; `waitForQuitRecovery`
    // relies on that when it expects a pending count of 1.
    snapshot.reminders = {item};
    snapshot.preferences.notificationsEnabled = true;
    ReminderStore(calendarFolder).save(snapshot);
}

/// Both AI providers' sources, disabled, over folders that never exist.
void quitFixturesWriteAISources(const std::filesystem::path &folder)
{
    const std::filesystem::path usage = folder / "AI" / "AIUsage";
    std::filesystem::create_directories(usage);
    nlohmann::ordered_json sources = nlohmann::ordered_json::array();
    for (const char *provider : {"codex", "claude"}) {
        // For "codex" in folder F the entry names F/disabled-codex, which nothing here creates.
        sources.push_back({{"provider", provider},
                           {"enabled", false},
                           {"sessionsPath", (folder / (std::string("disabled-") + provider)).string()}});
    }
    std::ofstream file(usage / "sources.json", std::ios::binary | std::ios::trunc);
    file << sources.dump();
    // Flushing before the stream closes brings a failed open or write to light here; the
    // destructor would swallow it.
    if (!file.flush())
        throw std::runtime_error("Unable to write " + (usage / "sources.json").string());
}

} // namespace

// The text is built once and stored, so `what()` can hand out its characters without allocating.
// `cancellationFailed`, for example, ends in "error 2.)".
QuitCheckFailure::QuitCheckFailure(QuitCheckError error)
    : m_error(error),
      m_text(std::string("The operation could not be completed. (QuorvelDarireri.QuitCheckError error ") +
             quitCheckErrorCase(error) + ".)")
{
}

std::exception_ptr quitCheckClearFailure()
{
    // Packs the error without throwing it, so the fake notifier can keep it and raise it later.
    return std::make_exception_ptr(QuitCheckFailure(QuitCheckError::cancellationFailed));
}

// ----- QuitCheckMover -----

std::shared_ptr<ZazovoruVoda::FakeSpaceCleaningFileOperator>
QuitCheckMover::make(std::filesystem::path root, std::filesystem::path trash, std::chrono::milliseconds gateTimeout)
{
    using Fake = ZazovoruVoda::FakeSpaceCleaningFileOperator;
    auto mover = std::make_shared<Fake>(std::move(root), std::move(trash));
    mover->naming = Fake::TrashNaming::uuidOnly;
    mover->trashBelowRoot = true;
    mover->marksFolders = true;
    mover->simulatorBehaviour = Fake::SimulatorBehaviour::notHandled;
    // A refused path surfaces as `unsafePath` (error 3) and an expired gate as `timeout` (error
    // 4), so a scenario can tell the two failures apart.
    mover->refuse = [](const ZazovoruVoda::SpaceCleaningURL &) { throw QuitCheckFailure(QuitCheckError::unsafePath); };
    mover->gate = Fake::Gate::every;
    mover->gateTimeout = gateTimeout;
    mover->expire = [] { throw QuitCheckFailure(QuitCheckError::timeout); };
    return mover;
}

// ----- QuitCheckCleaning -----

QuitCheckCleaning::QuitCheckCleaning(std::shared_ptr<ZazovoruVoda::FakeSpaceCleaningFileOperator> mover,
                                     const std::filesystem::path &storage, const std::filesystem::path &home)
    : mover(std::move(mover))
{
    SpaceCleaningServices services;
    // `this->` matters: the parameter of the same name was moved from in the initializer list and
    // is empty by now.
    services.mover = this->mover.get();
    // The services carry bare addresses of this object's own members, which is why the struct
    // cannot be copied and why the module must end before the two executors.
    services.workExecutor = &work;
    services.projectionExecutor = &projections;
    // No reader of the machine's programs and no variables of this process: the scan sees the fixture's home
    // alone, with its cache, data and configuration folders at their defaults below it.
    services.environment = ZazovoruVoda::SpaceCleaningEnvironment{};
    // Tool activity and running programs are answered with empty values, so the scan result does
    // not depend on what happens to be running on the machine.
    services.toolActivity = [] { return SpaceCleaningToolReading{}; };
    services.runningApplications = [] { return std::vector<ZazovoruVoda::SpaceCleaningURL>{}; };
    module = std::make_shared<SpaceCleaningModule>(storage, home, std::move(services));
}

QuitCheckCleaning::~QuitCheckCleaning()
{
    // A move still held would keep the worker from ever ending.
    if (mover)
        mover->openGate();
    // Drops only this object's share. A stack still holding the module would keep it alive past
    // the executors it points to, so such stacks have to be gone by now.
    module.reset();
}

SpaceCleaningModel &QuitCheckCleaning::model() const
{
    return module->model();
}

// ----- QuitCheckApp -----

QuitCheckApp::~QuitCheckApp()
{
    // A clear still held would keep the calendar's worker waiting while the calendar ends.
    if (notifier)
        notifier->releaseClear(false);
    // The owner is null when `makeApp` threw before creating it; the destructor then has only the
    // members made so far to release.
    if (owner) {
        // Hooks installed by a scenario may refer to its own counters, so they are replaced before
        // anything below can set off a reply or a termination.
        owner->quitActions().setReplyToSystemTermination([](bool) {});
        owner->quitActions().setTerminateApplication([] {});
        if (owner->views().editing)
            owner->views().editing->closeEditor(false);
        if (owner->views().panel)
            owner->views().panel->hide();
        // Destroys the window controller and with it the workbench model, so the bare `model`
        // pointer is cleared straight after.
        owner->siblings().replaceWorkbench(nullptr);
        model = nullptr;
        NativeCheckDrivers::tearDown(*owner);
        // The controller ends here, while the modules, the defaults and the fakes it reaches are
        // still alive as members.
        owner.reset();
    }
}

DeviceStatusModel &QuitCheckApp::device() const
{
    return deviceModule->model();
}

AppUpdateController &QuitCheckApp::updates() const
{
    return *updateController;
}

// ----- QuitCheckFixtures -----

std::unique_ptr<QuitCheckApp> QuitCheckFixtures::makeApp(const std::filesystem::path &folder,
                                                         std::chrono::milliseconds updateHandOffTimeout)
{
    // The null cleaning module selects the overload below, which packs its arguments into options;
    // the last overload does the building for all three.
    return makeApp(folder, nullptr, updateHandOffTimeout);
}

std::unique_ptr<QuitCheckApp> QuitCheckFixtures::makeApp(const std::filesystem::path &folder,
                                                         std::shared_ptr<SpaceCleaningModule> cleaning,
                                                         std::chrono::milliseconds updateHandOffTimeout)
{
    QuitCheckAppOptions options;
    options.cleaning = std::move(cleaning);
    options.updateHandOffTimeout = updateHandOffTimeout;
    return makeApp(folder, std::move(options));
}

std::unique_ptr<QuitCheckApp> QuitCheckFixtures::makeApp(const std::filesystem::path &folder,
                                                         QuitCheckAppOptions options)
{
    // Parts are stored in the app as they are made, so if a later step throws, the app's
    // destructor takes the half-built stack down.
    auto app = std::make_unique<QuitCheckApp>();
    app->cleaning = std::move(options.cleaning);
    const std::chrono::milliseconds updateHandOffTimeout = options.updateHandOffTimeout;

    // 1-2. The launcher over its own data folder, with its panel; it never scans, and its default configuration is
    // written by its own store.
    app->owner = NativeCheckDrivers::makeFixtureController(folder / "Darireri");
    DarireriController &owner = *app->owner;
    owner.startupActions().makePanel();
    owner.state().beginScan();
    owner.store().save(owner.configuration());

    // The launcher's update controller on defaults of the stack's own, without a channel: it never makes an
    // engine, and the launcher's relaunch consent is what it grants and revokes.
    std::filesystem::create_directories(folder / "Updates");
    // The update controller is given a reference to these defaults. The app owns them and declares
    // them before `owner`, so they outlive the controller.
    app->updateDefaults = std::make_unique<UserDefaults>(UserDefaults::locationIn(folder / "Updates"));
    AppUpdateController::Options updates;
    updates.allowsStarting = false;
    updates.monitorsNetwork = false;
    // The callback keeps a bare pointer to the launcher, which holds out because the update
    // controller is itself owned by the launcher's siblings.
    DarireriController *consenting = &owner;
    updates.owner.setPreparingUpdateRelaunch = [consenting](bool preparing) {
        consenting->state().setPreparingUpdateRelaunch(preparing);
    };
    // Runs after the defaults above are set and before the options are moved away, so a test can
    // override any of them, the relaunch callback included.
    if (options.adjustUpdates)
        options.adjustUpdates(updates);
    auto updateController = std::make_unique<AppUpdateController>(
        *app->updateDefaults,
        ZazovoruVoda::Json{{"CFBundleShortVersionString", QCoreApplication::applicationVersion().toStdString()}},
        std::move(updates));
    // The address is taken before the `unique_ptr` is moved into the siblings, after which the
    // local one is empty.
    app->updateController = updateController.get();
    owner.siblings().replaceUpdates(std::move(updateController));

    // 3-5. The calendar over its seeded folder, with the fake system store and notification service.
    app->system = std::make_shared<ZazovoruVoda::FakeCalendarSystem>(
        ZazovoruVoda::CalendarAccess::notDetermined, options.systemWriteRefusal, options.systemDeleteRefusal);
    // Notification access starts out granted, so the seeded reminder can be scheduled without a
    // permission request; calendar access starts undetermined, and a request for it would show up
    // in `fixturesStayIsolated`.
    app->notifier = std::make_shared<ZazovoruVoda::FakeReminderNotifications>(ZazovoruVoda::CalendarAccess::granted,
                                                                              true, quitCheckClearFailure());
    const std::filesystem::path calendarFolder = folder / "Calendar";
    // Seeded before the calendar model is constructed, so the model finds the reminder whenever it
    // first reads the folder.
    quitFixturesSeedReminders(calendarFolder, options.reminderID, options.reminderTitle);
    app->calendar = std::make_shared<CalendarModel>(calendarFolder, app->system, app->notifier);

    // 6. The AI usage sources, both disabled.
    quitFixturesWriteAISources(folder);

    // 7. The device module with counted notifications; it samples only when asked, and nothing asks.
    app->deviceNotifications = std::make_unique<FakeDeviceNotifications>(FakeDeviceNotifications::refusing());
    app->aiNotifications = std::make_unique<FakeAIQuotaNotifications>();
    // Both the present permission and the answer to a request are denied, so asking changes
    // nothing but the request count.
    app->aiNotifications->permission = ZazovoruVoda::AIQuotaNotificationPermission::denied;
    app->aiNotifications->answer = ZazovoruVoda::AIQuotaNotificationPermission::denied;
    DeviceStatusModule::Platform devicePlatform = app->deviceMachine.readers();
    // A bare pointer again: the app declares the fake before the device module, so the module is
    // destroyed first.
    devicePlatform.notifications = app->deviceNotifications.get();
    app->deviceModule = std::make_shared<DeviceStatusModule>(folder / "Device", devicePlatform);

    // The context with weather from the fixture source: no request ever leaves the process.
    app->weather =
        std::make_shared<ZazovoruVoda::FakeWeatherProvider>(false, ZazovoruVoda::FakeWeatherProvider::Reply::current);
    app->context = std::make_shared<WorkbenchContextModel>(folder / "Darireri" / "Workbench" / "Context", app->weather);

    // 9-10. The workbench model with those modules, no services started, and its window without a saved frame.
    auto launcher = std::make_shared<DarireriWorkbenchOwner>(owner);
    WorkbenchAppModelEnvironment modelEnvironment;
    // Home and configuration folders point into the stack's folder, so paths derived from them
    // stay there and do not reach the user's own.
    modelEnvironment.homeDirectory = folder;
    modelEnvironment.configHome = folder / "config";
    modelEnvironment.updateHandOffTimeout = updateHandOffTimeout;
    // Called before the environment is passed to the model and copied for the window, so that what
    // it fills in reaches both.
    handCheckRootSiblings(modelEnvironment, owner);
    WorkbenchModules modules;
    modules.calendar = std::make_shared<CalendarModule>(app->calendar);
    modules.device = app->deviceModule;
    modules.context = std::make_shared<WorkbenchContextModule>(app->context);
    modules.cleaning = app->cleaning;
    VaultModel::Environment vault;
    vault.clipboard =
        std::make_unique<VaultClipboard>(std::make_unique<InMemoryVaultClipboardBackend>(app->vaultClipboard));
    // The checks lock nothing by idleness; the space stays as they leave it.
    vault.watchIdle = false;
    vault.fileSystem = options.vaultFileSystem;
    app->vault = std::make_shared<VaultModule>(folder / "Darireri" / "Workbench" / "Vault", nullptr,
                                               vaultEnvironmentOnThisMachine(std::move(vault)));
    modules.vault = app->vault;
    // 8. The AI usage model on the stack's sources, fetching nothing by itself.
    AIUsageModule::Platform aiPlatform;
    aiPlatform.notifications = app->aiNotifications.get();
    aiPlatform.automaticStart = false;
    app->ai = std::make_shared<AIUsageModule>(folder / "AI", std::move(aiPlatform));
    modules.ai = app->ai;
    auto model = std::make_unique<WorkbenchAppModel>(launcher.get(), workbenchRegistrations(modules, &owner), false,
                                                     modelEnvironment);
    app->model = model.get();
    // The page is chosen before the window controller takes the model, so the window is built on a
    // model already at its route.
    model->navigate(options.route);
    WorkbenchWindowEnvironment windowEnvironment;
    windowEnvironment.screens = &displayScreens();
    windowEnvironment.modelEnvironment = modelEnvironment;
    owner.siblings().replaceWorkbench(
        std::make_unique<WorkbenchWindowController>(launcher, std::move(model), std::move(windowEnvironment), false));

    // 11. Replies and terminations go nowhere until a scenario records them.
    owner.quitActions().setReplyToSystemTermination([](bool) {});
    owner.quitActions().setTerminateApplication([] {});
    return app;
}

std::chrono::milliseconds QuitCheckFixtures::gateTimeout()
{
    // At 8 s against the 3 s of `polledWait`, both stretched by the same scale, a wait for a move
    // to reach the gate ends well before that gate gives up.
    return quitFixturesScaled(QuitCheckMover::kGateTimeout);
}

void QuitCheckFixtures::settleMainThread()
{
    // A handler may queue further work, which a later pass picks up. The passes do not sleep, so
    // work on another thread or a timer not yet due is not waited for.
    for (int pass = 0; pass < 20; ++pass)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool QuitCheckFixtures::polledWait(const std::function<bool()> &condition)
{
    return CheckWait::until(condition, quitFixturesScaled(3000ms));
}

bool QuitCheckFixtures::waitForQuitRecovery(const QuitCheckApp &app)
{
    // The three conditions must hold in the same look. A pending count of 2 fails like 0, so a
    // reminder scheduled twice is not taken for a recovery.
    return polledWait([&app] {
        return !app.model->quitting() && !app.calendar->ownNotificationsSuspendedForQuit() &&
               app.notifier->pendingCount() == 1;
    });
}

bool QuitCheckFixtures::waitForSingleTermination(const std::shared_ptr<int> &counter)
{
    // A counter that goes from 0 to 2 between looks never matches and the wait runs out. A second
    // termination after the return is not seen, so a caller who must exclude it has to look at the
    // counter again.
    return polledWait([counter] { return *counter == 1; });
}

bool QuitCheckFixtures::fixturesStayIsolated(const std::vector<std::unique_ptr<QuitCheckApp>> &apps)
{
    // An empty list answers true. For the others a single permission request, or a device that is
    // sampling now, is enough for false.
    for (const std::unique_ptr<QuitCheckApp> &app : apps) {
        if (app->device().isSampling() || app->system->permissionRequests != 0 ||
            app->deviceNotifications->authorizationRequests != 0 || app->aiNotifications->permissionRequests != 0)
            return false;
    }
    return true;
}

bool QuitCheckFixtures::refreshAndWait(CalendarModel &calendar)
{
    return awaitCallback([&calendar](std::function<void()> done) { calendar.refresh(std::move(done)); });
}

bool QuitCheckFixtures::awaitCallback(const std::function<void(std::function<void()>)> &start)
{
    // Shared with the callback because the callback may still arrive after the wait has timed out
    // and this function has returned. The flag is a plain bool, so the callback has to run on the
    // waiting thread.
    auto finished = std::make_shared<bool>(false);
    start([finished] { *finished = true; });
    return polledWait([finished] { return *finished; });
}

std::optional<std::filesystem::path> QuitCheckFixtures::makeCleaningTree(const std::filesystem::path &folder,
                                                                         const std::string &contentPrefix)
{
    // The folder must exist before its real path can be resolved.
    std::filesystem::create_directories(folder);
    const std::optional<ZazovoruVoda::SpaceCleaningURL> resolved = ZazovoruVoda::SpaceCleaningScanner::canonicalURL(
        ZazovoruVoda::SpaceCleaningURL::fileURL(folder.string(), true));
    if (!resolved)
        return std::nullopt;
    // Everything below is built from the real path, so a link in the temporary folder's path
    // cannot give one file two spellings when the mover checks that an item lies below its root.
    const std::filesystem::path root = resolved->path();
    // `QuitCheckStacks::makeCleaning` relies on these names: it takes "fake-trash", "storage" and
    // "home" below the tree.
    for (const char *name : {"home/Downloads", "fake-trash", "storage"})
        std::filesystem::create_directories(root / name);
    for (const char *name : {"a.cache", "b.cache"}) {
        const std::filesystem::path path = root / "home" / "Downloads" / name;
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        // The name is part of the content, so the two files differ: prefix "x-" gives "x-a.cache"
        // and "x-b.cache".
        file << contentPrefix << name;
        if (!file.flush())
            throw std::runtime_error("Unable to write " + path.string());
    }
    return root;
}

QuitCheckFixtures::HeldCleanup QuitCheckFixtures::startHeldCleanup(SpaceCleaningModel &cleaning,
                                                                   ZazovoruVoda::FakeSpaceCleaningFileOperator &mover,
                                                                   bool &entered)
{
    const auto idle = [&cleaning] {
        return awaitCallback([&cleaning](std::function<void()> done) { cleaning.waitUntilIdle(std::move(done)); });
    };
    cleaning.scan().startScan();
    // The two expected items are the files `makeCleaningTree` writes. A timed-out scan, another
    // screen and another count are all reported as `scanFailed`, and `entered` is left untouched.
    if (!idle() || cleaning.screen() != CleaningScreen::results || cleaning.results().items().size() != 2)
        return HeldCleanup::scanFailed;
    cleaning.results().selectTab(CleaningResultTab::reviewable);
    // The tab change has to settle first, because the toggle below acts on the rows visible at
    // that moment.
    if (!idle())
        return HeldCleanup::selectionTimedOut;
    cleaning.results().toggleVisibleSelection();
    cleaning.processing().requestCleanup();
    // The answer is `started` even when no move arrived in time, so callers must check `entered`
    // too. `mover` has to be the one the cleaning module was built on, and its gate stays closed
    // on return.
    entered = polledWait([&mover] { return mover.reached(); });
    return HeldCleanup::started;
}

// ----- QuitCheckStacks -----

QuitCheckApp &QuitCheckStacks::build(const std::filesystem::path &folder, QuitCheckAppOptions options)
{
    // `folder` must be relative: joining an absolute path discards `root`, and the teardown would
    // not remove it. The returned reference stays valid as the vector grows, since its elements
    // are pointers.
    apps.push_back(QuitCheckFixtures::makeApp(root / folder, std::move(options)));
    return *apps.back();
}

QuitCheckCleaning &QuitCheckStacks::makeCleaning(const std::filesystem::path &tree,
                                                 std::optional<std::chrono::milliseconds> gate)
{
    auto mover = QuitCheckMover::make(tree, tree / "fake-trash", gate.value_or(QuitCheckFixtures::gateTimeout()));
    // Recorded before the module is constructed, so the teardown can open this gate even if the
    // construction throws.
    movers.push_back(mover);
    cleanings.push_back(std::make_unique<QuitCheckCleaning>(mover, tree / "storage", tree / "home"));
    return *cleanings.back();
}

void QuitCheckStacks::tearDown()
{
    // Gates open before any waiting starts, because a stack's quit preparation may be waiting for
    // a cleanup held at one of them.
    for (const std::shared_ptr<ZazovoruVoda::FakeSpaceCleaningFileOperator> &mover : movers)
        mover->openGate();
    for (const std::unique_ptr<QuitCheckApp> &app : apps) {
        app->notifier->releaseClear(false);
        DarireriController &owner = *app->owner;
        owner.quitActions().setReplyToSystemTermination([](bool) {});
        owner.quitActions().setTerminateApplication([] {});
        if (WorkbenchAppModel *model = app->model) {
            // The wait's result is ignored on purpose: a preparation that does not end within the
            // limit must not keep the model from being shut down.
            auto prepared = std::make_shared<bool>(false);
            model->awaitQuitPreparation([prepared] { *prepared = true; });
            QuitCheckFixtures::polledWait([prepared] { return *prepared; });
            model->setConfirmingQuit(false);
            model->shutdown();
        }
        if (owner.workbenchController()) {
            if (auto *controller = dynamic_cast<WorkbenchWindowController *>(owner.workbenchController())) {
                if (WorkbenchCancelWindow *window = controller->window())
                    window->close();
            }
            // The window was closed first because this destroys its controller and the model; the
            // bare pointer is cleared so that nothing uses it afterwards.
            owner.siblings().replaceWorkbench(nullptr);
            app->model = nullptr;
        }
        if (owner.views().editing)
            owner.views().editing->closeEditor(false);
        if (owner.views().panel)
            owner.views().panel->hide();
        NativeCheckDrivers::cancelToast(owner);
    }
    // Destroys the stacks only once every one has been shut down, and gives up their shares of the
    // cleaning modules, which have to end before the executors in `cleanings`.
    apps.clear();
    // The cleaning models end their work in flight before they go.
    for (const std::unique_ptr<QuitCheckCleaning> &cleaning : cleanings) {
        SpaceCleaningModel &model = cleaning->model();
        QuitCheckFixtures::awaitCallback(
            [&model](std::function<void()> done) { model.prepareForQuit(std::move(done)); });
    }
    cleanings.clear();
    movers.clear();
    // The `error_code` overload reports a failed removal without throwing, so a leftover file does
    // not fail the teardown. It comes last, when the stacks that write below the root are gone.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

QPointer<BindingHotKeyForm> quitCheckUnsavedBindingForm(DarireriController &owner, const std::string &name,
                                                        const std::string &location, QByteArray &saved)
{
    // Works on a copy and sets it back whole, so an earlier binding on "D" is replaced while the
    // other bindings stay.
    ZazovoruVoda::DarireriConfiguration configuration = owner.configuration();
    ZazovoruVoda::LaunchTarget target;
    target.kind = ZazovoruVoda::TargetKind::web;
    target.name = name;
    target.location = location;
    configuration.bindings["D"] = ZazovoruVoda::KeyBinding(target, "");
    configuration.bindingHotKeys["D"] = ZazovoruVoda::BindingHotKey{2, true, true, false, true};
    owner.setConfiguration(configuration);
    owner.store().save(owner.configuration());
    // Read after the save and before the form is touched, so a scenario can compare the file later
    // and tell whether the unsaved edit was written.
    saved = NativeCheckDrivers::readFileBytes(owner.store().url());

    // Null both when the launcher has no editor and when the editor is of another type. The saved
    // binding and `saved` remain in either case.
    auto *host = dynamic_cast<DarireriEditorHost *>(owner.views().editing.get());
    if (host == nullptr)
        return nullptr;
    host->showBindingHotKeyEditor("D");
    DarireriPanel *editorPanel = owner.views().editing->editorPanel();
    auto *surface = editorPanel != nullptr ? editorPanel->findChild<BindingPopoverSurface *>() : nullptr;
    // A `QPointer` turns null by itself when the form is destroyed, so a scenario can hold it
    // across the closing of the editor.
    QPointer<BindingHotKeyForm> form =
        surface != nullptr ? qobject_cast<BindingHotKeyForm *>(surface->card()) : nullptr;
    if (form.isNull())
        return nullptr;
    // The button is found by its visible label, so a change of that label in the form has to be
    // repeated here.
    if (ActionButton *clear = NativeCheckDrivers::button(
            QStringLiteral("清除"), NativeCheckDrivers::views<ActionButton>(NativeCheckDrivers::subviews(form))))
        clear->invoke();
    return form;
}

} // namespace QuorvelDarireri
