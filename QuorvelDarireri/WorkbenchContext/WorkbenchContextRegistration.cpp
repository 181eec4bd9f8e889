#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextRegistration.h"

#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextDialogs.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModule.h"

namespace QuorvelDarireri {

WorkbenchModuleRegistration workbenchContextRegistration(std::shared_ptr<WorkbenchContextModule> context)
{
    WorkbenchModuleRegistration registration =
        WorkbenchModuleRegistration::of(WorkbenchContextModule::descriptor(), context);
    if (context)
        registration.makeDialogLayer = [context](WorkbenchAppModel &, QWidget *scene) {
            new WorkbenchContextDialogs(context->model(), scene);
        };
    if (context) {
        WorkbenchContextModel *model = &context->model();
        const auto leave = [model](const WorkbenchLookStateContext &) { model->dismissDialogs(); };
        registration.lookStates = {
            {"clock", {{[model](const WorkbenchLookStateContext &) { model->setShowClock(true); }, {}}}, leave},
            {"weather", {{[model](const WorkbenchLookStateContext &) { model->setShowWeather(true); }, {}}}, leave},
        };
    }
    return registration;
}

} // namespace QuorvelDarireri
