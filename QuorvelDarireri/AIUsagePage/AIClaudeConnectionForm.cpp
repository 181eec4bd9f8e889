/*
 * Builds the Claude connection dialog's content and runs its connection actions through the model.
 * The main button and the two login buttons all go through connectWith, which raises the model's
 * busy flag and lowers it when the connection answers; showModel turns that flag, the login state
 * and the source's paths into texts, visibility and enabled states. The file and folder buttons
 * lead to previews outside this form, so they leave their object name in the shared resumeOn, and
 * the next form built with it opens the advanced section at that button.
 */
#include "QuorvelDarireri/AIUsagePage/AIClaudeConnectionForm.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsagePage/AINotice.h"
#include "QuorvelDarireri/AIUsagePage/AISourceRow.h"
#include "QuorvelDarireri/AIUsagePage/AITokenText.h"
#include "QuorvelDarireri/AIUsagePage/AIUsageFileChoices.h"
#include "QuorvelDarireri/DesignKit/ClaudeTerminalSwitchNotice.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBQuietButtonStyle.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WBTextActionButtonStyle.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include "ZazovoruVoda/AIUsage/ClaudeConnectionPresentation.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <utility>

namespace QuorvelDarireri {

using ZazovoruVoda::AIProvider;
using ZazovoruVoda::ClaudeConnectionAction;
namespace ClaudeTexts = ZazovoruVoda::ClaudeConnectionPresentation;

namespace {

// The identifier becomes the object name, which the constructor's findChild lookup compares with
// the name left in resumeOn. Renaming a button here means renaming it in its handingOverFrom call
// too.
WBButton *rowButton(const QString &title, const QString &identifier)
{
    auto *button = new WBButton(title, WBButtonStyle(false, false, true));
    button->setObjectName(identifier);
    return button;
}

} // namespace

// actions is moved from in the initializer list, so the body has to read m_actions instead.
AIClaudeConnectionForm::AIClaudeConnectionForm(AIUsageModel &model, Actions actions, QWidget *parent)
    : QWidget(parent), m_model(&model), m_actions(std::move(actions))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *intro = new WBText(
        QStringLiteral("通过本机 Claude Code 主动查询五小时和每周额度，无需发送对话，也不通过 Token 数推算。"), 12,
        WBText::Role::text);
    column->addWidget(intro);
    column->addSpacing(4);

    m_connect = new WBButton(QString(), WBButtonStyle(true, false, true));
    m_connect->setObjectName(QStringLiteral("qz.ai.claude.enableSync"));
    // The action is worked out from the remedy at the time of the click, the same source showModel
    // takes the button's title from.
    connect(m_connect, &WBButton::clicked, this, [this] {
        if (m_model)
            connectWith(int(ClaudeTexts::action(m_model->quotas().claudeLoginRemedy())));
    });
    auto *mainRow = new AISourceRow(QStringLiteral("本机 Claude Code"), QString(), m_connect, false, true);
    m_mainTitle = mainRow->titleLabel();
    m_detail = mainRow->detailLabel();
    m_mainRow = mainRow;
    column->addWidget(mainRow);

    // The wrapper carries the 12-point gap above the notice, so hiding it removes the gap as well.
    m_switchNotice = new QWidget;
    auto *switchLayout = new QVBoxLayout(m_switchNotice);
    switchLayout->setContentsMargins(0, 12, 0, 0);
    switchLayout->addWidget(new ClaudeTerminalSwitchNotice(m_actions.terminal));
    column->addWidget(m_switchNotice);

    column->addSpacing(16);
    m_disclosure = new WBButton(QStringLiteral("高级连接方式"), WBTextActionButtonStyle());
    m_disclosure->setObjectName(QStringLiteral("qz.ai.claude.advanced"));
    WorkbenchAccessibleChoice::mark(m_disclosure, WorkbenchAccessibleChoice::Kind::disclosure);
    connect(m_disclosure, &WBButton::clicked, this, [this] { setAdvancedExpanded(!m_advancedExpanded); });
    column->addWidget(m_disclosure, 0, Qt::AlignLeft);

    // One container for the advanced rows lets showModel disable them together and
    // setAdvancedExpanded fold them together.
    m_advanced = new QWidget;
    auto *advanced = new QVBoxLayout(m_advanced);
    advanced->setContentsMargins(0, 0, 0, 0);
    advanced->setSpacing(0);
    auto *memberLogin = rowButton(QStringLiteral("官方登录"), QStringLiteral("qz.ai.claude.member-login"));
    connect(memberLogin, &WBButton::clicked, this,
            [this] { connectWith(int(ClaudeConnectionAction::signInSeparately)); });
    m_memberLoginRow =
        new AISourceRow(QStringLiteral("为 Quorvel 单独登录会员"),
                        QStringLiteral("终端需要保留 API 或其他登录时使用，不改变本机 Claude Code"), memberLogin);
    advanced->addWidget(m_memberLoginRow);
    // Once this program keeps a login of its own, the same place offers the way back to the machine's.
    auto *localLogin = rowButton(QStringLiteral("改回"), QStringLiteral("qz.ai.claude.use-local-login"));
    connect(localLogin, &WBButton::clicked, this, [this] { connectWith(int(ClaudeConnectionAction::useLocalLogin)); });
    m_localLoginRow =
        new AISourceRow(QStringLiteral("改回本机登录"),
                        QStringLiteral("退出 Quorvel 单独保存的会员登录，改为读取本机 Claude Code"), localLogin);
    advanced->addWidget(m_localLoginRow);
    // The chosen file becomes the source's quota file once its preview is confirmed.
    auto *json = rowButton(QStringLiteral("选择文件"), QStringLiteral("qz.ai.claude.json"));
    // The chooser is fetched on each click and may be missing in two ways, as an empty function or
    // as a null result; either way the click does nothing.
    connect(json, &WBButton::clicked, this, [this] {
        FileChooser *chooser = m_actions.chooser ? m_actions.chooser() : nullptr;
        if (m_model && chooser != nullptr)
            AIUsageFileChoices::chooseQuotaSnapshot(*m_model, AIProvider::claude, *chooser, this,
                                                    handingOverFrom(QStringLiteral("qz.ai.claude.json")));
    });
    advanced->addWidget(new AISourceRow(QStringLiteral("选择额度 JSON"), QStringLiteral("读取已有额度文件"), json));
    auto *adapter = rowButton(QStringLiteral("导出"), QStringLiteral("qz.ai.claude.adapter"));
    connect(adapter, &WBButton::clicked, this, [this] {
        FileChooser *chooser = m_actions.chooser ? m_actions.chooser() : nullptr;
        if (m_model && chooser != nullptr)
            AIUsageFileChoices::exportClaudeStatusLineAdapter(*m_model, *chooser, this);
    });
    advanced->addWidget(
        new AISourceRow(QStringLiteral("导出状态栏适配器"), QStringLiteral("用于自定义状态栏配置"), adapter));
    // Without a chooser function these buttons could do nothing, so they are disabled. The
    // sessions button is created further down and is treated the same way there.
    if (!m_actions.chooser) {
        json->setEnabled(false);
        adapter->setEnabled(false);
    }
    // The chosen folder is shown in the connection preview first; closing or confirming it returns here.
    auto *sessions = rowButton(QStringLiteral("更改目录"), QStringLiteral("qz.ai.claude.sessions"));
    connect(sessions, &WBButton::clicked, this, [this] {
        FileChooser *chooser = m_actions.chooser ? m_actions.chooser() : nullptr;
        if (m_model && chooser != nullptr)
            AIUsageFileChoices::chooseSessionsFolder(*m_model, AIProvider::claude, *chooser, this,
                                                     handingOverFrom(QStringLiteral("qz.ai.claude.sessions")));
    });
    m_sessionsRow = new AISourceRow(QStringLiteral("Token 会话目录"), QString(), sessions, false, true);
    m_sessions = m_sessionsRow->detailLabel();
    m_sessions->setObjectName(QStringLiteral("qz.ai.claude.sessions.path"));
    advanced->addWidget(m_sessionsRow);
    m_quotaFileRow = new QWidget;
    auto *quotaFile = new QHBoxLayout(m_quotaFileRow);
    quotaFile->setContentsMargins(0, 12, 0, 0);
    quotaFile->addWidget(new WBText(QStringLiteral("已配置额度文件"), 11, WBText::Role::secondary, false));
    quotaFile->addStretch(1);
    auto *remove = new WBButton(QStringLiteral("移除连接"), WBQuietButtonStyle());
    remove->setObjectName(QStringLiteral("qz.ai.claude.removeQuotaFile"));
    connect(remove, &WBButton::clicked, this, [this] {
        if (m_model)
            m_model->quotas().removeQuotaFile(AIProvider::claude);
    });
    quotaFile->addWidget(remove);
    advanced->addWidget(m_quotaFileRow);
    column->addWidget(m_advanced);

    // Stays in the column for the form's whole life, while showModel creates and deletes the
    // notice inside it; this keeps the outcome's position fixed below the advanced section.
    m_outcomeHolder = new QWidget;
    auto *outcome = new QVBoxLayout(m_outcomeHolder);
    outcome->setContentsMargins(0, 12, 0, 0);
    column->addWidget(m_outcomeHolder);

    if (!m_actions.chooser)
        sessions->setEnabled(false);

    // Only while a member login of this dialog runs; it stays enabled while everything else waits.
    m_cancelLogin = new WBButton(QStringLiteral("取消连接"));
    m_cancelLogin->setObjectName(QStringLiteral("qz.ai.claude.cancel-member-login"));
    connect(m_cancelLogin, &WBButton::clicked, this, [this] { cancelLogin(); });
    m_done = new WBButton(QStringLiteral("完成"));
    connect(m_done, &WBButton::clicked, this, [this] { close(); });
    // Back from the preview one of its buttons opened: where the person was, not the dialog's first control.
    const QString resumed = m_actions.resumeOn ? std::exchange(*m_actions.resumeOn, QString()) : QString();
    // findChild only finds buttons already placed under m_advanced, so this follows the building
    // of the rows. With "qz.ai.claude.json" left behind, that button is found and the section
    // opens; an empty or unknown name gives null and the section starts folded. The name was
    // cleared as it was read, so it counts for one opening only.
    m_resumed = resumed.isEmpty() ? nullptr : m_advanced->findChild<WBButton *>(resumed);
    setAdvancedExpanded(m_resumed != nullptr);
    if (m_resumed)
        m_resumed->installEventFilter(this);
    // Comes last because it uses the rows, both footer buttons and the outcome holder without null
    // tests.
    showModel();
}

bool AIClaudeConnectionForm::eventFilter(QObject *watched, QEvent *event)
{
    // The button sits below the fold of a short dialog: when the keyboard comes back to it, the body scrolls to it.
    if (watched == m_resumed && event->type() == QEvent::FocusIn) {
        // Removing the filter makes this a one-time scroll: later focus changes to the same button
        // leave the body where it is.
        m_resumed->removeEventFilter(this);
        WorkbenchScrollView::revealInEnclosingSoon(m_resumed, 12);
    }
    // The event is passed on, so the button still handles its own focus change.
    return QWidget::eventFilter(watched, event);
}

// Captures a copy of resumeOn and the name, not the form, so the callback does not depend on this
// form still existing when it runs. Without a resumeOn it does nothing.
std::function<void()> AIClaudeConnectionForm::handingOverFrom(const QString &control) const
{
    return [resume = m_actions.resumeOn, control] {
        if (resume)
            *resume = control;
    };
}

// Like the other footer buttons, these two are not in the form's own layout; the cancel button is
// listed even while showModel keeps it hidden.
QList<QWidget *> AIClaudeConnectionForm::actions() const
{
    return {m_cancelLogin, m_done};
}

// Takes a ClaudeConnectionAction as an int and casts it back below without a range check, so
// callers have to pass a value of that enum.
void AIClaudeConnectionForm::connectWith(int action)
{
    // The model's busy flag holds for the whole run, so neither a second press nor Escape or a click outside the
    // dialog gets through meanwhile.
    if (!m_model || m_model->dialogs().dialogBusy())
        return;
    // Raised before the connection starts: if the answer arrived before the call returned, raising
    // the flag afterwards would leave the dialog busy for good.
    m_model->dialogs().setDialogBusy(true);
    // The callback captures the model rather than the form, so the flag is lowered even if the
    // form is gone by then.
    QPointer<AIUsageModel> model(m_model);
    m_model->connections().connectClaudeSubscription(ClaudeConnectionAction(action), [model](auto) {
        // Also after a cancelled login: its connection ends as cancelled, and the dialog may be used again.
        if (model)
            model->dialogs().setDialogBusy(false);
    });
    showModel();
}

// Acts only while a member login runs, not for other connections that make the dialog busy. The
// busy flag is left alone here; the callback in connectWith lowers it once the connection has
// ended.
void AIClaudeConnectionForm::cancelLogin()
{
    if (!m_model || !m_model->connections().isConnectingClaudeSubscriptionAccount())
        return;
    if (m_actions.cancelLogin)
        m_actions.cancelLogin();
    showModel();
}

// Narrower than isBusy, which also holds during connections without a member login. Both answer
// false once the model is gone.
bool AIClaudeConnectionForm::isLoginRunning() const
{
    return m_model && m_model->connections().isConnectingClaudeSubscriptionAccount();
}

bool AIClaudeConnectionForm::isBusy() const
{
    return m_model && m_model->dialogs().dialogBusy();
}

void AIClaudeConnectionForm::close()
{
    // A running connection keeps the dialog open (the model refuses while busy); its outcome shows here.
    if (m_model)
        m_model->dialogs().dismissDialog();
}

// Changes the view only: the expanded state lives in the form and is not written to the model.
// Visibility, the state told to assistive technology and the chevron are set together here so that
// they agree.
void AIClaudeConnectionForm::setAdvancedExpanded(bool expanded)
{
    m_advancedExpanded = expanded;
    m_advanced->setVisible(expanded);
    WorkbenchAccessibleChoice::setChosen(m_disclosure, expanded);
    // The disclosure's label is drawn at 11 points, as the group it opens.
    QFont labelFont = m_disclosure->font();
    labelFont.setPixelSize(11);
    m_disclosure->setLabel({QStringLiteral("高级连接方式"),
                            expanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"), labelFont,
                            std::nullopt});
}

// Can be called repeatedly. The busy flag and the remedy are read once at the top, so the status
// text, the button title and the terminal notice all describe the same state.
void AIClaudeConnectionForm::showModel()
{
    if (!m_model)
        return;
    const bool busy = m_model->dialogs().dialogBusy();
    const bool separate = m_model->quotas().claudeUsesSeparateLogin();
    const auto remedy = m_model->quotas().claudeLoginRemedy();
    m_mainTitle->setContent(separate ? QStringLiteral("Quorvel 单独登录") : QStringLiteral("本机 Claude Code"));
    m_mainRow->setDetail(utf8(ClaudeTexts::statusText(remedy)));
    m_connect->setLabel(
        {utf8(busy ? ClaudeTexts::kConnecting : ClaudeTexts::actionTitle(remedy)), {}, std::nullopt, std::nullopt});
    m_connect->setEnabled(!busy);
    m_switchNotice->setVisible(remedy == ZazovoruVoda::ClaudeLoginRemedy::switchInTerminal);
    m_disclosure->setEnabled(!busy);
    m_advanced->setEnabled(!busy);
    // Exactly one of the two login rows shows, depending on whether a separate login is in use.
    m_memberLoginRow->setVisible(!separate);
    m_localLoginRow->setVisible(separate);
    m_done->setEnabled(!busy);
    m_cancelLogin->setVisible(m_model->connections().isConnectingClaudeSubscriptionAccount());
    const auto &claude = m_model->sources().configuration(AIProvider::claude);
    m_sessionsRow->setDetail(QString::fromStdString(claude.sessionsPath));
    // A path that is present but empty counts as no quota file, so the remove button is not
    // offered for it.
    m_quotaFileRow->setVisible(claude.quotaPath.has_value() && !claude.quotaPath->empty());
    // An outcome that is also the error shows once, as the error line.
    const auto &message = m_model->connections().claudeQuotaSyncMessage();
    const QString shown = message && message != m_model->errorMessage() ? QString::fromStdString(*message) : QString();
    // The notice is rebuilt only when its text changes, so repeated calls with the same message
    // keep the existing widget. If the message equals the model's error, shown is empty and an
    // earlier notice is removed.
    if (shown != m_outcomeText) {
        m_outcomeText = shown;
        // Deleting a widget also takes it out of its layout, and deleting null has no effect, so
        // the first message needs no special case.
        delete m_outcome;
        m_outcome = nullptr;
        if (!shown.isEmpty()) {
            m_outcome = new AINotice(shown);
            m_outcome->setObjectName(QStringLiteral("qz.ai.claude.outcome"));
            m_outcomeHolder->layout()->addWidget(m_outcome);
        }
    }
    m_outcomeHolder->setVisible(m_outcome != nullptr);
}

} // namespace QuorvelDarireri
