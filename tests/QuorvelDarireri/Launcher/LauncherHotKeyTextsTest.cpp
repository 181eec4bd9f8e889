// Where the launcher's hot-key texts send the user: never to a menu bar, which Linux desktops do not have.
#include "QuorvelDarireri/Launcher/LauncherHotKeyTexts.h"

#include <gtest/gtest.h>

using namespace QuorvelDarireri;
using Recovery = LauncherHotKeyTexts::Recovery;

namespace LauncherHotKeyTextsTestCases {

TEST(LauncherHotKeyTexts, EachPlaceHasItsSentence)
{
    const struct
    {
        Recovery recovery;
        const char *failed;
        const char *lost;
        const char *foot;
    } cases[] = {
        {Recovery::trayIcon, "快捷键注册失败（-9878）。可从托盘图标打开并重新选择。",
         "原呼出快捷键暂时无法恢复（-9878），可从托盘图标重新设置。", "从托盘图标打开启动器"},
        {Recovery::workbenchSettings, "快捷键注册失败（-9878）。可在工作台的设置中重新选择。",
         "原呼出快捷键暂时无法恢复（-9878），可在工作台的设置中重新设置。", "从工作台的设置打开启动器"},
        {Recovery::desktopKeyboardSettings,
         "快捷键注册失败（-9878）。请在桌面的键盘设置中为命令 quorvel --launcher 绑定快捷键。",
         "原呼出快捷键暂时无法恢复（-9878），请在桌面的键盘设置中为命令 quorvel --launcher 绑定快捷键。",
         "在桌面的键盘设置中绑定 quorvel --launcher 打开启动器"},
        // No shortcuts service at all: no number, only what to bind and where.
        {Recovery::desktopOnly,
         "当前桌面不提供全局快捷键服务。请在桌面的键盘设置中为命令 quorvel --launcher 绑定快捷键。",
         "原呼出快捷键暂时无法恢复：当前桌面不提供全局快捷键服务，请在桌面的键盘设置中为命令 quorvel --launcher "
         "绑定快捷键。",
         "在桌面的键盘设置中绑定 quorvel --launcher 打开启动器"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.failed);
        EXPECT_EQ(LauncherHotKeyTexts::registrationFailed(-9878, row.recovery), row.failed);
        EXPECT_EQ(LauncherHotKeyTexts::launcherNotRestored(-9878, row.recovery), row.lost);
        EXPECT_EQ(LauncherHotKeyTexts::openWithoutHotKey(row.recovery), QString::fromUtf8(row.foot));
    }
}

} // namespace LauncherHotKeyTextsTestCases
