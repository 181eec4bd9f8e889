#pragma once

#include "QuorvelDarireri/Platform/Linux/PosixLocalFileInspection.h"
#include "QuorvelDarireri/Platform/Linux/PosixProcessSignalling.h"
#include "QuorvelDarireri/Platform/Linux/StatxFileCreationDates.h"
#include "QuorvelDarireri/Platform/NotificationCenter.h"
#include "QuorvelDarireri/Platform/UserDefaults.h"
#include "QuorvelDarireri/Startup/CalendarComposition.h"
#include "QuorvelDarireri/Startup/UpdateComposition.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"

#include "ZazovoruVoda/Foundation/WallClock.h"

#include <chrono>
#include <filesystem>
#include <memory>

namespace ZazovoruVoda {
class DeviceSensorTransport;
class RunningApplicationProbing;
class FreedesktopTrashFileOperator;
class PosixVaultFileSystem;
class ProcfsLiveReader;
class ProcfsProcessListReader;
class ProcfsProcessTable;
class SysfsPerformanceReader;
class MachineInfoMachineName;
class WeatherHTTPTransport;
class HTTPTransport;
} // namespace ZazovoruVoda

namespace QuorvelDarireri {

struct BundleInfo;
class ApplicationFolders;
class ApplicationProcessProbing;
class ChromePageOpening;
class ContextSystemClock;
class DesktopAppearance;
class DesktopScreens;
class DesktopWindowFacts;
class FileBookmarking;
class FileChooserMaking;
class BoottimeRetryTimers;
class QtRetryTimers;
class QtFileChoosers;
class LinuxDeviceSystemReader;
class EdsCalendarProviders;
class DesktopNotificationSettings;
class StatvfsDiskCapacity;
class QtVaultClipboardBackends;
class UnavailableVaultBiometricStores;
class NetworkPathMonitors;
class RetryTimerMaking;
class HotKeyRegistry;
class LoginItemRegistry;
class PointerInputProviding;
class ProcessSpawning;
class SearchableIndex;
class SessionEvents;
class SystemClockChanges;
class TerminalLaunching;
class TerminationSignals;
class UrlOpening;
class UserNotificationCenter;
class WindowActivation;
class WindowShaping;
class WindowBlurring;
class WorkbenchBlurBehind;
class BoottimeContextSystemClock;
class DesktopEntryApplicationCatalog;
class DesktopEntryBrowserLocator;
class DesktopEntrySearchableIndex;
class DesktopServicesUrlOpener;
class FlockUpdateClaims;
class HTTPUpdateTransfer;
class LibarchiveUpdateArchive;
class PrefixUpdateInstaller;
class FileManager1Revealer;
class FileManagerRevealing;
class FreedesktopNotificationCenter;
class InodeFileBookmarks;
class LocalSocketRunningApplications;
class LogindSessionEvents;
class LogindSleepInhibitor;
class PortalDesktopAppearance;
class QtDesktopScreens;
class QtDesktopWindowFacts;
class PosixProcessSpawner;
class VaultKeyDerivationProcess;
class XdgTerminalLauncher;
class PosixTerminationSignals;
class ProcfsApplicationProcesses;
class ProcfsProcessRereader;
class SystemDeviceSamplingClock;
class TimerfdClockChanges;
class XcbApplicationWindowCloser;
class XcbTaskbarExclusion;
class APIBalanceKeychain;
class ProviderUsageKeychain;
class XcbHotKeyRegistry;
class XcbPointerInput;
class XcbWindowShaping;
class XcbWindowBlurring;
class XcbWindowActivation;
class XdgApplicationFolders;
class XdgAutostartLoginItem;
class XdgDefaultApplicationOpener;

/// Every Linux service of the interactive program, each made once when this object is made and ended with it;
/// the launcher, the workbench's modules and the calendar take them from here as interfaces.
class PlatformServices final
{
public:
    struct Places
    {
        /// The folder of the user-defaults document.
        std::filesystem::path defaultsFolder;
        /// Where the program's search entry goes (`$XDG_DATA_HOME`).
        std::filesystem::path dataHome;
        /// The running executable.
        std::filesystem::path executable;
    };

    PlatformServices(const BundleInfo &bundle, const Places &places);
    ~PlatformServices();
    PlatformServices(const PlatformServices &) = delete;
    PlatformServices &operator=(const PlatformServices &) = delete;

    /// The balance endpoint `$QUORVEL_DEEPSEEK_BALANCE_URL` names for tests and local trials, read when the services
    /// are made. The API key goes wherever it points, so only a loopback address is taken; any other is ignored with
    /// a warning on standard error, and DeepSeek is asked.
    static std::optional<ZazovoruVoda::APIBalanceEndpoint> apiBalanceEndpointFromEnvironment();

    NotificationCenter &notifications() { return m_notifications; }
    UserDefaults &standardDefaults() { return m_standardDefaults; }
    ZazovoruVoda::RunningApplicationProbing &runningApplications();
    HotKeyRegistry &hotKeys();
    ApplicationFolders &applicationFolders();
    /// Whether an installed application is running, from the process table under /proc.
    const ApplicationProcessProbing &applicationProcesses() const;
    ProcessSpawning &processSpawner();
    /// The birth times of files, which date the installed applications.
    const FileCreationDates &fileCreationDates() const { return m_fileCreationDates; }
    /// The desktop's terminal, started over the one process spawner.
    TerminalLaunching &terminalLauncher();
    UrlOpening &urlOpener();
    /// The one HTTP transport every client of the program sends through.
    const std::shared_ptr<ZazovoruVoda::HTTPTransport> &httpTransport() const { return m_httpTransport; }
    /// Makes each serial executor a part of the program runs its work on off the GUI thread.
    static ExecutorMaker executorMaker();
    /// The workers outside programs run on, side by side.
    const std::shared_ptr<ZazovoruVoda::ParallelExecutor> &commandWorkers() const { return m_commandWorkers; }
    /// The workers that sort a cleaning scan's results by their keys side by side.
    const std::shared_ptr<ZazovoruVoda::ParallelExecutor> &sortWorkers() const { return m_sortWorkers; }
    /// The desktop's file manager on the session bus, the one every "在文件管理器中显示" uses.
    FileManagerRevealing &fileManager();
    ChromePageOpening &chromePages();
    FileBookmarking &fileBookmarks();
    WindowActivation &windowActivation();
    /// Whether a compositing manager runs (as the window manager told when the services were made), whether a window
    /// of the program is active, and whether the desktop shows status items.
    const DesktopWindowFacts &windowFacts() const;
    /// The desktop's screens, which the desktop cards, the top-edge entry and the windows are placed by.
    const DesktopScreens &desktopScreens() const;
    /// The global pointer the top-edge entry watches; unavailable in a Wayland session.
    PointerInputProviding &pointerInput();
    /// Cuts the island window to its shape.
    WindowShaping &windowShaping();
    /// Asks the compositor to blur behind the see-through windows' frosted surfaces.
    WindowBlurring &windowBlurring();
    SessionEvents &sessionEvents();
    DesktopAppearance &desktopAppearance();
    ContextSystemClock &contextClock();
    SearchableIndex &searchableIndex();
    UserNotificationCenter &userNotifications();
    TerminationSignals &terminationSignals();
    SystemClockChanges &clockChanges();
    LoginItemRegistry &loginItems();
    /// The program a session start runs: the AppImage when the program runs from one.
    const std::filesystem::path &launchProgram() const { return m_launchProgram; }

    /// The calendar's services: the notification centre, the session's and the clock's reports, the system
    /// calendar store (Evolution Data Server) and the opener of the default calendar application.
    CalendarPlatform calendarPlatform();
    /// The update wiring's: the network watcher, the per-user installer (none when the package manager owns the
    /// install), the claims on the update cache, the archive reader and the transfer over the one HTTP transport.
    UpdatePlatform updatePlatform();
    /// Makes each watcher of the network: the update schedule's and the workbench modules'.
    NetworkPathMonitorMaking &networkPathMonitors();
    /// The retry timers of the event loop: the launcher's of a clicked notification's retries, the AI connection's
    /// waits.
    RetryTimerMaking &retryTimers();
    /// The open and save dialogs: the launcher settings', the workbench's exports, the modules' picks.
    FileChooserMaking &fileChoosers();
    /// The time of day every module, model and view reads; the one the program runs on.
    const ZazovoruVoda::WallClock &wallClock() const { return m_wallClock; }
    /// The services the workbench's modules are made over, made on the first call (when the root makes the
    /// modules, after the event loop runs, so the start does not wait for them); `hasProgramIdentifier` tells whether
    /// notifications can name the program. Each call hands the same objects.
    WorkbenchModulePlatform modulePlatform(bool hasProgramIdentifier);

private:
    void makeModuleServices();

    NotificationCenter m_notifications;
    UserDefaults m_standardDefaults;
    std::unique_ptr<LocalSocketRunningApplications> m_runningApplications;
    std::unique_ptr<HotKeyRegistry> m_hotKeys;
    std::unique_ptr<XdgApplicationFolders> m_applicationFolders;
    std::unique_ptr<ProcfsApplicationProcesses> m_applicationProcesses;
    std::unique_ptr<PosixProcessSpawner> m_processSpawner;
    /// Installed for every private-space key derivation while the services live.
    std::unique_ptr<VaultKeyDerivationProcess> m_keyDerivation;
    PosixLocalFileInspection m_localFiles;
    PosixProcessSignalling m_processSignals;
    ZazovoruVoda::SystemWallClock m_wallClock;
    StatxFileCreationDates m_fileCreationDates;
    std::unique_ptr<XdgTerminalLauncher> m_terminalLauncher;
    std::unique_ptr<QtRetryTimers> m_retryTimers;
    std::unique_ptr<QtFileChoosers> m_fileChoosers;
    std::unique_ptr<NetworkPathMonitors> m_networkPathMonitors;
    std::unique_ptr<BoottimeRetryTimers> m_usageTimers;
    std::unique_ptr<DesktopServicesUrlOpener> m_urlOpener;
    std::unique_ptr<DesktopEntryBrowserLocator> m_chromePages;
    std::unique_ptr<InodeFileBookmarks> m_fileBookmarks;
    std::unique_ptr<XcbWindowActivation> m_windowActivation;
    std::unique_ptr<QtDesktopWindowFacts> m_windowFacts;
    std::unique_ptr<QtDesktopScreens> m_desktopScreens;
    std::unique_ptr<XcbPointerInput> m_pointerInput;
    std::unique_ptr<XcbWindowShaping> m_windowShaping;
    std::unique_ptr<XcbTaskbarExclusion> m_taskbarExclusion;
    std::unique_ptr<XcbWindowBlurring> m_windowBlurring;
    std::unique_ptr<WorkbenchBlurBehind> m_blurBehind;
    std::unique_ptr<LogindSessionEvents> m_sessionEvents;
    std::unique_ptr<PortalDesktopAppearance> m_desktopAppearance;
    std::unique_ptr<BoottimeContextSystemClock> m_contextClock;
    std::unique_ptr<DesktopEntrySearchableIndex> m_searchableIndex;
    std::unique_ptr<FreedesktopNotificationCenter> m_userNotifications;
    std::unique_ptr<PosixTerminationSignals> m_terminationSignals;
    std::unique_ptr<TimerfdClockChanges> m_clockChanges;
    std::filesystem::path m_launchProgram;
    std::unique_ptr<XdgAutostartLoginItem> m_loginItems;
    std::unique_ptr<XdgDefaultApplicationOpener> m_defaultApplications;
    std::unique_ptr<HTTPUpdateTransfer> m_updateTransfer;
    std::unique_ptr<PrefixUpdateInstaller> m_updateInstaller;
    std::unique_ptr<FlockUpdateClaims> m_updateClaims;
    std::unique_ptr<LibarchiveUpdateArchive> m_updateArchive;
    // The workbench's: the one catalogue of installed applications the device sampler and the cleaning scan read,
    // the readers of running programs, the device's readings, process re-reads, window closing and sampling
    // clock, the Trash, the file manager, the sensors, the sleep hold, the weather's HTTP, the usage clients' HTTP
    // and key stores, and the private space's file calls.
    std::unique_ptr<DesktopEntryApplicationCatalog> m_applicationCatalog;
    std::unique_ptr<ZazovoruVoda::ProcfsProcessListReader> m_processList;
    std::unique_ptr<ZazovoruVoda::ProcfsProcessTable> m_processTable;
    std::unique_ptr<ZazovoruVoda::ProcfsLiveReader> m_deviceLiveReader;
    std::unique_ptr<ZazovoruVoda::SysfsPerformanceReader> m_devicePerformanceReader;
    std::unique_ptr<ZazovoruVoda::MachineInfoMachineName> m_machineName;
    std::unique_ptr<ProcfsProcessRereader> m_processRereader;
    std::unique_ptr<LinuxDeviceSystemReader> m_deviceSystem;
    std::unique_ptr<EdsCalendarProviders> m_calendarProviders;
    /// None where no settings program is installed.
    std::unique_ptr<DesktopNotificationSettings> m_notificationSettings;
    std::unique_ptr<XcbApplicationWindowCloser> m_windowCloser;
    std::unique_ptr<SystemDeviceSamplingClock> m_deviceClock;
    std::unique_ptr<ZazovoruVoda::FreedesktopTrashFileOperator> m_trash;
    std::unique_ptr<StatvfsDiskCapacity> m_diskCapacity;
    std::unique_ptr<FileManager1Revealer> m_revealer;
    std::unique_ptr<ZazovoruVoda::DeviceSensorTransport> m_sensorTransport;
    std::unique_ptr<LogindSleepInhibitor> m_sleepInhibitor;
    std::shared_ptr<ZazovoruVoda::HTTPTransport> m_httpTransport;
    std::shared_ptr<ZazovoruVoda::ParallelExecutor> m_commandWorkers;
    std::shared_ptr<ZazovoruVoda::ParallelExecutor> m_sortWorkers;
    std::shared_ptr<ZazovoruVoda::WeatherHTTPTransport> m_weatherTransport;
    std::shared_ptr<ZazovoruVoda::UsageHTTPTransport> m_usageTransport;
    std::optional<ZazovoruVoda::APIBalanceEndpoint> m_apiBalanceEndpoint;
    std::unique_ptr<APIBalanceKeychain> m_apiBalanceKeychain;
    std::unique_ptr<ProviderUsageKeychain> m_providerUsageKeychain;
    std::unique_ptr<ZazovoruVoda::PosixVaultFileSystem> m_vaultFileSystem;
    std::unique_ptr<QtVaultClipboardBackends> m_vaultClipboards;
    std::unique_ptr<UnavailableVaultBiometricStores> m_vaultBiometrics;
};

} // namespace QuorvelDarireri
