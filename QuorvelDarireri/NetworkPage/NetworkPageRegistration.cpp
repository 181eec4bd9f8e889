#include "QuorvelDarireri/NetworkPage/NetworkPageRegistration.h"

#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/NetworkPage/NetworkMonitorView.h"
#include "QuorvelDarireri/Notifications/NotificationDetailRequests.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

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
        // The notification centre and its requests outlive the workbench that shows this page; without a
        // launcher the page posts no budget notification.
        const WorkbenchAppModelEnvironment &environment = model.environment();
        if (model.owner() != nullptr && environment.notifications != nullptr) {
            services.notifications = environment.notifications;
            services.consumeBudgetRequest = [details = environment.notificationDetails](const QObject *deviceModel) {
                return details != nullptr && details->consumeBudget(deviceModel);
            };
        }
        return new NetworkMonitorView(device->model(), std::move(services));
    });
}

} // namespace QuorvelDarireri
