#include "QuorvelDarireri/WorkbenchScene/WorkbenchPageRegistry.h"

#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/CalendarPage/CalendarModuleView.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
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
