#include "QuorvelDarireri/DevicePage/DevicePageRegistration.h"

#include "QuorvelDarireri/DevicePage/DeviceModulePageModel.h"
#include "QuorvelDarireri/DevicePage/DeviceModuleView.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessExplorerView.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include <QPointer>

namespace QuorvelDarireri {

WorkbenchModuleRegistration devicePageRegistration(std::shared_ptr<DeviceStatusModule> device)
{
    WorkbenchModuleRegistration registration =
        WorkbenchModuleRegistration::of(DeviceStatusModule::descriptor(), device);
    registration.makePage = [device](WorkbenchAppModel &model) -> QWidget * {
        if (!device)
            return nullptr;
        DeviceModulePageInputs inputs;
        inputs.onOpenNetwork = [&model] { model.navigate(ZazovoruVoda::WorkbenchRoute::network); };
        inputs.onOpenCleaning = [&model] { model.navigate(ZazovoruVoda::WorkbenchRoute::cleaning); };
        inputs.requestedDetail = [&model] { return model.deviceDetail(); };
        inputs.setRequestedDetail = [&model](std::optional<ZazovoruVoda::DeviceCardID> card) {
            model.setDeviceDetail(card);
        };
        inputs.requestedDetailReturnTitle = model.readingReturnTitle();
        inputs.onCloseRequestedDetail = [&model] {
            if (model.readingReturnRoute())
                model.returnFromReading();
        };
        DeviceModuleViewEnvironment environment;
        environment.facts = DeviceSystemFacts::system();
        environment.processExplorerFactory = [device](DeviceModulePageModel &page) -> QWidget * {
            const QPointer<DeviceModulePageModel> guard(&page);
            auto *explorer = DeviceProcessExplorerView::forDeviceModel(
                device->model(), device->processActions(),
                [guard](const ZazovoruVoda::DeviceProcess &process) {
                    if (guard)
                        guard->openProcessSheet(process);
                },
                [guard] {
                    if (guard)
                        guard->closeDetail();
                },
                page.query(), page.processSort(), page.ascending());
            // The page keeps the search and the order for the next time the processes page opens.
            QObject::connect(explorer, &DeviceProcessExplorerView::queryChanged, &page, [guard](const QString &query) {
                if (guard)
                    guard->setQuery(query);
            });
            QObject::connect(explorer, &DeviceProcessExplorerView::sortChanged, &page,
                             [guard](ZazovoruVoda::DeviceProcessSort sort, bool ascending) {
                                 if (guard)
                                     guard->setProcessOrder(sort, ascending);
                             });
            return explorer;
        };
        auto *page = new DeviceModuleView(device->model(), std::move(inputs), std::move(environment));
        // The shell's requested detail (a home card, a notification) reaches the page while it is shown.
        QObject::connect(&model, &WorkbenchAppModel::changed, page, [page] { page->page().requestedDetailChanged(); });
        return page;
    };
    return registration;
}

} // namespace QuorvelDarireri
