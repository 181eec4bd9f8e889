#pragma once

#include "QuorvelDarireri/WorkbenchShell/WorkbenchAuditEntry.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchLook.h"

#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QObject;
class QWidget;

namespace QuorvelDarireri {

/// Who looks at a module right now, as the shell works it out after every change of route, settings tab, window or
/// Mini visibility, preferences or window transition. Each module's registration says how its facts follow from
/// the application model; a module starts and stops its timers from them.
struct WorkbenchModuleVisibility
{
    /// The module's data is on screen: the window shows its page (cleaning, device), or a window or the Mini window
    /// shows the context (context).
    bool shown = false;
    /// A desktop widget or the widgets preview consumes the module's data (device only).
    bool widgetConsumersVisible = false;
    /// The application's own reduce-motion switch.
    bool reduceMotion = false;
    /// The desktop asks applications to reduce motion.
    bool systemReducesMotion = false;
    /// The workbench window the module's dialogs belong to; none while there is no window.
    QWidget *hostWindow = nullptr;
    /// The window shows the module's process views: the device page (device only).
    bool processesShown = false;

    friend bool operator==(const WorkbenchModuleVisibility &, const WorkbenchModuleVisibility &) = default;
};

/// How one module takes part in the workbench shell: the hooks several modules share. The shell runs them in the
/// orders the module's registration places it in (`WorkbenchModuleDescriptor`) and skips modules without a place.
/// What only one kind of module does is a small interface of its own (`WorkbenchModuleCapabilities.h`). Every hook
/// runs on the main thread; the defaults are those of a module that has nothing to say.
class WorkbenchShellModule
{
public:
    virtual ~WorkbenchShellModule() = default;

    // ----- visibility -----
    virtual void updateVisibility(const WorkbenchModuleVisibility &) {}

    // ----- navigation guards and resets -----
    /// An open dialog, editor, sheet or confirmation of the module that a header navigation must not leave behind.
    virtual bool hasOpenDialog() const { return false; }
    /// The text explaining why the module's page cannot be left (unsaved prices, unapplied scan scope), asked only
    /// when the module's page is the current route or the target. None when the page may be left.
    virtual std::optional<QString> unsavedWorkMessage() const { return std::nullopt; }
    /// Takes the module's page back to its root after a header navigation chose it (`requested` is the route the
    /// header asked for, so `cards` can be told from `settings`).
    virtual void resetToRoot(ZazovoruVoda::WorkbenchRoute requested) { (void)requested; }

    // ----- quitting -----
    /// One preparation step of the quit. `done` is called exactly once, on the main thread, with an error text
    /// when the step failed; a step may finish synchronously.
    virtual void prepareForQuit(std::function<void(std::optional<QString> error)> done) { done(std::nullopt); }
    /// Undoes the preparation after a failed or refused quit; called for every module, also those not prepared.
    virtual void resumeAfterCancelledQuit() {}
    /// Stops the module's services at termination.
    virtual void shutdown() {}

    // ----- audit -----
    /// The module's lines of the function audit, by entry id; the shell puts them in the audit's order. A line
    /// replaces the shell's own line of the same id (`WorkbenchAuditLines` builds them with the audit's texts);
    /// the shell keeps its own lines for storage, the top-edge entry, the desktop widgets and the launcher.
    virtual std::vector<WorkbenchAuditEntry> auditEntries() const { return {}; }
    /// Calls `changed` on the main thread after every change that may move the module's audit lines, for as long as
    /// `receiver` lives, so that a shown audit follows the module instead of keeping what it read when it was built.
    virtual void observeAuditChanges(QObject *receiver, std::function<void()> changed)
    {
        (void)receiver;
        (void)changed;
    }
};

} // namespace QuorvelDarireri
