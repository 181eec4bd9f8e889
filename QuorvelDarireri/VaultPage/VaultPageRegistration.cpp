/*
 * Registers the private space with the workbench: a factory that builds its page and a list of
 * look states that bring up its sheets one by one. Each look state pairs the steps that open
 * something with a function that leaves it again, and both act on the module's model or, for the
 * category manager, on the live page. The page gets its ways out, to the settings and to the
 * toast, as callbacks on the app model.
 */
#include "QuorvelDarireri/VaultPage/VaultPageRegistration.h"

#include "QuorvelDarireri/Vault/VaultModule.h"
#include "QuorvelDarireri/VaultPage/VaultModuleView.h"
#include "QuorvelDarireri/VaultPage/VaultUnlockedView.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include <functional>

namespace QuorvelDarireri {
namespace {

/// The sheets and dialogs of the private space, opened through the model as the page's buttons open them; those of
/// an open space need it unlocked, which the walk does beforehand. Locking comes last: only a password leaves it.
std::vector<WorkbenchLookState> vaultLookStates(VaultModel &model)
{
    // The functions below keep this bare pointer and run after this call has returned, so the
    // model must outlive the list.
    VaultModel *vault = &model;
    // Wraps an operation that needs no context and leaves the step's second function empty; only
    // "locked" fills that one in, to test that the space really is locked.
    const auto step = [](std::function<void()> operation) {
        return WorkbenchLookStep{[operation](const WorkbenchLookStateContext &) { operation(); }, {}};
    };
    const auto leaveSheet = [vault](const WorkbenchLookStateContext &) { vault->sessionModel().dismissSheet(); };
    // Null when the context's page is missing or of another type, or when the page has no unlocked
    // view; the category steps then do nothing.
    const auto unlockedView = [](const WorkbenchLookStateContext &context) -> VaultUnlockedView * {
        auto *page = qobject_cast<VaultModuleView *>(context.page);
        return page != nullptr ? page->unlockedView() : nullptr;
    };
    return {
        {"protection",
         {{[vault](const WorkbenchLookStateContext &) { vault->protectionModel().openProtectionSettings(false); }, {}}},
         [vault](const WorkbenchLookStateContext &) { vault->protectionModel().closeProtectionSettings(); }},
        {"password", {step([vault] { vault->sessionModel().beginPasswordChange(); })}, leaveSheet},
        {"backup", {step([vault] { vault->backupModel().beginExport(); })}, leaveSheet},
        {"restore",
         {step([vault] { vault->backupModel().beginRestore(); })},
         [vault](const WorkbenchLookStateContext &) { vault->backupModel().cancelRestore(); }},
        {"categories",
         {{[unlockedView](const WorkbenchLookStateContext &context) {
               if (VaultUnlockedView *view = unlockedView(context))
                   view->openCategoryManager();
           },
           {}}},
         [unlockedView](const WorkbenchLookStateContext &context) {
             if (VaultUnlockedView *view = unlockedView(context))
                 view->closeCategoryManager();
         }},
        {"locked",
         {{[vault](const WorkbenchLookStateContext &) { vault->sessionModel().lock(QStringLiteral("已手动锁定")); },
           [vault](const WorkbenchLookStateContext &) { return !vault->sessionModel().isUnlocked(); }}},
         {}},
    };
}

} // namespace

WorkbenchModuleRegistration vaultPageRegistration(std::shared_ptr<VaultModule> vault)
{
    WorkbenchModuleRegistration registration = WorkbenchModuleRegistration::of(VaultModule::descriptor(), vault);
    // The captured shared pointer keeps the module alive for as long as this factory exists, while
    // the app model is held by reference and must outlive the page's callbacks.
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
    // vaultLookStates needs a real model, so without a module no look states are assigned.
    if (vault)
        registration.lookStates = vaultLookStates(vault->model());
    return registration;
}

} // namespace QuorvelDarireri
