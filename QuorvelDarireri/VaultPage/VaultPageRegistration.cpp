#include "QuorvelDarireri/VaultPage/VaultPageRegistration.h"

#include "QuorvelDarireri/Vault/VaultModule.h"
#include "QuorvelDarireri/VaultPage/VaultModuleView.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

namespace QuorvelDarireri {

WorkbenchModuleRegistration vaultPageRegistration(std::shared_ptr<VaultModule> vault)
{
    WorkbenchModuleRegistration registration = WorkbenchModuleRegistration::of(VaultModule::descriptor(), vault);
    registration.makePage = [vault](WorkbenchAppModel &model) -> QWidget * {
        if (!vault)
            return nullptr;
        VaultModuleEnvironment environment;
        environment.returnToSettingsPrivacy = [&model] {
            model.navigate(ZazovoruVoda::WorkbenchRoute::settings);
            model.setSettingsTab(ZazovoruVoda::WorkbenchSettingsTab::privacy);
        };
        environment.postToast = [&model](const QString &message) { model.showToast(message); };
        return new VaultModuleView(vault->model(), std::move(environment));
    };
    return registration;
}

} // namespace QuorvelDarireri
