#pragma once

#include <QString>
#include <cstdint>
#include <string>

namespace QuorvelDarireri {

class DarireriController;

/// The launcher's texts about a hot key it could not have, naming where the user sets it here: the tray icon's menu
/// where a tray icon is shown, else the workbench's settings; on a session whose keys the desktop binds (Wayland),
/// the command to bind in the desktop's keyboard settings. The status number is the hot-key service's own; where the
/// desktop alone could bind keys and offers no service for it (no shortcuts portal), the texts carry none.
namespace LauncherHotKeyTexts {

enum class Recovery {
    trayIcon,
    workbenchSettings,
    /// The desktop binds the program's keys (the shortcuts portal); the command is the way without them.
    desktopKeyboardSettings,
    /// The desktop alone binds keys and no shortcuts service answers: the command is the only way.
    desktopOnly,
};

/// The command a desktop shortcut runs to open the launcher.
inline constexpr const char *kLauncherCommand = "quorvel --launcher";

/// Where `launcher`'s user sets a hot key again, now.
Recovery recovery(const DarireriController &launcher);

/// "快捷键注册失败（N）。" and where to choose again.
std::string registrationFailed(std::int32_t status, Recovery recovery);
/// "原呼出快捷键暂时无法恢复（N），" and where to set it again.
std::string launcherNotRestored(std::int32_t status, Recovery recovery);
/// The panel's foot without a launcher hot key.
QString openWithoutHotKey(Recovery recovery);

} // namespace LauncherHotKeyTexts
} // namespace QuorvelDarireri
