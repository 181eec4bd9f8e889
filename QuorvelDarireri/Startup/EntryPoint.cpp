#include "QuorvelDarireri/Startup/EntryPoint.h"

#include "QuorvelDarireri/AIUsage/ClaudeQuotaStatusLineHost.h"
#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Calendar/CalendarModule.h"
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchBlurBehind.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFonts.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPageBackground.h"
#include "QuorvelDarireri/DesignKit/WorkbenchStockWidgetLook.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/Editors/DarireriEditorPlatform.h"
#include "QuorvelDarireri/Launcher/ApplicationIconController.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/LauncherSiblings.h"
#include "QuorvelDarireri/Launcher/MiniWindowControlling.h"
#include "QuorvelDarireri/Launcher/TopEntryControlling.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/NativeViews/IconCache.h"
#include "QuorvelDarireri/Platform/ApplicationFolders.h"
#include "QuorvelDarireri/Platform/BundleInfo.h"
#include "QuorvelDarireri/Platform/DesktopAppearance.h"
#include "QuorvelDarireri/Platform/DesktopWindowFacts.h"
#include "QuorvelDarireri/Platform/FileChooser.h"
#include "QuorvelDarireri/Platform/FileManagerRevealing.h"
#include "QuorvelDarireri/Platform/Linux/LocalSocketInstanceChannel.h"
#include "QuorvelDarireri/Platform/Linux/ProcessDumpGuard.h"
#include "QuorvelDarireri/Platform/Linux/XcbHotKeyRegistry.h"
#include "QuorvelDarireri/Platform/Linux/XcbTaskbarExclusion.h"
#include "QuorvelDarireri/Platform/Linux/XcbWindowActivation.h"
#include "QuorvelDarireri/Platform/Linux/XcbWindowBlurring.h"
#include "QuorvelDarireri/Platform/Linux/XdgActivationToken.h"
#include "QuorvelDarireri/Platform/Linux/XdgAutostartLoginItem.h"
#include "QuorvelDarireri/Platform/LoginItemRegistry.h"
#include "QuorvelDarireri/Platform/NotificationCenter.h"
#include "QuorvelDarireri/Platform/SessionEvents.h"
#include "QuorvelDarireri/Platform/UrlOpening.h"
#include "QuorvelDarireri/Platform/UserDefaults.h"
#include "QuorvelDarireri/Platform/UserNotificationCenter.h"
#include "QuorvelDarireri/Platform/WindowActivation.h"
#include "QuorvelDarireri/Startup/AccessibleValueReport.h"
#include "QuorvelDarireri/Startup/CalendarComposition.h"
#include "QuorvelDarireri/Startup/CommandLineHelp.h"
#include "QuorvelDarireri/Startup/LargeBlockReturn.h"
#include "QuorvelDarireri/Startup/MiniComposition.h"
#include "QuorvelDarireri/Startup/OpenFileLimit.h"
#include "QuorvelDarireri/Startup/PlatformServices.h"
#include "QuorvelDarireri/Startup/ProviderUsageBrowserHost.h"
#include "QuorvelDarireri/Startup/QtTranslations.h"
#include "QuorvelDarireri/Startup/QuorvelApplicationRoot.h"
#include "QuorvelDarireri/Startup/UpdateComposition.h"
#include "QuorvelDarireri/Startup/UpdateFinisherHost.h"
#include "QuorvelDarireri/Startup/VaultKeyDerivationHost.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/TopEntry/WorkbenchSummaryPanel.h"
#include "QuorvelDarireri/TopEntry/WorkbenchTopEntryController.h"
#include "QuorvelDarireri/Updates/UpdateFinisher.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModule.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchLauncherOwner.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include "ZazovoruVoda/Launcher/QuorvelStartupPresentation.h"
#include "ZazovoruVoda/Storage/DataDirectory.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QDir>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace QuorvelDarireri::EntryPoint {

namespace {

std::vector<std::string> argumentList(int argc, char **argv)
{
    std::vector<std::string> arguments;
    arguments.reserve(std::size_t(argc));
    for (int index = 0; index < argc; ++index)
        arguments.emplace_back(argv[index]);
    return arguments;
}

QStringList toQStringList(const std::vector<std::string> &arguments)
{
    QStringList list;
    for (const std::string &argument : arguments)
        list.append(QString::fromStdString(argument));
    return list;
}

std::filesystem::path executablePath(const std::vector<std::string> &arguments)
{
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        return self;
    return arguments.empty() ? std::filesystem::path() : std::filesystem::absolute(arguments.front(), error);
}

// Without any display the platform plug-in would abort the process; the offscreen one lets check runs and
// tool-less starts go on (and says nothing is on screen). A Wayland session gets native windows (XWayland when the
// Wayland plug-in is missing or cannot connect); QT_QPA_PLATFORM=xcb still asks for XWayland.
void chooseDisplayPlatform()
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return;
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "wayland;offscreen" : "wayland;xcb");
    else if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

CheckHostEnvironment realHostEnvironment(const QStringList &arguments, CheckSuiteProviding &checks)
{
    CheckHostEnvironment environment;
    // The desktop has no per-application activation policy; the program keeps it so that its own windows
    // (fixtures, panels) can follow it.
    environment.activationPolicy = [&checks] { return checks.activationPolicy(); };
    environment.setActivationPolicy = [&checks](ActivationPolicy policy) { checks.setActivationPolicy(policy); };
    environment.probeBridge = [&checks, arguments](bool requiringWindow) {
        return checks.probeBridge(arguments, requiringWindow);
    };
    environment.writeOutput = [](const std::string &text) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    };
    environment.writeError = [](const std::string &text) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
    };
    return environment;
}

int runCheck(QApplication &application, const CheckDispatch::Row &row, const QStringList &arguments,
             CheckSuiteProviding &checks)
{
    CheckDispatch dispatch(checks.suites(), realHostEnvironment(arguments, checks));
    // As at an interactive start: with a compositing manager on the display windows fade and glass is see-through,
    // so the suites judge the program as it runs on that display.
    Palette::setTranslucentWindows(XcbWindowActivation().compositesWindows());
    const XcbTaskbarExclusion taskbarExclusion;
    XcbWindowBlurring windowBlurring;
    const WorkbenchBlurBehind blurBehind(windowBlurring);
    // The module navigation suite runs before any event loop and ends the process itself.
    if (row.number == 9)
        return dispatch.run(row, arguments).value_or(0);
    if (row.policy)
        checks.setActivationPolicy(*row.policy);
    QTimer::singleShot(0, &application, [&dispatch, &row, arguments] {
        if (const auto status = dispatch.run(row, arguments)) {
            std::fflush(stdout);
            QCoreApplication::exit(*status);
        }
    });
    return application.exec();
}

/// The workbench window the root makes over what it hands its siblings (the launcher's narrow side, the one set of
/// modules, the updates and the top-edge entry), with the process's platform services.
decltype(QuorvelApplicationRoot::SiblingFactories::workbench)
entryPointWorkbenchFactory(const BundleInfo &bundle, PlatformServices &services, ApplicationIconController &icons)
{
    return [&bundle, &services,
            &icons](const QuorvelSiblingContext &context) -> std::unique_ptr<WorkbenchWindowControlling> {
        WindowActivation &windowActivation = services.windowActivation();
        SessionEvents &sessionEvents = services.sessionEvents();
        UserDefaults &standardDefaults = services.standardDefaults();
        DesktopAppearance &desktopAppearance = services.desktopAppearance();
        NotificationCenter &notifications = services.notifications();
        LoginItemRegistry &loginItems = services.loginItems();
        UserNotificationCenter &userNotifications = services.userNotifications();
        const std::filesystem::path program = services.launchProgram();
        WorkbenchWindowEnvironment environment;
        // The settings page's launcher tab edits the launcher's own configuration, and its entry rows the top-edge
        // entry the root made.
        LauncherSiblings *siblings = &context.siblings();
        environment.modules = workbenchRegistrations(context.modules(), context.launcherSettings(),
                                                     [siblings] { return siblings->topEntry(); });
        WorkbenchAppModelEnvironment &model = environment.modelEnvironment;
        if (bundle.flag("QuorvelDeviceAcceptance"))
            model.deviceAcceptance = true;
        model.loginItems = &loginItems;
        model.notifications = &notifications;
        model.desktopAppearance = &desktopAppearance;
        model.icons = &icons;
        handRootSiblings(model, context);
        model.configHome =
            XdgAutostartLoginItem::configHome(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")
                                                  ? std::optional(qEnvironmentVariable("XDG_CONFIG_HOME").toStdString())
                                                  : std::nullopt,
                                              QDir::homePath().toStdString());
        model.executablePath = program;
        model.resourceFolder = bundle.resourceFolder;
        // The one opener the file manager reveals fall back on: its answer is the handler's own.
        model.folderOpener = &services.urlOpener();
        model.fileChoosers = &services.fileChoosers();
        model.fileManager = &services.fileManager();
        model.homeDirectory = QDir::homePath().toStdString();
        model.clock = &services.wallClock();
        model.windowFacts = &services.windowFacts();

        environment.windowActivation = &windowActivation;
        environment.sessionEvents = &sessionEvents;
        environment.defaults = &standardDefaults;
        environment.userNotifications = &userNotifications;
        environment.closeSummaryPanel = [siblings] {
            if (TopEntryControlling *topEntry = siblings->topEntry())
                topEntry->resetGate(false);
        };
        environment.windowFacts = &services.windowFacts();
        environment.screens = &services.desktopScreens();
        return std::make_unique<WorkbenchWindowController>(context.launcher(), nullptr, std::move(environment), true);
    };
}

/// The top-edge entry over the root's services; it opens the workbench through the launcher, which hides its own
/// panel first and refuses while the program quits.
decltype(QuorvelApplicationRoot::SiblingFactories::topEntry)
entryPointTopEntryFactory(PlatformServices &services, std::shared_ptr<QPointer<WorkbenchTopEntryController>> made)
{
    return [&services, made](const QuorvelSiblingContext &context) -> std::unique_ptr<TopEntryControlling> {
        // The launcher's narrow side does nothing once the launcher is gone.
        const std::shared_ptr<WorkbenchLauncherOwner> launcher = context.launcher();
        WorkbenchTopEntryEnvironment environment;
        environment.configurationFolder = context.launcher()->configurationFolder();
        environment.pointer = &services.pointerInput();
        environment.windowActivation = &services.windowActivation();
        environment.sessionEvents = &services.sessionEvents();
        environment.notifications = &services.notifications();
        environment.desktopAppearance = &services.desktopAppearance();
        environment.screens = &services.desktopScreens();
        environment.heldBack = [launcher] {
            if (QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr)
                return true;
            return launcher && launcher->holdsInput();
        };
        environment.openWorkbench = [launcher](std::optional<ZazovoruVoda::WorkbenchRoute> route) {
            if (launcher)
                launcher->openWorkbench(route);
        };
        LauncherSiblings *siblings = &context.siblings();
        environment.setConsumers = [siblings](const MiniConsumers &consumers) {
            siblings->mini().setConsumers(consumers);
        };
        environment.usageSources = [siblings] {
            // Until the usage models feed the Mini window, its cards past the built-ins are named by their ids.
            WorkbenchMiniUsageSources sources;
            MiniWindowControlling &mini = siblings->mini();
            const auto optIn = mini.providerCards();
            for (const ZazovoruVoda::WorkbenchMiniCardID &card : mini.availableCards()) {
                const QString id = QString::fromStdString(card.rawValue);
                if (card.providerID())
                    sources.providers.push_back({id, id, optIn.contains(card)});
                else if (card.apiBalanceID())
                    sources.balances.push_back({id, id, false});
            }
            return sources;
        };
        environment.makeSummaryPanel = [&services, siblings](TopEntrySummaryPanelHandlers handlers) {
            WorkbenchSummaryPanel::Environment island;
            island.handlers = std::move(handlers);
            island.windowActivation = &services.windowActivation();
            island.shaping = &services.windowShaping();
            island.makeContent = [siblings](QWidget *parent, std::function<void()> finishConfiguration) {
                return siblings->mini().makeView(parent, std::move(finishConfiguration));
            };
            island.desktopAppearance = &services.desktopAppearance();
            island.screens = &services.desktopScreens();
            return makeWorkbenchSummaryPanel(std::move(island));
        };
        environment.processID = QCoreApplication::applicationPid();
        environment.pointerUnavailable = XcbHotKeyRegistry::isWaylandSession();
        auto topEntry = std::make_unique<WorkbenchTopEntryController>(std::move(environment));
        *made = topEntry.get();
        return topEntry;
    };
}

/// The Mini window over the root's one set of modules, hosted by the top-edge entry's island.
decltype(QuorvelApplicationRoot::SiblingFactories::mini)
entryPointMiniFactory(PlatformServices &services, std::shared_ptr<QPointer<WorkbenchTopEntryController>> topEntry)
{
    return [&services, topEntry](const QuorvelSiblingContext &context) {
        return makeMiniWindow(
            context, [topEntry]() -> WorkbenchTopEntryController * { return topEntry->data(); },
            &services.desktopAppearance());
    };
}

/// What the interactive program runs over: the platform services and the status item's icons drawn from them.
struct ProcessServices
{
    ProcessServices(const BundleInfo &bundle, const PlatformServices::Places &places)
        : platform(bundle, places), icons(ApplicationIconController::withResources(
                                        platform.standardDefaults(), platform.notifications(), bundle.resourceFolder))
    {
    }

    PlatformServices platform;
    std::unique_ptr<ApplicationIconController> icons;
};

int runInteractive(QApplication &application, const std::vector<std::string> &arguments, const BundleInfo &bundle,
                   LocalSocketInstanceChannel &channel)
{
    // This instance holds the single-instance name now: an update that was cut short is settled before anything
    // reads the program tree.
    settleInterruptedUpdate(executablePath(arguments));
    // The desktop's token for this start belongs to the window the start-up presentation shows, not to the
    // programs this one starts later (they would inherit it from the environment).
    const QByteArray startToken = qgetenv("XDG_ACTIVATION_TOKEN");
    qunsetenv("XDG_ACTIVATION_TOKEN");
    const auto environment = ZazovoruVoda::DataDirectoryEnvironment::fromProcess();
    const auto dataHome = ZazovoruVoda::DataDirectory::dataHome(environment);
    const auto defaultDirectory = ZazovoruVoda::DataDirectory::resolve(environment);

    // Each platform service is made once, here, and handed down; the root owns them and lets them go last.
    const std::filesystem::path dataHomePath = dataHome.value_or(std::filesystem::current_path());
    auto owned = std::make_shared<ProcessServices>(
        bundle, PlatformServices::Places{defaultDirectory.value_or(std::filesystem::current_path()), dataHomePath,
                                         executablePath(arguments)});
    PlatformServices &services = owned->platform;
    NotificationCenter &notifications = services.notifications();
    UserDefaults &standardDefaults = services.standardDefaults();
    ApplicationIconController &icons = *owned->icons;

    ApplicationFolders &applicationFolders = services.applicationFolders();
    UrlOpening &urlOpener = services.urlOpener();
    // Without a compositing window manager, transparent window pixels show black: glass then paints opaque.
    Palette::setTranslucentWindows(services.windowFacts().compositesWindows());
    // Qt's own menus, tooltips, scroll bars and date pickers take the look the launcher and the workbench write.
    WorkbenchStockWidgetLook::setFollowing(true);
    // The pages' artwork is loaded and scaled on an executor of the root's; it is let go after every view is.
    WorkbenchFluidAssets::setArtworkExecutor(ModelWork::newExecutor(PlatformServices::executorMaker()));
    struct ArtworkExecutorRelease
    {
        ~ArtworkExecutorRelease() { WorkbenchFluidAssets::setArtworkExecutor(nullptr); }
    } artworkExecutorRelease;

    DarireriControllerEnvironment controllerEnvironment;
    controllerEnvironment.bundle = bundle;
    controllerEnvironment.arguments = arguments;
    controllerEnvironment.applicationSupport = dataHomePath;
    if (qEnvironmentVariableIsSet("QUORVEL_DATA_DIRECTORY"))
        controllerEnvironment.environmentDirectory = qEnvironmentVariable("QUORVEL_DATA_DIRECTORY").toStdString();
    controllerEnvironment.runningApplications = &services.runningApplications();
    controllerEnvironment.standardDefaults = &standardDefaults;
    controllerEnvironment.hotKeyRegistry = &services.hotKeys();
    controllerEnvironment.applicationFolders = &applicationFolders;
    controllerEnvironment.processSpawner = &services.processSpawner();
    controllerEnvironment.urlOpener = &urlOpener;
    controllerEnvironment.fileBookmarks = &services.fileBookmarks();
    controllerEnvironment.fileCreationDates = &services.fileCreationDates();
    controllerEnvironment.makeExecutor = PlatformServices::executorMaker();
    controllerEnvironment.commandWorkers = services.commandWorkers();
    controllerEnvironment.windowActivation = &services.windowActivation();
    controllerEnvironment.windowFacts = &services.windowFacts();
    controllerEnvironment.screens = &services.desktopScreens();
    controllerEnvironment.sessionEvents = &services.sessionEvents();
    controllerEnvironment.searchableIndex = &services.searchableIndex();
    controllerEnvironment.notifications = &notifications;
    controllerEnvironment.userNotifications = &services.userNotifications();
    controllerEnvironment.icons = &icons;
    controllerEnvironment.desktopAppearance = &services.desktopAppearance();
    controllerEnvironment.terminationSignals = &services.terminationSignals();
    controllerEnvironment.answersSessionManager = true;
    controllerEnvironment.retryTimers = &services.retryTimers();
    controllerEnvironment.fileChoosers = &services.fileChoosers();
    controllerEnvironment.makeEditing = [&services, &applicationFolders](DarireriController &made) {
        return std::unique_ptr<DarireriEditing>(DarireriEditorPlatform::makeHost(
            made, *made.services().targetResolver, *made.services().commandRunner, services.applicationProcesses(),
            services.fileManager(), applicationFolders, services.httpTransport(), &services.wallClock()));
    };
    // The root owns the services, the modules and the launcher's siblings.
    QuorvelApplicationRoot::Parts parts;
    parts.services = std::move(owned);
    parts.launcher = controllerEnvironment;
    parts.modules = [&services, &bundle](const std::filesystem::path &workbenchFolder) {
        return makeWorkbenchModules(workbenchFolder, services.modulePlatform(bundle.identifier.has_value()));
    };
    parts.siblings.workbench = entryPointWorkbenchFactory(bundle, services, icons);
    // The Mini window reads the top-edge entry's preferences: the root keeps the entry it made as what it is.
    auto topEntry = std::make_shared<QPointer<WorkbenchTopEntryController>>();
    parts.siblings.topEntry = entryPointTopEntryFactory(services, topEntry);
    parts.siblings.mini = entryPointMiniFactory(services, topEntry);
    const bool updateFailed =
        std::find(arguments.begin(), arguments.end(), UpdateFinisher::kFailedSwitch) != arguments.end();
    parts.siblings.updates = entryPointUpdatesFactory(bundle, services, updateFailed);
    QuorvelApplicationRoot root(std::move(parts));
    DarireriController &controller = root.launcher();
    // The icon choice is remembered in the user defaults, which live in the data directory: applied before the
    // launcher controller existed, it would make that directory, and the controller's one-time migration from the
    // earlier identity would find it and never read the earlier data. After a failed migration the run only shows
    // why and ends: it makes no data directory, so the next start tries the migration again.
    if (!controller.identityMigrationFailure())
        icons.applyCurrentIcon();
    // The launcher's icons follow the bookmarks of its targets through the root's bookmarks, while the root runs.
    IconCache::setFileBookmarks(&services.fileBookmarks());
    struct ForgetBookmarks
    {
        ~ForgetBookmarks() { IconCache::setFileBookmarks(nullptr); }
    } forgetBookmarks;

    // Later launches hand their request to this instance (it listens since `claimSingleInstance`); the launcher
    // controller's observers act on it.
    QObject::connect(&channel, &SingleInstanceChannel::received, &notifications,
                     [&notifications](const QString &name) { notifications.post(name); });

    application.setQuitOnLastWindowClosed(false);
    // Launching has finished once the event loop runs.
    QTimer::singleShot(0, &controller, [&controller, startToken] {
        XdgActivationToken::offerDuring(startToken,
                                        [&controller] { controller.startupActions().applicationDidFinishLaunching(); });
    });
    reportShownUpdateDialog();
    serveAccessibleValueReport();
    return application.exec();
}

} // namespace

QString forwardingNotificationName(const std::vector<std::string> &arguments)
{
    if (ZazovoruVoda::startupPresentation(arguments) == ZazovoruVoda::QuorvelStartupPresentation::darireri)
        return QStringLiteral("local.quorvel.darireri.show");
    return QStringLiteral("local.quorvel.workbench.show");
}

bool forwardToRunningInstance(const std::vector<std::string> &arguments, const std::optional<std::string> &identifier,
                              SingleInstanceChannel &channel)
{
    if (!identifier)
        return false;
    return channel.forward(QString::fromStdString(*identifier), forwardingNotificationName(arguments));
}

std::optional<int> claimSingleInstance(const std::vector<std::string> &arguments, const std::string &identifier,
                                       SingleInstanceChannel &channel, int patienceMilliseconds)
{
    const QString name = QString::fromStdString(identifier);
    const QDeadlineTimer deadline(patienceMilliseconds);
    while (true) {
        switch (channel.listen(name)) {
        case SingleInstanceChannel::Listening::started:
            return std::nullopt;
        case SingleInstanceChannel::Listening::unavailable: {
            const QString message =
                QStringLiteral("Quorvel 没有启动：单实例通道 %1 无法安全建立（它的文件夹须归当前用户"
                               "所有，且只有当前用户能访问）。为免两个实例同时写入同一份数据，"
                               "本次启动已结束。\n")
                    .arg(channel.address(name));
            std::fputs(message.toUtf8().constData(), stderr);
            return kSingleInstanceUnavailable;
        }
        case SingleInstanceChannel::Listening::addressTooLong: {
            const QString address = channel.address(name);
            const QString message =
                QStringLiteral("Quorvel 没有启动：单实例通道的路径 %1 太长（%2 字节，本地套接字的路径最多 %3 "
                               "字节），通道无法建立。请让 XDG_RUNTIME_DIR 指向路径较短的文件夹后再启动。为免两个"
                               "实例同时写入同一份数据，本次启动已结束。\n")
                    .arg(address)
                    .arg(address.toUtf8().size())
                    .arg(channel.longestAddress());
            std::fputs(message.toUtf8().constData(), stderr);
            return kSingleInstanceUnavailable;
        }
        case SingleInstanceChannel::Listening::occupied: {
            const QString message =
                QStringLiteral("Quorvel 没有启动：单实例通道的位置 %1 被%2占用，它不是 Quorvel 的套接字，已原样保留。"
                               "请移走它后再启动。为免两个实例同时写入同一份数据，本次启动已结束。\n")
                    .arg(channel.address(name), channel.occupantOf(name));
            std::fputs(message.toUtf8().constData(), stderr);
            return kSingleInstanceUnavailable;
        }
        case SingleInstanceChannel::Listening::anotherInstance:
            break;
        }
        // The instance that holds the name did not take the first request: it is starting, or busy with other
        // connections. It gets a while longer before this launch gives up; starting a second one is no way out.
        if (channel.forward(name, forwardingNotificationName(arguments)))
            return 0;
        if (deadline.hasExpired()) {
            std::fputs("Quorvel 已在运行，但没有回应这次启动；本次启动已结束。\n", stderr);
            return kSingleInstanceUnavailable;
        }
        QThread::msleep(100);
    }
}

int run(int argc, char **argv, CheckSuiteProviding &checks)
{
    // First of all, before any secret can be in memory: a crash or a same-user tracer must find nothing to read.
    ProcessDumpGuard::apply();
    OpenFileLimit::raiseToHardLimit();
    LargeBlockReturn::apply();
    const std::vector<std::string> arguments = argumentList(argc, argv);

    // The tool modes make no widget application.
    if (const auto status = VaultKeyDerivationHost::runIfRequested(arguments))
        return *status;
    if (const auto status = ProviderUsageBrowserHost::runIfRequested(arguments))
        return *status;
    if (ClaudeQuotaStatusLineHost::runIfRequested(arguments))
        return 0;
    if (const auto status = UpdateFinisherHost::runIfRequested(argc, argv, arguments))
        return *status;
    if (const auto status = CommandLineHelp::runIfRequested(arguments))
        return *status;
    // A check run's switches are its own; any other start with a switch the program does not know ends here,
    // before a window, a socket or a folder is made.
    if (CheckDispatch::rowFor(toQStringList(arguments)) == nullptr)
        if (const auto status = CommandLineHelp::refuseUnknownSwitch(arguments))
            return *status;

    chooseDisplayPlatform();
    QApplication application(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORVEL_VERSION));
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setDesktopFileName(QStringLiteral("quorvel"));
    WorkbenchFonts::applyInterfaceFont();
    // Every window is announced as a window (a frame or a dialog), whichever module makes it.
    DarireriAccessibility::installFactory();
    // Qt's own file dialogs, message-box buttons and context menus speak the interface's language.
    QString translationProblem;
    if (QtTranslations::install(application, QLocale::system(), QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                &translationProblem) == nullptr)
        std::fprintf(stderr, "%s\n", translationProblem.toUtf8().constData());
    QtTranslations::applyDisplayLocale();
    const QStringList qArguments = toQStringList(arguments);
    const BundleInfo bundle = BundleInfo::forExecutable(executablePath(arguments));

    if (const CheckDispatch::Row *row = CheckDispatch::rowFor(qArguments))
        return runCheck(application, *row, qArguments, checks);

    LocalSocketInstanceChannel channel;
    if (forwardToRunningInstance(arguments, bundle.identifier, channel))
        return 0;
    if (bundle.identifier) {
        if (const auto status = claimSingleInstance(arguments, *bundle.identifier, channel))
            return *status;
    }
    return runInteractive(application, arguments, bundle, channel);
}

} // namespace QuorvelDarireri::EntryPoint
