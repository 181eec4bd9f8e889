/*
 * Builds the workbench's modules over the platform's services, wires them to one another and lists
 * them for the shell. Each module is handed a filled platform or environment struct and, where it
 * stores something, a folder of its own; sources are made before the modules that read them. Data
 * then flows through Qt signals: context changes move the time zone, device samples feed the
 * traffic records, and glance changes redraw desktop cards. Closures that may outlive a module
 * hold it weakly, while most platform services are borrowed pointers that must outlive the result.
 */
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"

#include "QuorvelDarireri/AIUsage/AIQuotaNotificationService.h"
#include "QuorvelDarireri/AIUsage/AIUsageGlance.h"
#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/AIUsageModule.h"
#include "QuorvelDarireri/AIUsage/ClaudeSubscriptionService.h"
#include "QuorvelDarireri/AIUsagePage/AIUsagePageRegistration.h"
#include "QuorvelDarireri/Calendar/CalendarGlance.h"
#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Calendar/CalendarModule.h"
#include "QuorvelDarireri/CalendarPage/CalendarPageRegistration.h"
#include "QuorvelDarireri/DesignKit/UsageResetClock.h"
#include "QuorvelDarireri/DesktopWidgets/DesktopWidgetsModule.h"
#include "QuorvelDarireri/DevicePage/DevicePageRegistration.h"
#include "QuorvelDarireri/DeviceStatus/DeviceGlance.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/HomePage/HomePageRegistration.h"
#include "QuorvelDarireri/NetworkPage/NetworkPageRegistration.h"
#include "QuorvelDarireri/Platform/FileChooser.h"
#include "QuorvelDarireri/Platform/SessionEvents.h"
#include "QuorvelDarireri/Platform/SystemClockChanges.h"
#include "QuorvelDarireri/Platform/VaultBiometricStore.h"
#include "QuorvelDarireri/Platform/VaultClipboardBackend.h"
#include "QuorvelDarireri/SpaceCleaning/CleaningHistorySearchModel.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModule.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningPageRegistration.h"
#include "QuorvelDarireri/UsageConnectionManager/UsageConnectionManager.h"
#include "QuorvelDarireri/UsageConnectionManager/UsageConnections.h"
#include "QuorvelDarireri/UsagePage/UsagePageRegistration.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModule.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageBrowserBridge.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModel.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModule.h"
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentationModule.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModule.h"
#include "QuorvelDarireri/Vault/VaultClipboard.h"
#include "QuorvelDarireri/Vault/VaultModule.h"
#include "QuorvelDarireri/VaultPage/VaultPageRegistration.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModule.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextRegistration.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchSettingsPageRegistration.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningPlaces.h"

#include <QDir>
#include <QGuiApplication>

namespace QuorvelDarireri {

namespace {

/// A chooser of its own for a module that keeps one from the start; none without a maker.
std::unique_ptr<FileChooser> ownChooser(const WorkbenchModulePlatform &platform)
{
    // Each call makes a new chooser, so two modules asking here never share one open dialog.
    return platform.fileChoosers != nullptr ? platform.fileChoosers->makeFileChooser() : nullptr;
}

} // namespace

void followUsageClockRestarts(UsageResetClock &clock, SessionEvents *sessionEvents, SystemClockChanges *clockChanges)
{
    // The clock is the receiver of all three connections, so Qt drops them when it is destroyed
    // and the pointer captured below cannot be called afterwards.
    UsageResetClock *restarted = &clock;
    // Without an application object there are no state changes to follow; the other two sources
    // are still connected.
    if (qGuiApp != nullptr)
        QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, restarted,
                         [restarted](Qt::ApplicationState state) {
                             // Only the change to active counts; turning inactive, hidden or
                             // suspended leaves the clock running as it was.
                             if (state == Qt::ApplicationActive)
                                 restarted->restart();
                         });
    if (sessionEvents != nullptr)
        QObject::connect(sessionEvents, &SessionEvents::didWake, restarted, &UsageResetClock::restart);
    if (clockChanges != nullptr)
        QObject::connect(clockChanges, &SystemClockChanges::clockChanged, restarted, &UsageResetClock::restart);
}

void followPhysicalTraffic(ProviderUsageModel &usage, const DeviceStatusModel &device)
{
    // The model is told each new counter once: repeats and readings without a counter never reach it.
    auto last = std::make_shared<std::optional<ZazovoruVoda::ProviderPhysicalTrafficCounter>>();
    // The service model is the receiver, so the connection ends with either model and both
    // captured references hold whenever the lambda runs. Nothing is handed over at connection
    // time: a counter the device already has waits for its next change signal.
    QObject::connect(&device, &DeviceStatusModel::changed, &usage, [&usage, &device, last] {
        // The last counter starts empty, so the first real one always passes. Readings A, A, none,
        // A, B record A and B only: a gap leaves the remembered counter in place, so the A after
        // it still counts as a repeat.
        const auto &counter = device.physicalTrafficCounter();
        if (!counter || counter == *last)
            return;
        *last = counter;
        usage.recordTraffic(*counter);
    });
}

WorkbenchModules makeWorkbenchModules(const std::filesystem::path &workbenchFolder,
                                      const WorkbenchModulePlatform &platform)
{
    // Filled step by step, and the order matters: several modules below take raw pointers or
    // references to ones made earlier, so a module cannot be moved above those it reads.
    WorkbenchModules modules;
    modules.wallClock = platform.wallClock;
    // Held by shared pointer because the network, AI usage and service usage pages are all
    // registered with this same clock.
    modules.usageClock = std::make_shared<UsageResetClock>(platform.wallClock);
    followUsageClockRestarts(*modules.usageClock, platform.sessionEvents, platform.clockChanges);
    modules.usageAppearance =
        std::make_shared<UsagePresentationModule>(workbenchFolder / "UsagePresentation", platform.fileChoosers);
    DeviceStatusModule::Platform device;
    device.userNotifications = platform.userNotifications;
    device.hasProgramIdentifier = platform.hasProgramIdentifier;
    device.sessionEvents = platform.sessionEvents;
    device.applicationCatalog = platform.applicationCatalog;
    device.sensorTransport = platform.sensorTransport;
    device.sleepInhibitor = platform.sleepInhibitor;
    device.liveReader = platform.deviceLiveReader;
    device.performanceReader = platform.devicePerformanceReader;
    device.machineName = platform.machineName;
    device.processList = platform.processList;
    device.processRereader = platform.processRereader;
    device.windowCloser = platform.windowCloser;
    device.processSignals = platform.processSignals;
    device.clock = platform.deviceClock;
    device.makeExecutor = platform.makeExecutor;
    modules.device = std::make_shared<DeviceStatusModule>(workbenchFolder / "Device", device);
    // This struct owns its chooser, unlike the borrowed pointers around it, which is why it is
    // moved into the module rather than copied.
    SpaceCleaningModule::Platform cleaningPlatform;
    cleaningPlatform.trash = platform.trash;
    cleaningPlatform.processes = platform.processList;
    cleaningPlatform.processTable = platform.processTable;
    cleaningPlatform.applicationCatalog = platform.applicationCatalog;
    cleaningPlatform.urlOpener = platform.urlOpener;
    cleaningPlatform.revealer = platform.revealer;
    cleaningPlatform.bookmarks = platform.fileBookmarks;
    cleaningPlatform.chooser = ownChooser(platform);
    // The environment is read here, once per composition, and handed in as a value, as the home
    // folder is below; the module is not left to look up either for this purpose.
    cleaningPlatform.environment = ZazovoruVoda::SpaceCleaningPlaces::processEnvironment();
    cleaningPlatform.clock = platform.wallClock;
    cleaningPlatform.makeExecutor = platform.makeExecutor;
    cleaningPlatform.sortWorkers = platform.sortWorkers;
    cleaningPlatform.diskCapacity = platform.diskCapacity;
    modules.cleaning = std::make_shared<SpaceCleaningModule>(
        workbenchFolder / "SpaceCleaning", QDir::homePath().toStdString(), std::move(cleaningPlatform));
    WorkbenchContextModel::Environment contextEnvironment;
    contextEnvironment.systemClock = platform.contextClock;
    contextEnvironment.clock = platform.wallClock;
    // The weather service's actor runs on an executor the root makes, as every module's work does.
    contextEnvironment.executor = std::make_unique<ZazovoruVoda::SerialExecutor>();
    // Kept in a local as well as in its module, because the cleaning history, the calendar and the
    // desktop cards below all attach to the model itself.
    auto context = std::make_shared<WorkbenchContextModel>(
        workbenchFolder / "Context", WorkbenchContextModel::openMeteoWeatherProvider(platform.weatherTransport),
        std::move(contextEnvironment));
    modules.context = std::make_shared<WorkbenchContextModule>(context);
    // The cleaning history spells its dates in the workbench's zone, as the calendar does.
    SpaceCleaningModule &cleaning = *modules.cleaning;
    // Set once by hand, because the connection below only reports later changes and the history
    // would otherwise start without the context's zone.
    cleaning.setHistoryTimeZone(context->timeZoneIdentifier());
    // The context is the sender, so a plain reference to it is valid whenever the lambda runs.
    // Capturing the shared pointer instead would let the connection keep its own sender alive for
    // good. The history search is the receiver, so the connection also ends with it.
    QObject::connect(context.get(), &WorkbenchContextModel::changed, &cleaning.historySearch(),
                     [&cleaning, &zones = *context] { cleaning.setHistoryTimeZone(zones.timeZoneIdentifier()); });
    std::shared_ptr<CalendarModel> calendar =
        makeCalendarModel(workbenchFolder / "Calendar", platform.calendar, platform.makeExecutor);
    // Has to come before the next line, which moves the calendar pointer away and leaves this
    // local empty.
    followContextTimeZone(*calendar, *context);
    modules.calendar = std::make_shared<CalendarModule>(std::move(calendar));
    ProviderUsageBrowserBridge::Options browserBridge;
    browserBridge.clock = platform.wallClock;
    // Made before the service usage module, which borrows it as a raw pointer. Members are
    // destroyed in reverse order of declaration, and WorkbenchModules declares the bridge first,
    // so its own hold on the bridge is let go after its hold on that module.
    modules.providerBrowser =
        std::make_shared<ProviderUsageBrowserBridge>(workbenchFolder / "ProviderUsage" / "BrowserBridge", browserBridge,
                                                     ModelWork::newExecutor(platform.makeExecutor));
    ProviderUsageModule::Platform providerUsage;
    providerUsage.transport = platform.usageTransport;
    providerUsage.credentials = platform.providerUsageCredentials;
    providerUsage.browser = modules.providerBrowser.get();
    // Automatic service work depends on the timer maker alone: with none the module is still made
    // and usable, but it is told not to start its services.
    providerUsage.startServices = platform.usageTimers != nullptr;
    providerUsage.timers = platform.usageTimers;
    providerUsage.pathMonitors = platform.networkPathMonitors;
    providerUsage.sessionEvents = platform.sessionEvents;
    providerUsage.clock = platform.wallClock;
    modules.providerUsage =
        std::make_shared<ProviderUsageModule>(workbenchFolder / "ProviderUsage", std::move(providerUsage));
    // Needs both modules, so it stands after the later of the two. The device model stays unaware
    // of the service usage model; the link lives only in this connection.
    followPhysicalTraffic(modules.providerUsage->model(), modules.device->model());
    APIBalanceModule::Platform apiBalance;
    apiBalance.transport = platform.usageTransport;
    apiBalance.endpoint = platform.apiBalanceEndpoint;
    apiBalance.credentials = platform.apiBalanceCredentials;
    apiBalance.timers = platform.usageTimers;
    apiBalance.clock = platform.wallClock;
    modules.apiBalance = std::make_shared<APIBalanceModule>(workbenchFolder / "APIBalance", std::move(apiBalance));
    VaultModel::Environment vault;
    // This maker and the clipboard maker on the next line are dereferenced without a check, so
    // both must be set even in a test that never opens the vault. The file chooser maker may be
    // absent.
    vault.biometrics = platform.vaultBiometrics->makeVaultBiometricStore();
    vault.clipboard = std::make_unique<VaultClipboard>(platform.vaultClipboards->makeVaultClipboardBackend());
    vault.panels = ownChooser(platform);
    vault.fileSystem = platform.vaultFileSystem;
    vault.clock = platform.wallClock;
    vault.executor = ModelWork::newExecutor(platform.makeExecutor);
    // Only the address is handed over; this line calls nothing, so composing the workbench does
    // not wait for a cost to be worked out.
    vault.keyCost = &ZazovoruVoda::VaultCryptography::calibratedCost;
    modules.vault = std::make_shared<VaultModule>(workbenchFolder / "Vault", platform.sessionEvents, std::move(vault));
    AIUsageModule::Platform ai;
    // Without a notification center the service stays empty and the AI module is made without one.
    if (platform.userNotifications != nullptr)
        ai.notificationService =
            std::make_unique<AIQuotaNotificationService>(*platform.userNotifications, platform.hasProgramIdentifier);
    ai.urlOpener = platform.urlOpener;
    ai.choosers = platform.fileChoosers;
    // This flag has two effects: the module receives it, and it is also one of the three
    // conditions for making the subscription service below.
    ai.automaticStart = platform.aiUsageAutomaticStart;
    // A root that does not start the module by itself (the checks, the tests) runs no real Claude Code client.
    if (platform.processSpawner != nullptr && platform.localFiles != nullptr && platform.aiUsageAutomaticStart)
        ai.subscriptionService = std::make_unique<ClaudeSubscriptionService>(
            *platform.processSpawner, *platform.localFiles, workbenchFolder / "AI" / "AIUsage", platform.makeExecutor,
            platform.wallClock);
    ai.terminalLauncher = platform.terminalLauncher;
    ai.retryTimers = platform.retryTimers;
    ai.clock = platform.wallClock;
    ai.claudeConfigVariable = platform.claudeConfigVariable;
    ai.makeExecutor = platform.makeExecutor;
    modules.ai = std::make_shared<AIUsageModule>(workbenchFolder / "AI", std::move(ai));
    DesktopWidgetsController::Environment widgets;
    widgets.windowActivation = platform.windowActivation;
    widgets.screens = platform.desktopScreens;
    widgets.clock = platform.wallClock;
    // The cards read the device, calendar and AI glances through this root alone; the modules outlive no card
    // that reads them, and a card made after one of them is gone reads nothing from it.
    widgets.readings = [device = std::weak_ptr(modules.device), calendar = std::weak_ptr(modules.calendar),
                        ai = std::weak_ptr(modules.ai),
                        zones = std::weak_ptr(context)](ZazovoruVoda::DesktopCardKind kind) {
        // Built afresh on each call, with the time zone filled in for every kind of card. The
        // switch then fills only the fields of the kind asked for; the rest keep their defaults,
        // as they do when the module behind them is gone.
        DesktopCardReadings readings;
        if (const auto held = zones.lock())
            readings.timeZoneIdentifier = held->timeZoneIdentifier();
        switch (kind) {
        case ZazovoruVoda::DesktopCardKind::device:
            // The locked pointer keeps the module alive while its snapshot is copied out, here and
            // in the other two cases.
            if (const auto held = device.lock())
                readings.device = held->glance().glance().snapshot;
            break;
        case ZazovoruVoda::DesktopCardKind::today:
            if (const auto held = calendar.lock()) {
                // A reference into the calendar module, valid only while the locked pointer above
                // is in scope; what the card needs is copied into the readings before that ends.
                const CalendarGlanceSource &source = held->glance();
                readings.today = source.todayEntries();
                readings.calendarLoading = source.glance().isLoading;
                readings.calendar = source.glance().calendar;
            }
            break;
        case ZazovoruVoda::DesktopCardKind::ai:
            if (const auto held = ai.lock()) {
                const AIUsageGlance &glance = held->glance().glance();
                readings.aiSummaries = glance.providerSummaries;
                // The summaries above are copied whole, and the enabled providers are listed
                // separately in the order of the enumeration: with only the first and third
                // enabled, the list holds those two in that order.
                for (const ZazovoruVoda::AIProvider provider : ZazovoruVoda::allCases<ZazovoruVoda::AIProvider>())
                    if (glance.isEnabled(provider))
                        readings.aiEnabled.push_back(provider);
            }
            break;
        }
        return readings;
    };
    // Tells the device glance whether a card is there to read it. A call that comes after the
    // device module is gone does nothing.
    widgets.deviceCardShown = [device = std::weak_ptr(modules.device)](bool shown) {
        if (const auto held = device.lock())
            held->glance().setWidgetConsumersVisible(shown);
    };
    modules.widgets = std::make_shared<DesktopWidgetsModule>(std::move(widgets));
    // This pointer and the three below are not used while composing; they are carried along for
    // workbenchRegistrations, which hands them to the pages.
    modules.urlOpener = platform.urlOpener;
    modules.chromePages = platform.chromePages;
    modules.deviceSystem = platform.deviceSystem;
    modules.notificationSettings = platform.notificationSettings;
    // A plain pointer is enough, because the controller is also the receiver of every connection
    // made with it below and these end when it is destroyed.
    DesktopWidgetsController *cards = &modules.widgets->controller();
    // Each source redraws the one card that shows it: a device sample every two seconds leaves the agenda and the
    // usage cards, and what they read, alone.
    const auto redraw = [cards](ZazovoruVoda::DesktopCardKind kind) {
        // The outer call fixes the card kind and returns the slot to connect, so each signal below
        // names its card once and the slot takes no arguments.
        return [cards, kind] { cards->readingsChanged(kind); };
    };
    QObject::connect(&modules.device->glance(), &DeviceGlanceSource::changed, cards,
                     redraw(ZazovoruVoda::DesktopCardKind::device));
    QObject::connect(&modules.calendar->glance(), &CalendarGlanceSource::changed, cards,
                     redraw(ZazovoruVoda::DesktopCardKind::today));
    QObject::connect(&modules.ai->glance(), &AIUsageGlanceSource::changed, cards,
                     redraw(ZazovoruVoda::DesktopCardKind::ai));
    // A city chosen (or given up) moves the usage card's dates with the pages'.
    QObject::connect(context.get(), &WorkbenchContextModel::changed, cards, redraw(ZazovoruVoda::DesktopCardKind::ai));
    // Takes raw pointers to four models, so it has to come after the AI, balance, service usage
    // and appearance modules.
    modules.usageConnections = makeUsageConnections(&modules.ai->statistics(), &modules.apiBalance->model(),
                                                    &modules.providerUsage->model(), &modules.usageAppearance->model(),
                                                    modules.providerBrowser, platform.fileChoosers, platform.wallClock);
    // The usage page's state opens the connection sheet on the one set of connections, which it outlives only while
    // the modules are released.
    ProviderUsagePresentation::Factories usageFactories;
    // The weak pointer matters for teardown. WorkbenchModules declares the usage page's state
    // first and so releases it last; a strong pointer held here would keep the connections alive
    // after the models they point to.
    usageFactories.connectionManager =
        [connections = std::weak_ptr<UsageConnections>(modules.usageConnections)](
            std::optional<std::string> initialSourceID) -> std::unique_ptr<UsageConnectionManaging> {
        const std::shared_ptr<UsageConnections> live = connections.lock();
        // With the connections gone the factory answers null, so the caller must be ready to get
        // no manager.
        if (!live)
            return nullptr;
        return live->open(std::move(initialSourceID));
    };
    modules.usagePresentation = std::make_shared<ProviderUsagePresentationModule>(std::move(usageFactories));
    return modules;
}

// Modules are passed on as they are, absent ones included, so a partly filled set still gives the
// full list. The top entry comes as a function that is moved along and not called here, so the
// entry need not exist yet.
WorkbenchModuleList workbenchRegistrations(const WorkbenchModules &modules, LauncherSettingsOwner *launcher,
                                           std::function<TopEntryControlling *()> topEntry)
{
    // The AI usage registration is an argument of the usage page's, not an entry of its own.
    // Modules that only hold state or data for the usage page are listed by their descriptors
    // after the pages, and the desktop widgets come last.
    return {
        homePageRegistration(modules.device, modules.calendar, modules.context, modules.cleaning),
        devicePageRegistration(modules.device, modules.context, modules.deviceSystem, modules.notificationSettings,
                               modules.wallClock),
        spaceCleaningPageRegistration(modules.cleaning, modules.context),
        workbenchContextRegistration(modules.context, modules.urlOpener),
        calendarPageRegistration(modules.calendar, modules.context, modules.urlOpener),
        networkPageRegistration(modules.device, modules.context, modules.usageClock),
        settingsPageRegistration(launcher, modules.widgets, modules.providerUsage, modules.apiBalance,
                                 std::move(topEntry)),
        vaultPageRegistration(modules.vault),
        usagePageRegistration(
            aiUsagePageRegistration(modules.ai, modules.context, modules.usageClock, modules.notificationSettings),
            modules.ai, {modules.usagePresentation, modules.providerUsage, modules.apiBalance, modules.usageAppearance},
            modules.context, modules.usageClock, modules.urlOpener, modules.chromePages),
        WorkbenchModuleRegistration::of(ProviderUsagePresentationModule::descriptor(), modules.usagePresentation),
        WorkbenchModuleRegistration::of(UsagePresentationModule::descriptor(), modules.usageAppearance),
        WorkbenchModuleRegistration::of(ProviderUsageModule::descriptor(), modules.providerUsage),
        WorkbenchModuleRegistration::of(APIBalanceModule::descriptor(), modules.apiBalance),
        desktopWidgetsRegistration(modules.widgets),
    };
}

} // namespace QuorvelDarireri
