#pragma once

#include "QuorvelDarireri/ModelWork/ModelWork.h"
#include "QuorvelDarireri/Platform/NetworkPathMonitoring.h"
#include "QuorvelDarireri/Platform/RetryTimer.h"
#include "QuorvelDarireri/Startup/CalendarComposition.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleRegistration.h"

#include "ZazovoruVoda/Device/DeviceStorageCapacity.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceEndpoint.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace ZazovoruVoda {
class DeviceLiveReading;
class DeviceMachineNameProviding;
class DevicePerformanceReading;
class DeviceProcessListReading;
class DeviceProcessRereading;
class DeviceSensorTransport;
class ProcessTableReading;
class SpaceCleaningFileOperating;
class VaultFileSystem;
class WallClock;
class WeatherHTTPTransport;
class UsageHTTPTransport;
class APIBalanceCredentialStoring;
class ProviderUsageCredentialStoring;
} // namespace ZazovoruVoda

namespace QuorvelDarireri {

class AIUsageModule;
class APIBalanceModule;
class ProviderUsageModule;
class ProviderUsageModel;
class ProviderUsagePresentationModule;
class DeviceStatusModel;
class UsagePresentationModule;
class ApplicationFolders;
class ApplicationWindowClosing;
class ChromePageOpening;
class CalendarModule;
class LauncherSettingsOwner;
class TopEntryControlling;
class DesktopScreens;
class ContextSystemClock;
class DeviceApplicationCatalogSource;
class DeviceSamplingClock;
class DeviceStatusModule;
class DeviceSystemReading;
class NotificationSettingsOpening;
class DiskCapacityReading;
class FileBookmarking;
class FileChooserMaking;
class FileManagerRevealing;
class LocalFileInspecting;
class ProcessSignalling;
class ProcessSpawning;
class ProviderUsageBrowserBridge;
class SessionEvents;
class DesktopWidgetsModule;
class WindowActivation;
class SleepDelayInhibiting;
class SpaceCleaningModule;
class SystemClockChanges;
class TerminalLaunching;
class UrlOpening;
class UsageResetClock;
class UserNotificationCenter;
class VaultBiometricStoreMaking;
class VaultClipboardBackendMaking;
class VaultModule;
class WorkbenchContextModule;
class UsageConnections;

/// The module objects the workbench of this build is made of; an absent one leaves its page on its empty state.
struct WorkbenchModules
{
    // Each may be absent: a workbench made for a test or a check holds only the modules it names.
    /// The service usage page's state (its detail pages, editors, sheets and confirmations), kept for the
    /// workbench's whole life.
    std::shared_ptr<ProviderUsagePresentationModule> usagePresentation{};
    /// The usage cards' display choices, on the workbench's "UsagePresentation".
    std::shared_ptr<UsagePresentationModule> usageAppearance{};
    std::shared_ptr<DeviceStatusModule> device{};
    std::shared_ptr<SpaceCleaningModule> cleaning{};
    std::shared_ptr<WorkbenchContextModule> context{};
    std::shared_ptr<CalendarModule> calendar{};
    /// The one bridge to the browser connector, on the workbench's "ProviderUsage/BrowserBridge".
    std::shared_ptr<ProviderUsageBrowserBridge> providerBrowser{};
    /// The service traffic ("ProviderUsage"), reading IPRoyal orders through `providerBrowser`, and the API
    /// balances ("APIBalance").
    std::shared_ptr<ProviderUsageModule> providerUsage{};
    std::shared_ptr<APIBalanceModule> apiBalance{};
    std::shared_ptr<VaultModule> vault{};
    std::shared_ptr<AIUsageModule> ai{};
    std::shared_ptr<DesktopWidgetsModule> widgets{};
    /// The one reset clock of the usage views (reading ages, reset countdowns); restarted when the program becomes
    /// active, the machine wakes and the wall clock is set, so that no view shows a stale countdown.
    std::shared_ptr<UsageResetClock> usageClock{};
    /// The time of day the pages read, the platform's; none: each reads the system's.
    const ZazovoruVoda::WallClock *wallClock = nullptr;
    /// The program's one URL opener, which the pages' links go through; none: links open nothing.
    UrlOpening *urlOpener = nullptr;
    /// Opens the IPRoyal dashboard in Chrome; none: Chrome counts as missing.
    ChromePageOpening *chromePages = nullptr;
    /// What the device page reads of the running system itself; none: the page shows none of it.
    const DeviceSystemReading *deviceSystem = nullptr;
    /// The desktop's notification settings the device and AI pages link to; none hides the links.
    NotificationSettingsOpening *notificationSettings = nullptr;
    /// Opens the usage pages' connection sheet: one `UsageConnectionManager` per opening, over the AI, API-balance,
    /// service-usage and card models and the browser bridge above. Last, so that it goes before the models.
    std::shared_ptr<UsageConnections> usageConnections{};
};

/// The platform services the workbench's modules are made over, as interfaces; the program's `PlatformServices`
/// makes each once and fills this, tests and self-checks fill it with fakes. `makeWorkbenchModules` needs every
/// one of them (a missing one is a programming error); each must outlive the modules.
struct WorkbenchModulePlatform
{
    UserNotificationCenter *userNotifications = nullptr;
    /// The program runs with its own identifier (notifications can name it).
    bool hasProgramIdentifier = false;
    SessionEvents *sessionEvents = nullptr;
    /// Puts the desktop cards on every desktop; none leaves them on the one they opened on.
    WindowActivation *windowActivation = nullptr;
    /// The screens the desktop cards are placed on and kept inside; none: no screen attached.
    const DesktopScreens *desktopScreens = nullptr;
    /// The context's clock of wakes and clock changes; none leaves the context on its own timers.
    ContextSystemClock *contextClock = nullptr;
    CalendarPlatform calendar;
    SystemClockChanges *clockChanges = nullptr;
    UrlOpening *urlOpener = nullptr;
    /// Opens the IPRoyal dashboard in Chrome, where the browser connector lives.
    ChromePageOpening *chromePages = nullptr;
    /// The screens, system version, volumes, low power mode and process icons the device page shows; none: none.
    const DeviceSystemReading *deviceSystem = nullptr;
    /// The desktop's notification settings (only where a settings program is installed); none hides the links.
    NotificationSettingsOpening *notificationSettings = nullptr;
    FileBookmarking *fileBookmarks = nullptr;
    const ApplicationFolders *applicationFolders = nullptr;
    ProcessSpawning *processSpawner = nullptr;
    const LocalFileInspecting *localFiles = nullptr;
    /// Opens the desktop's terminal for a step the person finishes there (signing in to Claude); none: the
    /// command stays on the clipboard.
    TerminalLaunching *terminalLauncher = nullptr;
    /// The one catalogue of installed applications, which the device module and the cleaning module both read.
    DeviceApplicationCatalogSource *applicationCatalog = nullptr;
    /// The running processes, which the device module lists and the cleaning module checks for running programs.
    ZazovoruVoda::DeviceProcessListReading *processList = nullptr;
    ZazovoruVoda::ProcessTableReading *processTable = nullptr;
    /// The device module's readings, process re-reads before an action, window closing and sampling clock; unlike
    /// the others, one left out is no error: the device module stands in for it with one that reads nothing and
    /// closes nothing (and a clock that never wakes).
    const ZazovoruVoda::DeviceLiveReading *deviceLiveReader = nullptr;
    const ZazovoruVoda::DevicePerformanceReading *devicePerformanceReader = nullptr;
    ZazovoruVoda::DeviceMachineNameProviding *machineName = nullptr;
    ZazovoruVoda::DeviceProcessRereading *processRereader = nullptr;
    ApplicationWindowClosing *windowCloser = nullptr;
    /// Who the device page's process actions act as, and the signals they send.
    const ProcessSignalling *processSignals = nullptr;
    DeviceSamplingClock *deviceClock = nullptr;
    /// The time of day the modules, their models and their pages read; none: each reads the system's (tests that
    /// never look at the time).
    const ZazovoruVoda::WallClock *wallClock = nullptr;
    /// The user's Trash, where the cleaning moves items.
    ZazovoruVoda::SpaceCleaningFileOperating *trash = nullptr;
    /// Reads the capacity of the volume holding a location, on a worker; none: the system's reading of its mount.
    const DiskCapacityReading *diskCapacity = nullptr;
    FileManagerRevealing *revealer = nullptr;
    ZazovoruVoda::DeviceSensorTransport *sensorTransport = nullptr;
    /// Holds the machine's sleep until the device's traffic records are flushed; none lets it sleep at once.
    SleepDelayInhibiting *sleepInhibitor = nullptr;
    std::shared_ptr<ZazovoruVoda::WeatherHTTPTransport> weatherTransport;
    /// The HTTP of the balance and service-usage clients, and the secret stores of their keys.
    std::shared_ptr<ZazovoruVoda::UsageHTTPTransport> usageTransport;
    /// A loopback address the balance client asks instead of DeepSeek; none: DeepSeek.
    std::optional<ZazovoruVoda::APIBalanceEndpoint> apiBalanceEndpoint;
    ZazovoruVoda::APIBalanceCredentialStoring *apiBalanceCredentials = nullptr;
    ZazovoruVoda::ProviderUsageCredentialStoring *providerUsageCredentials = nullptr;
    /// The usage models' 60 s ticks and deferred writes, counting time asleep, and the network path the service
    /// traffic waits for; without a timer maker (tests and checks) they run only on explicit calls.
    RetryTimerMaking *usageTimers = nullptr;
    /// The short ticks a model paces a wait by on the event loop (the AI connection's 0.1 s passes and its 1 s
    /// follow-up); none: each model's own timer.
    RetryTimerMaking *retryTimers = nullptr;
    NetworkPathMonitorMaking *networkPathMonitors = nullptr;
    ZazovoruVoda::VaultFileSystem *vaultFileSystem = nullptr;
    // A file chooser holds the one dialog its owner has open and the vault's clipboard and fingerprint store are
    // the vault model's own: each owner is handed one of its own, made by these (no chooser maker: no module asks).
    FileChooserMaking *fileChoosers = nullptr;
    VaultClipboardBackendMaking *vaultClipboards = nullptr;
    VaultBiometricStoreMaking *vaultBiometrics = nullptr;
    /// The AI usage model reads this machine's assistant logs at once and every minute; off for tests and checks
    /// that must read nothing of the machine's home folder.
    bool aiUsageAutomaticStart = true;
    /// The value of `CLAUDE_CONFIG_DIR`, read once by the program's root; none: not set.
    std::optional<std::string> claudeConfigVariable;
    /// Makes each serial executor the modules run their work on off the GUI thread; none: each module's own.
    ExecutorMaker makeExecutor;
    /// The workers that sort the cleaning results by their keys side by side; none: the module's own.
    std::shared_ptr<ZazovoruVoda::ParallelExecutor> sortWorkers;
};

/// The modules of the running program over the workbench folder, each in its own folder of it ("UsagePresentation",
/// "Device", "SpaceCleaning", "Context", "Calendar", "ProviderUsage/BrowserBridge", "ProviderUsage", "APIBalance",
/// "Vault", "AI"), made in the order the workbench builds them; the calendar follows the context's zone and the
/// service traffic the device's physical traffic counter.
WorkbenchModules makeWorkbenchModules(const std::filesystem::path &workbenchFolder,
                                      const WorkbenchModulePlatform &platform);

/// Restarts `clock` whenever the program becomes active, `sessionEvents` reports a wake or `clockChanges` a clock
/// that was set (either may be none).
void followUsageClockRestarts(UsageResetClock &clock, SessionEvents *sessionEvents, SystemClockChanges *clockChanges);

/// Hands the service traffic every new physical traffic counter of the device model.
void followPhysicalTraffic(ProviderUsageModel &usage, const DeviceStatusModel &device);

/// The workbench's registrations, one line per module or page: what the shell learns of each (route, page,
/// places in its orders, visibility) comes from that line alone. The settings page's launcher tab edits
/// `launcher`'s configuration and its entry rows the top-edge entry `topEntry` answers (none: no entry rows); the
/// shell itself never learns of the launcher's type.
WorkbenchModuleList workbenchRegistrations(const WorkbenchModules &modules, LauncherSettingsOwner *launcher = nullptr,
                                           std::function<TopEntryControlling *()> topEntry = {});

} // namespace QuorvelDarireri
