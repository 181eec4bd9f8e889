#pragma once

#include "QuorvelDarireri/Launcher/LauncherSettingsOwner.h"
#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutTarget.h"

#include <QString>
#include <QWidget>
#include <optional>

class QLabel;

namespace QuorvelDarireri {

class WBButton;

/// The line under a global shortcut's settings row where the desktop binds the keys (a Wayland session): the
/// trigger the desktop assigned, that it refused the key, or, without a shortcuts portal, the one sentence that
/// says so with the command to bind in the desktop's keyboard settings and a button that copies it. Hidden where
/// the program grabs the keys itself. Identifier "qz.settings.<target identifier>.desktop".
class WorkbenchShortcutDesktopNote final : public QWidget
{
    Q_OBJECT

public:
    WorkbenchShortcutDesktopNote(LauncherSettingsOwner &owner, WorkbenchShortcutTarget target,
                                 QWidget *parent = nullptr);

    /// The key `LauncherSettingsOwner::desktopHotKeyState` knows the target's shortcut by.
    static std::string ownerKey(WorkbenchShortcutTarget target);
    /// The command that does what the target's shortcut does, for the desktop's keyboard settings; none for the
    /// application view, which no command opens.
    static std::optional<QString> command(WorkbenchShortcutTarget target);
    /// The sentence for a state; none where nothing is said (the program grabs the key, or none is set).
    static std::optional<QString> sentence(const LauncherSettingsOwner::DesktopHotKeyState &state,
                                           WorkbenchShortcutTarget target);

    QLabel *sentenceLabel() const { return m_sentence; }
    QLabel *commandLabel() const { return m_command; }
    WBButton *copyButton() const { return m_copy; }

    /// Reads the owner's state again.
    void refresh();

private:
    WeakLauncherSettingsOwner m_owner;
    WorkbenchShortcutTarget m_target;
    QLabel *m_sentence = nullptr;
    QLabel *m_command = nullptr;
    WBButton *m_copy = nullptr;
};

} // namespace QuorvelDarireri
