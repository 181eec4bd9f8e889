#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchSettingsPageRegistration.h"

#include "QuorvelDarireri/Launcher/DarireriController.h"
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
        return new WorkbenchSettingsView(model, held.data());
    });
}

} // namespace QuorvelDarireri
