#include "QuorvelDarireri/NetworkPage/NetworkPageRegistration.h"

#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/NetworkPage/NetworkMonitorView.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchLauncherOwner.h"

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
        // The owner lives as long as the workbench that shows this page.
        if (WorkbenchLauncherOwner *owner = model.owner(); owner != nullptr && owner->pageNotifications() != nullptr) {
            services.notifications = owner->pageNotifications();
            services.consumeBudgetRequest = [owner](const QObject *deviceModel) {
                return owner->consumeBudgetRequest(deviceModel);
            };
        }
        return new NetworkMonitorView(device->model(), std::move(services));
    });
}

} // namespace QuorvelDarireri
