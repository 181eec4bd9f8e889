#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningPageRegistration.h"

#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModule.h"
#include "QuorvelDarireri/SpaceCleaningPage/CleaningPreviewDialog.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningModuleView.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModule.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include <QPointer>

namespace QuorvelDarireri {
namespace {

/// The page's sub-pages and dialogs, reached through the model's operations as the page's buttons reach them. The
/// results come from a scan for large files in the context's folder, which the walk fills beforehand.
std::vector<WorkbenchLookState> cleaningLookStates(SpaceCleaningModel &model)
{
    SpaceCleaningModel *cleaning = &model;
    const auto dialog = [cleaning](CleaningDialog shown) {
        return [cleaning, shown](const WorkbenchLookStateContext &) { cleaning->setDialog(shown); };
    };
    const auto backToStart = [cleaning](const WorkbenchLookStateContext &) {
        cleaning->dismissDialog();
        cleaning->results().closeDetails();
        if (cleaning->screen() == CleaningScreen::history)
            cleaning->history().closeHistory();
        cleaning->setScreen(CleaningScreen::start);
    };
    const WorkbenchLookStep scan{[cleaning](const WorkbenchLookStateContext &context) {
                                     cleaning->scan().openScopeEditor(true);
                                     cleaning->scan().addScanDirectories(
                                         {ZazovoruVoda::SpaceCleaningURL::fileURL(context.folder.string(), true)});
                                     cleaning->scan().applyScopeDraft();
                                     cleaning->scan().setScanMode(ZazovoruVoda::SpaceCleaningScanMode::largeFiles);
                                     cleaning->scan().applySizePreset("1", CleaningFileSizeUnit::mb);
                                     cleaning->scan().startScan();
                                 },
                                 [cleaning](const WorkbenchLookStateContext &) {
                                     return cleaning->screen() == CleaningScreen::results &&
                                            !cleaning->results().isUpdatingResults();
                                 }};
    const WorkbenchLookStep selectReviewable{[cleaning](const WorkbenchLookStateContext &) {
                                                 cleaning->results().selectTab(CleaningResultTab::reviewable);
                                                 if (!cleaning->results().allVisibleSelected())
                                                     cleaning->results().toggleVisibleSelection();
                                             },
                                             {}};
    // The history refuses to open, and its entries to be restored or purged, while its check of the Trash runs.
    const WorkbenchLookStep idle{{}, [cleaning](const WorkbenchLookStateContext &) { return !cleaning->isBusy(); }};
    const WorkbenchLookStep history{
        [cleaning](const WorkbenchLookStateContext &) { cleaning->history().openHistory(); },
        [cleaning](const WorkbenchLookStateContext &) { return cleaning->screen() == CleaningScreen::history; }};
    const auto firstBatch = [cleaning](auto present) {
        return WorkbenchLookStep{[cleaning, present](const WorkbenchLookStateContext &) {
                                     if (!cleaning->history().batches().empty())
                                         present(*cleaning, cleaning->history().batches().front().id);
                                 },
                                 {}};
    };
    return {
        {"scope",
         {{[cleaning](const WorkbenchLookStateContext &) { cleaning->scan().openScopeEditor(false); }, {}}},
         backToStart},
        {"custom-scope",
         {{[cleaning](const WorkbenchLookStateContext &) { cleaning->scan().openScopeEditor(true); }, {}}},
         [cleaning](const WorkbenchLookStateContext &) { cleaning->scan().cancelScopeEditor(); }},
        {"rules", {{dialog(CleaningDialog::rules()), {}}}, backToStart},
        {"results", {scan}, backToStart},
        {"results-reviewable", {scan, selectReviewable}, backToStart},
        {"details",
         {scan,
          {[cleaning](const WorkbenchLookStateContext &) {
               if (!cleaning->results().items().empty())
                   cleaning->results().showDetails(cleaning->results().items().front().id);
           },
           // The pane slides in: shown once it stands at full opacity.
           [](const WorkbenchLookStateContext &context) {
               QWidget *pane = context.page != nullptr
                                   ? context.page->findChild<QWidget *>(QStringLiteral("space-cleaning-detail-surface"))
                                   : nullptr;
               return pane != nullptr && pane->isVisible() && pane->graphicsEffect() == nullptr;
           }}},
         backToStart},
        {"issues", {scan, {dialog(CleaningDialog::issues()), {}}}, backToStart},
        {"confirm",
         {scan,
          selectReviewable,
          {[cleaning](const WorkbenchLookStateContext &) { cleaning->processing().presentCleanupConfirmation(); }, {}}},
         backToStart},
        {"completed",
         {scan,
          selectReviewable,
          {[cleaning](const WorkbenchLookStateContext &) { cleaning->processing().requestCleanup(); },
           [cleaning](const WorkbenchLookStateContext &) { return cleaning->screen() == CleaningScreen::completed; }}},
         backToStart},
        {"history", {idle, history, idle}, backToStart},
        {"restore",
         {idle, history, idle,
          firstBatch([](SpaceCleaningModel &m, const ZazovoruVoda::Uuid &id) { m.history().presentRestoreBatch(id); })},
         backToStart},
        {"purge",
         {idle, history, idle,
          firstBatch([](SpaceCleaningModel &m, const ZazovoruVoda::Uuid &id) { m.history().presentPurge(id); })},
         backToStart},
    };
}

} // namespace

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
    registration.makePage = [cleaning, context, page](WorkbenchAppModel &workbench) -> QWidget * {
        if (!cleaning)
            return nullptr;
        SpaceCleaningModel *model = &cleaning->model();
        // A file manager that showed nothing is told as the launcher and the settings tell it: in the toast, which
        // leaves the page's own notice to the cleaning.
        model->setRevealFailureNotice(
            [&workbench](const std::string &message) { workbench.showToast(QString::fromStdString(message)); });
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
    if (cleaning)
        registration.lookStates = cleaningLookStates(cleaning->model());
    return registration;
}

} // namespace QuorvelDarireri
