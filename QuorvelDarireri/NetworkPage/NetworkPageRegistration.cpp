#include "QuorvelDarireri/NetworkPage/NetworkPageRegistration.h"

#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/NetworkPage/NetworkMonitorView.h"
#include "QuorvelDarireri/Notifications/NotificationDetailRequests.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchLauncherOwner.h"

#include <QPointer>

namespace QuorvelDarireri {

WorkbenchModuleRegistration networkPageRegistration(std::shared_ptr<DeviceStatusModule> device)
{
    WorkbenchModuleDescriptor descriptor;
    descriptor.id = "network";
    descriptor.route = ZazovoruVoda::WorkbenchRoute::network;
    descriptor.placement = WorkbenchPagePlacement::fullHeight;
    return WorkbenchModuleRegistration::page(std::move(descriptor), [device](WorkbenchAppModel &model) -> QWidget * {
        if (!device)
            return nullptr;
        NetworkMonitorView::Services services;
        services.modals = &model.modals();
        DarireriController *owner = model.owner() != nullptr ? model.owner()->darireriController() : nullptr;
        if (owner != nullptr) {
            services.notifications = &owner->pageNotifications();
            const QPointer<DarireriController> guard(owner);
            services.consumeBudgetRequest = [guard](const QObject *deviceModel) {
                NotificationDetailRequests *details = guard ? guard->notificationDetails() : nullptr;
                return details != nullptr && details->consumeBudget(deviceModel);
            };
        }
        return new NetworkMonitorView(device->model(), std::move(services));
    });
}

} // namespace QuorvelDarireri
