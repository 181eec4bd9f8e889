#pragma once

#include <QWidget>

namespace QuorvelDarireri {

class VaultSessionModel;

class VaultNewPasswordFields;
class VaultPasswordHintField;
class VaultPlaintextRegistry;
class VaultSensitiveState;
class VaultSheetError;
class WBButton;
class WorkbenchDialogFrame;

/// "建立独立密码": the new password twice and an optional hint, handed to the model's creation once. The passwords
/// leave the fields the moment "设置密码" is pressed; the hint stays until the dialog goes. Every refusal is the
/// model's and shows in the dialog, which stays open; a lock wipes all three texts.
class VaultSetupSheet final : public QWidget
{
    Q_OBJECT

public:
    VaultSetupSheet(VaultSessionModel &session, VaultPlaintextRegistry &registry, QWidget *parent = nullptr);
    ~VaultSetupSheet() override;

    /// Whether "设置密码" may be pressed: not busy, a long enough password, an equal confirmation and a hint that fits.
    static bool canConfirm(bool busy, const QString &password, const QString &confirmation, const QString &hint);

    void confirm();
    void clearSensitiveState();

    VaultNewPasswordFields *newPasswordFields() const { return m_fields; }
    VaultPasswordHintField *hintField() const { return m_hint; }
    VaultSheetError *errorRows() const { return m_error; }
    WBButton *cancelButton() const { return m_cancel; }
    WBButton *confirmButton() const { return m_confirm; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void synchronize();

    VaultSessionModel &m_session;
    WorkbenchDialogFrame *m_frame = nullptr;
    QWidget *m_content = nullptr;
    VaultNewPasswordFields *m_fields = nullptr;
    VaultPasswordHintField *m_hint = nullptr;
    VaultSheetError *m_error = nullptr;
    WBButton *m_cancel = nullptr;
    WBButton *m_confirm = nullptr;
    VaultSensitiveState *m_sensitive = nullptr;
};

} // namespace QuorvelDarireri
