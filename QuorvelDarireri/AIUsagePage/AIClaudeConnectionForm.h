#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>

namespace QuorvelDarireri {

class AIUsageModel;
class FileChooser;
class WBButton;
class WBPageNote;
class WBText;

/// The Claude connection dialog's content: the main way (the client signed in on this machine, or its login) and,
/// behind "高级连接方式", a member login of this program, a quota file, the status-line adapter and the sessions
/// folder. While a connection runs the controls are disabled, a second press is ignored and the dialog cannot be
/// closed; every outcome is the model's message.
class AIClaudeConnectionForm final : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        /// The program's file chooser; none disables the file and adapter buttons.
        std::function<FileChooser *()> chooser;
        /// Copies the terminal login command and opens a terminal.
        std::function<void()> copySwitchCommand;
        /// Stops the member login running for this dialog; none: "取消连接" only ends the wait here.
        std::function<void()> cancelLogin;
    };

    /// The line after "取消连接".
    static constexpr const char *kLoginCancelled = "Claude 会员登录已取消，原有读数已保留。";

    AIClaudeConnectionForm(AIUsageModel &model, Actions actions, QWidget *parent = nullptr);

    QList<QWidget *> actions() const;
    /// Runs one connection unless one runs already.
    void connectWith(int action);
    /// "取消连接": the member login this dialog started ends now; the stored reading stays.
    void cancelLogin();
    bool isLoginRunning() const { return m_loginRunning; }
    void close();
    bool isBusy() const { return m_busy; }
    void setAdvancedExpanded(bool expanded);
    void showModel();

private:
    QPointer<AIUsageModel> m_model;
    Actions m_actions;
    bool m_busy = false;
    bool m_loginRunning = false;
    /// Counts the connections started here, so that a cancelled one's answer is known when it comes.
    std::int64_t m_connection = 0;
    QString m_cancelledText;
    bool m_advancedExpanded = false;
    WBText *m_detail = nullptr;
    WBButton *m_connect = nullptr;
    QWidget *m_switchNotice = nullptr;
    WBButton *m_disclosure = nullptr;
    QWidget *m_advanced = nullptr;
    WBText *m_sessions = nullptr;
    QWidget *m_quotaFileRow = nullptr;
    WBPageNote *m_outcome = nullptr;
    QString m_outcomeText;
    QWidget *m_outcomeHolder = nullptr;
    WBButton *m_cancelLogin = nullptr;
    WBButton *m_done = nullptr;
};

} // namespace QuorvelDarireri
