/*
 * Puts together the body and buttons of one AI usage dialog, chosen by its kind, and hands them to
 * an AIDialogShell. The constructor makes at most one form and keeps it in that form's member;
 * later steps test these pointers to settle buttons, focus and refresh. A change of the model
 * leads to showModel, which refreshes the form and the message below it, while confirm carries out
 * the two kinds that only ask a question. Closing is asked of the model or the form; the widget
 * does not delete itself. errorDialog stands apart and needs no instance.
 */
#include "QuorvelDarireri/AIUsagePage/AIUsageDialogContent.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsagePage/AIAlertRuleForm.h"
#include "QuorvelDarireri/AIUsagePage/AIClaudeConnectionForm.h"
#include "QuorvelDarireri/AIUsagePage/AIConnectionPreviewForm.h"
#include "QuorvelDarireri/AIUsagePage/AIDialogFields.h"
#include "QuorvelDarireri/AIUsagePage/AIDialogShell.h"
#include "QuorvelDarireri/AIUsagePage/AIManualQuotaForm.h"
#include "QuorvelDarireri/AIUsagePage/AITokenText.h"
#include "QuorvelDarireri/AIUsagePage/AIUsageHelpContent.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"

#include "ZazovoruVoda/AIUsage/AIProviderDisplayName.h"

#include <QVBoxLayout>

namespace QuorvelDarireri {

using Kind = ZazovoruVoda::AIUsageDialog::Kind;

namespace {

// Gives the height of the window around widget. There is none without a widget, when the widget is
// itself the window, or while the window has no height; the shell is then built without one.
std::optional<double> windowContentHeight(const QWidget *widget)
{
    const QWidget *window = widget != nullptr ? widget->window() : nullptr;
    if (window == nullptr || window == widget || window->height() <= 0)
        return std::nullopt;
    return window->height();
}

QString explanation(const ZazovoruVoda::AIUsageDialog &dialog)
{
    switch (dialog.kind) {
    case Kind::disconnect:
        return QStringLiteral("断开后停止继续读取。已记录的本机 Token 历史和模型单价会保留，之后可以重新连接。");
    case Kind::removePrice:
        return QStringLiteral("此模型的本机记录会保留，但不再参与 API 等价成本估算。");
    case Kind::alert:
        return QStringLiteral("额度用量越过提醒阈值时发送系统通知；通知的显示方式由桌面的通知设置决定。");
    case Kind::manual:
        return QStringLiteral("手动记录一次额度读数；它只在没有更新的来源读数时显示，并标为“手动记录”。");
    case Kind::claudeConnect:
        return QStringLiteral("通过本机的 Claude 官方客户端读取订阅额度；不会保存账户凭据。");
    case Kind::connectionPreview:
        return QStringLiteral("确认前不会写入任何来源设置。");
    case Kind::help:
        break;
    }
    return {};
}

} // namespace

QString AIUsageDialogContent::title(const ZazovoruVoda::AIUsageDialog &dialog, const AIUsageModel *model)
{
    // No default case, so a compiler with switch warnings on points here when a kind is added and
    // not handled.
    switch (dialog.kind) {
    case Kind::disconnect:
        return QStringLiteral("断开 ") + utf8(ZazovoruVoda::displayName(dialog.provider)) + QStringLiteral("？");
    case Kind::removePrice:
        return QStringLiteral("删除模型单价？");
    case Kind::alert:
        return QStringLiteral("额度提醒");
    case Kind::manual:
        return QStringLiteral("手动记录额度");
    case Kind::claudeConnect:
        return QStringLiteral("连接 Claude 额度");
    case Kind::connectionPreview:
        // The preview can be absent, and so can the model; both cases fall back to the general
        // title below. showModel asks again later, so the provider's name appears once a preview
        // is there.
        if (model != nullptr && model->previews().connectionPreview())
            return QStringLiteral("连接 ") +
                   utf8(ZazovoruVoda::displayName(model->previews().connectionPreview()->provider)) +
                   QStringLiteral(" 来源");
        return QStringLiteral("检查来源");
    case Kind::help:
        return QStringLiteral("AI 计量与隐私");
    }
    return {};
}

QString AIUsageDialogContent::modalIdentifier(const ZazovoruVoda::AIUsageDialog &dialog)
{
    switch (dialog.kind) {
    case Kind::alert:
        return QStringLiteral("qz.modal.ai.alert");
    case Kind::manual:
        return QStringLiteral("qz.modal.ai.manual");
    case Kind::claudeConnect:
        return QStringLiteral("qz.modal.ai.claude-connect");
    case Kind::connectionPreview:
        return QStringLiteral("qz.modal.ai.connection-preview");
    case Kind::disconnect:
        return QStringLiteral("qz.modal.ai.disconnect");
    // These two kinds have no identifier of their own, so the constructor gives their shell an
    // empty object name.
    case Kind::removePrice:
    case Kind::help:
        break;
    }
    return {};
}

// The order of steps matters. The form comes first, because its actions, its close function and
// its resumed control feed the shell; showModel comes last, because it uses both m_message and
// m_shell.
AIUsageDialogContent::AIUsageDialogContent(AIUsageModel &model, ZazovoruVoda::AIUsageDialog dialog,
                                           std::function<void()> changed, QWidget *parent, Surroundings surroundings)
    : QWidget(parent), m_model(&model), m_dialog(std::move(dialog)), m_changed(std::move(changed))
{
    setObjectName(QStringLiteral("qz.ai.dialog.") + QString::fromStdString(m_dialog.id()));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // Made before the forms but added to the column after them, so a message stands below
    // whichever body the kind brings.
    m_message = AIDialogFields::paragraph(new WBText(QString(), 11, WBText::Role::warning));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setObjectName(QStringLiteral("qz.ai.dialog.error"));

    // The list starts with a null entry, as the one in errorDialog does, so code that walks it
    // must not expect a widget in every place.
    QList<QWidget *> actions{nullptr};
    // The plain way to close, which the manual and Claude branches replace. The model is tested
    // when the function runs, not now, since that may be much later.
    std::function<void()> close = [this] {
        if (m_model)
            m_model->dialogs().dismissDialog();
    };
    if (m_dialog.kind == Kind::manual) {
        m_manual = new AIManualQuotaForm(model, surroundings.calendar);
        column->addWidget(m_manual);
        actions << m_manual->actions();
        // From here on the shell closes through the form, which gets its say before the dialog
        // goes.
        close = [this] { m_manual->close(); };
    } else if (m_dialog.kind == Kind::alert) {
        m_alert = new AIAlertRuleForm(model, surroundings.notificationSettings);
        column->addWidget(m_alert);
        actions << m_alert->actions();
    } else if (m_dialog.kind == Kind::claudeConnect) {
        // The callback captures the model and not this, so the model has to be alive whenever the
        // form calls it.
        AIUsageModel *owner = &model;
        m_claude = new AIClaudeConnectionForm(model, {surroundings.chooser, surroundings.terminal,
                                                      [owner] { owner->connections().cancelClaudeSubscriptionLogin(); },
                                                      surroundings.claudeResumeOn});
        column->addWidget(m_claude);
        actions << m_claude->actions();
        close = [this] { m_claude->close(); };
    } else if (m_dialog.kind == Kind::connectionPreview) {
        m_preview = new AIConnectionPreviewForm(model, surroundings.timeZone, surroundings.clock);
        column->addWidget(m_preview);
        actions << m_preview->actions();
    } else if (m_dialog.kind == Kind::help) {
        column->addWidget(makeAIUsageHelpContent(model));
    } else {
        // Reached by disconnect and removePrice, the kinds without a form: their body is one
        // paragraph that says what confirming does.
        auto *text = AIDialogFields::paragraph(new WBText(explanation(m_dialog), 12, WBText::Role::text));
        text->setTextFormat(Qt::PlainText);
        column->addWidget(text);
    }
    column->addWidget(m_message);

    if (m_dialog.kind == Kind::removePrice || m_dialog.kind == Kind::disconnect) {
        auto *cancel = new WBButton(QStringLiteral("取消"));
        // For these two kinds close is still the plain dismissal, so cancelling changes nothing
        // else.
        connect(cancel, &WBButton::clicked, this, close);
        const bool disconnect = m_dialog.kind == Kind::disconnect;
        auto *confirmButton = new WBButton(disconnect ? QStringLiteral("断开来源") : QStringLiteral("删除单价"),
                                           WBButtonStyle(false, true));
        confirmButton->setObjectName(disconnect ? QStringLiteral("qz.ai.disconnect.confirm")
                                                : QStringLiteral("qz.ai.dialog.confirm"));
        connect(confirmButton, &WBButton::clicked, this, [this] { confirm(); });
        actions << cancel << confirmButton;
    }
    WBButton *done = nullptr;
    // The forms bring their own buttons and the two questions got theirs above, which leaves help.
    // The test relies on the form pointers being null unless a branch above set them.
    if (m_dialog.kind != Kind::removePrice && m_dialog.kind != Kind::disconnect && m_manual == nullptr &&
        m_alert == nullptr && m_claude == nullptr && m_preview == nullptr) {
        done = new WBButton(QStringLiteral("知道了"), WBButtonStyle(true));
        connect(done, &WBButton::clicked, this, close);
        actions << done;
    }
    const QString heading = title(m_dialog, &model);
    // A content height in surroundings wins over the measured one. The parent is measured, as this
    // widget is only now being built.
    auto *shell =
        new AIDialogShell(heading, close, body, actions,
                          surroundings.contentHeight ? surroundings.contentHeight : windowContentHeight(parent));
    shell->setObjectName(modalIdentifier(m_dialog));
    // The help opens on 知道了, not on its link above it: Return there closes the help rather than open a browser.
    if (m_dialog.kind == Kind::help && done != nullptr)
        shell->setInitialFocus(done);
    // Back from the preview of a file or folder it chose, the Claude dialog opens on the button that chose it.
    if (m_claude != nullptr && m_claude->resumedControl() != nullptr)
        shell->setInitialFocus(m_claude->resumedControl());
    shell->setAccessibleName(heading);
    layout->addWidget(shell);
    m_shell = shell;
    // With this as the context object Qt drops the connection when the widget is destroyed, so the
    // lambda cannot run on a dead one.
    connect(&model, &AIUsageModel::changed, this, [this] { showModel(); });
    // An error the model already holds shows at once, without waiting for the next change.
    showModel();
}

QString AIUsageDialogContent::shownMessage() const
{
    return m_message->text();
}

// Runs from the constructor, on each change of the model and at the end of confirm, so whatever is
// added here must bear being repeated.
void AIUsageDialogContent::showModel()
{
    if (!m_model)
        return;
    if (m_manual != nullptr)
        m_manual->showModel();
    if (m_alert != nullptr)
        m_alert->showModel();
    if (m_claude != nullptr)
        m_claude->showModel();
    if (m_preview != nullptr) {
        m_preview->showModel();
        // The heading names the provider of the current preview, so it is worked out anew on each
        // refresh.
        m_shell->setTitle(title(m_dialog, m_model));
    }
    std::optional<std::string> message;
    // Help is there to be read, so an error left by some other action stays off it.
    if (m_dialog.kind != Kind::help)
        message = m_model->errorMessage();
    const QString shown = message ? QString::fromStdString(*message) : QString();
    // A refusal that appears in the open dialog is said at once, wherever the focus is.
    DarireriAccessibility::setAlertText(m_message, shown);
    m_message->setContent(shown);
    // Visibility follows the presence of a message, not its length. A hidden label takes no room
    // in the column.
    m_message->setVisible(message.has_value());
}

void AIUsageDialogContent::confirm()
{
    if (!m_model)
        return;
    // Stays false for a kind other than the two below, so nothing is dismissed for it.
    bool done = false;
    if (m_dialog.kind == Kind::removePrice)
        done = m_model->prices().deletePrice(m_dialog.priceID);
    else if (m_dialog.kind == Kind::disconnect)
        done = m_model->connections().setEnabled(false, m_dialog.provider);
    // A refused step keeps the dialog and says why; the stored state is what it was.
    if (done && m_model)
        m_model->dialogs().dismissDialog();
    // Runs after a refusal as well, so the model's error shows even if no change was signalled. It
    // tests m_model itself, which may be gone by now.
    showModel();
    // Called after success and refusal alike. The test is needed because calling an empty
    // std::function throws.
    if (m_changed)
        m_changed();
}

// Shows the error as it stands at the time of the call; later changes of the model are not
// followed. No parent is passed to the shell, so the caller has to place it or delete it.
QWidget *AIUsageDialogContent::errorDialog(AIUsageModel &model)
{
    // QPointer turns null when the model is destroyed, so a late click on the button does nothing.
    QPointer<AIUsageModel> guarded(&model);
    auto *body = AIDialogFields::paragraph(
        new WBText(QString::fromStdString(model.errorMessage().value_or(std::string())), 12, WBText::Role::text));
    body->setTextFormat(Qt::PlainText);
    body->setObjectName(QStringLiteral("qz.ai.error.message"));
    auto *done = new WBButton(QStringLiteral("知道了"), WBButtonStyle(true));
    const auto close = [guarded] {
        if (guarded)
            guarded->clearErrorMessage();
    };
    QObject::connect(done, &WBButton::clicked, body, close);
    auto *shell = new AIDialogShell(QStringLiteral("AI 用量"), close, body, {nullptr, done}, std::nullopt);
    shell->setObjectName(QStringLiteral("qz.ai.error"));
    return shell;
}

} // namespace QuorvelDarireri
