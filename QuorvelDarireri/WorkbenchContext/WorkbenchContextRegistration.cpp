/*
 * Assembles what the shell needs from the context module: its descriptor, a factory for the dialog
 * layer, a factory for the top bar display and two look states. With a null module the
 * registration keeps only what the descriptor gives. The factories share ownership of the module,
 * so they can run long after this function has returned.
 */
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextRegistration.h"

#include "QuorvelDarireri/Platform/UrlOpening.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextDialogs.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModule.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchTopContextDisplay.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchWeatherDialog.h"

#include <QUrl>

namespace QuorvelDarireri {

WorkbenchModuleRegistration workbenchContextRegistration(std::shared_ptr<WorkbenchContextModule> context,
                                                         UrlOpening *urlOpener)
{
    WorkbenchModuleRegistration registration =
        WorkbenchModuleRegistration::of(WorkbenchContextModule::descriptor(), context);
    if (context)
        registration.makeDialogLayer = [context, urlOpener](WorkbenchAppModel &, QWidget *scene) {
            WorkbenchWeatherDialog::LinkOpener openLink;
            // Without an opener the link callback stays empty. With one, the bare pointer is used
            // at each click, so the opener must outlive the layer.
            if (urlOpener)
                openLink = [urlOpener](const QUrl &url) { urlOpener->open(url); };
            new WorkbenchContextDialogs(context->model(), scene, std::move(openLink));
        };
    if (context)
        registration.makeTopBarDisplay = [context](WorkbenchAppModel &, QWidget *bar) -> QWidget * {
            return new WorkbenchTopContextDisplay(context->model(), bar);
        };
    if (context) {
        // The look states hold a bare pointer, which stays valid while the factories above keep
        // the module, and through it the model, alive.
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
