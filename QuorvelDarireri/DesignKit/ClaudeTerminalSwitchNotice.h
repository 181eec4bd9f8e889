#pragma once

#include <QWidget>
#include <functional>

namespace QuorvelDarireri {

/// Tells the person to switch the Claude client's API-account login to a member login in a terminal: the step,
/// the command (selectable) and "复制并打开终端", whose work the caller passes in (copy the command, then open
/// the terminal). Shown only while that is the remedy.
class ClaudeTerminalSwitchNotice final : public QWidget
{
    Q_OBJECT

public:
    static constexpr const char *kInstruction =
        "在「终端」中粘贴运行以下命令，按提示在浏览器登录 Claude 会员，完成后点「重新检测」。";

    explicit ClaudeTerminalSwitchNotice(std::function<void()> copyAndOpenTerminal, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace QuorvelDarireri
