#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchSettingsPageRegistration.h"

#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesktopWidgets/DesktopCardsView.h"
#include "QuorvelDarireri/DesktopWidgets/DesktopWidgetsModule.h"
#include "QuorvelDarireri/Launcher/LauncherSettingsOwner.h"
#include "QuorvelDarireri/Launcher/TopEntryControlling.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModel.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModule.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModel.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModule.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingEditor.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingManager.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriSettings.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchSettingsView.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include "ZazovoruVoda/Launcher/KeyboardLayout.h"

#include <QPointer>

namespace QuorvelDarireri {

namespace {

/// The widgets tab's list over the workbench's stored cards: a change goes to the application model, which stores
/// it and hands the cards to the desktop; the list follows the stored cards and the previews the readings.
QWidget *desktopCardsList(WorkbenchAppModel &model, const std::weak_ptr<DesktopWidgetsModule> &widgets)
{
    DesktopCardsView::Hooks hooks;
    hooks.update = [&model](const ZazovoruVoda::DesktopCardPreference &card) { model.updateDesktopCard(card); };
    hooks.openDesktop = [&model] { model.requestShowDesktop(); };
    hooks.preview = [widgets](const ZazovoruVoda::DesktopCardPreference &card) {
        const auto held = widgets.lock();
        return held ? held->controller().contentOf(card) : DesktopCardContent{};
    };
    hooks.atDefaultPlace = [widgets](const ZazovoruVoda::DesktopCardPreference &card) {
        const auto held = widgets.lock();
        return held && held->controller().standsAtDefaultPlace(card);
    };
    auto *view = new DesktopCardsView(model.preferences().cards, std::move(hooks), false);
    QObject::connect(&model, &WorkbenchAppModel::changed, view,
                     [view, &model] { view->setCards(model.preferences().cards); });
    if (const auto held = widgets.lock())
        QObject::connect(&held->controller(), &DesktopWidgetsController::contentsChanged, view,
                         &DesktopCardsView::refreshPreviews);
    return view;
}

/// A usage card's id: its kind and the source's id as lower-case UUID text.
QString usageCardID(const char *kind, const ZazovoruVoda::Uuid &id)
{
    return QString::fromLatin1(kind) + QString::fromStdString(id.text()).toLower();
}

/// The launcher section of the page, once the launcher tab shows.
WorkbenchDarireriSettings *launcherSection(const WorkbenchLookStateContext &context)
{
    auto *view = qobject_cast<WorkbenchSettingsView *>(context.page);
    return view != nullptr ? view->darireriSettings() : nullptr;
}

/// The binding manager, presented in the window's modal layer above the page (hidden while the editor stacks above
/// it), or the editor.
template <class Dialog> Dialog *windowDialog(const WorkbenchLookStateContext &context)
{
    QWidget *window = context.scene != nullptr ? context.scene->window() : nullptr;
    return window != nullptr ? window->findChild<Dialog *>() : nullptr;
}

bool shown(const QWidget *widget)
{
    return widget != nullptr && widget->isVisible();
}

/// The binding manager and the editor of the first key stacked above it, as a person opens them: the launcher
/// tab, "按键绑定", a key's row; then the editor's group `group` (an unbound key's editor starts on an application:
/// its picker's search field; a file shows the local path field). Left by closing both and the first tab.
std::vector<WorkbenchLookState> settingsLookStates()
{
    const WorkbenchLookStep launcherTab{
        [](const WorkbenchLookStateContext &context) {
            if (context.model != nullptr)
                context.model->setSettingsTab(ZazovoruVoda::WorkbenchSettingsTab::darireri);
        },
        [](const WorkbenchLookStateContext &context) { return launcherSection(context) != nullptr; }};
    const WorkbenchLookStep bindings{
        [](const WorkbenchLookStateContext &context) {
            if (WorkbenchDarireriSettings *section = launcherSection(context))
                section->openBindings();
        },
        [](const WorkbenchLookStateContext &context) { return shown(windowDialog<WorkbenchBindingManager>(context)); }};
    // The key's row opens the editor, which the manager builds once presented; its group is chosen afterwards.
    const WorkbenchLookStep editor{
        [](const WorkbenchLookStateContext &context) {
            if (auto *manager = windowDialog<WorkbenchBindingManager>(context))
                manager->open(ZazovoruVoda::KeyboardLayout::keys().front());
        },
        [](const WorkbenchLookStateContext &context) { return shown(windowDialog<WorkbenchBindingEditor>(context)); }};
    const auto group = [](WorkbenchBindingGroup chosen) {
        return WorkbenchLookStep{[chosen](const WorkbenchLookStateContext &context) {
                                     if (auto *shownEditor = windowDialog<WorkbenchBindingEditor>(context))
                                         shownEditor->selectGroup(chosen);
                                 },
                                 [chosen](const WorkbenchLookStateContext &context) {
                                     auto *shownEditor = windowDialog<WorkbenchBindingEditor>(context);
                                     return shown(shownEditor) && shownEditor->group() == chosen;
                                 }};
    };
    // The editor first, without asking about the changed group: the manager's "完成" leaves a stacked editor up.
    const auto leave = [](const WorkbenchLookStateContext &context) {
        if (auto *shownEditor = windowDialog<WorkbenchBindingEditor>(context))
            shownEditor->discardChanges();
        if (auto *manager = windowDialog<WorkbenchBindingManager>(context))
            if (manager->doneButton() != nullptr)
                manager->doneButton()->click();
        if (context.model != nullptr)
            context.model->setSettingsTab(ZazovoruVoda::WorkbenchSettingsTab::general);
    };
    return {
        {"bindings", {launcherTab, bindings}, leave},
        {"binding-editor-app", {launcherTab, bindings, editor, group(WorkbenchBindingGroup::app)}, leave},
        {"binding-editor-file", {launcherTab, bindings, editor, group(WorkbenchBindingGroup::file)}, leave},
    };
}

} // namespace

WorkbenchMiniUsageSources workbenchMiniUsageSources(const ProviderUsageModule *providerUsage,
                                                    const APIBalanceModule *apiBalance)
{
    WorkbenchMiniUsageSources sources;
    if (providerUsage)
        for (const auto &source : providerUsage->model().sources())
            sources.providers.push_back(
                {usageCardID("provider:", source.id), QString::fromStdString(source.name), true});
    if (apiBalance)
        for (const auto &source : apiBalance->model().sources())
            sources.balances.push_back(
                {usageCardID("balance:", source.id()), QString::fromStdString(source.name), false});
    return sources;
}

WorkbenchModuleRegistration settingsPageRegistration(LauncherSettingsOwner *launcher,
                                                     std::shared_ptr<DesktopWidgetsModule> widgets,
                                                     std::shared_ptr<ProviderUsageModule> providerUsage,
                                                     std::shared_ptr<APIBalanceModule> apiBalance,
                                                     std::function<TopEntryControlling *()> topEntry)
{
    const std::function<WorkbenchMiniUsageSources()> usageSources = [providerUsage, apiBalance] {
        return workbenchMiniUsageSources(providerUsage.get(), apiBalance.get());
    };
    // The page may be made long after the registration, and the launcher may be gone by then.
    const WeakLauncherSettingsOwner held(launcher);
    WorkbenchModuleDescriptor descriptor;
    descriptor.id = "settings";
    descriptor.route = ZazovoruVoda::WorkbenchRoute::settings;
    const std::weak_ptr<DesktopWidgetsModule> cards = widgets;
    WorkbenchModuleRegistration registration = WorkbenchModuleRegistration::page(
        std::move(descriptor), [held, usageSources, cards, topEntry](WorkbenchAppModel &model) -> QWidget * {
            // The top-edge entry is made when launching finishes; a page made before it shows no entry settings.
            WorkbenchTopEntrySettingsController *entrySettings = nullptr;
            if (held && topEntry)
                if (TopEntryControlling *entry = topEntry())
                    entrySettings = entry->settingsController();
            std::function<QWidget *()> desktopCards;
            if (!cards.expired())
                desktopCards = [&model, cards] { return desktopCardsList(model, cards); };
            return new WorkbenchSettingsView(model, held.data(), entrySettings, usageSources, std::move(desktopCards));
        });
    // Without a launcher its tab is empty, and there is no manager to open.
    if (launcher != nullptr)
        registration.lookStates = settingsLookStates();
    return registration;
}

} // namespace QuorvelDarireri
