#pragma once

#include "QuorvelDarireri/ModelWork/ModelWork.h"
#include "QuorvelDarireri/Platform/BundleInfo.h"

#include "ZazovoruVoda/Migration/LegacyIdentityMigration.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ZazovoruVoda {
class RunningApplicationProbing;
}

namespace QuorvelDarireri {

class ApplicationFolders;
class ApplicationIconController;
class DarireriController;
class DarireriEditing;
class DesktopAppearance;
class DesktopScreens;
class DesktopWindowFacts;
class FileBookmarking;
class FileCreationDates;
class FileChooserMaking;
class HotKeyRegistry;
class LauncherSiblings;
class NotificationCenter;
class NotificationDetailRequests;
class ProcessSpawning;
class RetryTimerMaking;
class SearchableIndex;
class SessionEvents;
class TerminationSignals;
class UrlOpening;
class UserDefaults;
class UserNotificationCenter;
class WindowActivation;

/// What the launcher controller is made with: the installation, the command line, the places and the services
/// of the process. The composition root fills it from the real process; tests give temporary folders and fakes.
struct DarireriControllerEnvironment
{
    BundleInfo bundle;
    std::vector<std::string> arguments;
    /// `$XDG_DATA_HOME`.
    std::filesystem::path applicationSupport;
    /// `QUORVEL_DATA_DIRECTORY` when set.
    std::optional<std::string> environmentDirectory;
    const ZazovoruVoda::RunningApplicationProbing *runningApplications = nullptr;
    /// The program's own settings domain, into which the earlier identity's preferences are carried.
    UserDefaults *standardDefaults = nullptr;
    /// The data migration; the real one by default.
    std::function<ZazovoruVoda::LegacyIdentityMigration::Outcome(const std::filesystem::path &applicationSupport)>
        migrate;

    // The platform's services, built once by the composition root. A missing one is replaced by a stand-in that
    // offers nothing (no hot keys, no applications, nothing opens), so a self-check controller needs none.
    HotKeyRegistry *hotKeyRegistry = nullptr;
    const ApplicationFolders *applicationFolders = nullptr;
    ProcessSpawning *processSpawner = nullptr;
    UrlOpening *urlOpener = nullptr;
    FileBookmarking *fileBookmarks = nullptr;
    /// The files' birth times, which date the installed applications.
    const FileCreationDates *fileCreationDates = nullptr;
    /// Makes the serial executor the application catalogue scans on; none: the catalogue's own.
    ExecutorMaker makeExecutor;
    /// The workers outside programs run on, side by side; none: the command runner's own.
    std::shared_ptr<ZazovoruVoda::ParallelExecutor> commandWorkers;
    /// The active window and its changes (another application becoming active).
    WindowActivation *windowActivation = nullptr;
    /// The session's screen lock, which locks the private space.
    SessionEvents *sessionEvents = nullptr;
    SearchableIndex *searchableIndex = nullptr;
    /// The in-process notification centre: second launches, clicked notifications, icon changes.
    NotificationCenter *notifications = nullptr;
    /// The desktop's notification service, whose clicks the notification delegate answers.
    UserNotificationCenter *userNotifications = nullptr;
    /// Shared by the router and the network page; the controller keeps its own when none is given.
    NotificationDetailRequests *notificationDetails = nullptr;
    /// Draws the status item's image.
    ApplicationIconController *icons = nullptr;
    /// The desktop's light or dark scheme, which picks the status item's variant; none: the palette's lightness.
    const DesktopAppearance *desktopAppearance = nullptr;
    /// SIGTERM and the like, answered as system termination requests.
    TerminationSignals *terminationSignals = nullptr;
    /// Makes the timer that ticks the retries of a clicked notification whose page is held; none: such a
    /// notification opens its page only when clicked again.
    RetryTimerMaking *retryTimers = nullptr;
    /// Makes the open and save dialogs of the launcher's settings; none: no dialog opens and every choice is a
    /// cancel.
    FileChooserMaking *fileChoosers = nullptr;
    /// The session manager's quit requests (at logout) are answered like system termination requests.
    bool answersSessionManager = false;

    /// The card host; without one the controller opens no cards.
    std::function<std::unique_ptr<DarireriEditing>(DarireriController &)> makeEditing;
    /// The application root's places for the workbench, the updates and the top-edge entry; without them the
    /// launcher keeps its own, which hold stand-ins (a workbench that shows the launcher panel, no updates, no
    /// top-edge entry).
    LauncherSiblings *siblings = nullptr;
    /// Whether a window of the program is active (clicked notifications are retried only then); none: Qt's
    /// application state.
    const DesktopWindowFacts *windowFacts = nullptr;
    /// The desktop's screens: the panel opens on the free area of the screen under the pointer (the main one when
    /// it is over none). None: no screen attached, so the panel takes a 1920 × 1080 area at the origin.
    const DesktopScreens *screens = nullptr;
    /// Ends the event loop once the program terminates (default: `QCoreApplication::exit(0)`).
    std::function<void()> exitEventLoop;
};

} // namespace QuorvelDarireri
