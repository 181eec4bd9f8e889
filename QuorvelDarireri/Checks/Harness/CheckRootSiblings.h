#pragma once

namespace QuorvelDarireri {

class DarireriController;
struct WorkbenchAppModelEnvironment;

/// For a workbench a check makes over `launcher` itself, outside any application root: what the root hands a
/// workbench (the updates, the top-edge entry, the notification centre and its page requests), taken from the
/// places the launcher was given in the root's stead. A notification centre or request list the check set already
/// stays. The hand-over holds the launcher weakly: once it is gone the workbench sees no updates and no entry.
void handCheckRootSiblings(WorkbenchAppModelEnvironment &model, DarireriController &launcher);

} // namespace QuorvelDarireri
