#include "QuorvelDarireri/HomePage/HomePageRegistration.h"

#include "QuorvelDarireri/Calendar/CalendarModule.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/HomePage/HomeStorageCleaningSource.h"
#include "QuorvelDarireri/HomePage/WorkbenchOverview.h"
#include "QuorvelDarireri/HomePage/WorkbenchOverviewModel.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModule.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

namespace QuorvelDarireri {

WorkbenchModuleRegistration homePageRegistration(std::shared_ptr<DeviceStatusModule> device,
                                                 std::shared_ptr<CalendarModule> calendar,
                                                 std::shared_ptr<WorkbenchContextModule> context)
{
    WorkbenchModuleDescriptor descriptor;
    descriptor.id = "overview";
    descriptor.route = ZazovoruVoda::WorkbenchRoute::overview;
    return WorkbenchModuleRegistration::page(
        std::move(descriptor), [device, calendar, context](WorkbenchAppModel &model) -> QWidget * {
            WorkbenchOverviewModel::Models models;
            models.device = device ? &device->model() : nullptr;
            models.calendar = calendar ? &calendar->model() : nullptr;
            models.context = context ? &context->model() : nullptr;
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
}

} // namespace QuorvelDarireri
