#pragma once

#include "QuorvelDarireri/AIUsage/AIUsageModule.h"
#include "QuorvelDarireri/Calendar/CalendarModule.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModule.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModule.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModule.h"
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentationModule.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModule.h"
#include "QuorvelDarireri/Vault/VaultModule.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModule.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleOrder.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleRegistration.h"

#include <memory>

namespace QuorvelDarireri {

/// Fake modules placed where the workbench's modules stand in the shell's orders, one slot each, for the shell's
/// tests. The modules built so far bring their own descriptors; the others take their places from
/// `WorkbenchModuleOrder`, with the other facts they will bring, until each lands with its own registration. A slot
/// takes part only in the small interfaces its module has (only the vault locks, only the calendar freezes at a quit),
/// whatever else its fake implements.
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

        // The modules not built yet: their places from the table, and the facts they will bring.
        const auto unbuilt = [](const char *id, const WorkbenchModulePlaces &places) {
            WorkbenchModuleDescriptor descriptor;
            descriptor.id = id;
            places.applyTo(descriptor);
            return descriptor;
        };

        add(usagePresentation, ProviderUsagePresentationModule::descriptor(),
            &WorkbenchModuleCapabilities::destinations);

        add(usageAppearance, UsagePresentationModule::descriptor());

        add(device, DeviceStatusModule::descriptor(), &WorkbenchModuleCapabilities::pageLeaving,
            &WorkbenchModuleCapabilities::escapeHandling, &WorkbenchModuleCapabilities::sampling,
            &WorkbenchModuleCapabilities::notificationSubject);
        add(cleaning, SpaceCleaningModule::descriptor());
        add(context, WorkbenchContextModule::descriptor(), &WorkbenchModuleCapabilities::destinations);
        add(calendar, CalendarModule::descriptor(), &WorkbenchModuleCapabilities::quitFreezing,
            &WorkbenchModuleCapabilities::destinations);

        add(ai, AIUsageModule::descriptor(), &WorkbenchModuleCapabilities::destinations);

        add(providerBrowser, unbuilt("providerBrowser", WorkbenchModuleOrder::providerBrowser));

        add(providerUsage, ProviderUsageModule::descriptor());
        add(apiBalance, APIBalanceModule::descriptor());

        add(vault, VaultModule::descriptor(), &WorkbenchModuleCapabilities::locking);
        add(widgets, unbuilt("widgets", WorkbenchModuleOrder::widgets), &WorkbenchModuleCapabilities::desktopCards);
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
