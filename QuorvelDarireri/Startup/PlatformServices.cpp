/*
 * Builds and owns the Linux services of the interactive program and hands them out as interfaces,
 * in two stages. The constructor makes what the start needs; makeModuleServices makes the rest the
 * first time modulePlatform or calendarPlatform is called. Single accessors return references to
 * owned objects, while the three platform bundles carry mostly bare pointers, so whatever receives
 * them must end before this object does. Many services are built over earlier ones, so the order
 * of making matters, and the header's member order decides that users are destroyed before what
 * they use.
 */
#include "QuorvelDarireri/Startup/PlatformServices.h"

#include "QuorvelDarireri/DesignKit/WorkbenchBlurBehind.h"
#include "QuorvelDarireri/DeviceStatus/DesktopEntryApplicationCatalog.h"
#include "QuorvelDarireri/DeviceStatus/SystemDeviceSamplingClock.h"
#include "QuorvelDarireri/Platform/BundleInfo.h"
#include "QuorvelDarireri/Platform/HTTPUpdateTransfer.h"
#include "QuorvelDarireri/Platform/Linux/APIBalanceKeychain.h"
#include "QuorvelDarireri/Platform/Linux/BoottimeContextSystemClock.h"
#include "QuorvelDarireri/Platform/Linux/BoottimeRetryTimer.h"
#include "QuorvelDarireri/Platform/Linux/DesktopEntryBrowserLocator.h"
#include "QuorvelDarireri/Platform/Linux/DesktopEntrySearchableIndex.h"
#include "QuorvelDarireri/Platform/Linux/DesktopNotificationSettings.h"
#include "QuorvelDarireri/Platform/Linux/DesktopServicesUrlOpener.h"
#include "QuorvelDarireri/Platform/Linux/EdsCalendarProvider.h"
#include "QuorvelDarireri/Platform/Linux/FileManager1Revealer.h"
#include "QuorvelDarireri/Platform/Linux/FlockUpdateClaims.h"
#include "QuorvelDarireri/Platform/Linux/FreedesktopNotificationCenter.h"
#include "QuorvelDarireri/Platform/Linux/InodeFileBookmarks.h"
#include "QuorvelDarireri/Platform/Linux/LibarchiveUpdateArchive.h"
#include "QuorvelDarireri/Platform/Linux/LinuxDeviceSystemReader.h"
#include "QuorvelDarireri/Platform/Linux/LocalSocketRunningApplications.h"
#include "QuorvelDarireri/Platform/Linux/LogindSessionEvents.h"
#include "QuorvelDarireri/Platform/Linux/LogindSleepInhibitor.h"
#include "QuorvelDarireri/Platform/Linux/NetworkPathMonitor.h"
#include "QuorvelDarireri/Platform/Linux/PortalDesktopAppearance.h"
#include "QuorvelDarireri/Platform/Linux/PortalHotKeyRegistry.h"
#include "QuorvelDarireri/Platform/Linux/PosixProcessSpawner.h"
#include "QuorvelDarireri/Platform/Linux/PosixTerminationSignals.h"
#include "QuorvelDarireri/Platform/Linux/PrefixUpdateInstaller.h"
#include "QuorvelDarireri/Platform/Linux/ProcfsApplicationProcesses.h"
#include "QuorvelDarireri/Platform/Linux/ProcfsProcessRereader.h"
#include "QuorvelDarireri/Platform/Linux/ProviderUsageKeychain.h"
#include "QuorvelDarireri/Platform/Linux/QtDesktopScreens.h"
#include "QuorvelDarireri/Platform/Linux/QtDesktopWindowFacts.h"
#include "QuorvelDarireri/Platform/Linux/QtFileChooser.h"
#include "QuorvelDarireri/Platform/Linux/QtRetryTimer.h"
#include "QuorvelDarireri/Platform/Linux/QtVaultClipboardBackend.h"
#include "QuorvelDarireri/Platform/Linux/StatvfsDiskCapacity.h"
#include "QuorvelDarireri/Platform/Linux/TimerfdClockChanges.h"
#include "QuorvelDarireri/Platform/Linux/UnavailableVaultBiometrics.h"
#include "QuorvelDarireri/Platform/Linux/XcbApplicationWindowCloser.h"
#include "QuorvelDarireri/Platform/Linux/XcbHotKeyRegistry.h"
#include "QuorvelDarireri/Platform/Linux/XcbPointerInput.h"
#include "QuorvelDarireri/Platform/Linux/XcbTaskbarExclusion.h"
#include "QuorvelDarireri/Platform/Linux/XcbWindowActivation.h"
#include "QuorvelDarireri/Platform/Linux/XcbWindowBlurring.h"
#include "QuorvelDarireri/Platform/Linux/XcbWindowShaping.h"
#include "QuorvelDarireri/Platform/Linux/XdgApplicationFolders.h"
#include "QuorvelDarireri/Platform/Linux/XdgAutostartLoginItem.h"
#include "QuorvelDarireri/Platform/Linux/XdgDefaultApplicationOpener.h"
#include "QuorvelDarireri/Platform/Linux/XdgTerminalLauncher.h"
#include "QuorvelDarireri/Platform/QtNetworkHTTPTransport.h"
#include "QuorvelDarireri/SpaceCleaning/CleaningResultsIndex.h"
#include "QuorvelDarireri/SystemServices/CommandRunner.h"
#include "QuorvelDarireri/Vault/VaultKeyDerivationProcess.h"

#include "ZazovoruVoda/Context/HTTPWeatherTransport.h"
#include "ZazovoruVoda/DeviceReaders/HwmonSensorTransport.h"
#include "ZazovoruVoda/DeviceReaders/MachineInfoMachineName.h"
#include "ZazovoruVoda/DeviceReaders/ProcfsLiveReader.h"
#include "ZazovoruVoda/DeviceReaders/ProcfsProcessListReader.h"
#include "ZazovoruVoda/DeviceReaders/ProcfsProcessTable.h"
#include "ZazovoruVoda/DeviceReaders/SysfsPerformanceReader.h"
#include "ZazovoruVoda/ServiceUsage/HTTPUsageTransport.h"
#include "ZazovoruVoda/SpaceCleaning/FreedesktopTrash.h"
#include "ZazovoruVoda/SpaceCleaning/FreedesktopTrashFileOperator.h"
#include "ZazovoruVoda/Vault/VaultFileSystem.h"
#include "ZazovoruVoda/Vault/VaultPrimitives.h"

#include <QDBusConnection>
#include <QDir>
#include <cstdio>
#include <optional>

namespace QuorvelDarireri {

namespace {

// Keeps an unset variable apart from one set to nothing: the first gives none, the second an empty
// string. Callers that treat both alike must test for the empty string themselves, as
// apiBalanceEndpointFromEnvironment does.
std::optional<std::string> environmentVariable(const char *name)
{
    return qEnvironmentVariableIsSet(name) ? std::optional(qEnvironmentVariable(name).toStdString()) : std::nullopt;
}

} // namespace

// Has two ways to answer none: silently when nothing was asked for, and with a warning when the
// named address was turned down. The caller gets the same none for both and so carries on with the
// usual service either way.
std::optional<ZazovoruVoda::APIBalanceEndpoint> PlatformServices::apiBalanceEndpointFromEnvironment()
{
    const std::optional<std::string> named = environmentVariable(ZazovoruVoda::APIBalanceEndpoint::kVariable);
    // An empty value counts as unset, so starting the program with the variable blanked brings no
    // warning.
    if (!named || named->empty())
        return std::nullopt;
    // The loopback check happens inside this call, which gives none for an address it does not
    // take. Nothing else here looks at the address, so the check must not be bypassed by building
    // an endpoint from the text directly.
    std::optional<ZazovoruVoda::APIBalanceEndpoint> endpoint = ZazovoruVoda::APIBalanceEndpoint::loopback(*named);
    // The message names the variable but does not echo its value.
    if (!endpoint)
        std::fprintf(stderr,
                     "quorvel：已忽略 %s：只接受 127.0.0.1、[::1] 或 localhost 上带路径的 http(s) 地址；"
                     "余额仍从 DeepSeek 读取。\n",
                     ZazovoruVoda::APIBalanceEndpoint::kVariable);
    return endpoint;
}

// Each service taken by reference must exist before the one built over it: the process spawner
// before the key derivation, the terminal launcher and the browser locator; the URL opener before
// the revealer; the window activation before the window facts. Moving a line above what it
// dereferences would read an empty pointer. A new member that uses another should also be declared
// after it in the header, because members are destroyed in reverse order of declaration.
PlatformServices::PlatformServices(const BundleInfo &bundle, const Places &places)
    : m_standardDefaults(UserDefaults::locationIn(places.defaultsFolder))
{
    m_runningApplications = std::make_unique<LocalSocketRunningApplications>();
    // One hot-key service for the program's life, by the session: on Wayland the desktop binds the keys (X grabs
    // would see only XWayland's own windows), on X11 the program grabs them itself.
    if (XcbHotKeyRegistry::isWaylandSession())
        m_hotKeys = std::make_unique<PortalHotKeyRegistry>();
    else
        m_hotKeys = std::make_unique<XcbHotKeyRegistry>();
    m_applicationFolders = std::make_unique<XdgApplicationFolders>();
    m_applicationProcesses = std::make_unique<ProcfsApplicationProcesses>("/proc");
    m_processSpawner = std::make_unique<PosixProcessSpawner>();
    // Argon2id's memory (what the calibration reaches, up to 256 MiB) lives in a short-lived copy of the program,
    // not in this long-running one.
    m_keyDerivation = std::make_unique<VaultKeyDerivationProcess>(*m_processSpawner, places.executable);
    // The vault code receives a bare pointer and no ownership. The destructor takes it back, so
    // the runner is in force exactly between this line and the end of the services.
    ZazovoruVoda::VaultPrimitives::setKeyDerivationRunner(m_keyDerivation.get());
    m_terminalLauncher = std::make_unique<XdgTerminalLauncher>(*m_processSpawner);
    m_retryTimers = std::make_unique<QtRetryTimers>();
    m_fileChoosers = std::make_unique<QtFileChoosers>();
    m_networkPathMonitors = std::make_unique<NetworkPathMonitors>();
    m_usageTimers = std::make_unique<BoottimeRetryTimers>();
    m_urlOpener = std::make_unique<DesktopServicesUrlOpener>();
    // The URL opener goes in by reference, so it has to be made first; it is also declared earlier
    // in the header and therefore outlives the revealer.
    m_revealer = std::make_unique<FileManager1Revealer>(QDBusConnection::sessionBus(), *m_urlOpener);
    m_chromePages = std::make_unique<DesktopEntryBrowserLocator>(*m_applicationFolders, *m_processSpawner);
    m_fileBookmarks = std::make_unique<InodeFileBookmarks>();
    m_windowActivation = std::make_unique<XcbWindowActivation>();
    // The compositing question is put once, here, to the window activation made on the line
    // before. The two lines cannot change places.
    m_windowFacts = std::make_unique<QtDesktopWindowFacts>(m_windowActivation->compositesWindows());
    m_desktopScreens = std::make_unique<QtDesktopScreens>();
    m_pointerInput = std::make_unique<XcbPointerInput>();
    m_windowShaping = std::make_unique<XcbWindowShaping>();
    // Pop-ups, the launcher panel, the island and the desktop cards get no task-bar button of their own.
    m_taskbarExclusion = std::make_unique<XcbTaskbarExclusion>();
    // The frosted surfaces of see-through windows get the compositor's blur where it offers one.
    m_windowBlurring = std::make_unique<XcbWindowBlurring>();
    // Works through the blurring service made just above. No accessor hands this object out; it is
    // held only so that it lives as long as the services.
    m_blurBehind = std::make_unique<WorkbenchBlurBehind>(*m_windowBlurring);
    m_sessionEvents =
        std::make_unique<LogindSessionEvents>(QDBusConnection::systemBus(), QDBusConnection::sessionBus());
    m_desktopAppearance = std::make_unique<PortalDesktopAppearance>(QDBusConnection::sessionBus());
    m_contextClock = std::make_unique<BoottimeContextSystemClock>(QDBusConnection::systemBus());
    // The AppImage runtime sets this variable to the path of the image file. An executable inside
    // an image runs from a temporary mount that is gone after the program ends, so whatever must
    // start the program later needs the image's path. The search entry and the launch program
    // below both get this one reading and so cannot disagree.
    const std::optional<std::string> appImage = environmentVariable("APPIMAGE");
    m_searchableIndex = std::make_unique<DesktopEntrySearchableIndex>(
        DesktopEntrySearchableIndex::forProcess(places.dataHome, places.executable, appImage, bundle, "desk"));
    m_userNotifications =
        std::make_unique<FreedesktopNotificationCenter>(QDBusConnection::sessionBus(), QStringLiteral("Quorvel"));
    m_terminationSignals = std::make_unique<PosixTerminationSignals>();
    m_clockChanges = std::make_unique<TimerfdClockChanges>();
    // Has to be settled before the login item below, which is given this path, and before
    // makeModuleServices, which derives the update prefix from it.
    m_launchProgram = DesktopEntrySearchableIndex::launchProgram(places.executable, appImage);
    // The autostart folder hangs below the configuration home: a configuration home of
    // /home/u/.config gives /home/u/.config/autostart. The home folder is passed along with the
    // variable because XDG_CONFIG_HOME is often unset.
    m_loginItems = std::make_unique<XdgAutostartLoginItem>(
        XdgAutostartLoginItem::configHome(environmentVariable("XDG_CONFIG_HOME"), QDir::homePath().toStdString()) /
            "autostart",
        m_launchProgram);
    m_defaultApplications =
        std::make_unique<XdgDefaultApplicationOpener>(XdgDefaultApplicationOpener::Folders::fromEnvironment());
    // The launcher's cards take these when the launcher is made, before any module exists: made later, they would
    // hold none (a web key's form would fetch no site icon, the command runner would make workers of its own).
    m_httpTransport = std::make_shared<QtNetworkHTTPTransport>();
    // Held by shared pointer, so a holder that keeps its own copy keeps the workers alive even
    // after these services end.
    m_commandWorkers = std::make_shared<ZazovoruVoda::ParallelExecutor>(CommandRunner::kWorkerCount);
}

// Makes the second stage once and does nothing on later calls. It relies on members the
// constructor filled: the application folders, the HTTP transport and the launch program. Nothing
// here locks, so calls must not run on two threads at once.
void PlatformServices::makeModuleServices()
{
    // The catalogue is the first thing made below, so its presence marks the whole stage as done.
    // A single modulePlatform call arrives here twice, the second time through calendarPlatform.
    // Without this return a later call would replace the services and leave pointers in bundles
    // already handed out dangling.
    if (m_applicationCatalog)
        return;
    // Passes a function instead of a fixed list, so the folders are asked for again whenever the
    // catalogue calls it. The captured bare pointer stays good because m_applicationFolders is
    // declared before the catalogue and destroyed after it.
    m_applicationCatalog = std::make_unique<DesktopEntryApplicationCatalog>(
        [folders = m_applicationFolders.get()] { return folders->desktopEntryFolders(); });
    m_processList = std::make_unique<ZazovoruVoda::ProcfsProcessListReader>("/proc");
    m_processTable = std::make_unique<ZazovoruVoda::ProcfsProcessTable>("/proc");
    // This reader takes the root of the file system, whereas the two above take the /proc folder
    // itself. Both are plain strings, so the compiler would not notice a mix-up.
    m_deviceLiveReader = std::make_unique<ZazovoruVoda::ProcfsLiveReader>("/");
    m_devicePerformanceReader =
        std::make_unique<ZazovoruVoda::SysfsPerformanceReader>("/", QDir::homePath().toStdString());
    m_machineName = std::make_unique<ZazovoruVoda::MachineInfoMachineName>("/");
    m_processRereader = std::make_unique<ProcfsProcessRereader>("/proc");
    m_deviceSystem = std::make_unique<LinuxDeviceSystemReader>();
    m_calendarProviders = std::make_unique<EdsCalendarProviders>();
    // Looked up once: a settings program installed while the program runs is offered from its next start.
    m_notificationSettings = DesktopNotificationSettings::find();
    m_windowCloser = std::make_unique<XcbApplicationWindowCloser>();
    m_deviceClock = std::make_unique<SystemDeviceSamplingClock>();
    m_diskCapacity = std::make_unique<StatvfsDiskCapacity>();
    ZazovoruVoda::FreedesktopTrashEnvironment trash = ZazovoruVoda::FreedesktopTrashEnvironment::current();
    // The clock must be set before the Trash is built from this environment on the next line. It
    // points at a member declared ahead of m_trash, which therefore outlives the file operator.
    trash.clock = &m_wallClock;
    m_trash = std::make_unique<ZazovoruVoda::FreedesktopTrashFileOperator>(ZazovoruVoda::FreedesktopTrash(trash));
    m_sensorTransport = std::make_unique<ZazovoruVoda::HwmonSensorTransport>("/");
    m_sleepInhibitor = std::make_unique<LogindSleepInhibitor>(QDBusConnection::systemBus());
    m_updateTransfer = std::make_unique<HTTPUpdateTransfer>(m_httpTransport);
    // Judged by the launch program, not by the running executable. When there is no per-user
    // prefix the installer stays null, and updatePlatform passes that null on as its sign that the
    // program cannot install updates itself.
    if (const auto prefix = perUserPrefixOf(m_launchProgram))
        m_updateInstaller = std::make_unique<PrefixUpdateInstaller>(*prefix);
    m_updateClaims = std::make_unique<FlockUpdateClaims>();
    m_updateArchive = std::make_unique<LibarchiveUpdateArchive>();
    // A pool apart from the command workers, so slow outside programs cannot hold up the sorting
    // of results.
    m_sortWorkers = std::make_shared<ZazovoruVoda::ParallelExecutor>(CleaningResultsIndex::kSortWorkerCount);
    m_weatherTransport = std::make_shared<ZazovoruVoda::HTTPWeatherTransport>(m_httpTransport);
    m_usageTransport = std::make_shared<ZazovoruVoda::HTTPUsageTransport>(m_httpTransport);
    // Read once and kept, so every module bundle carries the same endpoint and a refused address
    // is not reported again with each bundle.
    m_apiBalanceEndpoint = apiBalanceEndpointFromEnvironment();
    m_apiBalanceKeychain = std::make_unique<APIBalanceKeychain>();
    m_providerUsageKeychain = std::make_unique<ProviderUsageKeychain>();
    m_vaultFileSystem = std::make_unique<ZazovoruVoda::PosixVaultFileSystem>();
    m_vaultClipboards = std::make_unique<QtVaultClipboardBackends>();
    m_vaultBiometrics = std::make_unique<UnavailableVaultBiometricStores>();
}

// The body runs before any member is destroyed, so the vault code lets go of the runner while
// m_keyDerivation still exists. The destructor also has to be defined in this file: the header
// only forward-declares most of the owned classes, and a unique pointer needs the complete type to
// delete its object.
PlatformServices::~PlatformServices()
{
    ZazovoruVoda::VaultPrimitives::setKeyDerivationRunner(nullptr);
}

// This and the other accessors that return a reference dereference services made in the
// constructor, so they can be called at any time in this object's life, before the module services
// exist too. An accessor added for a second-stage service would have to call makeModuleServices
// first.
ZazovoruVoda::RunningApplicationProbing &PlatformServices::runningApplications()
{
    return *m_runningApplications;
}

// Either the portal's registry or the X11 one, chosen once in the constructor; callers see only
// the common interface and need not know the session type.
HotKeyRegistry &PlatformServices::hotKeys()
{
    return *m_hotKeys;
}

ApplicationFolders &PlatformServices::applicationFolders()
{
    return *m_applicationFolders;
}

const ApplicationProcessProbing &PlatformServices::applicationProcesses() const
{
    return *m_applicationProcesses;
}

RetryTimerMaking &PlatformServices::retryTimers()
{
    return *m_retryTimers;
}

TerminalLaunching &PlatformServices::terminalLauncher()
{
    return *m_terminalLauncher;
}

ProcessSpawning &PlatformServices::processSpawner()
{
    return *m_processSpawner;
}

UrlOpening &PlatformServices::urlOpener()
{
    return *m_urlOpener;
}

FileManagerRevealing &PlatformServices::fileManager()
{
    return *m_revealer;
}

ChromePageOpening &PlatformServices::chromePages()
{
    return *m_chromePages;
}

FileBookmarking &PlatformServices::fileBookmarks()
{
    return *m_fileBookmarks;
}

PointerInputProviding &PlatformServices::pointerInput()
{
    return *m_pointerInput;
}

WindowShaping &PlatformServices::windowShaping()
{
    return *m_windowShaping;
}

WindowBlurring &PlatformServices::windowBlurring()
{
    return *m_windowBlurring;
}

WindowActivation &PlatformServices::windowActivation()
{
    return *m_windowActivation;
}

const DesktopWindowFacts &PlatformServices::windowFacts() const
{
    return *m_windowFacts;
}

const DesktopScreens &PlatformServices::desktopScreens() const
{
    return *m_desktopScreens;
}

SessionEvents &PlatformServices::sessionEvents()
{
    return *m_sessionEvents;
}

DesktopAppearance &PlatformServices::desktopAppearance()
{
    return *m_desktopAppearance;
}

ContextSystemClock &PlatformServices::contextClock()
{
    return *m_contextClock;
}

SearchableIndex &PlatformServices::searchableIndex()
{
    return *m_searchableIndex;
}

UserNotificationCenter &PlatformServices::userNotifications()
{
    return *m_userNotifications;
}

TerminationSignals &PlatformServices::terminationSignals()
{
    return *m_terminationSignals;
}

SystemClockChanges &PlatformServices::clockChanges()
{
    return *m_clockChanges;
}

LoginItemRegistry &PlatformServices::loginItems()
{
    return *m_loginItems;
}

// Makes the second stage first, because the calendar providers and the notification settings come
// from there and would otherwise be null. The launcher can thus ask for this bundle before any
// module bundle has been made.
CalendarPlatform PlatformServices::calendarPlatform()
{
    makeModuleServices();
    CalendarPlatform made;
    made.userNotifications = m_userNotifications.get();
    made.sessionEvents = m_sessionEvents.get();
    made.clockChanges = m_clockChanges.get();
    made.systemProviders = m_calendarProviders.get();
    made.defaultApplications = m_defaultApplications.get();
    // May be null even after the second stage, so users of the bundle must test it before offering
    // the settings.
    made.notificationSettings = m_notificationSettings.get();
    made.clock = &m_wallClock;
    return made;
}

// Unlike the other two bundles, this one does not start the second stage. The claims, archive and
// transfer are null until modulePlatform or calendarPlatform has been called, so take this bundle
// after one of them.
UpdatePlatform PlatformServices::updatePlatform()
{
    UpdatePlatform made;
    made.networkPathMonitors = m_networkPathMonitors.get();
    made.installer = m_updateInstaller.get();
    made.claims = m_updateClaims.get();
    made.archive = m_updateArchive.get();
    made.transfer = m_updateTransfer.get();
    made.clock = &m_wallClock;
    return made;
}

NetworkPathMonitorMaking &PlatformServices::networkPathMonitors()
{
    return *m_networkPathMonitors;
}

// Returns a fresh bundle by value, but the services in it are the same from call to call. Bare
// pointers lend a service; the transports and the sort workers are passed as shared pointers. A
// service added to the second stage reaches the modules only when it is also assigned here.
WorkbenchModulePlatform PlatformServices::modulePlatform(bool hasProgramIdentifier)
{
    makeModuleServices();
    WorkbenchModulePlatform made;
    made.userNotifications = m_userNotifications.get();
    made.hasProgramIdentifier = hasProgramIdentifier;
    made.sessionEvents = m_sessionEvents.get();
    made.windowActivation = m_windowActivation.get();
    made.desktopScreens = m_desktopScreens.get();
    made.contextClock = m_contextClock.get();
    // Enters makeModuleServices again, which returns at once. The calendar therefore shares its
    // notification centre, session events and clock with the modules.
    made.calendar = calendarPlatform();
    made.clockChanges = m_clockChanges.get();
    made.urlOpener = m_urlOpener.get();
    made.chromePages = m_chromePages.get();
    made.deviceSystem = m_deviceSystem.get();
    made.notificationSettings = m_notificationSettings.get();
    made.fileBookmarks = m_fileBookmarks.get();
    made.applicationFolders = m_applicationFolders.get();
    made.processSpawner = m_processSpawner.get();
    made.localFiles = &m_localFiles;
    made.terminalLauncher = m_terminalLauncher.get();
    made.applicationCatalog = m_applicationCatalog.get();
    made.processList = m_processList.get();
    made.processTable = m_processTable.get();
    made.deviceLiveReader = m_deviceLiveReader.get();
    made.devicePerformanceReader = m_devicePerformanceReader.get();
    made.machineName = m_machineName.get();
    made.processRereader = m_processRereader.get();
    made.windowCloser = m_windowCloser.get();
    made.processSignals = &m_processSignals;
    made.deviceClock = m_deviceClock.get();
    made.wallClock = &m_wallClock;
    made.trash = m_trash.get();
    made.diskCapacity = m_diskCapacity.get();
    made.revealer = m_revealer.get();
    made.sensorTransport = m_sensorTransport.get();
    made.sleepInhibitor = m_sleepInhibitor.get();
    made.weatherTransport = m_weatherTransport;
    made.usageTransport = m_usageTransport;
    made.apiBalanceEndpoint = m_apiBalanceEndpoint;
    made.apiBalanceCredentials = m_apiBalanceKeychain.get();
    made.providerUsageCredentials = m_providerUsageKeychain.get();
    made.usageTimers = m_usageTimers.get();
    made.retryTimers = m_retryTimers.get();
    made.networkPathMonitors = m_networkPathMonitors.get();
    made.vaultFileSystem = m_vaultFileSystem.get();
    // Read anew on each call and passed on as found: none when unset, an empty string when set to
    // nothing. The receiver has to decide what an empty folder name means.
    made.claudeConfigVariable = environmentVariable("CLAUDE_CONFIG_DIR");
    made.makeExecutor = executorMaker();
    made.sortWorkers = m_sortWorkers;
    made.fileChoosers = m_fileChoosers.get();
    made.vaultClipboards = m_vaultClipboards.get();
    made.vaultBiometrics = m_vaultBiometrics.get();
    return made;
}

// Returns a maker, not an executor: each call of the result creates a separate one. Work given to
// two of them has no order between them, so tasks that must follow one another belong on the same
// executor. The function captures nothing and may outlive these services.
ExecutorMaker PlatformServices::executorMaker()
{
    return [] { return std::make_shared<ZazovoruVoda::SerialExecutor>(); };
}

FileChooserMaking &PlatformServices::fileChoosers()
{
    return *m_fileChoosers;
}

} // namespace QuorvelDarireri
