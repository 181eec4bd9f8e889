/*
 * Builds a complete launcher and workbench under a uniquely named folder, runs the check stages
 * against it and returns the tally of checks and failures. One stack object carries the
 * controller, modules, borrowed window and model pointers and the shared counts from stage to
 * stage. The run saves application-wide settings first, builds the stack, runs the stages in a
 * fixed order, dismantles the stack, prints a summary and finally restores the palette and deletes
 * the folder. An exception from set-up or a stage ends the stages, but still goes through
 * teardown, summary and clean-up with one more failed check. The widget tree helpers at the end
 * work on any view they are given and keep no state.
 */
#include "QuorvelDarireri/Checks/Workbench/WorkbenchNativeChecks.h"

#include "QuorvelDarireri/AIUsage/AIUsageModule.h"
#include "QuorvelDarireri/Checks/Device/DeviceDetailLayoutChecks.h"
#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Harness/CheckRootSiblings.h"
#include "QuorvelDarireri/Checks/Harness/CheckTemporaryFolder.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/Checks/Home/WorkbenchHomeNativeChecks.h"
#include "QuorvelDarireri/Checks/Home/WorkbenchResponsiveLayoutChecks.h"
#include "QuorvelDarireri/Checks/Workbench/WorkbenchCancelOperationChecks.h"
#include "QuorvelDarireri/Checks/Workbench/WorkbenchMessageRefreshChecks.h"
#include "QuorvelDarireri/DesignKit/ButtonCursorPolicy.h"
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Fixtures/DisabledAIUsageModule.h"
#include "QuorvelDarireri/Fixtures/DisplayScreens.h"
#include "QuorvelDarireri/Fixtures/LauncherEventLoopServices.h"
#include "QuorvelDarireri/Fixtures/UsagePageModules.h"
#include "QuorvelDarireri/Fixtures/VaultEnvironmentOnThisMachine.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriWorkbenchOwner.h"
#include "QuorvelDarireri/NativeViews/CardView.h"
#include "QuorvelDarireri/NativeViews/DarireriEditing.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModule.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/SystemServices/GlobalBindingHotKeys.h"
#include "QuorvelDarireri/SystemServices/GlobalHotKey.h"
#include "QuorvelDarireri/Vault/VaultClipboard.h"
#include "QuorvelDarireri/Vault/VaultModule.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include <QApplication>
#include <QFile>
#include <QScrollArea>
#include <QUuid>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace QuorvelDarireri {

using namespace std::chrono_literals;
using ZazovoruVoda::WorkbenchRoute;

namespace {

// Flushes after each line, so output already written survives if a later step ends the process
// abruptly.
void workbenchNativeWriteLine(const std::string &line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

/// Pauses hold as designed in a release build; a sanitizer build stretches them by the run's time scale.
std::chrono::milliseconds workbenchNativeScaled(std::chrono::milliseconds base)
{
    return CheckWait::scaled(base);
}

/// Set-up steps 1-6 and 8-15; the outline checks run between them, as soon as the panel exists.
void workbenchNativeBuildStack(WorkbenchNativeChecksStack &stack, const WorkbenchNativeChecks::Environment &environment)
{
    // The error_code overload reports failure without throwing, and a folder that already exists
    // is no error. The failure is then rethrown as the fixture error with the path in its message.
    std::error_code error;
    std::filesystem::create_directories(stack.root, error);
    if (error)
        throw WorkbenchNativeFixtureError("Unable to create " + stack.root.string() + ": " + error.message());

    const std::filesystem::path darireri = stack.root / "Darireri";
    DarireriControllerEnvironment controllerEnvironment;
    controllerEnvironment.screens = &displayScreens();
    useEventLoopServices(controllerEnvironment);
    controllerEnvironment.arguments = {"quorvel", "--self-check"};
    controllerEnvironment.applicationSupport = stack.root;
    // Replaces the migration step with one that reports no legacy data, whatever folder it is
    // handed.
    controllerEnvironment.migrate = [](const std::filesystem::path &) {
        return ZazovoruVoda::LegacyIdentityMigration::Outcome::noLegacyData;
    };
    // A borrowed pointer: the stack owns the centre. The workbench model's environment gets the
    // same one further down, and both sides must share it for announcements from the launcher to
    // reach the model.
    controllerEnvironment.notifications = stack.notifications.get();
    stack.controller = std::make_unique<DarireriController>(controllerEnvironment, darireri);
    DarireriController &controller = *stack.controller;
    // Writes the configuration to disk up front, so that configurationBytes() has a file to read.
    // A failed save is turned into the fixture error.
    try {
        controller.store().save(controller.configuration());
    } catch (const std::exception &failure) {
        throw WorkbenchNativeFixtureError(failure.what());
    }
    controller.startupActions().makePanel();
    // No application scan may start for this controller.
    controller.state().beginScan();
    if (environment.afterPanelMade)
        environment.afterPanelMade(stack);

    // Runs while the panel exists but the workbench does not: window() and contentView() still
    // return null here.
    WorkbenchNativeChecks::checkDarireriOutline(stack);

    // The calendar model over fakes that have not been answered, the device model and the AI model over its
    // switched-off sources, written before the module reads them.
    stack.isolated = std::make_unique<CheckIsolatedModules>(stack.root, CheckIsolatedModules::Options{});

    // The model below receives a bare pointer to this owner, while the window controller receives
    // the shared pointer. This local reference ends with the function.
    auto owner = std::make_shared<DarireriWorkbenchOwner>(controller);
    WorkbenchAppModelEnvironment modelEnvironment;
    modelEnvironment.homeDirectory = stack.root;
    modelEnvironment.configHome = stack.root / "config";
    modelEnvironment.notifications = stack.notifications.get();
    handCheckRootSiblings(modelEnvironment, controller);
    // The private space lives in the run's folder and copies to a clipboard of its own.
    VaultModel::Environment vaultEnvironment;
    vaultEnvironment.clipboard =
        std::make_unique<VaultClipboard>(std::make_unique<InMemoryVaultClipboardBackend>(stack.vaultClipboard));
    stack.vault = std::make_shared<VaultModule>(stack.root / "Workbench" / "Vault", nullptr,
                                                vaultEnvironmentOnThisMachine(std::move(vaultEnvironment)));
    // Collects the modules for the workbench. Every field must be filled before
    // workbenchRegistrations() is called with it, so a new module has to be mounted above that
    // call.
    WorkbenchModules modules;
    modules.vault = stack.vault;
    stack.isolated->mount(modules);
    stack.cleaning = std::make_unique<QuitCheckCleaning>(
        std::make_shared<ZazovoruVoda::FakeSpaceCleaningFileOperator>(stack.root, stack.root / "fake-trash"),
        stack.root / "Darireri" / "Workbench" / "SpaceCleaning", stack.root / "home");
    modules.cleaning = stack.cleaning->module;
    stack.usageSources.mount(stack.root, modules);
    // The usage route shows the service usage page around the AI page, as the program does.
    mountUsagePageModules(modules, stack.root / "Darireri" / "Workbench" / "UsagePresentation");
    auto model = std::make_unique<WorkbenchAppModel>(owner.get(), workbenchRegistrations(modules, &controller), false,
                                                     modelEnvironment);
    // Taken before the model is moved into the window controller; after the move `model` is null.
    // The window controller's pointer below is taken before its own move for the same reason.
    stack.appModel = model.get();
    WorkbenchWindowEnvironment windowEnvironment;
    windowEnvironment.screens = &displayScreens();
    windowEnvironment.modelEnvironment = modelEnvironment;
    auto windowController =
        std::make_unique<WorkbenchWindowController>(owner, std::move(model), std::move(windowEnvironment), false);
    stack.windowController = windowController.get();
    // Hands ownership to the controller; the stack keeps plain pointers that are valid only until
    // the workbench is replaced. Opening comes after this, since the menu action goes through the
    // controller.
    controller.siblings().replaceWorkbench(std::move(windowController));
    controller.menuActions().openWorkbench(WorkbenchRoute::overview, std::nullopt);
}

// Adds the nested suites' results to the run's counts. Without a workbench window it returns at
// once and adds neither checks nor failures.
void workbenchNativeRunNested(WorkbenchNativeChecksStack &stack, const WorkbenchNativeChecks::Environment &environment)
{
    if (stack.window() == nullptr)
        return;
    // Follows the order of the name list, not that of the map, which would sort the suites
    // alphabetically.
    for (const std::string &name : WorkbenchNativeChecks::nestedSuiteNames()) {
        // Looks up with find() because operator[] does not work on the const environment. An entry
        // holding an empty function is treated like an absent one.
        const auto found = environment.nestedSuites.find(name);
        // A nested suite this build lacks is a failed check of this run, which can never pass without it.
        if (found == environment.nestedSuites.end() || !found->second) {
            workbenchNativeWriteLine(CheckCounts::resultLine(false, CheckDispatch::missingSuiteTitle(name)));
            stack.counts.checks += 1;
            stack.counts.failures += 1;
            continue;
        }
        // The suite's returned counts are added here, so a suite that also recorded the same
        // checks through stack.record() would have them counted twice.
        stack.counts += found->second(stack);
    }
}

} // namespace

// Null until set-up has created the window controller, and null again once teardown has cleared
// the pointer.
WorkbenchCancelWindow *WorkbenchNativeChecksStack::window() const
{
    return windowController != nullptr ? windowController->window() : nullptr;
}

QWidget *WorkbenchNativeChecksStack::contentView() const
{
    WorkbenchCancelWindow *host = window();
    return host != nullptr ? host->contentView() : nullptr;
}

// Needs a live controller, because the path comes from its store; it must not be called after
// tearDownStack().
QByteArray WorkbenchNativeChecksStack::configurationBytes() const
{
    QFile file(QString::fromStdString(controller->store().url().string()));
    if (!file.open(QIODevice::ReadOnly))
        throw WorkbenchNativeFixtureError(file.errorString().toStdString());
    return file.readAll();
}

void WorkbenchNativeChecksStack::writeConfigurationBytes(const QByteArray &bytes) const
{
    QFile file(QString::fromStdString(controller->store().url().string()));
    // Opening truncates the file before anything is written, so a failed write can leave it
    // shorter than before. A write that accepts fewer bytes than given counts as a failure.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw WorkbenchNativeFixtureError(file.errorString().toStdString());
}

// Leaves both hooks empty, so a standard run skips them. The keys set here must match
// nestedSuiteNames() exactly: a misspelt key makes the run report that suite as missing and fail.
WorkbenchNativeChecks::Environment WorkbenchNativeChecks::standardEnvironment(const QStringList &arguments)
{
    Environment environment;
    environment.arguments = arguments;
    environment.temporaryFolder = checkTemporaryFolder();
    environment.nestedSuites["WorkbenchMessageRefreshChecks.run"] = [](WorkbenchNativeChecksStack &stack) {
        return WorkbenchMessageRefreshChecks::run(stack);
    };
    environment.nestedSuites["DeviceProcessDialogChecks.run"] = &DeviceProcessDialogChecks::run;
    environment.nestedSuites["WorkbenchCancelOperationChecks.run"] = &WorkbenchCancelOperationChecks::run;
    environment.nestedSuites["DeviceDetailLayoutChecks.run"] = &DeviceDetailLayoutChecks::runNested;
    // The responsive layout walk visits every route of this run's own workbench, which carries each module the
    // routes show (a device that never samples, a cleaning that never scans, the private space, the usage page).
    environment.nestedSuites["WorkbenchResponsiveLayoutChecks.runNative"] = [](WorkbenchNativeChecksStack &stack) {
        // Dereferencing the model relies on the window test made before any nested suite runs;
        // set-up assigns the model pointer before the window controller's.
        return WorkbenchResponsiveLayoutChecks::runNative(*stack.appModel, stack.window());
    };
    return environment;
}

const std::vector<std::string> &WorkbenchNativeChecks::nestedSuiteNames()
{
    // Built once on first use and kept for the life of the process, so the returned reference
    // stays valid.
    static const std::vector<std::string> names = {
        "WorkbenchResponsiveLayoutChecks.runNative", "DeviceDetailLayoutChecks.run",
        "WorkbenchMessageRefreshChecks.run",         "DeviceProcessDialogChecks.run",
        "WorkbenchCancelOperationChecks.run",
    };
    return names;
}

void WorkbenchNativeChecks::run(CheckCounts &counts, const QStringList &arguments)
{
    counts += run(standardEnvironment(arguments));
}

CheckCounts WorkbenchNativeChecks::run(const Environment &environment)
{
    // The stack holds a reference to this object, so everything recorded through the stack shows
    // up in the value returned.
    CheckCounts counts;
    WorkbenchNativeChecksStack stack{counts, environment.arguments};
    stack.root =
        environment.temporaryFolder /
        ("quorvel-workbench-native-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString());
    // These settings belong to the whole application, so they are read before set-up can change
    // them. Teardown restores the activation policy and active window; cleanUp() restores the
    // rest.
    stack.savedOpacity = Palette::opacity();
    stack.savedLight = Palette::light();
    stack.savedHoverCursor = ButtonCursorPolicy::shared().preference();
    stack.savedPolicy = applicationActivationPolicy();
    stack.savedActiveWindow = QApplication::activeWindow();
    // Must exist before set-up, which passes its bare pointer on. It is declared ahead of the
    // controller in the stack, so it is also destroyed after it.
    stack.notifications = std::make_unique<NotificationCenter>();

    try {
        workbenchNativeBuildStack(stack, environment);
        if (environment.afterWorkbenchOpened)
            environment.afterWorkbenchOpened(stack);
        checkWorkbenchHost(stack);
        workbenchNativeRunNested(stack, environment);
        checkDarireriSettings(stack);
        checkSheetNavigation(stack);
        checkAppearanceAndIsolation(stack);
    } catch (const std::exception &error) {
        // Checks recorded before the exception are kept and the failure is added to them: ten
        // passed checks followed by an exception give "10/11 passed". Stages after the one that
        // threw do not run.
        tearDownStack(stack);
        stack.record(false, QStringLiteral("workbench native fixture failed: ") + QString::fromStdString(error.what()));
        workbenchNativeWriteLine(summaryLine(counts));
        cleanUp(stack);
        return counts;
    }
    tearDownStack(stack);
    workbenchNativeWriteLine(summaryLine(counts));
    // Comes after teardown because it deletes the folder that the controller's store and modules
    // were built over.
    cleanUp(stack);
    return counts;
}

std::string WorkbenchNativeChecks::summaryLine(const CheckCounts &counts)
{
    // Failures are subtracted from the total: 40 checks with 2 failures read "38/40 passed".
    return "Workbench native checks: " + std::to_string(counts.checks - counts.failures) + "/" +
           std::to_string(counts.checks) + " passed";
}

// Recursive, and empty for null. The window test applies to children only, so a dialog passed in
// as the starting view is listed with its own descendants.
std::vector<QWidget *> WorkbenchNativeChecks::viewTree(QWidget *view)
{
    std::vector<QWidget *> views;
    if (view == nullptr)
        return views;
    views.push_back(view);
    for (QObject *child : view->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        // Separate windows (dialogs, popups) parented to a view are not part of its tree.
        if (widget == nullptr || widget->isWindow())
            continue;
        const std::vector<QWidget *> below = viewTree(widget);
        views.insert(views.end(), below.begin(), below.end());
    }
    return views;
}

// Joins the trees in the order given without removing duplicates: passing a view together with its
// own child lists the child's subtree twice.
std::vector<QWidget *> WorkbenchNativeChecks::subtrees(const std::vector<QWidget *> &views)
{
    std::vector<QWidget *> all;
    for (QWidget *view : views) {
        const std::vector<QWidget *> tree = viewTree(view);
        all.insert(all.end(), tree.begin(), tree.end());
    }
    return all;
}

QWidget *WorkbenchNativeChecks::darireriGear(const std::vector<QWidget *> &views)
{
    for (QWidget *view : views) {
        if (view != nullptr && view->accessibleName() == QStringLiteral("启动器设置"))
            return view;
    }
    return nullptr;
}

// One qualifying scroll area is enough. Unsuitable ones are passed over, so a hidden page does not
// mask a mounted one further on.
bool WorkbenchNativeChecks::pageViewportMounted(QWidget *contentView, QWidget *window)
{
    if (contentView == nullptr || window == nullptr)
        return false;
    for (QWidget *view : viewTree(contentView)) {
        auto *scroll = qobject_cast<QScrollArea *>(view);
        // isVisibleTo() asks whether the area would show if `window` were shown, so the window
        // itself need not be on screen. The pointer comparison requires `window` to be the
        // top-level widget.
        if (scroll == nullptr || scroll->window() != window || !scroll->isVisibleTo(window) || scroll->isHidden())
            continue;
        QWidget *document = scroll->widget();
        if (document == nullptr || document->window() != window)
            continue;
        const QSize content = scroll->viewport()->size();
        if (content.width() > 0 && content.height() > 0 && document->width() > 0 && document->height() > 0)
            return true;
    }
    return false;
}

// Waits a nominal 25 ms per step, so pause(3) takes about 75 ms before scaling; zero or a negative
// number does nothing.
void WorkbenchNativeChecks::pause(int times)
{
    for (int step = 0; step < times; ++step) {
        CheckWait::settle(workbenchNativeScaled(25ms));
        // Work queued during the last turn of the loop (a queued call that starts a zero timer) still runs inside
        // the pause, however long the turn itself took.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
}

void WorkbenchNativeChecks::tearDownStack(WorkbenchNativeChecksStack &stack)
{
    DarireriController *controller = stack.controller.get();
    // Without a controller there is nothing to dismantle. This covers a run whose folder could not
    // be created, and makes a second call do nothing.
    if (controller == nullptr)
        return;
    if (controller->views().editing)
        controller->views().editing->closeEditor(false);
    if (controller->views().panel)
        controller->views().panel->hide();
    if (WorkbenchCancelWindow *window = stack.window()) {
        // The flag is raised just around hide() and lowered straight after, so it marks this one
        // hiding and does not stay set on the window.
        window->setOrderingOut(true);
        window->hide();
        window->setOrderingOut(false);
    }
    // Must precede the replacement below, which gives up the window controller that owns the
    // model.
    if (stack.appModel != nullptr)
        stack.appModel->shutdown();
    controller->siblings().replaceWorkbench(nullptr);
    // Both pointers were borrowed from the workbench just released. Clearing them makes window()
    // return null instead of following a stale pointer.
    stack.windowController = nullptr;
    stack.appModel = nullptr;
    if (controller->services().hotKey)
        controller->services().hotKey->unregister();
    if (controller->services().bindingHotKeys)
        controller->services().bindingHotKeys->unregisterAll();
    // An older toast generation makes the pending removal timer a no-op.
    controller->presentationActions().cancelToastExpiry();
    if (CardView *toast = controller->presentationActions().toastView())
        toast->hide();
    if (controller->views().panel)
        controller->views().panel->close();
    // Destroys the controller, so every step that goes through it has to stay above this line.
    stack.controller.reset();
    setApplicationActivationPolicy(stack.savedPolicy);
    // The saved window is held by a QPointer, which turns null if the window was destroyed during
    // the run. One that has since been hidden is not activated.
    if (stack.savedActiveWindow && stack.savedActiveWindow->isVisible())
        stack.savedActiveWindow->activateWindow();
}

void WorkbenchNativeChecks::cleanUp(WorkbenchNativeChecksStack &stack)
{
    Palette::setOpacity(stack.savedOpacity);
    Palette::setLight(stack.savedLight);
    ButtonCursorPolicy::shared().refreshAll(stack.savedHoverCursor);
    // A folder that cannot be removed does not alter the result, and the unique name keeps
    // leftovers apart from the next run's folder.
    std::error_code ignored;
    std::filesystem::remove_all(stack.root, ignored);
}

} // namespace QuorvelDarireri
