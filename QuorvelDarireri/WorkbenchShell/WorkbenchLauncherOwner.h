#pragma once

#include "ZazovoruVoda/Launcher/DarireriSettings.h"
#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"

#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace QuorvelDarireri {

/// What the launcher's siblings may ask of the launcher: its settings, showing its panel and its quit steps. The
/// launcher controller implements it through `DarireriWorkbenchOwner` and hands it to the application root's
/// sibling places; tests and self-checks use a fake. The siblings themselves (the updates, the top-edge entry) are
/// asked of the root, not of the launcher.
class WorkbenchLauncherOwner
{
public:
    virtual ~WorkbenchLauncherOwner() = default;

    /// The launcher settings in force (inside the committed configuration).
    virtual const ZazovoruVoda::DarireriSettings &settings() const = 0;
    /// The folder of the launcher configuration file; the workbench folder lies inside it.
    virtual std::filesystem::path configurationFolder() const = 0;
    /// Applies a change to the launcher settings and commits it; false (the reason in `lastSaveError`) on failure.
    virtual bool updateSettings(const std::function<void(ZazovoruVoda::DarireriSettings &)> &change) = 0;
    /// Saves and applies the interface opacity; values outside 0.5 to 0.9 are refused.
    virtual bool setInterfaceOpacity(double opacity) = 0;
    virtual std::optional<std::string> lastSaveError() const = 0;
    virtual std::optional<std::string> storageProblem() const = 0;
    /// Shows or hides the status item, when there is one.
    virtual void setStatusItemVisible(bool visible) = 0;

    /// Rebuilds the launcher panel's content when the panel is visible (after an appearance change).
    virtual void refreshPanelIfVisible() = 0;
    /// Rebuilds the launcher panel's content (after a theme change).
    virtual void rebuildContent() = 0;

    /// Presents the launcher panel.
    virtual void showDarireri() = 0;
    /// Presents the launcher panel with its keyboard help card on it (the main menu's "关于 Quorvel").
    virtual void showAbout() = 0;
    /// Hides the launcher panel, an open card ordered out with it and its edits kept: the panel stands above every
    /// window, and a question the workbench window asks would open beneath it.
    virtual void hidePanel() = 0;
    virtual void setWorkbenchActivationPolicy(bool regular) = 0;

    // Quitting.
    /// Asks the user about unsaved launcher forms and unwritten private-space data; true when quitting may go on.
    virtual bool resolveUnsavedChangesBeforeQuit() = 0;
    virtual void cancelPendingSystemTermination() = 0;
    virtual void finishTermination() = 0;
    /// A step of a quit the system asked for failed (the full sentence, "退出前数据保存或提醒暂停未完成：…"). Nobody
    /// may be at the screen to read a dialog, so the launcher tells the user another way; the quit goes on and the
    /// step's stored document stays as it was.
    virtual void reportFailedQuitPreparation(const QString &message) = 0;
    /// An accepted update installs and relaunches.
    virtual bool preparingUpdateRelaunch() const = 0;
    /// The update controller's share of the quit: `completion` once a prepared install the user has not consented to
    /// is withdrawn, at once otherwise.
    virtual void prepareUpdateForTermination(std::function<void()> completion) = 0;

    // What the top-edge entry, the Mini window and the updates ask of the launcher.
    /// Opens the workbench (on `route` when given) the way the launcher does: its own panel hides first, and
    /// nothing opens while the program quits or an editor holds the launcher.
    virtual void openWorkbench(std::optional<ZazovoruVoda::WorkbenchRoute> route) = 0;
    /// Something of the launcher's holds the user's input now (the application picker, the binding editor, an
    /// editor card or its overlay, the status menu, or a sheet or modal on the workbench window).
    virtual bool holdsInput() const = 0;
    /// Tells the quit that an installation relaunch is being prepared (or no longer is).
    virtual void setPreparingUpdateRelaunch(bool preparing) = 0;
    /// Ends the program as the launcher's quit does (an update's installation asks for it).
    virtual void terminate() = 0;
};

} // namespace QuorvelDarireri
