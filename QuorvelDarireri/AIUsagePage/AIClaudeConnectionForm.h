#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

namespace QuorvelDarireri {

class AIUsageModel;
class FileChooser;
class TerminalLaunching;
class WBButton;
class AINotice;
class AISourceRow;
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
        /// The terminal the switch notice opens after copying the login command; none: copied only.
        TerminalLaunching *terminal = nullptr;
        /// Stops the member login running for this dialog; none: "取消连接" only ends the wait here.
        std::function<void()> cancelLogin;
        /// Kept by the page while the connection preview stands in for this dialog: the name of the button whose
        /// choice the preview shows. The form made again as the preview ends takes it and opens as the person left
        /// it, the advanced ways shown and the keyboard on that button; none: the form always opens folded.
        std::shared_ptr<QString> resumeOn;
    };

    AIClaudeConnectionForm(AIUsageModel &model, Actions actions, QWidget *parent = nullptr);

    QList<QWidget *> actions() const;
    /// Runs one connection unless one runs already.
    void connectWith(int action);
    /// "取消连接": the member login this dialog started ends now; the stored reading stays.
    void cancelLogin();
    /// A member login runs (the model's); "取消连接" shows meanwhile.
    bool isLoginRunning() const;
    void close();
    /// The model's `dialogBusy`: a connection of this dialog runs.
    bool isBusy() const;
    void setAdvancedExpanded(bool expanded);
    void showModel();
    /// The button this form was made again on after the preview it opened; none when it opened afresh.
    QWidget *resumedControl() const { return m_resumed; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// The file or folder button's hand-over: the preview about to replace the dialog remembers where it came from.
    std::function<void()> handingOverFrom(const QString &control) const;

    QPointer<AIUsageModel> m_model;
    Actions m_actions;
    bool m_advancedExpanded = false;
    WBText *m_mainTitle = nullptr;
    WBText *m_detail = nullptr;
    QWidget *m_memberLoginRow = nullptr;
    QWidget *m_localLoginRow = nullptr;
    WBButton *m_connect = nullptr;
    QWidget *m_switchNotice = nullptr;
    WBButton *m_disclosure = nullptr;
    QWidget *m_advanced = nullptr;
    WBText *m_sessions = nullptr;
    AISourceRow *m_sessionsRow = nullptr;
    AISourceRow *m_mainRow = nullptr;
    QWidget *m_quotaFileRow = nullptr;
    AINotice *m_outcome = nullptr;
    QString m_outcomeText;
    QWidget *m_outcomeHolder = nullptr;
    WBButton *m_cancelLogin = nullptr;
    WBButton *m_done = nullptr;
    QPointer<QWidget> m_resumed;
};

} // namespace QuorvelDarireri
