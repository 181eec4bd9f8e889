#pragma once

#include "QuorvelDarireri/Notifications/NotificationRouteWorkbench.h"

#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"
#include "ZazovoruVoda/Workbench/WorkbenchSettingsTab.h"

#include <QSize>
#include <optional>

class QWidget;

namespace QuorvelDarireri {

class WorkbenchAppModel;

/// What the launcher controller uses of the workbench window and its application model. The workbench shell
/// implements it; until then the launcher stands in with its own panel.
class WorkbenchWindowControlling : public NotificationRouteWorkbench
{
public:
    /// Cancels a pending activation and minimise, restores a hidden window and presents it, navigating to the
    /// route and tab when given (with neither, the window keeps its page).
    virtual void show(std::optional<ZazovoruVoda::WorkbenchRoute> route,
                      std::optional<ZazovoruVoda::WorkbenchSettingsTab> settingsTab) = 0;
    /// The top-entry panel while the workbench is shown there, else the ordinary window; may be null.
    virtual QWidget *activeWindow() const = 0;
    virtual void cancelPendingActivation() = 0;
    virtual void toggleFullScreen() = 0;
    /// Gives the shown window one of the acceptance sizes, centred, where the build is an acceptance build and
    /// nothing (a sheet, full screen) holds the window's size.
    virtual void resizeForAcceptance(const QSize &size) { (void)size; }
    virtual void updateActivationPolicy() = 0;
    /// The application model's quitting flag: from an accepted quit confirmation until the end or give-up.
    virtual bool isQuitting() const = 0;
    /// The window's application model (its toast and modal stack); none for a stand-in without one.
    virtual WorkbenchAppModel *appModel() const { return nullptr; }
    /// A sheet or an in-window modal is up on the window (the top-edge entry starts no dwell then).
    virtual bool presentsModal() const { return false; }

    // The quit flow of the application model. After every change of `confirmingQuit()` or `isQuitting()` that
    // leaves both unset, the model calls the launcher's `cancelPendingSystemTermination`. The defaults are those of
    // a workbench without modules: nothing to confirm, prepare or write.
    /// Reveals the window and asks for the quit confirmation; answers whether the quit goes on (true at once while
    /// quitting; false when an attached sheet or an in-window modal stays).
    virtual bool requestQuit() { return false; }
    /// The user's confirmed quit: asks the launcher to resolve its unsaved edits, then prepares the modules and
    /// calls the launcher's `finishTermination` when done. Nothing while quitting.
    virtual void confirmQuit() {}
    /// A quit the system asks for (a termination signal): like `confirmQuit`, but nothing open may hold it. Open
    /// dialogs close without saving, and a preparation step that fails is reported to the launcher while the quit
    /// goes on to `finishTermination`. While quitting already, later failures are treated so too.
    virtual void confirmSystemQuit() { confirmQuit(); }
    /// Stops every module at termination (a module that locks is locked with the reason its registration gives).
    virtual void shutdown() {}

    // The modules that lock what they protect (`WorkbenchLocking`), as the quit and a loss of the session's
    // protected data settle them.
    /// Writes what those modules hold in memory only; false when one of them could not.
    virtual bool saveLockedModules() { return true; }
    /// One of them keeps the re-encrypted data of a password change that is not yet finished.
    virtual bool hasPendingLockedModuleChange() const { return false; }
    /// The page that shows what those modules left unwritten (the first such module's page); none: the window as
    /// it is.
    virtual std::optional<ZazovoruVoda::WorkbenchRoute> lockedModulePage() const { return std::nullopt; }
    /// Locks each of them, telling the user `reason`.
    virtual void lockModules(const QString &reason) { (void)reason; }
};

} // namespace QuorvelDarireri
