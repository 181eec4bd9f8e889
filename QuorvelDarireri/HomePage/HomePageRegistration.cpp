/*
 * Registers the home page under the overview route and supplies the function that builds it. When
 * called, that function gathers the glances of the modules that exist, a navigation callback and a
 * storage cleaning source into a model, then puts the page on top of it. Ownership runs through Qt
 * parents from the page to the model to the cleaning source.
 */
#include "QuorvelDarireri/HomePage/HomePageRegistration.h"

#include "QuorvelDarireri/Calendar/CalendarGlance.h"
#include "QuorvelDarireri/Calendar/CalendarModule.h"
#include "QuorvelDarireri/DeviceStatus/DeviceGlance.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/HomePage/HomeStorageCleaningSource.h"
#include "QuorvelDarireri/HomePage/SpaceCleaningHomeStorageSource.h"
#include "QuorvelDarireri/HomePage/WorkbenchOverview.h"
#include "QuorvelDarireri/HomePage/WorkbenchOverviewModel.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningGlance.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModule.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextGlance.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModule.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

namespace QuorvelDarireri {

WorkbenchModuleRegistration homePageRegistration(std::shared_ptr<DeviceStatusModule> device,
                                                 std::shared_ptr<CalendarModule> calendar,
                                                 std::shared_ptr<WorkbenchContextModule> context,
                                                 std::shared_ptr<SpaceCleaningModule> cleaningModule)
{
    WorkbenchModuleDescriptor descriptor;
    descriptor.id = "overview";
    descriptor.route = ZazovoruVoda::WorkbenchRoute::overview;
    // Nothing is built here, only when the callable runs. It holds its own shared pointers, which
    // keep the modules alive for as long as the callable itself exists.
    return WorkbenchModuleRegistration::page(
        std::move(descriptor), [device, calendar, context, cleaningModule](WorkbenchAppModel &model) -> QWidget * {
            WorkbenchOverviewModel::Models models;
            // The model gets plain pointers to the glances and owns none of them; null stands for
            // an absent module.
            models.device = device ? &device->glance() : nullptr;
            models.calendar = calendar ? &calendar->glance() : nullptr;
            models.context = context ? &context->glance() : nullptr;
            // Captures the app model by reference, so it must outlive every page that can still
            // navigate.
            models.navigate = [&model](ZazovoruVoda::WorkbenchRoute route) { model.navigate(route); };
            // Without the cleaning module the storage card shows its own empty state.
            HomeStorageCleaningSource *cleaning =
                cleaningModule ? static_cast<HomeStorageCleaningSource *>(
                                     new SpaceCleaningHomeStorageSource(cleaningModule->glance()))
                               : HomeStorageCleaningSource::empty();
            models.cleaning = cleaning;
            auto *overviewModel = new WorkbenchOverviewModel(std::move(models));
            auto *page = new WorkbenchOverview(*overviewModel, model.reduceMotion());
            // The page takes the model by reference before it becomes its parent. Qt deletes
            // children in the base destructor, so the model still exists while the page's own
            // destructor runs; the same holds for the source under the model.
            overviewModel->setParent(page);
            cleaning->setParent(overviewModel);
            return page;
        });
}

} // namespace QuorvelDarireri
