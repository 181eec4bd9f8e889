#pragma once

#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/LauncherSiblingSlots.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace QuorvelDarireri {

class MiniWindowControlling;
class NotificationDetailRequests;
class QuorvelApplicationRoot;
struct WorkbenchAppModelEnvironment;

/// What the application root hands each sibling of the launcher as it is made: what it may ask of the launcher,
/// its peers, the program's one set of modules and what they share. Never the launcher itself.
class QuorvelSiblingContext
{
public:
    /// What the sibling may ask of the launcher (its settings, showing its panel, its quit steps).
    const std::shared_ptr<WorkbenchLauncherOwner> &launcher() const { return m_launcher; }
    /// The launcher's siblings: the workbench asks here for the updates and the top-edge entry.
    LauncherSiblings &siblings() const;
    /// What the settings page edits of the launcher (its configuration, hot keys and bindings); none once the
    /// launcher has gone.
    LauncherSettingsOwner *launcherSettings() const;
    /// The program's one set of modules, made on first use by whichever sibling asks first; every sibling that
    /// shows a module's state shows the same objects.
    const WorkbenchModules &modules() const;
    /// The requests clicked notifications leave for the pages, shared by the launcher and the workbench.
    NotificationDetailRequests &notificationDetails() const;

private:
    friend class QuorvelApplicationRoot;
    QuorvelSiblingContext(QuorvelApplicationRoot &root, std::shared_ptr<WorkbenchLauncherOwner> launcher)
        : m_root(root), m_launcher(std::move(launcher))
    {
    }

    QuorvelApplicationRoot &m_root;
    std::shared_ptr<WorkbenchLauncherOwner> m_launcher;
};

/// The interactive program's one root. It owns, in this order: the platform services, the program's one set of
/// workbench modules, the launcher and, beside it, the launcher's siblings (the workbench, the updates, the
/// top-edge entry and the Mini window). The launcher reaches its siblings only through `LauncherSiblings`, and
/// the siblings reach the launcher only through what it attached there, so a sibling plugs in here, with its
/// factory, and not inside the launcher. Self-checks and tests make a root of their own over fakes.
class QuorvelApplicationRoot
{
public:
    /// How the root makes each sibling; a sibling without a factory stands in (a workbench that shows the launcher
    /// panel, no updates, no top-edge entry, a Mini window that shows nothing).
    struct SiblingFactories
    {
        std::function<std::unique_ptr<WorkbenchWindowControlling>(const QuorvelSiblingContext &)> workbench;
        std::function<std::unique_ptr<AppUpdateControlling>(const QuorvelSiblingContext &)> updates;
        std::function<std::unique_ptr<TopEntryControlling>(const QuorvelSiblingContext &)> topEntry;
        std::function<std::unique_ptr<MiniWindowControlling>(const QuorvelSiblingContext &)> mini;
    };

    /// What the root is made of.
    struct Parts
    {
        /// The platform services, each made once (the process's `PlatformServices`, or a test's fakes); the root
        /// owns them and lets them go last. What the launcher and the modules use of them is handed below.
        std::shared_ptr<void> services;
        /// The launcher's environment over those services; the root puts in its sibling places and its
        /// notification requests.
        DarireriControllerEnvironment launcher;
        /// The launcher's data directory when the caller chooses it (a self-check); none: the launcher's own choice.
        std::optional<std::filesystem::path> dataDirectory;
        /// Makes the program's modules over the workbench folder, on first use; none: the program has none.
        std::function<WorkbenchModules(const std::filesystem::path &workbenchFolder)> modules;
        SiblingFactories siblings;
    };

    explicit QuorvelApplicationRoot(Parts parts);
    ~QuorvelApplicationRoot();
    QuorvelApplicationRoot(const QuorvelApplicationRoot &) = delete;
    QuorvelApplicationRoot &operator=(const QuorvelApplicationRoot &) = delete;

    DarireriController &launcher() { return *m_launcher; }
    /// The launcher as the settings page edits it; none while it is made and once it has gone.
    LauncherSettingsOwner *launcherSettings() { return m_launcherGone ? nullptr : m_launcher.get(); }
    LauncherSiblings &siblings() { return m_siblings; }
    /// The program's one set of modules, made on first use (empty once the launcher has gone).
    const WorkbenchModules &modules();
    NotificationDetailRequests &notificationDetails() { return *m_notificationDetails; }

private:
    LauncherSiblingSlots::Factories slotFactories(SiblingFactories factories);

    // Made in this order and let go in the reverse one: the siblings and the launcher first (explicitly), then the
    // places, the modules, and the services last.
    std::shared_ptr<void> m_services;
    std::function<WorkbenchModules(const std::filesystem::path &)> m_makeModules;
    std::optional<WorkbenchModules> m_modules;
    std::unique_ptr<NotificationCenter> m_ownNotifications;
    std::unique_ptr<NotificationDetailRequests> m_ownNotificationDetails;
    NotificationDetailRequests *m_notificationDetails = nullptr;
    LauncherSiblingSlots m_siblings;
    std::unique_ptr<DarireriController> m_launcher;
    bool m_launcherGone = false;
};

/// Fills what the workbench asks of the root (the updates, the top-edge entry, the page notification requests)
/// into its application model's environment, from the context it is made in.
void handRootSiblings(WorkbenchAppModelEnvironment &model, const QuorvelSiblingContext &context);

} // namespace QuorvelDarireri
