/*
 * Builds a dialog that asks whether the fingerprint should become the preferred unlock method, and
 * keeps its button, notice and error line in step with the session and protection models. The
 * constructor assembles the widgets, registers synchronize() with the session and runs it once.
 * confirm() applies the same canConfirm() rule that enables the button, stores the choice through
 * the protection model, then closes the sheet and sends the toast. Both models are held by
 * reference, so they must outlive the sheet.
 */
#include "QuorvelDarireri/VaultPage/VaultFingerprintDefaultSheet.h"

#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/Vault/VaultProtectionModel.h"
#include "QuorvelDarireri/Vault/VaultSessionModel.h"
#include "QuorvelDarireri/VaultPage/VaultFormLabel.h"
#include "QuorvelDarireri/VaultPage/VaultSheetError.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"

#include <QVBoxLayout>

namespace QuorvelDarireri {

VaultFingerprintDefaultSheet::VaultFingerprintDefaultSheet(VaultSessionModel &session, VaultProtectionModel &protection,
                                                           std::function<void(const QString &)> postToast,
                                                           QWidget *parent)
    : QWidget(parent), m_session(session), m_protection(protection), m_postToast(std::move(postToast))
{
    setObjectName(QStringLiteral("qz.modal.vault.touchIDDefault"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *explanation = new VaultFormLabel(QString(), VaultFormLabel::Role::text, 12, content);
    explanation->setObjectName(QStringLiteral("qz.vault.touchIDDefault.explanation"));
    explanation->setWordWrap(true);
    explanation->setLineSpacedText(
        QStringLiteral("设为默认后，锁定页会优先显示「使用指纹解锁」。点击后开始验证，也可以改用独立密码。"), 4);
    m_unavailable =
        new VaultFormLabel(QString::fromUtf8(kUnavailableText), VaultFormLabel::Role::secondaryText, 12, content);
    m_unavailable->setObjectName(QStringLiteral("qz.vault.touchIDDefault.unavailable"));
    m_unavailable->setWordWrap(true);
    m_error = new VaultSheetError(content);
    column->addWidget(explanation);
    column->addWidget(m_unavailable);
    column->addWidget(m_error);

    m_keep = new WBButton(QStringLiteral("保留密码为默认"), WBButtonStyle());
    m_keep->setObjectName(QStringLiteral("qz.vault.touchIDDefault.keepPassword"));
    connect(m_keep, &QAbstractButton::clicked, this, [this] { m_session.dismissSheet(); });
    m_confirm = new WBButton(QStringLiteral("设为默认"), WBButtonStyle(true));
    m_confirm->setObjectName(QStringLiteral("qz.vault.touchIDDefault.confirm"));
    connect(m_confirm, &QAbstractButton::clicked, this, &VaultFingerprintDefaultSheet::confirm);

    m_frame = new WorkbenchDialogFrame(QStringLiteral("将指纹设为默认解锁方式？"), [this] { m_session.dismissSheet(); },
                                       content, {nullptr, m_keep, m_confirm});
    // "设为默认" is the default action. The dialog has no field, so it opens with the keyboard on that button and
    // Return at once confirms; a person who Tabs to "保留密码为默认" presses that one with Return.
    m_frame->setDefaultButton(m_confirm);
    m_frame->setInitialFocus(m_confirm);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_frame);
    // Registered last because synchronize() dereferences the notice, the confirm button and the
    // error line. The direct call afterwards sets the first state without relying on the observer
    // being run at registration.
    m_session.observeSpace(this, [this] { synchronize(); });
    synchronize();
}

VaultFingerprintDefaultSheet::~VaultFingerprintDefaultSheet() = default;

bool VaultFingerprintDefaultSheet::canConfirm(bool unlocked, bool biometricEnabled, bool biometricAvailable, bool busy)
{
    // All four conditions must agree: an unlocked space with a usable, enabled fingerprint still
    // gives false while busy is true.
    return unlocked && biometricEnabled && biometricAvailable && !busy;
}

void VaultFingerprintDefaultSheet::confirm()
{
    // The button's enabled state dates from the last synchronize() and confirm() is public, so the
    // conditions are read again here before anything is stored.
    if (!canConfirm(m_session.isUnlocked(), m_protection.biometricEnabled(), m_protection.biometricAvailable(),
                    m_session.busy()))
        return;
    // When the model reports false, the sheet stays open and no toast claims success.
    if (!m_protection.setPreferredUnlockMethod(ZazovoruVoda::VaultUnlockMethod::touchID))
        return;
    m_session.dismissSheet();
    if (m_postToast)
        m_postToast(QStringLiteral("已将指纹设为默认解锁方式"));
}

void VaultFingerprintDefaultSheet::synchronize()
{
    // The notice depends on availability alone. A fingerprint that is available but not enabled
    // leaves the notice hidden and the confirm button disabled.
    m_unavailable->setVisible(!m_protection.biometricAvailable());
    m_confirm->setEnabled(canConfirm(m_session.isUnlocked(), m_protection.biometricEnabled(),
                                     m_protection.biometricAvailable(), m_session.busy()));
    m_error->setState(m_session.busy(), m_session.errorMessage());
}

} // namespace QuorvelDarireri
