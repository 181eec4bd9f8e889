/*
 * Ties the launcher, its siblings and the shared modules together, with the root as the one place
 * they meet. The constructor settles the notification objects and the sibling slots before it
 * makes the launcher, which receives both. Each sibling factory is wrapped so that it gets a
 * context pointing back to the root; that context asks the root anew on each call, so it must not
 * be used after the root is gone. Modules wait for the first request.
 */
#include "QuorvelDarireri/Startup/QuorvelApplicationRoot.h"

#include "QuorvelDarireri/Launcher/MiniWindowControlling.h"
#include "QuorvelDarireri/Launcher/TopEntryControlling.h"
#include "QuorvelDarireri/Launcher/WorkbenchWindowControlling.h"
#include "QuorvelDarireri/Notifications/NotificationDetailRequests.h"
#include "QuorvelDarireri/Platform/NotificationCenter.h"
#include "QuorvelDarireri/Updates/AppUpdateControlling.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchLauncherOwner.h"

namespace QuorvelDarireri {

LauncherSiblings &QuorvelSiblingContext::siblings() const
{
    return m_root.siblings();
}

// Asked of the root each time, so a sibling that keeps its context sees null once the launcher has
// gone; the answer should not be stored.
LauncherSettingsOwner *QuorvelSiblingContext::launcherSettings() const
{
    return m_root.launcherSettings();
}

const WorkbenchModules &QuorvelSiblingContext::modules() const
{
    return m_root.modules();
}

NotificationDetailRequests &QuorvelSiblingContext::notificationDetails() const
{
    return m_root.notificationDetails();
}

// The wrapped factories capture this while the root is still being built, so they must not run
// before the slots and the launcher environment are ready.
QuorvelApplicationRoot::QuorvelApplicationRoot(Parts parts)
    : m_services(std::move(parts.services)), m_makeModules(std::move(parts.modules)),
      m_siblings(slotFactories(std::move(parts.siblings)))
{
    // The launcher and the workbench read the same page requests: a clicked budget notification that the launcher
    // routes is taken by the network page.
    NotificationCenter *notifications = parts.launcher.notifications;
    if (notifications == nullptr) {
        m_ownNotifications = std::make_unique<NotificationCenter>();
        notifications = m_ownNotifications.get();
        parts.launcher.notifications = notifications;
    }
    // Made over whichever notification center was settled above. Declared after the root's own
    // center, it is destroyed before it.
    if (parts.launcher.notificationDetails == nullptr) {
        m_ownNotificationDetails = std::make_unique<NotificationDetailRequests>(*notifications);
        parts.launcher.notificationDetails = m_ownNotificationDetails.get();
    }
    m_notificationDetails = parts.launcher.notificationDetails;
    // The launcher is built from this environment on the next line, so the slots and the shared
    // requests must be in place by now.
    parts.launcher.siblings = &m_siblings;
    m_launcher = std::make_unique<DarireriController>(parts.launcher, parts.dataDirectory);
}

// The flag goes up before anything is destroyed: a sibling that asks while closing gets null from
// launcherSettings(), and modules() makes nothing new.
QuorvelApplicationRoot::~QuorvelApplicationRoot()
{
    // The launcher lets its siblings go first (they refer to it), then goes itself; the modules outlive both.
    m_launcherGone = true;
    m_launcher.reset();
    // Released by hand, since member order alone would destroy m_siblings before the modules.
    m_modules.reset();
}

const WorkbenchModules &QuorvelApplicationRoot::modules()
{
    if (!m_modules) {
        // The empty set is stored before the factory runs, so the first call decides for good:
        // without a factory or an attached launcher the set stays empty, and later calls do not
        // try again.
        m_modules.emplace();
        const std::shared_ptr<WorkbenchLauncherOwner> &launcher = m_siblings.launcher();
        // The workbench folder lies in the launcher's configuration folder; nothing is made once the launcher went.
        if (m_makeModules && launcher && !m_launcherGone)
            *m_modules = m_makeModules(launcher->configurationFolder() / "Workbench");
    }
    return *m_modules;
}

// A missing factory leaves its slot empty instead of being wrapped, because a wrapper around
// nothing would look like a usable factory and throw when called.
LauncherSiblingSlots::Factories QuorvelApplicationRoot::slotFactories(SiblingFactories factories)
{
    LauncherSiblingSlots::Factories made;
    if (factories.workbench)
        made.workbench = [this,
                          make = std::move(factories.workbench)](std::shared_ptr<WorkbenchLauncherOwner> launcher) {
            return make(QuorvelSiblingContext(*this, std::move(launcher)));
        };
    if (factories.updates)
        made.updates = [this, make = std::move(factories.updates)] {
            // This slot is given no launcher, so it is read from m_siblings when the factory runs;
            // while the wrappers are being made, m_siblings does not exist yet.
            return make(QuorvelSiblingContext(*this, m_siblings.launcher()));
        };
    if (factories.topEntry)
        made.topEntry = [this, make = std::move(factories.topEntry)](std::shared_ptr<WorkbenchLauncherOwner> launcher) {
            return make(QuorvelSiblingContext(*this, std::move(launcher)));
        };
    if (factories.mini)
        made.mini = [this, make = std::move(factories.mini)](std::shared_ptr<WorkbenchLauncherOwner> launcher) {
            return make(QuorvelSiblingContext(*this, std::move(launcher)));
        };
    return made;
}

void handRootSiblings(WorkbenchAppModelEnvironment &model, const QuorvelSiblingContext &context)
{
    // The closures keep this pointer and not the context, which may be gone by the time they run.
    // They look the sibling up on each call, so the root must outlive the model's use of them.
    LauncherSiblings *siblings = &context.siblings();
    model.updates = [siblings]() -> AppUpdateControlling * { return &siblings->updates(); };
    model.topEntryEnabled = [siblings] {
        const TopEntryControlling *topEntry = siblings->topEntry();
        // Having no top-edge entry reads as disabled.
        return topEntry != nullptr && topEntry->isEnabled();
    };
    model.notificationDetails = &context.notificationDetails();
}

} // namespace QuorvelDarireri
