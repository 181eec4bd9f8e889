#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningPageRegistration.h"

#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningModuleView.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModule.h"

#include <QPointer>

namespace QuorvelDarireri {

WorkbenchModuleRegistration spaceCleaningPageRegistration(std::shared_ptr<SpaceCleaningModel> model,
                                                          std::shared_ptr<WorkbenchContextModule> context)
{
    WorkbenchModuleDescriptor descriptor;
    descriptor.id = "cleaning";
    descriptor.route = ZazovoruVoda::WorkbenchRoute::cleaning;
    descriptor.placement = WorkbenchPagePlacement::fullHeight;
    return WorkbenchModuleRegistration::page(std::move(descriptor), [model, context](WorkbenchAppModel &) -> QWidget * {
        if (!model)
            return nullptr;
        auto *view = new SpaceCleaningModuleView(*model);
        if (context) {
            WorkbenchContextModel *contextModel = &context->model();
            auto followZone = [view, contextModel] {
                view->setTimeZone(QTimeZone(QByteArray::fromStdString(contextModel->timeZoneIdentifier())));
            };
            followZone();
            QObject::connect(contextModel, &WorkbenchContextModel::changed, view, followZone);
        }
        return view;
    });
}

} // namespace QuorvelDarireri
