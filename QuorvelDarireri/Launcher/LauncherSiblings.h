#pragma once

#include <functional>
#include <memory>

namespace QuorvelDarireri {

class AppUpdateControlling;
class MiniWindowControlling;
class TopEntryControlling;
class WorkbenchLauncherOwner;
class WorkbenchWindowControlling;

/// Makes the workbench window controller over what it may ask of the launcher (`WorkbenchLauncherOwner`: the
/// launcher settings, showing the panel, the quit steps), never the launcher itself.
using WorkbenchFactory =
    std::function<std::unique_ptr<WorkbenchWindowControlling>(std::shared_ptr<WorkbenchLauncherOwner> launcher)>;

/// What the launcher asks the application root for: the workbench, the updates, the top-edge entry and the Mini
/// window, which are the launcher's siblings under the root rather than parts of it. The root makes them on first
/// use and owns them; the launcher only holds what it is handed.
class LauncherSiblings
{
public:
    virtual ~LauncherSiblings() = default;

    /// The launcher joins its siblings: what they may ask of it from now on. The launcher calls this once, as it is
    /// made; `releaseForLauncher` ends it.
    virtual void attachLauncher(std::shared_ptr<WorkbenchLauncherOwner> launcher) = 0;

    /// The workbench once made; none before its first use and after it was let go.
    virtual WorkbenchWindowControlling *workbench() const = 0;
    /// The workbench, made on first use by `factory` when given, else by the root's own way; a stand-in when
    /// neither makes one.
    virtual WorkbenchWindowControlling &makeWorkbench(const WorkbenchFactory &factory) = 0;
    /// Puts a workbench in place of the current one (none lets it go).
    virtual void replaceWorkbench(std::unique_ptr<WorkbenchWindowControlling> workbench) = 0;

    /// The update controller, made on first use.
    virtual AppUpdateControlling &updates() = 0;
    virtual void replaceUpdates(std::unique_ptr<AppUpdateControlling> updates) = 0;

    /// The top-edge entry once made (at start-up); none before.
    virtual TopEntryControlling *topEntry() const = 0;
    virtual TopEntryControlling &makeTopEntry() = 0;

    /// The Mini window, made on first use.
    virtual MiniWindowControlling &mini() = 0;

    /// The launcher is going away: the siblings that refer to it go first, in the order the launcher relies on
    /// (workbench, Mini window, top-edge entry, updates).
    virtual void releaseForLauncher() = 0;

    /// True while the workbench is quitting; nearly every launcher operation refuses then. False while there is no
    /// workbench.
    bool workbenchQuitting() const;
};

} // namespace QuorvelDarireri
