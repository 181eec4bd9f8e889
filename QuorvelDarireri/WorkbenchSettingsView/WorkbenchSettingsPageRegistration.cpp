#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchSettingsPageRegistration.h"

#include "QuorvelDarireri/DesktopWidgets/DesktopCardsView.h"
#include "QuorvelDarireri/DesktopWidgets/DesktopWidgetsModule.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/TopEntry/TopEntryControlling.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchSettingsView.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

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
    auto *view = new DesktopCardsView(model.preferences().cards, std::move(hooks), false);
    QObject::connect(&model, &WorkbenchAppModel::changed, view,
                     [view, &model] { view->setCards(model.preferences().cards); });
    if (const auto held = widgets.lock())
        QObject::connect(&held->controller(), &DesktopWidgetsController::contentsChanged, view,
                         &DesktopCardsView::refreshPreviews);
    return view;
}

} // namespace

WorkbenchModuleRegistration settingsPageRegistration(DarireriController *launcher,
                                                     std::shared_ptr<DesktopWidgetsModule> widgets)
{
    // The page may be made long after the registration, and the launcher may be gone by then.
    const QPointer<DarireriController> held(launcher);
    WorkbenchModuleDescriptor descriptor;
    descriptor.id = "settings";
    descriptor.route = ZazovoruVoda::WorkbenchRoute::settings;
    const std::weak_ptr<DesktopWidgetsModule> cards = widgets;
    return WorkbenchModuleRegistration::page(
        std::move(descriptor), [held, cards](WorkbenchAppModel &model) -> QWidget * {
            // The top-edge entry is made when launching finishes; a page made before it shows no entry settings.
            WorkbenchTopEntrySettingsController *topEntry = nullptr;
            if (held)
                if (TopEntryControlling *entry = held->topEntryController())
                    topEntry = entry->settingsController();
            std::function<QWidget *()> desktopCards;
            if (!cards.expired())
                desktopCards = [&model, cards] { return desktopCardsList(model, cards); };
            return new WorkbenchSettingsView(model, held.data(), topEntry, {}, std::move(desktopCards));
        });
}

} // namespace QuorvelDarireri
