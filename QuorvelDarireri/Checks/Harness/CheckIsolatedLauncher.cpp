/*
 * Builds a launcher and a workbench whose data and configuration lie below a check's own root
 * folder. The launcher is made first and then stripped of hot keys and motion; the workbench is
 * built over that launcher, sharing its notification centre and reaching it through an owner
 * object. A caller either keeps the window controller or has it attached to the launcher, and
 * `checkLauncherOf` follows the owner back from a model to its launcher.
 */
#include "QuorvelDarireri/Checks/Harness/CheckIsolatedLauncher.h"

#include "QuorvelDarireri/Checks/Harness/CheckRootSiblings.h"
#include "QuorvelDarireri/Fixtures/DisplayScreens.h"
#include "QuorvelDarireri/Fixtures/LauncherEventLoopServices.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriWorkbenchOwner.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include "ZazovoruVoda/Migration/LegacyIdentityMigration.h"

namespace QuorvelDarireri {

// Also used by `CheckIsolatedProgram`, whose launcher is made by an application root rather than
// by the function below.
void prepareIsolatedCheckLauncher(DarireriController &launcher)
{
    // No application scan may start for this controller, and nothing of the user's hot keys is taken.
    launcher.state().beginScan();
    // Edited as a copy; the launcher sees none of the changes until `setConfiguration` hands them
    // back together.
    auto configuration = launcher.configuration();
    configuration.settings.workbenchHotKey = std::nullopt;
    configuration.settings.applicationViewHotKey = std::nullopt;
    configuration.settings.darireriHotKey = std::nullopt;
    configuration.settings.directLaunchPrefix = std::nullopt;
    configuration.bindingHotKeys.clear();
    configuration.settings.backgroundMotionEnabled = false;
    configuration.settings.reduceMotion = true;
    launcher.setConfiguration(configuration);
    // Comes after `setConfiguration`, so the store receives the edited configuration and not the
    // one the launcher started with.
    launcher.store().save(launcher.configuration());
}

std::unique_ptr<DarireriController> makeIsolatedCheckLauncher(const std::filesystem::path &root,
                                                              const char *checkSwitch)
{
    DarireriControllerEnvironment environment;
    environment.screens = &displayScreens();
    useEventLoopServices(environment);
    environment.arguments = {"quorvel", checkSwitch};
    environment.applicationSupport = root;
    // Answers at once that there is no legacy data and ignores the folder it is given.
    environment.migrate = [](const std::filesystem::path &) {
        return ZazovoruVoda::LegacyIdentityMigration::Outcome::noLegacyData;
    };
    auto launcher = std::make_unique<DarireriController>(environment, root / "Darireri");
    prepareIsolatedCheckLauncher(*launcher);
    return launcher;
}

std::unique_ptr<WorkbenchWindowController> makeIsolatedCheckWorkbench(DarireriController &launcher,
                                                                      const std::filesystem::path &root,
                                                                      const WorkbenchModules &modules)
{
    // The model below gets only a raw pointer to this owner, while the window controller receives
    // the shared one.
    auto owner = std::make_shared<DarireriWorkbenchOwner>(launcher);
    WorkbenchAppModelEnvironment modelEnvironment;
    modelEnvironment.homeDirectory = root;
    modelEnvironment.configHome = root / "config";
    // As in the running program, the workbench hears the launcher's commits on the launcher's own in-process
    // centre, so a look changed from the launcher panel reaches the workbench too.
    modelEnvironment.notifications = &launcher.pageNotifications();
    // Has to run before the model is constructed and before the environment is copied into the
    // window's, so that both get the finished one.
    handCheckRootSiblings(modelEnvironment, launcher);
    auto model = std::make_unique<WorkbenchAppModel>(owner.get(), workbenchRegistrations(modules, &launcher), false,
                                                     modelEnvironment);
    WorkbenchWindowEnvironment windowEnvironment;
    windowEnvironment.screens = &displayScreens();
    windowEnvironment.modelEnvironment = modelEnvironment;
    return std::make_unique<WorkbenchWindowController>(owner, std::move(model), std::move(windowEnvironment), false);
}

DarireriController *checkLauncherOf(const WorkbenchAppModel &model)
{
    // Only the checks ask which launcher stands behind a workbench; the shell knows the launcher by its interface.
    const auto *owner = dynamic_cast<const DarireriWorkbenchOwner *>(model.owner());
    // The cast gives null for any other kind of owner, and also when the model has no owner.
    return owner != nullptr ? owner->launcher() : nullptr;
}

WorkbenchWindowController *attachIsolatedCheckWorkbench(DarireriController &launcher, const std::filesystem::path &root,
                                                        const WorkbenchModules &modules)
{
    auto windowController = makeIsolatedCheckWorkbench(launcher, root, modules);
    // Taken before the move, which leaves `windowController` empty; the pointer stays valid only
    // as long as the launcher keeps this workbench.
    WorkbenchWindowController *made = windowController.get();
    launcher.siblings().replaceWorkbench(std::move(windowController));
    return made;
}

} // namespace QuorvelDarireri
