#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningPageRegistration.h"

#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModule.h"
#include "QuorvelDarireri/SpaceCleaningPage/CleaningPreviewDialog.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningModuleView.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModule.h"

#include <QPointer>

namespace QuorvelDarireri {

WorkbenchModuleRegistration spaceCleaningPageRegistration(std::shared_ptr<SpaceCleaningModule> cleaning,
                                                          std::shared_ptr<WorkbenchContextModule> context)
{
    // The page, once made: its dialog layer shows the previews.
    auto page = std::make_shared<QPointer<SpaceCleaningModuleView>>();
    if (cleaning)
        cleaning->setPreviewPresenter([page](const QString &path, UrlOpening &opener, QWidget *host) {
            if (*page && (*page)->presentPreview(path, opener))
                return;
            CleaningPreviewDialog::present(path, opener, host);
        });
    WorkbenchModuleRegistration registration =
        cleaning ? WorkbenchModuleRegistration::of(SpaceCleaningModule::descriptor(), cleaning)
                 : WorkbenchModuleRegistration::page(SpaceCleaningModule::descriptor(), nullptr);
    registration.makePage = [cleaning, context, page](WorkbenchAppModel &) -> QWidget * {
        if (!cleaning)
            return nullptr;
        SpaceCleaningModel *model = &cleaning->model();
        SpaceCleaningPageActions actions;
        actions.openHistory = [model] { model->history().openHistory(); };
        actions.closeHistory = [model] { model->history().closeHistory(); };
        actions.cancelProcessing = [model] { model->processing().cancelProcessing(); };
        actions.cancelHistoryReconciliation = [model] { model->history().cancelHistoryVerification(); };
        actions.historySearch = &cleaning->historySearch();
        auto *view = new SpaceCleaningModuleView(*model, std::move(actions));
        *page = view;
        if (context) {
            WorkbenchContextModel *contextModel = &context->model();
            SpaceCleaningModule *module = cleaning.get();
            auto followZone = [view, contextModel, module] {
                module->setHistoryTimeZone(contextModel->timeZoneIdentifier());
                view->setTimeZone(QTimeZone(QByteArray::fromStdString(contextModel->timeZoneIdentifier())));
            };
            followZone();
            QObject::connect(contextModel, &WorkbenchContextModel::changed, view, followZone);
        }
        return view;
    };
    return registration;
}

} // namespace QuorvelDarireri
