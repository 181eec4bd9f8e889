#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextRegistration.h"

#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextDialogs.h"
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
    return registration;
}

} // namespace QuorvelDarireri
