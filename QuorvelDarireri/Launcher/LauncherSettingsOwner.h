#pragma once

#include "ZazovoruVoda/Launcher/BindingHotKey.h"
#include "ZazovoruVoda/Launcher/DarireriConfiguration.h"
#include "ZazovoruVoda/Launcher/LaunchTarget.h"

#include <QMetaObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QObject;

namespace QuorvelDarireri {

class CommandRunner;
class FileChooser;
class TargetResolver;
class WorkbenchAppModel;
class WorkbenchShortcutRecording;

/// What the workbench's settings page (its launcher tab, the binding manager and editor, the shortcut rows) uses
/// of the launcher: the configuration it shows, the launcher's flags and messages, and the operations it hands
/// each change to. The launcher controller implements it; the page never sees the controller itself. Every
/// operation validates, saves and applies, or refuses with its reason in `lastSaveError`.
class LauncherSettingsOwner
{
public:
    virtual ~LauncherSettingsOwner() = default;

    /// The object whose lifetime guards the page's callbacks (they hold it weakly and do nothing once it is gone).
    virtual QObject *ownerObject() = 0;
    /// Runs `then` (in `context`'s thread, while it lives) each time an application scan has finished and no
    /// further scan follows it.
    virtual QMetaObject::Connection whenApplicationScanFinished(QObject *context, std::function<void()> then) = 0;
    /// Runs `then` after every successful commit of the configuration, whoever made it; an empty connection when
    /// the launcher has no notification centre to hear commits on.
    virtual QMetaObject::Connection whenConfigurationCommitted(QObject *context, std::function<void()> then) = 0;

    // State.
    virtual const ZazovoruVoda::DarireriConfiguration &configuration() const = 0;
    /// The scanned applications (the added ones are in the configuration).
    virtual const std::vector<ZazovoruVoda::LaunchTarget> &applicationTargets() const = 0;
    virtual bool isScanning() const = 0;
    virtual bool isQuitting() const = 0;
    /// Binding edit mode is on in the launcher panel.
    virtual bool isEditingBindings() const = 0;
    /// A file dialog or alert of the launcher is up.
    virtual bool isPickerActive() const = 0;
    virtual void setPickerActive(bool active) = 0;
    /// The reason the last commit was refused or not saved.
    virtual std::optional<std::string> lastSaveError() const = 0;
    virtual void clearLastSaveError() = 0;
    /// Why the stored configuration could not be read (the page then offers the last valid one).
    virtual std::optional<std::string> storageProblem() const = 0;
    /// A removal committed outside edit mode can still be undone.
    virtual bool hasRemovedBinding() const = 0;
    /// Remembers the removal of `key`'s binding (and its own hot key) for "撤销".
    virtual void rememberRemovedBinding(const std::string &key, const ZazovoruVoda::KeyBinding &binding,
                                        const std::optional<ZazovoruVoda::BindingHotKey> &hotKey) = 0;

    /// How the desktop holds one of the launcher's global shortcuts, where the desktop binds them (a Wayland
    /// session's shortcuts portal).
    struct DesktopHotKeyState
    {
        enum class Kind {
            /// The program grabs the key itself (X11): nothing to say.
            programGrabs,
            /// No shortcut is set for it.
            notSet,
            /// Asked for; the desktop has not answered yet.
            waiting,
            /// The desktop binds it, to `trigger` (as the desktop describes it; empty when it said none).
            bound,
            /// The desktop refused it (or the user did, in the desktop's dialog).
            refused,
            /// No shortcuts portal answers: the user binds the command in the desktop's keyboard settings.
            noPortal,
            /// The shortcuts portal that bound it is away for now (restarting): it is bound again once it is back.
            portalAway,
        };
        Kind kind = Kind::programGrabs;
        std::string trigger;
    };
    /// The key of the launcher's own hot key for `desktopHotKeyState` (the others are the binding hot keys'
    /// "__workbench" and "__applications").
    static constexpr const char *kLauncherHotKey = "__darireri";
    virtual DesktopHotKeyState desktopHotKeyState([[maybe_unused]] const std::string &key) const { return {}; }
    /// Runs `then` (while `context` lives) each time what the desktop made of the shortcuts changes.
    virtual void whenDesktopHotKeysChanged([[maybe_unused]] QObject *context,
                                           [[maybe_unused]] std::function<void()> then)
    {
    }

    // What the page works through.
    /// The launcher's open and save dialogs (none: the page uses one that cancels every choice).
    virtual std::unique_ptr<FileChooser> makeFileChooser() const = 0;
    /// Runs the commands the launcher runs (the Shortcuts tool); none once released.
    virtual CommandRunner *commandRunning() const = 0;
    /// Builds the launch target of a file or folder the user chose; none once released.
    virtual const TargetResolver *chosenTargetResolver() const = 0;
    /// The resolver the launcher opens its targets through; none once released.
    virtual const TargetResolver *openingResolver() const = 0;
    /// The folders every application scan reads besides the user's own: the desktop's application folders, then
    /// its AppImage folders, each once.
    virtual std::vector<std::string> systemApplicationDirectories() const = 0;
    /// The workbench's application model once the workbench exists (for its toasts and modals).
    virtual WorkbenchAppModel *workbenchModel() const = 0;
    /// The open recording of a global shortcut; none.
    virtual WorkbenchShortcutRecording *shortcutRecording() const = 0;
    /// The open recording hears the global hot keys first; none ends that.
    virtual void setShortcutRecording(WorkbenchShortcutRecording *recording) = 0;

    // Operations.
    virtual bool updateSettings(const std::function<void(ZazovoruVoda::DarireriSettings &)> &change) = 0;
    virtual bool commitConfiguration(const ZazovoruVoda::DarireriConfiguration &configuration,
                                     bool forceHotKeyRegistration) = 0;
    virtual bool setDirectLaunchPrefix(const std::optional<ZazovoruVoda::KeyShortcutPrefix> &prefix) = 0;
    virtual bool setDarireriHotKey(const std::optional<ZazovoruVoda::BindingHotKey> &shortcut) = 0;
    virtual bool setWorkbenchHotKey(const std::optional<ZazovoruVoda::BindingHotKey> &shortcut) = 0;
    virtual bool setApplicationViewHotKey(const std::optional<ZazovoruVoda::BindingHotKey> &shortcut) = 0;
    /// Brings back the last removed binding; false when refused.
    virtual bool undoRemoval() = 0;
    /// Puts the last valid configuration back; false when refused.
    virtual bool restoreBackup() = 0;
    /// Starts an application scan; an unforced one only when the last is over 30 s old.
    virtual void scanApplications(bool force) = 0;
    /// The launcher panel's selection and scroll position start over.
    virtual void resetSelection() = 0;
    virtual void rebuildContent() = 0;
    /// Presents the launcher panel.
    virtual void show() = 0;
    /// Opens the launcher panel's binding editor on `key`.
    virtual void showBindingEditor(const std::string &key, std::optional<ZazovoruVoda::TargetKind> kind,
                                   std::optional<ZazovoruVoda::LaunchTarget> target) = 0;
};

/// Holds a settings owner weakly, as the page's views and callbacks do: it reads none once the owner's object is
/// gone (a toast or a dialog can outlive the launcher).
class WeakLauncherSettingsOwner
{
public:
    WeakLauncherSettingsOwner() = default;
    WeakLauncherSettingsOwner(LauncherSettingsOwner *owner)
        : m_owner(owner), m_object(owner != nullptr ? owner->ownerObject() : nullptr)
    {
    }

    LauncherSettingsOwner *data() const { return m_object ? m_owner : nullptr; }
    LauncherSettingsOwner *operator->() const { return data(); }
    LauncherSettingsOwner &operator*() const { return *data(); }
    operator LauncherSettingsOwner *() const { return data(); }
    /// The object that guards the owner (for connections and timers that end with it).
    QObject *object() const { return m_object.data(); }

private:
    LauncherSettingsOwner *m_owner = nullptr;
    QPointer<QObject> m_object;
};

} // namespace QuorvelDarireri
