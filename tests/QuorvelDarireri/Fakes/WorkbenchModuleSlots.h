#pragma once

#include "QuorvelDarireri/Calendar/CalendarModule.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModule.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleRegistration.h"

#include <memory>

namespace QuorvelDarireri {

/// Fake modules placed where the workbench's modules stand in the shell's orders, one slot each, for the shell's
/// tests. The modules built so far bring their own descriptors; the others are placed as the workbench will hold
/// them, until each lands with its own registration. A slot takes part only in the small interfaces its module
/// has (only the vault locks, only the calendar freezes at a quit), whatever else its fake implements.
struct WorkbenchModuleSlots
{
    std::shared_ptr<WorkbenchShellModule> usagePresentation;
    std::shared_ptr<WorkbenchShellModule> usageAppearance;
    std::shared_ptr<WorkbenchShellModule> device;
    std::shared_ptr<WorkbenchShellModule> cleaning;
    std::shared_ptr<WorkbenchShellModule> context;
    std::shared_ptr<WorkbenchShellModule> calendar;
    std::shared_ptr<WorkbenchShellModule> ai;
    std::shared_ptr<WorkbenchShellModule> providerBrowser;
    std::shared_ptr<WorkbenchShellModule> providerUsage;
    std::shared_ptr<WorkbenchShellModule> apiBalance;
    std::shared_ptr<WorkbenchShellModule> vault;
    std::shared_ptr<WorkbenchShellModule> widgets;

    /// The registrations of the filled slots.
    WorkbenchModuleList list() const
    {
        using ZazovoruVoda::WorkbenchRoute;
        WorkbenchModuleList made;
        const auto add = [&made](const std::shared_ptr<WorkbenchShellModule> &module,
                                 WorkbenchModuleDescriptor descriptor, auto... capabilities) {
            if (!module)
                return;
            WorkbenchModuleRegistration registration;
            registration.descriptor = std::move(descriptor);
            registration.module = module;
            (take(registration.capabilities, module.get(), capabilities), ...);
            made.push_back(std::move(registration));
        };

        WorkbenchModuleDescriptor usagePresentationPlace;
        usagePresentationPlace.id = "usagePresentation";
        usagePresentationPlace.partOf = WorkbenchRoute::ai;
        usagePresentationPlace.construction = 10;
        usagePresentationPlace.dialogGuard = 10;
        usagePresentationPlace.resetOn = WorkbenchRoute::ai;
        usagePresentationPlace.reset = 40;
        add(usagePresentation, usagePresentationPlace, &WorkbenchModuleCapabilities::sourceSelection);

        WorkbenchModuleDescriptor usageAppearancePlace;
        usageAppearancePlace.id = "usageAppearance";
        usageAppearancePlace.construction = 30;
        add(usageAppearance, usageAppearancePlace);

        add(device, DeviceStatusModule::descriptor(), &WorkbenchModuleCapabilities::pageLeaving,
            &WorkbenchModuleCapabilities::escapeHandling, &WorkbenchModuleCapabilities::sampling,
            &WorkbenchModuleCapabilities::notificationSubject);

        WorkbenchModuleDescriptor cleaningPlace;
        cleaningPlace.id = "cleaning";
        cleaningPlace.route = WorkbenchRoute::cleaning;
        cleaningPlace.placement = WorkbenchPagePlacement::fullHeight;
        cleaningPlace.construction = 50;
        cleaningPlace.dialogGuard = 50;
        cleaningPlace.unsavedGuard = 20;
        cleaningPlace.resetOn = WorkbenchRoute::cleaning;
        cleaningPlace.reset = 10;
        cleaningPlace.quitPreparation = 10;
        cleaningPlace.quitRecovery = 20;
        cleaningPlace.shutdown = 40;
        cleaningPlace.visibility = [](const WorkbenchAppModel &model) {
            return WorkbenchModuleVisibility{model.windowVisible() && model.route() == WorkbenchRoute::cleaning, false,
                                             model.reduceMotion()};
        };
        add(cleaning, cleaningPlace);

        add(context, WorkbenchContextModule::descriptor(), &WorkbenchModuleCapabilities::topEntryDialog);
        add(calendar, CalendarModule::descriptor(), &WorkbenchModuleCapabilities::quitFreezing,
            &WorkbenchModuleCapabilities::calendarRequests);

        WorkbenchModuleDescriptor aiPlace;
        aiPlace.id = "ai";
        aiPlace.route = WorkbenchRoute::ai;
        aiPlace.construction = 80;
        aiPlace.dialogGuard = 30;
        aiPlace.unsavedGuard = 10;
        aiPlace.resetOn = WorkbenchRoute::ai;
        aiPlace.reset = 30;
        aiPlace.quitPreparation = 40;
        aiPlace.quitRecovery = 40;
        add(ai, aiPlace);

        WorkbenchModuleDescriptor providerBrowserPlace;
        providerBrowserPlace.id = "providerBrowser";
        providerBrowserPlace.construction = 90;
        add(providerBrowser, providerBrowserPlace);

        WorkbenchModuleDescriptor providerUsagePlace;
        providerUsagePlace.id = "providerUsage";
        providerUsagePlace.partOf = WorkbenchRoute::ai;
        providerUsagePlace.construction = 91;
        providerUsagePlace.quitPreparation = 50;
        providerUsagePlace.quitRecovery = 50;
        add(providerUsage, providerUsagePlace);

        WorkbenchModuleDescriptor apiBalancePlace;
        apiBalancePlace.id = "apiBalance";
        apiBalancePlace.partOf = WorkbenchRoute::ai;
        apiBalancePlace.construction = 100;
        apiBalancePlace.quitPreparation = 60;
        apiBalancePlace.quitRecovery = 60;
        apiBalancePlace.shutdown = 10;
        add(apiBalance, apiBalancePlace);

        WorkbenchModuleDescriptor vaultPlace;
        vaultPlace.id = "vault";
        vaultPlace.route = WorkbenchRoute::vault;
        vaultPlace.construction = 101;
        vaultPlace.dialogGuard = 40;
        vaultPlace.resetOn = WorkbenchRoute::vault;
        vaultPlace.reset = 60;
        vaultPlace.leaveOn = WorkbenchRoute::vault;
        vaultPlace.leaveLockReason = QStringLiteral("离开私密资料");
        vaultPlace.shutdown = 50;
        vaultPlace.shutdownLockReason = QStringLiteral("退出 Quorvel");
        add(vault, vaultPlace, &WorkbenchModuleCapabilities::locking);

        WorkbenchModuleDescriptor widgetsPlace;
        widgetsPlace.id = "widgets";
        widgetsPlace.construction = 140;
        widgetsPlace.shutdown = 70;
        add(widgets, widgetsPlace, &WorkbenchModuleCapabilities::desktopCards);
        return made;
    }

    operator WorkbenchModuleList() const { return list(); }

private:
    /// Sets one capability when the fake implements its interface.
    template <class Interface>
    static void take(WorkbenchModuleCapabilities &capabilities, WorkbenchShellModule *module,
                     Interface *WorkbenchModuleCapabilities::*capability)
    {
        capabilities.*capability = dynamic_cast<Interface *>(module);
    }
};

} // namespace QuorvelDarireri
