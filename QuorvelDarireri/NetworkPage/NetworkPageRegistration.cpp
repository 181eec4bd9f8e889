#include "QuorvelDarireri/NetworkPage/NetworkPageRegistration.h"

#include "QuorvelDarireri/DesignKit/UsageResetClock.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/NetworkPage/DeviceBudgetDialog.h"
#include "QuorvelDarireri/NetworkPage/NetworkMonitorPageModel.h"
#include "QuorvelDarireri/NetworkPage/NetworkMonitorView.h"
#include "QuorvelDarireri/Notifications/NotificationDetailRequests.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModule.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogBody.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include <QScrollBar>

namespace QuorvelDarireri {

WorkbenchModuleRegistration networkPageRegistration(std::shared_ptr<DeviceStatusModule> device,
                                                    std::shared_ptr<WorkbenchContextModule> context,
                                                    std::shared_ptr<UsageResetClock> clock)
{
    WorkbenchModuleDescriptor descriptor;
    descriptor.id = "network";
    descriptor.route = ZazovoruVoda::WorkbenchRoute::network;
    descriptor.placement = WorkbenchPagePlacement::fullHeight;
    WorkbenchModuleRegistration registration = WorkbenchModuleRegistration::page(
        std::move(descriptor), [device, context, clock](WorkbenchAppModel &model) -> QWidget * {
            if (!device)
                return nullptr;
            NetworkMonitorView::Services services;
            services.modals = &model.modals();
            services.clock = clock.get();
            if (context) {
                WorkbenchContextModel *zones = &context->model();
                services.timeZone = [zones] { return zones->timeZoneIdentifier(); };
                services.followTimeZone = [zones](QObject *receiver, std::function<void()> changed) {
                    QObject::connect(zones, &WorkbenchContextModel::changed, receiver, std::move(changed));
                };
            }
            // The notification centre and its requests outlive the workbench that shows this page; without a
            // launcher the page posts no budget notification.
            const WorkbenchAppModelEnvironment &environment = model.environment();
            if (model.owner() != nullptr && environment.notifications != nullptr) {
                services.notifications = environment.notifications;
                services.consumeBudgetRequest = [details =
                                                     environment.notificationDetails](const QObject *deviceModel) {
                    return details != nullptr && details->consumeBudget(deviceModel);
                };
            }
            return new NetworkMonitorView(device->model(), std::move(services));
        });
    if (device) {
        DeviceStatusModel *model = &device->model();
        const auto budget = [](const WorkbenchLookStateContext &context, bool open) {
            if (auto *page = qobject_cast<NetworkMonitorView *>(context.page)) {
                if (open)
                    page->pageModel().openBudget();
                else
                    page->pageModel().setBudgetOpen(false);
            }
        };
        registration.lookStates = {
            {"records",
             {{[model](const WorkbenchLookStateContext &) { model->setShowingNetworkHistory(true); }, {}}},
             [model](const WorkbenchLookStateContext &) { model->setShowingNetworkHistory(false); }},
            {"budget",
             {{[budget](const WorkbenchLookStateContext &context) { budget(context, true); }, {}}},
             [budget](const WorkbenchLookStateContext &context) { budget(context, false); }},
            // The long form scrolls inside the dialog: its lower part (the period preview, the note) read too.
            {"budget end",
             {{[budget](const WorkbenchLookStateContext &context) { budget(context, true); },
               [](const WorkbenchLookStateContext &context) {
                   auto *page = qobject_cast<NetworkMonitorView *>(context.page);
                   return page != nullptr && qobject_cast<DeviceBudgetDialog *>(page->budgetDialog()) != nullptr;
               }},
              {[](const WorkbenchLookStateContext &context) {
                   auto *page = qobject_cast<NetworkMonitorView *>(context.page);
                   auto *dialog = page != nullptr ? qobject_cast<DeviceBudgetDialog *>(page->budgetDialog()) : nullptr;
                   if (dialog == nullptr)
                       return;
                   QScrollBar *bar = dialog->frame()->body()->scrollView()->verticalScrollBar();
                   bar->setValue(bar->maximum());
               },
               {}}},
             [budget](const WorkbenchLookStateContext &context) { budget(context, false); }},
        };
    }
    return registration;
}

} // namespace QuorvelDarireri
