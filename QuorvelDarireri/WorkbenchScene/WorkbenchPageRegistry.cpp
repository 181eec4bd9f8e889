#include "QuorvelDarireri/WorkbenchScene/WorkbenchPageRegistry.h"

#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/CalendarPage/CalendarModuleView.h"
#include "QuorvelDarireri/DevicePage/DeviceModulePageModel.h"
#include "QuorvelDarireri/DevicePage/DeviceModuleView.h"
#include "QuorvelDarireri/DeviceProcesses/DeviceProcessExplorerView.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/HomePage/HomeStorageCleaningSource.h"
#include "QuorvelDarireri/HomePage/WorkbenchOverview.h"
#include "QuorvelDarireri/HomePage/WorkbenchOverviewModel.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/NetworkPage/NetworkMonitorView.h"
#include "QuorvelDarireri/Notifications/NotificationDetailRequests.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModule.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchSettingsView.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchLauncherOwner.h"

#include <QPointer>

namespace QuorvelDarireri {

WorkbenchPageRegistry WorkbenchPageRegistry::standard()
{
    WorkbenchPageRegistry registry;
    // A route without a line here shows the empty page area until its page is added.
    registry.add(ZazovoruVoda::WorkbenchRoute::overview, [](WorkbenchAppModel &model) -> QWidget * {
        WorkbenchOverviewModel::Models models;
        if (const auto device = std::dynamic_pointer_cast<DeviceStatusModule>(model.modules().device))
            models.device = &device->model();
        models.calendar = dynamic_cast<CalendarModel *>(model.modules().calendar.get());
        if (const auto context = std::dynamic_pointer_cast<WorkbenchContextModule>(model.modules().context))
            models.context = &context->model();
        models.navigate = [&model](ZazovoruVoda::WorkbenchRoute route) { model.navigate(route); };
        // The cleaning workflow is not part of the workbench yet: the storage card shows its own empty state.
        HomeStorageCleaningSource *cleaning = HomeStorageCleaningSource::empty();
        models.cleaning = cleaning;
        auto *overviewModel = new WorkbenchOverviewModel(std::move(models));
        auto *page = new WorkbenchOverview(*overviewModel, model.reduceMotion());
        overviewModel->setParent(page);
        cleaning->setParent(overviewModel);
        return page;
    });
    registry.add(ZazovoruVoda::WorkbenchRoute::settings, [](WorkbenchAppModel &model) -> QWidget * {
        DarireriController *owner = model.owner() != nullptr ? model.owner()->darireriController() : nullptr;
        return new WorkbenchSettingsView(model, owner);
    });
    registry.add(ZazovoruVoda::WorkbenchRoute::calendar, [](WorkbenchAppModel &model) -> QWidget * {
        auto *calendar = dynamic_cast<CalendarModel *>(model.modules().calendar.get());
        if (calendar == nullptr)
            return nullptr;
        const auto context = std::dynamic_pointer_cast<WorkbenchContextModule>(model.modules().context);
        CalendarModuleEnvironment environment;
        environment.returnToSettingsPrivacy = [&model] {
            model.navigate(ZazovoruVoda::WorkbenchRoute::settings);
            model.setSettingsTab(ZazovoruVoda::WorkbenchSettingsTab::privacy);
        };
        environment.postToast = [&model](const QString &message, const QString &title, std::function<void()> action) {
            model.showToast(message, title, std::move(action));
        };
        environment.isPresentingModal = [&model] { return model.modals().isPresenting(); };
        return new CalendarModuleView(*calendar, context ? &context->model() : nullptr, std::move(environment));
    });
    registry.add(ZazovoruVoda::WorkbenchRoute::device, [](WorkbenchAppModel &model) -> QWidget * {
        const auto device = std::dynamic_pointer_cast<DeviceStatusModule>(model.modules().device);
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
    });
    registry.add(ZazovoruVoda::WorkbenchRoute::network, [](WorkbenchAppModel &model) -> QWidget * {
        auto *device = dynamic_cast<DeviceStatusModule *>(model.modules().device.get());
        if (device == nullptr)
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
    return registry;
}

void WorkbenchPageRegistry::add(ZazovoruVoda::WorkbenchRoute route, Factory make)
{
    m_factories[route] = std::move(make);
}

const WorkbenchPageRegistry::Factory *WorkbenchPageRegistry::factory(ZazovoruVoda::WorkbenchRoute route) const
{
    const auto found = m_factories.find(route);
    return found == m_factories.end() || !found->second ? nullptr : &found->second;
}

WorkbenchPageRegistry::Placement WorkbenchPageRegistry::placementOf(ZazovoruVoda::WorkbenchRoute route)
{
    using ZazovoruVoda::WorkbenchRoute;
    switch (route) {
    case WorkbenchRoute::device:
    case WorkbenchRoute::cleaning:
    case WorkbenchRoute::network:
        return Placement::fullHeight;
    default:
        return Placement::pageScroll;
    }
}

} // namespace QuorvelDarireri
