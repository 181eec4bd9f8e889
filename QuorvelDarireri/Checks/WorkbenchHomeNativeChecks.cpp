/*
 * Runs the responsive layout checks against a real workbench window built on temporary data. The
 * run remembers the palette and activation policy, builds a launcher with calendar and device
 * modules around counting fakes, and waits until the home page is up. It then hands model and
 * window to the stage sequence, which resizes the window and adds each stage's results to one
 * shared state. Once the fixture is built, teardown must come before the host is restored, because
 * restoring deletes the folder that the modules were given.
 */
#include "QuorvelDarireri/Checks/WorkbenchHomeNativeChecks.h"

#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Checks/CheckIsolatedLauncher.h"
#include "QuorvelDarireri/Checks/CheckTemporaryFolder.h"
#include "QuorvelDarireri/Checks/CheckWait.h"
#include "QuorvelDarireri/Checks/HomeResizeFixtureFakes.h"
#include "QuorvelDarireri/Checks/NativeUIFixtureHost.h"
#include "QuorvelDarireri/Checks/WorkbenchQuitCheckFixtures.h"
#include "QuorvelDarireri/Checks/WorkbenchResponsiveLayoutChecks.h"
#include "QuorvelDarireri/Checks/WorkbenchResponsiveLayoutProbes.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/NativeViews/Palette.h"
#include "QuorvelDarireri/SystemServices/GlobalBindingHotKeys.h"
#include "QuorvelDarireri/SystemServices/GlobalHotKey.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include <QUuid>
#include <cstdio>

namespace QuorvelDarireri {

using namespace std::chrono_literals;
using ZazovoruVoda::WorkbenchRoute;

namespace {

// A model without a device module counts as not sampling, so the idle guard and the final
// isolation check both accept it.
bool homeNativeDeviceSampling(const WorkbenchAppModel &model)
{
    const DeviceStatusModel *device = WorkbenchHomeNativeChecks::deviceOf(model);
    return device != nullptr && device->isSampling();
}

/// The isolated home fixture with the device module the walk needs for the device page and its storage details;
/// the module never samples, and its notifications go to a counting fake.
struct HomeNativeRun
{
    std::filesystem::path root;
    std::shared_ptr<HomeResizeCalendar> calendarFake = std::make_shared<HomeResizeCalendar>();
    std::shared_ptr<HomeResizeNotifications> notificationFake = std::make_shared<HomeResizeNotifications>();
    // The device module's platform holds only a raw pointer to this fake, so the fake has to
    // outlive the module. Declaring it before `device` ensures that, as members are destroyed in
    // reverse order.
    std::unique_ptr<QuitCheckDeviceNotifications> deviceNotifications =
        std::make_unique<QuitCheckDeviceNotifications>();
    std::shared_ptr<CalendarModel> calendar;
    std::shared_ptr<DeviceStatusModule> device;
    std::unique_ptr<DarireriController> launcher;
    // Borrowed pointers that stay null until the build has finished its last steps. Teardown reads
    // null as "never got that far" and clears both again once the controller is released.
    WorkbenchWindowController *windowController = nullptr;
    WorkbenchAppModel *appModel = nullptr;
    // These defaults are placeholders; the run overwrites all four before building, so that
    // restoring is correct even after a failed build.
    bool savedLight = false;
    double savedOpacity = 0.7;
    ZazovoruVoda::DarireriTheme savedTheme = ZazovoruVoda::DarireriTheme::qingbiMist;
    ActivationPolicy savedPolicy = ActivationPolicy::regular;
};

// May throw partway, leaving later members null; the caller catches that and passes the half-built
// run to teardown.
void buildHomeNativeFixture(HomeNativeRun &run)
{
    std::filesystem::create_directories(run.root);
    run.launcher = makeIsolatedCheckLauncher(run.root, "--home-resize-check");
    CalendarModelEnvironment calendarEnvironment;
    // Both openers are inert, the second reporting failure, so a check that reaches them starts
    // nothing outside the process.
    calendarEnvironment.openNotificationSettings = [](const QUrl &) {};
    calendarEnvironment.openCalendarApp = [] { return false; };
    run.calendar = std::make_shared<CalendarModel>(run.root / "Calendar", run.calendarFake, run.notificationFake,
                                                   calendarEnvironment);
    DeviceStatusModule::Platform devicePlatform;
    devicePlatform.notifications = run.deviceNotifications.get();
    run.device = std::make_shared<DeviceStatusModule>(run.root / "Device", devicePlatform);
    // The slots share ownership with the run, which lets the final check and teardown still reach
    // the modules directly.
    WorkbenchModuleSlots slots;
    slots.calendar = run.calendar;
    slots.device = run.device;
    run.windowController = attachIsolatedCheckWorkbench(*run.launcher, run.root, slots);
    run.appModel = &run.windowController->model();
}

// Accepts a partly built run, which is why each step tests its pointer first. The order goes from
// user to used: modals and model stop, the window hides, the launcher goes, and only then are the
// modules shut down and released.
void tearDownHomeNativeFixture(HomeNativeRun &run)
{
    if (run.appModel) {
        run.appModel->modals().invalidateAll();
        run.appModel->shutdown();
    }
    if (run.windowController)
        if (QWidget *window = run.windowController->window())
            window->hide();
    if (run.launcher) {
        // The controller is released while the launcher still exists, and the hot keys are
        // unregistered before the launcher itself is destroyed.
        run.launcher->workbenchController.reset();
        if (run.launcher->hotKey)
            run.launcher->hotKey->unregister();
        if (run.launcher->bindingHotKeys)
            run.launcher->bindingHotKeys->unregisterAll();
    }
    run.windowController = nullptr;
    run.appModel = nullptr;
    run.launcher.reset();
    if (run.calendar)
        run.calendar->shutdown();
    run.calendar.reset();
    if (run.device)
        run.device->shutdown();
    run.device.reset();
}

void restoreHomeNativeHost(HomeNativeRun &run)
{
    Palette::setTheme(run.savedTheme);
    Palette::setLight(run.savedLight);
    Palette::setOpacity(run.savedOpacity);
    setApplicationActivationPolicy(run.savedPolicy);
    // With an error code, a file system failure does not throw, so a folder that cannot be deleted
    // leaves the check results as they are.
    std::error_code ignored;
    std::filesystem::remove_all(run.root, ignored);
}

} // namespace

CheckCounts WorkbenchResponsiveLayoutChecks::runNative(WorkbenchAppModel &model, QWidget *window)
{
    namespace Native = WorkbenchHomeNativeChecks;
    CheckCounts guard;
    // The cast yields null for a null window as well as for another window type, so both end in
    // the single failed check below.
    auto *host = qobject_cast<WorkbenchCancelWindow *>(window);
    QWidget *root = host != nullptr ? host->contentView() : nullptr;
    if (root == nullptr) {
        guard.record(false, QStringLiteral("responsive layout fixture has a mounted workbench"));
        return guard;
    }
    // An open modal or running sampling would disturb the measurements, so the run stops here with
    // one failure and leaves the window untouched.
    if (model.modals().isPresenting() || homeNativeDeviceSampling(model)) {
        guard.record(false,
                     QStringLiteral("responsive layout fixture is idle with services disabled and no open modal"));
        return guard;
    }
    const QRect savedFrame = window->geometry();
    const WorkbenchRoute savedRoute = model.route();

    Native::NativeRunState state(model, window, root);
    // This assigns rather than adds, so it has to come first; later stages accumulate on top of
    // it.
    state.counts = runPersistentHomeResize(model, window, root);
    WorkbenchHomeNativeChecks::printLine(QStringLiteral("SKIP usage overview boundary stage not in this build"));
    WorkbenchHomeNativeChecks::printLine(
        QStringLiteral("SKIP responsive shell rows cleaning, ai and vault not in this build"));
    WorkbenchHomeNativeChecks::printLine(QStringLiteral("SKIP software update version check not in this build"));
    for (const Native::ResponsiveSize &entry : Native::responsiveSizes()) {
        // Boundary, label and window size are set before the stages because these all receive the
        // same state object and must see the size now under test.
        state.contentBoundary = entry.contentBoundary;
        state.sizeLabel = Native::sizeLabel(entry.size);
        WorkbenchHomeNativeChecks::setContentSize(window, entry.size);
        Native::runRouteStage(state);
        Native::runHomeStage(state);
        Native::runCalendarStage(state);
        Native::runNetworkStage(state);
    }
    Native::runWidthVerification(state);
    WorkbenchHomeNativeChecks::printLine(QStringLiteral("SKIP full-page scroll rows ai and vault not in this build"));
    state.counts += Native::runFullPageScroll(model, window, root);

    state.counts.record(!ZazovoruVoda::enumFromRawValue<WorkbenchRoute>("health").has_value(),
                        QStringLiteral("the obsolete health route is removed from the navigation model"));
    // Passed is derived from the two counters: 120 checks with 2 failures print 118/120.
    WorkbenchHomeNativeChecks::printLine(QStringLiteral("Responsive layout checks: %1/%2 passed")
                                             .arg(state.counts.checks - state.counts.failures)
                                             .arg(state.counts.checks));
    model.navigate(savedRoute);
    // A maximised or full-screen window is returned to normal first, since the saved geometry is
    // meant for a normal window.
    if (window->isMaximized() || window->isFullScreen())
        window->showNormal();
    window->setGeometry(savedFrame);
    return state.counts;
}

namespace WorkbenchHomeNativeChecks {

void runOnHomeFixture(CheckCounts &counts, const QStringList &)
{
    HomeNativeRun run;
    // The random UUID gives each run its own folder, so parallel or aborted runs do not share
    // data.
    run.root = checkTemporaryFolder() /
               ("quorvel-home-resize-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString());
    // Captured before the build, so that whatever it changes in this process-wide state can be put
    // back on every exit path.
    run.savedTheme = Palette::theme();
    run.savedLight = Palette::light();
    run.savedOpacity = Palette::opacity();
    run.savedPolicy = applicationActivationPolicy();
    try {
        buildHomeNativeFixture(run);
    } catch (const std::exception &error) {
        counts.record(false, QStringLiteral("isolated Home resize fixture: ") + QString::fromUtf8(error.what()));
        tearDownHomeNativeFixture(run);
        restoreHomeNativeHost(run);
        return;
    }
    WorkbenchCancelWindow *window = run.windowController->window();
    QWidget *root = window != nullptr ? window->contentView() : nullptr;
    if (window == nullptr || root == nullptr) {
        counts.record(false, QStringLiteral("isolated Home resize fixture creates its production native window"));
        tearDownHomeNativeFixture(run);
        restoreHomeNativeHost(run);
        return;
    }
    run.windowController->show(WorkbenchRoute::overview, std::nullopt);
    const bool ready = CheckWait::until(
        [&] {
            // Activation is requested again on each poll, because the window system may ignore a
            // single request; after three seconds the wait gives up.
            window->activateWindow();
            return window->isVisible() && homeAnchorsArePresent(root);
        },
        std::chrono::milliseconds(3000));
    if (!ready) {
        counts.record(false, QStringLiteral(
                                 "isolated Home resize fixture becomes foreground with its actual accessibility tree"));
        tearDownHomeNativeFixture(run);
        restoreHomeNativeHost(run);
        return;
    }
    counts += WorkbenchResponsiveLayoutChecks::runNative(*run.appModel, window);
    // Read before teardown, which clears the model pointer used here. One permission request or
    // calendar write is enough to fail it.
    const bool isolated = !homeNativeDeviceSampling(*run.appModel) && run.calendarFake->permissionRequests == 0 &&
                          run.calendarFake->writes == 0 && run.notificationFake->permissionRequests == 0 &&
                          run.deviceNotifications->requests == 0;
    counts.record(isolated, QStringLiteral("isolated Home resize fixture keeps sampling, real sources and permission "
                                           "requests disabled"));
    tearDownHomeNativeFixture(run);
    restoreHomeNativeHost(run);
}

void runHomeResizeSwitch(CheckCounts &counts, const QStringList &arguments)
{
    // Only this flag selects the run in a real window; without it the fixed checks run instead.
    if (arguments.contains(QStringLiteral("--responsive-native")))
        runOnHomeFixture(counts, arguments);
    else
        WorkbenchResponsiveLayoutChecks::runFixed(counts, arguments);
}

} // namespace WorkbenchHomeNativeChecks

} // namespace QuorvelDarireri
