/*
 * Builds the Mini window by filling one environment with pointers to the shared modules' glances,
 * the clocks and a set of callbacks, then moving it into the window. The glances are wired once,
 * here, while the workbench and its application model are looked up again at each call, because
 * the workbench may be made after the window. Clicks on a card or the header go through the
 * launcher, which opens the workbench, and the page is chosen on the model.
 */
#include "QuorvelDarireri/Startup/MiniComposition.h"

#include "QuorvelDarireri/AIUsage/AIUsageModule.h"
#include "QuorvelDarireri/Calendar/CalendarModule.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/Launcher/LauncherSiblings.h"
#include "QuorvelDarireri/Launcher/WorkbenchWindowControlling.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniWindow.h"
#include "QuorvelDarireri/Startup/QuorvelApplicationRoot.h"
#include "QuorvelDarireri/TopEntry/WorkbenchTopEntryController.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModule.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModule.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModule.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModule.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchLauncherOwner.h"

#include "ZazovoruVoda/Device/DeviceCardID.h"

namespace QuorvelDarireri {

std::unique_ptr<MiniWindowControlling> makeMiniWindow(const QuorvelSiblingContext &context,
                                                      std::function<WorkbenchTopEntryController *()> topEntry,
                                                      const DesktopAppearance *desktopAppearance)
{
    const WorkbenchModules &modules = context.modules();
    WorkbenchMiniWindow::Environment environment;
    // A module may be absent; its source then keeps the environment's default. The glances are
    // held by address, so the modules must outlive the window.
    if (modules.device)
        environment.sources.device = &modules.device->glance();
    if (modules.context)
        environment.sources.context = &modules.context->glance();
    if (modules.calendar)
        environment.sources.calendar = &modules.calendar->glance();
    if (modules.ai)
        environment.sources.ai = &modules.ai->glance();
    if (modules.providerUsage)
        environment.sources.providerUsage = &modules.providerUsage->glance();
    if (modules.apiBalance)
        environment.sources.apiBalance = &modules.apiBalance->glance();
    if (modules.usageAppearance)
        environment.sources.appearance = &modules.usageAppearance->glance();
    environment.sources.usageClock = modules.usageClock.get();
    environment.clock = modules.wallClock;
    // The callbacks keep this plain pointer and not the context, so the siblings must live as long
    // as the window can call them.
    LauncherSiblings *siblings = &context.siblings();
    environment.controller = std::move(topEntry);
    environment.appModel = [siblings]() -> WorkbenchAppModel * {
        WorkbenchWindowControlling *workbench = siblings->workbench();
        return workbench ? workbench->appModel() : nullptr;
    };
    // The launcher's narrow side does nothing once the launcher is gone.
    const std::shared_ptr<WorkbenchLauncherOwner> launcher = context.launcher();
    environment.openCard = [launcher, siblings](const ZazovoruVoda::WorkbenchMiniCardID &card) {
        if (!launcher)
            return;
        // A workbench already made routes the card itself, through the same guards as the header; the launcher then
        // shows it (hiding the island, refusing while the program quits or an editor holds it). Without one yet,
        // the launcher makes it on the card's page.
        WorkbenchWindowControlling *workbench = siblings->workbench();
        // The page is set before the workbench is shown, and the launcher gets no route that could
        // compete with it. A card without a destination still opens the workbench, on whatever
        // page it has.
        if (WorkbenchAppModel *model = workbench ? workbench->appModel() : nullptr) {
            if (const auto destination = card.destination())
                model->openDestination(*destination);
            launcher->openWorkbench(std::nullopt);
            return;
        }
        launcher->openWorkbench(WorkbenchTopEntryController::routeOf(card));
        // The lookup is repeated because the pointer taken above may be null from before the
        // launcher made the workbench. If there is still no model, the destination is skipped.
        workbench = siblings->workbench();
        if (WorkbenchAppModel *model = workbench ? workbench->appModel() : nullptr)
            if (const auto destination = card.destination())
                model->openDestination(*destination);
    };
    environment.openHeader = [launcher, siblings](WorkbenchMiniHeaderTarget target) {
        if (!launcher)
            return;
        // Opening comes first here, unlike for a card: on a first click the model may not exist
        // until the launcher has made the workbench, and the target would be lost.
        launcher->openWorkbench(std::nullopt);
        WorkbenchWindowControlling *workbench = siblings->workbench();
        // Any target other than home leads to the calendar city settings.
        if (WorkbenchAppModel *model = workbench ? workbench->appModel() : nullptr)
            model->openFromTopEntry(target == WorkbenchMiniHeaderTarget::home
                                        ? WorkbenchMiniHeaderDestination::home
                                        : WorkbenchMiniHeaderDestination::calendarCitySettings);
    };
    environment.desktopAppearance = desktopAppearance;
    return std::make_unique<WorkbenchMiniWindow>(std::move(environment));
}

} // namespace QuorvelDarireri
