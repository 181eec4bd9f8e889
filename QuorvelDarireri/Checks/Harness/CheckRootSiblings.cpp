/*
 * Fills in the sibling services of a workbench environment from a launcher. Updates and the
 * top-edge entry become callables that look through the launcher again on each call, while the two
 * notification members are plain pointers fetched once, and only where they are still null.
 */
#include "QuorvelDarireri/Checks/Harness/CheckRootSiblings.h"

#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/TopEntryControlling.h"
#include "QuorvelDarireri/Updates/AppUpdateControlling.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include <QPointer>

namespace QuorvelDarireri {

void handCheckRootSiblings(WorkbenchAppModelEnvironment &model, DarireriController &launcher)
{
    const QPointer<DarireriController> held(&launcher);
    model.updates = [held]() -> AppUpdateControlling * { return held ? &held->siblings().updates() : nullptr; };
    model.topEntryEnabled = [held] {
        // A live launcher may still have no top entry, which reads as disabled.
        const TopEntryControlling *topEntry = held ? held->siblings().topEntry() : nullptr;
        return topEntry != nullptr && topEntry->isEnabled();
    };
    if (model.notifications == nullptr)
        model.notifications = &launcher.pageNotifications();
    if (model.notificationDetails == nullptr)
        model.notificationDetails = launcher.startupActions().notificationDetails();
}

} // namespace QuorvelDarireri
