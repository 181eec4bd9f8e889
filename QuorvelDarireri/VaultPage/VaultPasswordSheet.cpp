/*
 * Collects the current password, a new one with its confirmation and a hint, and asks the session
 * to change the password. Any edit or session change runs synchronize(), which recomputes what is
 * enabled and which error is shown. confirm() empties the password fields before it hands the
 * values over, and a flag then lets synchronize() recognise the end of that request and return the
 * focus after a refusal. A callback registered with the plaintext registry can empty the whole
 * form.
 */
#include "QuorvelDarireri/VaultPage/VaultPasswordSheet.h"

#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/Vault/VaultProtectionModel.h"
#include "QuorvelDarireri/Vault/VaultSessionModel.h"
#include "QuorvelDarireri/VaultPage/VaultNewPasswordFields.h"
#include "QuorvelDarireri/VaultPage/VaultPasswordField.h"
#include "QuorvelDarireri/VaultPage/VaultPasswordHintField.h"
#include "QuorvelDarireri/VaultPage/VaultPrivacyNotice.h"
#include "QuorvelDarireri/VaultPage/VaultSensitiveState.h"
#include "QuorvelDarireri/VaultPage/VaultSheetError.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace QuorvelDarireri {

VaultPasswordSheet::VaultPasswordSheet(VaultSessionModel &session, VaultProtectionModel &protection,
                                       VaultPlaintextRegistry &registry, QWidget *parent)
    : QWidget(parent), m_session(session), m_protection(protection)
{
    setObjectName(QStringLiteral("qz.modal.vault.password"));
    m_content = new QWidget;
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    m_current = new VaultPasswordField(QStringLiteral("当前密码"), QStringLiteral("输入当前密码"), m_content);
    // Replaces the field's input hints as a whole, so the hidden-text hint is listed along with
    // those against storing and predicting the text.
    m_current->field()->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    m_fields = new VaultNewPasswordFields(16, m_content);
    m_hint = new VaultPasswordHintField(m_content);
    // The stored hint carries over to the new password unless it is edited or emptied.
    m_hint->setText(m_protection.passwordHint().value_or(QString()));
    m_error = new VaultSheetError(m_content);
    column->addWidget(m_current);
    column->addWidget(m_fields);
    column->addWidget(m_hint);
    column->addWidget(new VaultPrivacyNotice(
        QStringLiteral("更改后会立即锁定。使用当前密码的本机历史副本随新密码更新；已导出备份仍需使用创建时的密码。"),
        true, m_content));
    column->addWidget(m_error);

    m_cancel = new WBButton(QStringLiteral("取消"), WBButtonStyle());
    m_cancel->setObjectName(QStringLiteral("qz.vault.password.cancel"));
    // Closes at once, without asking about typed text; the frame's close callback does the same.
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { m_session.dismissSheet(); });
    m_confirm = new WBButton(QStringLiteral("更改并锁定"), WBButtonStyle(true));
    m_confirm->setObjectName(QStringLiteral("qz.vault.password.confirm"));
    connect(m_confirm, &QAbstractButton::clicked, this, &VaultPasswordSheet::confirm);

    m_frame = new WorkbenchDialogFrame(QStringLiteral("修改独立密码"), [this] { m_session.dismissSheet(); }, m_content,
                                       {nullptr, m_cancel, m_confirm});
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_frame);

    connect(m_current, &VaultPasswordField::textChanged, this, &VaultPasswordSheet::synchronize);
    connect(m_fields, &VaultNewPasswordFields::changed, this, &VaultPasswordSheet::synchronize);
    connect(m_hint, &VaultPasswordHintField::textChanged, this, &VaultPasswordSheet::synchronize);
    m_session.observeSpace(this, [this] { synchronize(); });
    m_sensitive = new VaultSensitiveState(registry, this, [this] { clearSensitiveState(); });
    // Sets the first state of the buttons, since nothing has been signalled yet.
    synchronize();
}

VaultPasswordSheet::~VaultPasswordSheet() = default;

// The one condition for both the button and confirm(). It takes plain values, so it can be
// evaluated without a sheet. An overlong hint blocks the change, an empty one does not.
bool VaultPasswordSheet::canConfirm(bool busy, bool unlocked, const QString &current, const QString &next,
                                    const QString &confirmation, const QString &hint)
{
    return !busy && unlocked && !current.isEmpty() && VaultNewPasswordFields::isAcceptable(next, confirmation) &&
           !VaultPasswordHintField::limitMessage(hint);
}

void VaultPasswordSheet::confirm()
{
    // Return calls this directly, even while the button is disabled, so the condition is tested
    // here too.
    if (!canConfirm(m_session.busy(), m_session.isUnlocked(), m_current->text(), m_fields->password(),
                    m_fields->confirmation(), m_hint->text()))
        return;
    // Read before the fields are emptied, as the request still needs the values. The hint field
    // keeps its text, so after a refusal only the passwords are typed again.
    QString current = m_current->text();
    QString next = m_fields->password();
    QString confirmation = m_fields->confirmation();
    const QString hint = m_hint->text();
    m_current->setText(QString());
    m_fields->clear();
    // Set after the clearing and before the request. Emptying the fields runs synchronize() while
    // the session is not yet busy, which would drop the flag at once; setting it after the request
    // could miss an answer that arrives during the call.
    m_awaitingChange = true;
    m_session.changePassword(current, next, confirmation, hint);
    current.fill(QChar(0));
    next.fill(QChar(0));
    confirmation.fill(QChar(0));
}

// Unlike confirm(), this empties the hint as well.
void VaultPasswordSheet::clearSensitiveState()
{
    m_current->setText(QString());
    m_fields->clear();
    m_hint->setText(QString());
}

void VaultPasswordSheet::synchronize()
{
    const bool busy = m_session.busy();
    // Disables all the inputs together while a request runs or the space is locked. It comes
    // before the focus step below, which needs the current-password field enabled again.
    m_content->setEnabled(!busy && m_session.isUnlocked());
    // Depends on the request alone, so the sheet can still be cancelled when the space is locked.
    m_cancel->setEnabled(!busy);
    m_confirm->setEnabled(canConfirm(busy, m_session.isUnlocked(), m_current->text(), m_fields->password(),
                                     m_fields->confirmation(), m_hint->text()));
    m_error->setState(busy, m_session.errorMessage());
    // True once per request, at the first call that finds the session idle; later calls leave the
    // focus where the user put it.
    if (m_awaitingChange && !busy) {
        m_awaitingChange = false;
        // Refused (a wrong current password): the emptied fields are typed again from the first, 当前密码.
        if (m_session.errorMessage() && m_current->isEnabled())
            m_current->field()->setFocus(Qt::OtherFocusReason);
    }
}

void VaultPasswordSheet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        confirm();
        return;
    }
    // Other keys, Escape among them, get the default handling.
    QWidget::keyPressEvent(event);
}

} // namespace QuorvelDarireri
