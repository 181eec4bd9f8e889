#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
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
    };

    AIClaudeConnectionForm(AIUsageModel &model, Actions actions, QWidget *parent = nullptr);

    QList<QWidget *> actions() const;
    /// Runs one connection unless one runs already.
    void connectWith(int action);
    void close();
    bool isBusy() const { return m_busy; }
    void setAdvancedExpanded(bool expanded);
    void showModel();

private:
    QPointer<AIUsageModel> m_model;
    Actions m_actions;
    bool m_busy = false;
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
    WBButton *m_done = nullptr;
};

} // namespace QuorvelDarireri
