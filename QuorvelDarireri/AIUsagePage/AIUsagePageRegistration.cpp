/*
 * Registers the AI usage module with the workbench: a factory that builds its page, and a list of
 * named look states that walk the page through its sub-pages and dialogs. The factory fills the
 * page's environment from the module, the workbench context, the reset clock and the app model.
 * The look states never touch the page's widgets to act; they drive the same usage model the page
 * follows, and a dialog step then looks in the scene for the result. Both parts depend on the
 * module being present.
 */
#include "QuorvelDarireri/AIUsagePage/AIUsagePageRegistration.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/AIUsageModule.h"
#include "QuorvelDarireri/AIUsagePage/AIUsageDialogContent.h"
#include "QuorvelDarireri/AIUsagePage/AIUsageModuleView.h"
#include "QuorvelDarireri/DesignKit/UsageResetClock.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextGlance.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModule.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

namespace QuorvelDarireri {
namespace {

/// The sub-pages and dialogs a person reaches on the AI page, each opened through the model as its buttons open
/// them and left back on the overview.
std::vector<WorkbenchLookState> aiLookStates(AIUsageModel &model)
{
    // The steps run after this function has returned, so they capture this pointer by value and
    // not the local reference. The model has to outlive the returned states.
    AIUsageModel *ai = &model;
    // Navigating is the whole step; it carries no check of its own for being reached.
    const auto page = [ai](ZazovoruVoda::AIUsageDestination destination) {
        return WorkbenchLookStep{
            [ai, destination](const WorkbenchLookStateContext &) { ai->navigation().navigate(destination); }, {}};
    };
    // A dialog's step is reached once the window shows it: one the page never presents fails the walk.
    const auto dialog = [ai](ZazovoruVoda::AIUsageDialog shown) {
        return WorkbenchLookStep{[ai, shown](const WorkbenchLookStateContext &) { ai->dialogs().presentDialog(shown); },
                                 [](const WorkbenchLookStateContext &context) {
                                     // Without a scene there is nothing to search, so the step
                                     // counts as not reached.
                                     if (context.scene == nullptr)
                                         return false;
                                     // Being in the widget tree is not enough: a dialog content
                                     // inside a hidden parent reports not visible. The check
                                     // accepts any visible dialog content and does not tell which
                                     // dialog it belongs to.
                                     for (const QWidget *content :
                                          context.scene->findChildren<AIUsageDialogContent *>())
                                         if (content->isVisible())
                                             return true;
                                     return false;
                                 }};
    };
    const auto home = [ai](const WorkbenchLookStateContext &) { ai->navigation().resetNavigation(); };
    // Prices typed into the editor, never saved: nothing is written, and leaving drops them again.
    const auto typedPrices = [ai](bool refusedSave) {
        return WorkbenchLookStep{[ai, refusedSave](const WorkbenchLookStateContext &) {
                                     ai->navigation().navigate(ZazovoruVoda::AIUsageDestination::prices());
                                     // Starts from the model's current draft, so fields not set
                                     // here, such as the provider, keep their values. The flag
                                     // then picks the ending: true tries to save, false asks to go
                                     // back while the prices are still typed.
                                     ZazovoruVoda::AIPriceEditingDraft draft = ai->prices().priceDraft();
                                     draft.model = "gpt-5";
                                     draft.input = "1.25";
                                     draft.output = "10";
                                     draft.cacheRead.clear();
                                     draft.cacheWrite.clear();
                                     ai->prices().editPrice(draft);
                                     // Two empty cache prices: the model refuses the save with its line.
                                     if (refusedSave)
                                         ai->prices().savePrice();
                                     else
                                         ai->prices().requestPriceBack();
                                 },
                                 {}};
    };
    // Used as the way home by both typed-price states. The draft is reloaded from the baseline's
    // provider and model before navigation is reset, so that the next state does not begin with
    // "gpt-5" and its typed prices.
    const auto dropPrices = [ai](const WorkbenchLookStateContext &) {
        ai->prices().keepEditingPrice();
        ai->prices().loadPriceDraft(ai->prices().priceBaseline().provider, ai->prices().priceBaseline().model);
        ai->navigation().resetNavigation();
    };
    using ZazovoruVoda::AIProvider;
    using ZazovoruVoda::AIUsageDestination;
    using ZazovoruVoda::AIUsageDialog;
    // Each entry is a name, its steps in order and the way home. In "alert", for example, the
    // first step navigates to the Claude page, the second presents the dialog and waits for it to
    // be visible, and home resets the navigation.
    return {
        {"codex", {page(AIUsageDestination::providerPage(AIProvider::codex))}, home},
        {"claude", {page(AIUsageDestination::providerPage(AIProvider::claude))}, home},
        {"sources", {page(AIUsageDestination::sources())}, home},
        {"history", {page(AIUsageDestination::history())}, home},
        {"prices", {page(AIUsageDestination::prices())}, home},
        {"prices-typed", {typedPrices(true)}, dropPrices},
        {"prices-discard", {typedPrices(false)}, dropPrices},
        // Each dialog over the page whose button opens it: the usage page, which embeds this one, shows its own
        // overview instead of the AI page's, and a page that is not shown presents nothing.
        {"help", {page(AIUsageDestination::sources()), dialog(AIUsageDialog::help())}, home},
        {"disconnect",
         {page(AIUsageDestination::sources()), dialog(AIUsageDialog::disconnect(AIProvider::claude))},
         home},
        {"manual", {page(AIUsageDestination::sources()), dialog(AIUsageDialog::manual())}, home},
        {"alert", {page(AIUsageDestination::providerPage(AIProvider::claude)), dialog(AIUsageDialog::alert())}, home},
        {"claude-connect", {page(AIUsageDestination::sources()), dialog(AIUsageDialog::claudeConnect())}, home},
    };
}

} // namespace

// The module and the context may be null. Without a module the registration still exists, but its
// factory answers null and it has no look states.
WorkbenchModuleRegistration aiUsagePageRegistration(std::shared_ptr<AIUsageModule> ai,
                                                    std::shared_ptr<WorkbenchContextModule> context,
                                                    std::shared_ptr<UsageResetClock> clock,
                                                    NotificationSettingsOpening *notificationSettings)
{
    WorkbenchModuleRegistration registration = WorkbenchModuleRegistration::of(AIUsageModule::descriptor(), ai);
    // The closure shares ownership of the module, context and clock, because the page's
    // environment receives plain pointers into them. The notification settings are captured as a
    // plain pointer, so their owner must keep them alive.
    registration.makePage = [ai, context, clock, notificationSettings](WorkbenchAppModel &model) -> QWidget * {
        if (!ai)
            return nullptr;
        AIUsageModuleView::Environment environment;
        environment.overviewTitle = QStringLiteral("用量与额度");
        // This callback and the next hold the app model by reference, so that model must outlive
        // the page.
        environment.returnToSettingsPrivacy = [&model] {
            model.navigate(ZazovoruVoda::WorkbenchRoute::settings);
            model.setSettingsTab(ZazovoruVoda::WorkbenchSettingsTab::privacy);
        };
        environment.openDesktopCards = [&model] { model.navigate(ZazovoruVoda::WorkbenchRoute::cards); };
        // A null clock passes through as null, which the page takes as fixed ages.
        environment.clock = clock.get();
        environment.notificationSettings = notificationSettings;
        // The chooser is looked up at each call, whereas the terminal launcher below is read once,
        // when the page is made.
        environment.chooser = [ai] { return ai->chooser(); };
        environment.terminal = ai->terminalLauncher();
        // Without a clipboard the text is dropped silently.
        environment.copyText = [](const QString &text) {
            if (QClipboard *clipboard = QGuiApplication::clipboard())
                clipboard->setText(text, QClipboard::Clipboard);
        };
        // Qt needs the application object to exist for this path, which holds here since it is
        // read when a page is made, not at registration.
        environment.programPath = QCoreApplication::applicationFilePath();
        // Without a context the zone stays null and the page shows dates in UTC.
        if (context)
            environment.zone = &context->glance();
        // The page is created without a parent, so the caller has to take it over.
        return new AIUsageModuleView(ai->model(), std::move(environment));
    };
    if (ai)
        registration.lookStates = aiLookStates(ai->model());
    return registration;
}

} // namespace QuorvelDarireri
