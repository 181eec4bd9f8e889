#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchSettingsPageRegistration.h"

#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchSettingsView.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchLauncherOwner.h"

namespace QuorvelDarireri {

WorkbenchModuleRegistration settingsPageRegistration()
{
    WorkbenchModuleDescriptor descriptor;
    descriptor.id = "settings";
    descriptor.route = ZazovoruVoda::WorkbenchRoute::settings;
    return WorkbenchModuleRegistration::page(std::move(descriptor), [](WorkbenchAppModel &model) -> QWidget * {
        DarireriController *owner = model.owner() != nullptr ? model.owner()->darireriController() : nullptr;
        return new WorkbenchSettingsView(model, owner);
    });
}

} // namespace QuorvelDarireri
