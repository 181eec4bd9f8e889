#pragma once

#include <functional>
#include <memory>

namespace QuorvelDarireri {

class AppUpdateControlling;
class DarireriController;
class TopEntryControlling;
class WorkbenchWindowControlling;

/// Makes the workbench window controller for a launcher (the self-checks give their own).
using WorkbenchFactory = std::function<std::unique_ptr<WorkbenchWindowControlling>(DarireriController &)>;

/// What the launcher asks the application root for: the workbench, the updates and the top-edge entry, which are
/// the launcher's siblings under the root rather than parts of it. The root makes them on first use and owns
/// them; the launcher only holds what it is handed.
class LauncherSiblings
{
public:
    virtual ~LauncherSiblings() = default;

    /// The workbench once made; none before its first use and after it was let go.
    virtual WorkbenchWindowControlling *workbench() const = 0;
    /// The workbench, made on first use by `factory` when given, else by the root's own way; a stand-in when
    /// neither makes one.
    virtual WorkbenchWindowControlling &makeWorkbench(DarireriController &launcher,
                                                      const WorkbenchFactory &factory) = 0;
    /// Puts a workbench in place of the current one (none lets it go).
    virtual void replaceWorkbench(std::unique_ptr<WorkbenchWindowControlling> workbench) = 0;

    /// The update controller, made on first use.
    virtual AppUpdateControlling &updates(DarireriController &launcher) = 0;
    virtual void replaceUpdates(std::unique_ptr<AppUpdateControlling> updates) = 0;

    /// The top-edge entry once made (at start-up); none before.
    virtual TopEntryControlling *topEntry() const = 0;
    virtual TopEntryControlling &makeTopEntry(DarireriController &launcher) = 0;

    /// The launcher is going away: the siblings that refer to it go first, in the order the launcher relies on
    /// (workbench, top-edge entry, updates).
    virtual void releaseForLauncher() = 0;
};

} // namespace QuorvelDarireri
