/*
 * Collects a new password, its confirmation and a hint, and hands them to the session model to
 * create the vault. Edits and model notifications both lead to synchronize(), which rereads the
 * fields and the model to set the controls. The button and Return both end in confirm(), which
 * tests the same condition as the button's enabled state before it passes anything on.
 */
#include "QuorvelDarireri/VaultPage/VaultSetupSheet.h"

#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/Vault/VaultSessionModel.h"
#include "QuorvelDarireri/VaultPage/VaultNewPasswordFields.h"
#include "QuorvelDarireri/VaultPage/VaultPasswordHintField.h"
#include "QuorvelDarireri/VaultPage/VaultPrivacyNotice.h"
#include "QuorvelDarireri/VaultPage/VaultSensitiveState.h"
#include "QuorvelDarireri/VaultPage/VaultSheetError.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace QuorvelDarireri {

VaultSetupSheet::VaultSetupSheet(VaultSessionModel &session, VaultPlaintextRegistry &registry, QWidget *parent)
    : QWidget(parent), m_session(session)
{
    setObjectName(QStringLiteral("qz.modal.vault.setup"));
    m_content = new QWidget;
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    m_fields = new VaultNewPasswordFields(16, m_content);
    m_hint = new VaultPasswordHintField(m_content);
    m_error = new VaultSheetError(m_content);
    column->addWidget(m_fields);
    column->addWidget(m_hint);
    column->addWidget(
        new VaultPrivacyNotice(QStringLiteral("请牢记独立密码。密码提示可以帮助你回想密码。"), true, m_content));
    column->addWidget(m_error);

    m_cancel = new WBButton(QStringLiteral("取消"), WBButtonStyle());
    m_cancel->setObjectName(QStringLiteral("qz.vault.setup.cancel"));
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { m_session.dismissSheet(); });
    m_confirm = new WBButton(QStringLiteral("设置密码"), WBButtonStyle(true));
    m_confirm->setObjectName(QStringLiteral("qz.vault.setup.confirm"));
    connect(m_confirm, &QAbstractButton::clicked, this, &VaultSetupSheet::confirm);

    // The frame's own dismissal and the cancel button make the same model call; the sheet doesn't
    // close itself.
    m_frame = new WorkbenchDialogFrame(QStringLiteral("建立独立密码"), [this] { m_session.dismissSheet(); }, m_content,
                                       {nullptr, m_cancel, m_confirm});
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_frame);

    connect(m_fields, &VaultNewPasswordFields::changed, this, &VaultSetupSheet::synchronize);
    connect(m_hint, &VaultPasswordHintField::textChanged, this, &VaultSetupSheet::synchronize);
    m_session.observeSpace(this, [this] { synchronize(); });
    // Comes after the fields are made, because the action given here empties them. The object is a
    // child of this sheet and goes with it.
    m_sensitive = new VaultSensitiveState(registry, this, [this] { clearSensitiveState(); });
    synchronize();
}

VaultSetupSheet::~VaultSetupSheet() = default;

// The hint counts as fitting when limitMessage() has nothing to report.
bool VaultSetupSheet::canConfirm(bool busy, const QString &password, const QString &confirmation, const QString &hint)
{
    return !busy && VaultNewPasswordFields::isAcceptable(password, confirmation) &&
           !VaultPasswordHintField::limitMessage(hint);
}

// Return comes here whatever the button's state, so the condition is tested again.
void VaultSetupSheet::confirm()
{
    if (!canConfirm(m_session.busy(), m_fields->password(), m_fields->confirmation(), m_hint->text()))
        return;
    QString password = m_fields->password();
    QString confirmation = m_fields->confirmation();
    const QString hint = m_hint->text();
    // The texts are copied out above first; after this the fields no longer hold the passwords,
    // whatever createVault() answers.
    m_fields->clear();
    m_session.createVault(password, confirmation, hint);
    // Only after the call, which still reads both strings.
    password.fill(QChar(0));
    confirmation.fill(QChar(0));
}

// Unlike confirm(), this empties the hint as well.
void VaultSetupSheet::clearSensitiveState()
{
    m_fields->clear();
    m_hint->setText(QString());
}

void VaultSetupSheet::synchronize()
{
    const bool busy = m_session.busy();
    m_content->setEnabled(!busy);
    // The buttons lie outside m_content, so disabling the content doesn't reach them.
    m_cancel->setEnabled(!busy);
    m_confirm->setEnabled(canConfirm(busy, m_fields->password(), m_fields->confirmation(), m_hint->text()));
    m_error->setState(busy, m_session.errorMessage());
}

void VaultSetupSheet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        confirm();
        // The key is used up even when confirm() refused.
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace QuorvelDarireri
