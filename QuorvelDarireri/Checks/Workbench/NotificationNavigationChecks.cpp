/*
 * Builds a complete workbench over a throwaway folder and fake system services, then sends it
 * notification targets and checks which page, editor, dialog or toast results. A run builds the
 * fixture, plays the script and tears everything down, and a build that throws a standard
 * exception is recorded as one failed check. The script's steps depend on each other: the page,
 * editor or stopped router left by one step is the starting point of a later one, so they can't be
 * reordered freely. Early steps call the routing function directly, while later ones post clicks
 * through a private notification centre to a live router.
 */
#include "QuorvelDarireri/Checks/Workbench/NotificationNavigationChecks.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/AIUsageModule.h"
#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Calendar/CalendarModule.h"
#include "QuorvelDarireri/Checks/Harness/CheckRootSiblings.h"
#include "QuorvelDarireri/Checks/Harness/CheckTemporaryFolder.h"
#include "QuorvelDarireri/Checks/Launcher/NativeCheckDrivers.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Fixtures/DisplayScreens.h"
#include "QuorvelDarireri/Fixtures/FakeAIQuotaNotifications.h"
#include "QuorvelDarireri/Fixtures/FakeDesktopWindowFacts.h"
#include "QuorvelDarireri/Fixtures/FakeDeviceNotifications.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriWorkbenchOwner.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/Notifications/NotificationDetailRequests.h"
#include "QuorvelDarireri/Notifications/NotificationRouteOwner.h"
#include "QuorvelDarireri/Notifications/QuorvelNotificationDelegate.h"
#include "QuorvelDarireri/Notifications/WorkbenchNotificationRouter.h"
#include "QuorvelDarireri/Platform/Linux/QtRetryTimer.h"
#include "QuorvelDarireri/Platform/NotificationCenter.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include "ZazovoruVoda/AIUsage/AIUsageDocuments.h"
#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Calendar/ReminderSnapshot.h"
#include "ZazovoruVoda/Calendar/ReminderStore.h"
#include "ZazovoruVoda/Fixtures/FakeCalendarSystem.h"
#include "ZazovoruVoda/Fixtures/FakeReminderNotifications.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

#include <QUuid>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace QuorvelDarireri {

namespace {

using namespace std::chrono_literals;
using ZazovoruVoda::AIProvider;
using ZazovoruVoda::AIUsageDestination;
using ZazovoruVoda::QuorvelNotificationTarget;
using ZazovoruVoda::WorkbenchRoute;

/// One pass of the settle: long enough for the work the product queued (the router's retries, deferred
/// rebuilds) to run; a sanitizer build stretches it.
constexpr std::chrono::milliseconds kNavigationSettlePass = 30ms;
/// How long a queued notification may take to open once the editor is finished: a retry interval and some.
constexpr std::chrono::milliseconds kNavigationQueuedWait = 350ms;

// Four short passes, 120 ms in total before scaling. The script calls this between steps so that
// work queued by one route has run before the next step reads or changes the model.
void navigationSettle()
{
    for (int pass = 0; pass < 4; ++pass)
        CheckWait::settle(CheckWait::scaled(kNavigationSettlePass));
}

/// Everything the suite builds, in the order it is built; the teardown takes it down in its own order.
struct NavigationFixture
{
    // Root of everything the fixture writes. The teardown deletes it whole, so it must stay a
    // folder made for this run alone.
    std::filesystem::path folder;
    // Clicks posted here reach the router that the script builds over this same centre. It is
    // declared ahead of the router and therefore outlives it.
    NotificationCenter privateCenter;
    std::unique_ptr<DarireriController> launcher;
    std::unique_ptr<NotificationDetailRequests> details;
    // The list as it was written to disk, kept so that the script can check the enabled flags
    // later.
    std::vector<ZazovoruVoda::AIUsageSourceConfiguration> sources;
    // Shared with the calendar model; the fixture keeps its own reference to read the call
    // counters at the end of the script.
    std::shared_ptr<ZazovoruVoda::FakeCalendarSystem> calendarSystem;
    std::shared_ptr<ZazovoruVoda::FakeReminderNotifications> reminderNotifications;
    std::unique_ptr<FakeAIQuotaNotifications> aiNotifications;
    std::unique_ptr<FakeDeviceNotifications> deviceNotifications;
    std::shared_ptr<CalendarModel> calendar;
    std::shared_ptr<AIUsageModule> ai;
    std::shared_ptr<DeviceStatusModule> device;
    // Not owned. The model first belongs to the start-up factory and then to the window
    // controller, so this pointer is valid only while one of them holds it; the teardown clears
    // it.
    WorkbenchAppModel *model = nullptr;
    // Raised by the start-up factory and by the script's second factory alike. A value of 1
    // therefore proves both that the first ran once and that the second did not run.
    int factoryCount = 0;
    /// The program counts as active, so the router's retries route.
    FakeDesktopWindowFacts activeSession = [] {
        FakeDesktopWindowFacts facts;
        facts.active = true;
        return facts;
    }();
    // Declared last, so it would be destroyed before the centre, the detail requests and the
    // session facts it was given by reference or address.
    std::unique_ptr<WorkbenchNotificationRouter> router;

    WorkbenchWindowController *workbench() const
    {
        // Null in three cases: no launcher yet, no controller in the launcher, or a controller of
        // another type. Callers have to test the result.
        return launcher ? dynamic_cast<WorkbenchWindowController *>(launcher->workbenchController()) : nullptr;
    }
};

/// Both providers' sources, switched off, over folders of the fixture that never exist, written through the AI
/// usage documents' own encoder and atomic writer.
void navigationWriteSources(NavigationFixture &fixture, const std::filesystem::path &usage)
{
    using namespace ZazovoruVoda;
    // The initialisers are positional, so a new field in the configuration type can shift their
    // meaning. The path lies under the fixture folder because the last check demands that each
    // source's path starts with it.
    for (const AIProvider provider : allCases<AIProvider>())
        fixture.sources.push_back({provider,
                                   false,
                                   (fixture.folder / ("disabled-" + std::string(rawValue(provider)))).string(),
                                   {},
                                   {},
                                   {},
                                   {}});
    // Has to be on disk before the AI module is created over the parent folder.
    ProtectedAtomicFile::write(AIUsageDocuments::encodeConfigurations(fixture.sources),
                               usage / AIUsageDocuments::kSourcesFileName);
}

/// One local reminder due tomorrow, notifications off, in the calendar's own document.
void navigationWriteReminder(const std::filesystem::path &calendarFolder)
{
    using namespace ZazovoruVoda;
    ReminderItem item;
    // The script routes to this literal id and compares the editor's item with it, so the text
    // must be the same in both places.
    item.id = "notification-reminder";
    item.origin = ReminderOrigin::local;
    item.title = "通知定位提醒";
    // 86400 seconds is one day ahead, which keeps the reminder from being overdue during the run.
    item.due = ReminderDue::from(Date::now().addingSeconds(86400), true, Calendar::current());
    // This flag and the notification flag below are read back after the routing steps, to prove
    // that opening the reminder changed neither.
    item.isCompleted = false;
    item.createdAt = Date::now();
    item.updatedAt = Date::now();
    item.isWritable = true;
    item.notificationsEnabled = false;
    ReminderSnapshot snapshot;
    snapshot.reminders = {item};
    ReminderStore(calendarFolder).save(snapshot);
}

/// Fixture steps 1 to 14; throws at the first file step that fails.
void navigationBuild(NavigationFixture &fixture)
{
    // 2-4. The launcher over the fixture's "Darireri", its panel made and hidden, never scanning.
    fixture.launcher = NativeCheckDrivers::makeFixtureController(fixture.folder / "Darireri");
    DarireriController &launcher = *fixture.launcher;
    launcher.startupActions().makePanel();
    launcher.state().beginScan();
    fixture.details = std::make_unique<NotificationDetailRequests>(launcher.pageNotifications());

    // 5-7. The AI sources, both switched off.
    const std::filesystem::path aiFolder = fixture.folder / "AI";
    const std::filesystem::path usage = aiFolder / "AIUsage";
    // The overload without an error code throws on failure, and runWith turns that into a failed
    // check.
    std::filesystem::create_directories(usage);
    navigationWriteSources(fixture, usage);

    // 8. The fakes, each refusing every permission and counting what a check must prove absent.
    fixture.aiNotifications = std::make_unique<FakeAIQuotaNotifications>();
    fixture.aiNotifications->permission = ZazovoruVoda::AIQuotaNotificationPermission::denied;
    fixture.aiNotifications->answer = ZazovoruVoda::AIQuotaNotificationPermission::denied;
    fixture.deviceNotifications = std::make_unique<FakeDeviceNotifications>(FakeDeviceNotifications::refusing());
    fixture.reminderNotifications =
        std::make_shared<ZazovoruVoda::FakeReminderNotifications>(ZazovoruVoda::CalendarAccess::denied, false);
    // Access starts undetermined rather than denied, so asking for it would still be a natural
    // step; the script later requires that the request counter is zero.
    fixture.calendarSystem = std::make_shared<ZazovoruVoda::FakeCalendarSystem>(
        ZazovoruVoda::CalendarAccess::notDetermined, "通知路由检查不写系统提醒", "通知路由检查不删系统提醒");

    // 9. The AI usage model, fetching nothing by itself.
    AIUsageModule::Platform aiPlatform;
    // A raw pointer: the fixture owns the fake and must keep it alive as long as the module. The
    // teardown releases the module explicitly, while the fake goes with the fixture itself.
    aiPlatform.notifications = fixture.aiNotifications.get();
    aiPlatform.automaticStart = false;
    fixture.ai = std::make_shared<AIUsageModule>(aiFolder, std::move(aiPlatform));

    // 10-11. The calendar over its seeded reminder document.
    const std::filesystem::path calendarFolder = fixture.folder / "Calendar";
    // The document must exist before the calendar model is built over the folder, because the
    // model loads it in the background and the end of this function waits for the reminder to
    // appear.
    navigationWriteReminder(calendarFolder);
    fixture.calendar =
        std::make_shared<CalendarModel>(calendarFolder, fixture.calendarSystem, fixture.reminderNotifications);

    // 12. The device module, reading nothing of the machine.
    DeviceStatusModule::Platform devicePlatform;
    devicePlatform.notifications = fixture.deviceNotifications.get();
    fixture.device = std::make_shared<DeviceStatusModule>(fixture.folder / "Device", devicePlatform);

    // 13. The workbench model over those three modules, no services started.
    auto owner = std::make_shared<DarireriWorkbenchOwner>(launcher);
    WorkbenchAppModelEnvironment modelEnvironment;
    // Home and configuration both point into the fixture folder, so paths derived from them stay
    // out of the user's own directories.
    modelEnvironment.homeDirectory = fixture.folder;
    modelEnvironment.configHome = fixture.folder / "config";
    modelEnvironment.notificationDetails = fixture.details.get();
    handCheckRootSiblings(modelEnvironment, launcher);
    WorkbenchModules modules;
    modules.calendar = std::make_shared<CalendarModule>(fixture.calendar);
    modules.ai = fixture.ai;
    modules.device = fixture.device;
    // The model receives the owner as a plain pointer. The shared owner stays alive because the
    // factory below captures it and passes it on to the window controller.
    auto model = std::make_unique<WorkbenchAppModel>(owner.get(), workbenchRegistrations(modules, &launcher), false,
                                                     modelEnvironment);
    // Taken before the unique pointer is moved. Moving transfers ownership but leaves the object
    // at its address, so the pointer remains right.
    fixture.model = model.get();

    // 14. Background start-up over a factory that hands the launcher exactly that model.
    auto pending = std::make_shared<std::unique_ptr<WorkbenchAppModel>>(std::move(model));
    // The model sits in a shared pointer to a unique pointer: this keeps the lambda copyable,
    // while the model itself can still be handed over only once.
    launcher.startupActions().applyStartupPresentation(
        ZazovoruVoda::QuorvelStartupPresentation::background,
        [&fixture, owner, pending,
         modelEnvironment](std::shared_ptr<WorkbenchLauncherOwner>) -> std::unique_ptr<WorkbenchWindowControlling> {
            ++fixture.factoryCount;
            // The first call moves the model out and leaves this empty, so a further call returns
            // null and shows up only in the count.
            if (!*pending)
                return nullptr;
            WorkbenchWindowEnvironment windowEnvironment;
            windowEnvironment.screens = &displayScreens();
            windowEnvironment.modelEnvironment = modelEnvironment;
            return std::make_unique<WorkbenchWindowController>(owner, std::move(*pending), std::move(windowEnvironment),
                                                               false);
        });

    // The calendar reads its document on its worker; the routing needs the reminder it holds.
    CheckWait::until(
        [&fixture] { return !fixture.calendar->isLoading() && !fixture.calendar->localReminders().empty(); },
        CheckWait::scaled(2000ms));
}

// Also runs after a build that stopped halfway, which is why the router, launcher, workbench,
// window and panel are each tested before use.
void navigationTearDown(NavigationFixture &fixture)
{
    // Stopped first, so that no retry or click can route into a model that is being taken down.
    if (fixture.router)
        fixture.router->stop();
    if (fixture.launcher) {
        DarireriController &launcher = *fixture.launcher;
        if (WorkbenchWindowController *workbench = fixture.workbench()) {
            // Dialogs are invalidated and the model is shut down while the controller and its
            // window still exist; only then is the window closed.
            workbench->model().modals().invalidateAll();
            workbench->model().shutdown();
            if (WorkbenchCancelWindow *window = workbench->window()) {
                window->hide();
                window->close();
            }
        }
        if (launcher.views().panel)
            launcher.views().panel->hide();
        launcher.siblings().replaceWorkbench(nullptr);
        // The controller that owned the model has just been replaced, so the pointer must not be
        // used any more.
        fixture.model = nullptr;
        // The hot keys, the editor card, the panel and the toast's timer.
        NativeCheckDrivers::tearDown(launcher);
    }
    // The router goes before the launcher because its owner callback holds a reference to the
    // launcher. The modules follow once the launcher and its workbench are gone.
    fixture.router.reset();
    fixture.launcher.reset();
    fixture.device.reset();
    fixture.ai.reset();
    fixture.calendar.reset();
    std::error_code ignored;
    // With an error code the removal doesn't throw, so a folder that can't be deleted leaves the
    // check results as they are.
    std::filesystem::remove_all(fixture.folder, ignored);
}

/// The checks of the script, in order, over a built fixture.
void navigationScript(NavigationFixture &fixture, const NotificationNavigationChecks::Options &options,
                      CheckCounts &counts)
{
    DarireriController &launcher = *fixture.launcher;
    // An option may replace the launcher's own route owner, and the replacement may return null.
    // The owner is looked up anew for each route, not stored.
    const auto routeOwner = [&options, &launcher]() -> NotificationRouteOwner * {
        return options.routeOwner ? options.routeOwner(launcher) : &launcher.notificationRouteOwner();
    };
    // Calls the router's static function without the notification centre. A missing owner yields
    // false, so the check fails instead of dereferencing null.
    const auto route = [&fixture, &routeOwner](const QuorvelNotificationTarget &target) {
        NotificationRouteOwner *owner = routeOwner();
        return owner != nullptr && WorkbenchNotificationRouter::route(target, *owner, *fixture.details, true);
    };
    // Valid only after a completed build: the model pointer and the modules are dereferenced here
    // without a test.
    WorkbenchAppModel &model = *fixture.model;
    AIUsageModel &ai = fixture.ai->model();
    CalendarModel &calendar = *fixture.calendar;
    DeviceStatusModel &device = fixture.device->model();
    const auto aiShows = [&ai](AIProvider provider) {
        return ai.navigation().destination() == AIUsageDestination::providerPage(provider);
    };
    const auto editorHolds = [&calendar](const char *id) {
        return calendar.editor().has_value() && calendar.editor()->item.id == id;
    };
    // Matches part of the text, so the toast's wording may change around the fragment but not in
    // it. No toast counts as no match.
    const auto toastContains = [&model](const QString &text) { return model.toast() && model.toast()->contains(text); };

    // 1.
    {
        WorkbenchWindowController *workbench = fixture.workbench();
        // Comparing addresses proves that the launcher holds the very model built by the fixture
        // and not an equal one. The window must exist yet be hidden, and a panel may be absent or
        // hidden.
        counts.record(fixture.factoryCount == 1 && workbench != nullptr && &workbench->model() == fixture.model &&
                          workbench->window() != nullptr && !workbench->window()->isVisible() &&
                          !model.windowVisible() && (!launcher.views().panel || !launcher.views().panel->isVisible()),
                      QStringLiteral("background startup creates one service owner and leaves all interfaces hidden"));
    }
    // 2. A second factory only counts: were it ever called, this check fails and the run goes on.
    launcher.ensureWorkbenchController([&fixture](std::shared_ptr<WorkbenchLauncherOwner>) {
        ++fixture.factoryCount;
        return std::unique_ptr<WorkbenchWindowControlling>();
    });
    counts.record(fixture.factoryCount == 1,
                  QStringLiteral("subsequent service preparation reuses the original hidden controller"));
    // 3.
    {
        bool disabled = true;
        for (const auto &source : fixture.sources)
            disabled = disabled && !source.enabled;
        // An empty sampledAt means that no reading has been stored, which is stronger than
        // sampling merely being off now.
        counts.record(!device.isSampling() && !device.snapshot().sampledAt && ai.tokens().records().empty() && disabled,
                      QStringLiteral("startup fixture never starts real sensor or account collection"));
    }
    // 4.
    bool routed = route(QuorvelNotificationTarget::ai(AIProvider::codex));
    // The return value alone would only show that the target was accepted, so the page and the
    // provider are checked as well.
    counts.record(routed && model.route() == WorkbenchRoute::ai && aiShows(AIProvider::codex),
                  QStringLiteral("AI notification opens its exact valid account"));
    navigationSettle();
    // 5.
    routed = route(QuorvelNotificationTarget::ai());
    // The target names no provider. It still counts as routed, but lands on the overview with a
    // toast that mentions accounts.
    counts.record(routed && ai.navigation().destination() == AIUsageDestination::overview() &&
                      toastContains(QStringLiteral("账户")),
                  QStringLiteral("invalid AI account notification opens the module with explicit fallback state"));
    // 6.
    routed = route(QuorvelNotificationTarget::thermal());
    // The page alone isn't enough here; the thermal card must be the open detail too.
    counts.record(routed && model.route() == WorkbenchRoute::device &&
                      model.deviceDetail() == ZazovoruVoda::DeviceCardID::thermal,
                  QStringLiteral("temperature notification opens the real thermal readings"));
    navigationSettle();
    // 7.
    routed = route(QuorvelNotificationTarget::networkBudget());
    counts.record(routed && model.route() == WorkbenchRoute::network,
                  QStringLiteral("traffic budget notification opens the independent network monitor"));
    navigationSettle();
    // 8. The form is a workbench dialog; nothing is attached to the window as a sheet.
    {
        // The form is recognised by its width of 470, so a change to that width has to be made
        // here as well. An unset sheet callback counts as no sheet.
        const auto topmost = model.modals().topmostPresentation();
        const bool sheet = model.hostWindowHasSheet && model.hostWindowHasSheet();
        counts.record(topmost && topmost->width == 470 && !sheet,
                      QStringLiteral("network notification opens the actual shared budget form"));
    }
    // This is a request and not a forced close, so the settle gives the dialog time to go before
    // the next check looks.
    model.modals().requestDismissTopmost();
    navigationSettle();
    // 9.
    counts.record(!model.modals().isPresenting(),
                  QStringLiteral("unchanged notification budget form closes without a draft loss"));
    // 10.
    routed = route(QuorvelNotificationTarget::reminder("notification-reminder"));
    // The editor is left open on purpose: the next step needs it to hold back a click.
    counts.record(routed && model.route() == WorkbenchRoute::calendar && editorHolds("notification-reminder"),
                  QStringLiteral("reminder notification opens the existing local reminder editor"));
    navigationSettle();
    // 11. A real router on the private centre hears a click while the editor is open.
    fixture.router = std::make_unique<WorkbenchNotificationRouter>(
        routeOwner, fixture.privateCenter, *fixture.details, &fixture.activeSession,
        std::make_unique<QtRetryTimer>(WorkbenchNotificationRouter::kRetryInterval));
    // Posts into the same private centre the router was given; with a different centre the clicks
    // would not reach it.
    QuorvelNotificationDelegate clicks(fixture.privateCenter);
    // Claude differs from the Codex page opened earlier, so reaching it later can only come from
    // this click. The check follows at once, while the editor is still open.
    clicks.postActivation(QuorvelNotificationTarget::ai(AIProvider::claude));
    counts.record(model.route() == WorkbenchRoute::calendar && editorHolds("notification-reminder"),
                  QStringLiteral("notification received during an editor preserves its current route and draft"));
    // 12. The editor is finished; the router's next retry opens the waiting target.
    calendar.dismissEditor();
    navigationSettle();
    // Returns early when the page appears, otherwise after 350 ms before scaling. The result isn't
    // used, because the check below tests the same condition again.
    CheckWait::until([&] { return model.route() == WorkbenchRoute::ai && aiShows(AIProvider::claude); },
                     CheckWait::scaled(kNavigationQueuedWait));
    counts.record(model.route() == WorkbenchRoute::ai && aiShows(AIProvider::claude),
                  QStringLiteral("queued notification navigates after the existing editor safely finishes"));
    // 13.
    counts.record(!calendar.localReminders().empty() && !calendar.localReminders().front().isCompleted &&
                      !calendar.localReminders().front().notificationsEnabled,
                  QStringLiteral("notification navigation never completes or changes the reminder"));
    // 14.
    routed = route(QuorvelNotificationTarget::reminder("removed-id"));
    // A reminder id that isn't in the document still counts as routed. The previous step ended on
    // the AI page, so the calendar route must come from this target, with no editor open and a
    // toast saying the item was deleted.
    counts.record(routed && model.route() == WorkbenchRoute::calendar && !calendar.editor() &&
                      toastContains(QStringLiteral("已删除")),
                  QStringLiteral("missing reminder opens calendar with an explicit unavailable state"));
    // 15.
    fixture.router->stop();
    // This target would lead to the AI page, whereas the step before left the model on the
    // calendar, so a route that got through would be visible as a change of page.
    clicks.postActivation(QuorvelNotificationTarget::ai(AIProvider::codex));
    counts.record(model.route() == WorkbenchRoute::calendar,
                  QStringLiteral("stopped notification routing cannot reopen another module"));
    // 16.
    counts.record(fixture.calendarSystem->permissionRequests == 0 && fixture.calendarSystem->reads == 0 &&
                      fixture.aiNotifications->delivered.empty() && fixture.deviceNotifications->delivered.empty(),
                  QStringLiteral("navigation fixture requests no real permissions and sends no notifications"));
    // 17.
    {
        const std::string inside = fixture.folder.string();
        // Reads the configurations from the live AI model this time, not the fixture's list, so it
        // also covers what the module holds after the pages were opened. One enabled source or one
        // path outside the folder fails the check.
        bool isolated = !device.snapshot().sampledAt;
        for (const auto &source : ai.sources().configurations())
            isolated = isolated && !source.enabled && source.sessionsPath.starts_with(inside);
        counts.record(
            isolated,
            QStringLiteral("rendered notification destinations retain isolated sources and disabled sampling"));
    }
}

} // namespace

// Ignores its arguments and adds the results to whatever the caller has already counted.
void NotificationNavigationChecks::run(CheckCounts &counts, const QStringList &)
{
    counts += runWith(Options{});
}

CheckCounts NotificationNavigationChecks::runWith(const Options &options)
{
    CheckCounts counts;
    NavigationFixture fixture;
    // An empty option selects the common temporary folder of the checks; a test of the suite
    // itself can pass its own.
    const std::filesystem::path temporary =
        options.temporaryFolder.empty() ? checkTemporaryFolder() : options.temporaryFolder;
    // A fresh UUID gives each run its own folder, so leftovers of an earlier run or a parallel one
    // can't mix with it.
    fixture.folder = temporary / ("quorvel-notification-navigation-" +
                                  QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString());
    try {
        navigationBuild(fixture);
    } catch (const std::exception &error) {
        // The build error becomes an ordinary failed check with its message, and the script is
        // skipped because it needs the whole fixture. The teardown still runs over whatever was
        // built.
        counts.record(false, QStringLiteral("notification navigation fixture: ") + QString::fromUtf8(error.what()));
        navigationTearDown(fixture);
        return counts;
    }
    navigationScript(fixture, options, counts);
    navigationTearDown(fixture);
    return counts;
}

} // namespace QuorvelDarireri
