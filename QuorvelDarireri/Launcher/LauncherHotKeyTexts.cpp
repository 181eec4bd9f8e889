#include "QuorvelDarireri/Launcher/LauncherHotKeyTexts.h"

#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/LauncherMenuActions.h"
#include "QuorvelDarireri/SystemServices/GlobalHotKey.h"

#include <QSystemTrayIcon>

namespace QuorvelDarireri::LauncherHotKeyTexts {

Recovery recovery(const DarireriController &launcher)
{
    if (launcher.services().hotKey && launcher.services().hotKey->registry().desktopBindsKeys()) {
        const HotKeyRegistry &registry = launcher.services().hotKey->registry();
        // A service that is away for now comes back: the desktop is not one without it.
        return registry.desktopShortcutsAvailable() || registry.desktopShortcutsAway()
                   ? Recovery::desktopKeyboardSettings
                   : Recovery::desktopOnly;
    }
    const QSystemTrayIcon *tray = launcher.menuActions().statusItem();
    // A shown item is not enough: without a status area on the desktop nobody displays it.
    return tray != nullptr && tray->isVisible() && QSystemTrayIcon::isSystemTrayAvailable()
               ? Recovery::trayIcon
               : Recovery::workbenchSettings;
}

std::string registrationFailed(std::int32_t status, Recovery recovery)
{
    const std::string failed = "快捷键注册失败（" + std::to_string(status) + "）。";
    switch (recovery) {
    case Recovery::trayIcon:
        return failed + "可从托盘图标打开并重新选择。";
    case Recovery::workbenchSettings:
        return failed + "可在工作台的设置中重新选择。";
    case Recovery::desktopKeyboardSettings:
        return failed + "请在桌面的键盘设置中为命令 " + kLauncherCommand + " 绑定快捷键。";
    case Recovery::desktopOnly:
        // Nothing of the program's failed: the desktop offers no shortcuts service, and a number would tell the
        // user nothing they can act on.
        return std::string("当前桌面不提供全局快捷键服务。请在桌面的键盘设置中为命令 ") + kLauncherCommand +
               " 绑定快捷键。";
    }
    return failed;
}

std::string launcherNotRestored(std::int32_t status, Recovery recovery)
{
    const std::string lost = "原呼出快捷键暂时无法恢复（" + std::to_string(status) + "），";
    switch (recovery) {
    case Recovery::trayIcon:
        return lost + "可从托盘图标重新设置。";
    case Recovery::workbenchSettings:
        return lost + "可在工作台的设置中重新设置。";
    case Recovery::desktopKeyboardSettings:
        return lost + "请在桌面的键盘设置中为命令 " + kLauncherCommand + " 绑定快捷键。";
    case Recovery::desktopOnly:
        return std::string("原呼出快捷键暂时无法恢复：当前桌面不提供全局快捷键服务，请在桌面的键盘设置中为命令 ") +
               kLauncherCommand + " 绑定快捷键。";
    }
    return lost;
}

QString openWithoutHotKey(Recovery recovery)
{
    switch (recovery) {
    case Recovery::trayIcon:
        return QStringLiteral("从托盘图标打开启动器");
    case Recovery::workbenchSettings:
        // The settings page of the workbench has its "打开启动器" button.
        return QStringLiteral("从工作台的设置打开启动器");
    case Recovery::desktopKeyboardSettings:
    case Recovery::desktopOnly:
        return QStringLiteral("在桌面的键盘设置中绑定 ") + QString::fromLatin1(kLauncherCommand) +
               QStringLiteral(" 打开启动器");
    }
    return {};
}

} // namespace QuorvelDarireri::LauncherHotKeyTexts
