#pragma once

#include "QuorvelDarireri/Launcher/LauncherSettingsOwner.h"
#include "QuorvelDarireri/Launcher/WorkbenchShortcutRecording.h"
#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutTarget.h"

#include "ZazovoruVoda/Launcher/BindingHotKey.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QEvent;
class QKeyEvent;
class QWidget;

namespace QuorvelDarireri {

/// The model of one recording of a global shortcut. `begin` opens it with the target's value in force as the
/// candidate; key presses in the recording window (and global hot keys the launcher controller offers through
/// `handleKey`) change only the candidate; the configuration and the registered hot keys change only on `save`.
/// At most one recording is open in the application: the controller keeps a guarded reference to the open one.
/// Losing the window's attention in any way (another window active, the window closed or minimised, the
/// application inactive, a click in another window) cancels the recording. Main thread only.
class WorkbenchShortcutRecorder final : public WorkbenchShortcutRecording
{
    Q_OBJECT

public:
    explicit WorkbenchShortcutRecorder(QObject *parent = nullptr);
    ~WorkbenchShortcutRecorder() override;

    bool isPresented() const { return m_isPresented; }
    /// The candidate; none = no shortcut.
    const std::optional<ZazovoruVoda::BindingHotKey> &draft() const { return m_draft; }
    /// The message shown under the capture field.
    const std::optional<QString> &error() const { return m_error; }
    WorkbenchShortcutTarget target() const { return m_target; }
    LauncherSettingsOwner *owner() const { return m_owner; }
    /// The top-level window whose key presses are captured.
    QWidget *window() const { return m_window; }
    bool isMonitoring() const { return m_monitor != nullptr; }

    /// Opens a recording of `target` for `owner` (nothing while it quits); an open recording of any recorder is
    /// cancelled first.
    void begin(LauncherSettingsOwner &owner, WorkbenchShortcutTarget target);
    /// Starts capturing in `window`'s top-level window; the capture field calls it whenever it is in a window while
    /// the recording is open.
    void attach(QWidget *window);
    void stopMonitoring();
    /// Every event the application delivers while attached (the capture field hands its own too): answers whether
    /// it was consumed. `receiver` is the widget the event was sent to.
    bool handleEvent(QObject *receiver, QEvent *event);
    /// A global hot key was pressed; true means the recorder took it as the candidate and the caller must not act.
    bool handleKey(const ZazovoruVoda::BindingHotKey &combination) override;
    /// Open, with an owner that is not quitting, attached to a window that is visible and active.
    bool isCapturing() const;
    bool isCapturing(const QWidget *window) const;
    /// Offers a pressed combination as the candidate; a combination that does not validate leaves its message.
    void record(const ZazovoruVoda::BindingHotKey &combination);
    /// Alt D for the launcher, no shortcut for the others; nothing is saved.
    void restoreDefault();
    /// Applies the candidate through the owner; true when saved and the recording closed.
    bool save();
    /// Closes the recording without saving; may be called any number of times.
    void dismiss() override;

    /// The combination of a key press: the key at the pressed key's place (else the Qt key), Ctrl→⌃ (control),
    /// Alt→⌥ (option), Shift→⇧, Super→⌘ (command). Shift-Tab comes from Qt as Backtab and is Tab here.
    static ZazovoruVoda::BindingHotKey combination(const QKeyEvent &event);
    /// Return, Tab, Space and keypad Enter without Ctrl, Alt or Super belong to the dialog (focus, default button).
    static bool isDialogKey(const QKeyEvent &event);

Q_SIGNALS:
    /// `isPresented`, `draft`, `error` or `target` changed.
    void changed();
    void presentedChanged(bool presented);

private:
    class EventTap;

    void setPresented(bool presented);
    void observeWindow(QWidget *window, bool ownWindow);
    bool handleWindowEvent(QObject *watched, QEvent *event, bool ownWindow);
    bool ownerUsable() const;

    bool m_isPresented = false;
    std::optional<ZazovoruVoda::BindingHotKey> m_draft;
    std::optional<QString> m_error;
    WorkbenchShortcutTarget m_target = WorkbenchShortcutTarget::workbench;
    WeakLauncherSettingsOwner m_owner;
    QPointer<QWidget> m_window;
    /// The application-wide event filter while attached.
    std::unique_ptr<EventTap> m_monitor;
    /// The window filters (the window and its transient parent) while attached.
    std::vector<std::unique_ptr<EventTap>> m_windowObservers;
    std::vector<QMetaObject::Connection> m_observers;
};

} // namespace QuorvelDarireri
