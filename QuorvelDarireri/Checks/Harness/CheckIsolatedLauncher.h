#pragma once

#include "QuorvelDarireri/Startup/WorkbenchComposition.h"

#include <filesystem>
#include <memory>

namespace QuorvelDarireri {

class DarireriController;
class WorkbenchAppModel;
class WorkbenchWindowController;

/// The launcher controller of an isolated check fixture: its data in `<root>/Darireri`, no legacy migration, no
/// application scan, none of the user's hot keys or the direct-launch prefix, background motion off and reduced
/// motion on; the edited configuration is saved before the fixture goes on. `checkSwitch` names the run in the
/// controller's arguments.
/// Sets `launcher` up as an isolated check's: no application scan, none of the user's hot keys or the direct-launch
/// prefix, background motion off and reduced motion on, the edited configuration saved.
void prepareIsolatedCheckLauncher(DarireriController &launcher);

std::unique_ptr<DarireriController> makeIsolatedCheckLauncher(const std::filesystem::path &root,
                                                              const char *checkSwitch);

/// A production workbench window controller over an application model with `slots` and no services, its home and
/// configuration folders inside `root`, frame autosaving off; the model hears the launcher's configuration changes
/// on the launcher's in-process notification centre, as in the running program. The caller owns it.
std::unique_ptr<WorkbenchWindowController> makeIsolatedCheckWorkbench(DarireriController &launcher,
                                                                      const std::filesystem::path &root,
                                                                      const WorkbenchModules &modules);

/// Gives the launcher a production workbench window controller over an application model with `slots` and no
/// services, its home and configuration folders inside `root`, frame autosaving off; answers the controller, which
/// the launcher owns.
WorkbenchWindowController *attachIsolatedCheckWorkbench(DarireriController &launcher, const std::filesystem::path &root,
                                                        const WorkbenchModules &modules);

/// The launcher controller behind a check workbench's model, when its owner is the launcher's own (as the isolated
/// stacks make it); none for a fake owner or once the launcher is gone.
DarireriController *checkLauncherOf(const WorkbenchAppModel &model);

} // namespace QuorvelDarireri
