/*
 * Turns the AI page's registration into that of the combined usage page and adds look states for
 * the page's dialogs. makePage is replaced by a function that collects the models, builds the AI
 * page with the earlier makePage and hands it all to a UsageStatisticsView. The look states drive
 * the same presentation object that the view receives, so opening an editor through it is what the
 * shown page reacts to. Without a presentation model the AI page's registration is returned as it
 * came.
 */
#include "QuorvelDarireri/UsagePage/UsagePageRegistration.h"

#include "QuorvelDarireri/AIUsage/AIUsageModule.h"
#include "QuorvelDarireri/DesignKit/UsageResetClock.h"
#include "QuorvelDarireri/Platform/ChromePageOpening.h"
#include "QuorvelDarireri/Platform/UrlOpening.h"
#include "QuorvelDarireri/UsagePage/UsageStatisticsView.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModule.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModule.h"
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentation.h"
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentationModule.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModel.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModule.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextGlance.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModule.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include <QUrl>

namespace QuorvelDarireri {

// urlOpener and chromePages are kept as raw pointers inside makePage, so they must live as long as
// pages can be made. ai, context and clock are captured as shared pointers, which keeps them alive
// together with the registration.
WorkbenchModuleRegistration usagePageRegistration(WorkbenchModuleRegistration aiPage, std::shared_ptr<AIUsageModule> ai,
                                                  UsagePageModels models,
                                                  std::shared_ptr<WorkbenchContextModule> context,
                                                  std::shared_ptr<UsageResetClock> clock, UrlOpening *urlOpener,
                                                  ChromePageOpening *chromePages)
{
    WorkbenchModuleRegistration registration = std::move(aiPage);
    // This check covers the rest of the function: the code below dereferences models.presentation
    // without testing it again, including in the look states.
    if (!models.presentation)
        return registration;
    // inner takes its copy of the old makePage before the assignment replaces it. Reading
    // registration.makePage inside the lambda instead would make it call itself without end.
    registration.makePage = [inner = registration.makePage, ai, models, context, clock, urlOpener,
                             chromePages](WorkbenchAppModel &app) -> QWidget * {
        UsageStatisticsView::Models shown;
        shown.presentation = &models.presentation->presentation();
        // The other sources are optional, and an absent one is passed on as a null pointer rather
        // than stopping the page from being built.
        shown.traffic = models.providerUsage ? &models.providerUsage->model() : nullptr;
        shown.api = models.apiBalance ? &models.apiBalance->model() : nullptr;
        shown.appearance = models.appearance ? &models.appearance->model() : nullptr;
        shown.ai = ai ? &ai->statistics() : nullptr;
        shown.clock = clock.get();
        // zone keeps the default of its struct when there is no context module, as terminal does
        // when there is no AI module.
        if (context)
            shown.zone = &context->glance();
        // The AI page is built anew on each call of makePage, so two usage pages never share one
        // widget.
        shown.aiPage = inner ? inner(app) : nullptr;
        shown.connector = &app;
        shown.chromePages = chromePages;
        shown.urlOpener = urlOpener;
        if (ai)
            shown.terminal = ai->terminalLauncher();
        return new UsageStatisticsView(std::move(shown));
    };
    // The page's own dialogs, walked after the AI page's states, each left back on the overview.
    ProviderUsagePresentation *presentation = &models.presentation->presentation();
    // Each dialog's step is reached once the window shows the widget named `shown`: a state that never opens
    // fails the walk instead of reading the overview again.
    const auto step = [](std::function<void()> act, QString shown) {
        // The first function performs the action and the second reports whether its result can be
        // seen. act is moved into the step, while shown is copied for the later lookups.
        return WorkbenchLookStep{[act = std::move(act)](const WorkbenchLookStateContext &) { act(); },
                                 [shown](const WorkbenchLookStateContext &context) {
                                     if (context.scene == nullptr)
                                         return false;
                                     // Searches all descendants by object name, and one visible
                                     // match is enough. A hidden widget of that name does not
                                     // count, so a dialog that was built but not shown leaves the
                                     // step unfinished.
                                     for (const QWidget *widget : context.scene->findChildren<QWidget *>(shown))
                                         if (widget->isVisible())
                                             return true;
                                     return false;
                                 }};
    };
    // An entry holds a name, the steps that open the dialog and a closing function that undoes
    // them. A new dialog needs all three, or the next state would start with this one still open.
    registration.lookStates.push_back(
        {"usage-editor",
         {step([presentation] { presentation->beginNew(ZazovoruVoda::ProviderUsageKind::bandwagon); },
               QStringLiteral("qz.usage.editor"))},
         [presentation](const WorkbenchLookStateContext &) { presentation->closeEditors(); }});
    registration.lookStates.push_back(
        {"usage-connections",
         {step([presentation] { presentation->openConnectionManager(); }, QStringLiteral("qz.usage.manager"))},
         [presentation](const WorkbenchLookStateContext &) { presentation->dropConnectionManager(); }});
    registration.lookStates.push_back(
        {"usage-ai-editor",
         {step([presentation] { presentation->editAI(ZazovoruVoda::AIProvider::codex, {}, std::nullopt); },
               QStringLiteral("qz.usage.ai-editor"))},
         [presentation](const WorkbenchLookStateContext &) { presentation->dropAIEditor(); }});
    registration.lookStates.push_back(
        {"usage-categories",
         {step(
             [presentation, appearance = models.appearance] {
                 // The categories are read when the step runs, not at registration, so the editor
                 // opens with the preferences of that moment. Without an appearance model it
                 // starts from the default categories.
                 presentation->editCategories(appearance ? appearance->model().preferences().categories
                                                         : ZazovoruVoda::UsageCardCategory::defaults());
             },
             QStringLiteral("qz.usage.category.new-name"))},
         [presentation](const WorkbenchLookStateContext &) { presentation->dropCategoryEditor(); }});
    // Opening and closing use the same setter here, with true and then false, where the other
    // states call a separate closing method.
    registration.lookStates.push_back(
        {"usage-browser-setup",
         {step([presentation] { presentation->setShowingBrowserSetup(true); }, QStringLiteral("qz.usage.browser"))},
         [presentation](const WorkbenchLookStateContext &) { presentation->setShowingBrowserSetup(false); }});
    return registration;
}

} // namespace QuorvelDarireri
