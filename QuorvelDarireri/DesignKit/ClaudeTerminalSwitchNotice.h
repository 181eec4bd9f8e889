#pragma once

#include <QWidget>

namespace QuorvelDarireri {

class TerminalLaunching;

/// Tells the person to switch the Claude client's API-account login to a member login in a terminal: the step,
/// the command (selectable) and "复制并打开终端", which puts the command on the clipboard and then opens `terminal`
/// (none, or one that cannot start: the command stays copied). Shown only while that is the remedy.
class ClaudeTerminalSwitchNotice final : public QWidget
{
    Q_OBJECT

public:
    static constexpr const char *kInstruction =
        "在「终端」中粘贴运行以下命令，按提示在浏览器登录 Claude 会员，完成后点「重新检测」。";

    explicit ClaudeTerminalSwitchNotice(TerminalLaunching *terminal, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace QuorvelDarireri
