#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchSettingsPageRegistration.h"

#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/TopEntry/TopEntryControlling.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchSettingsView.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include <QPointer>

namespace QuorvelDarireri {

WorkbenchModuleRegistration settingsPageRegistration(DarireriController *launcher)
{
    // The page may be made long after the registration, and the launcher may be gone by then.
    const QPointer<DarireriController> held(launcher);
    WorkbenchModuleDescriptor descriptor;
    descriptor.id = "settings";
    descriptor.route = ZazovoruVoda::WorkbenchRoute::settings;
    return WorkbenchModuleRegistration::page(std::move(descriptor), [held](WorkbenchAppModel &model) -> QWidget * {
        // The top-edge entry is made when launching finishes; a page made before it shows no entry settings.
        WorkbenchTopEntrySettingsController *topEntry = nullptr;
        if (held)
            if (TopEntryControlling *entry = held->topEntryController())
                topEntry = entry->settingsController();
        // The Mini display card lists the usage sources the Mini window can show, as the entry reads them.
        std::function<WorkbenchMiniUsageSources()> usageSources;
        if (topEntry)
            usageSources = [entry = QPointer<WorkbenchTopEntrySettingsController>(topEntry)] {
                return entry ? entry->miniUsageSources() : WorkbenchMiniUsageSources{};
            };
        return new WorkbenchSettingsView(model, held.data(), topEntry, std::move(usageSources));
    });
}

} // namespace QuorvelDarireri
