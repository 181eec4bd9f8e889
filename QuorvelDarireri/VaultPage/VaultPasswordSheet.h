#pragma once

#include <QWidget>

namespace QuorvelDarireri {

class VaultProtectionModel;
class VaultSessionModel;

class VaultNewPasswordFields;
class VaultPasswordField;
class VaultPasswordHintField;
class VaultPlaintextRegistry;
class VaultSensitiveState;
class VaultSheetError;
class WBButton;
class WorkbenchDialogFrame;

/// "修改独立密码": the current password, the new one twice and the hint (opened with the stored one), handed to
/// the model's password change once. The three passwords leave the fields when "更改并锁定" is pressed; a
/// successful change locks the space, which wipes the dialog and closes it. A refusal stays in the dialog.
class VaultPasswordSheet final : public QWidget
{
    Q_OBJECT

public:
    VaultPasswordSheet(VaultSessionModel &session, VaultProtectionModel &protection, VaultPlaintextRegistry &registry,
                       QWidget *parent = nullptr);
    ~VaultPasswordSheet() override;

    /// Whether "更改并锁定" may be pressed. The new password is not compared with the current one: the model
    /// refuses an unchanged password with its own message.
    static bool canConfirm(bool busy, bool unlocked, const QString &current, const QString &next,
                           const QString &confirmation, const QString &hint);

    void confirm();
    void clearSensitiveState();

    VaultPasswordField *currentField() const { return m_current; }
    VaultNewPasswordFields *newPasswordFields() const { return m_fields; }
    VaultPasswordHintField *hintField() const { return m_hint; }
    VaultSheetError *errorRows() const { return m_error; }
    WBButton *cancelButton() const { return m_cancel; }
    WBButton *confirmButton() const { return m_confirm; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void synchronize();
    /// A change was asked for and its answer has not come yet.
    bool m_awaitingChange = false;

    VaultSessionModel &m_session;
    VaultProtectionModel &m_protection;
    WorkbenchDialogFrame *m_frame = nullptr;
    QWidget *m_content = nullptr;
    VaultPasswordField *m_current = nullptr;
    VaultNewPasswordFields *m_fields = nullptr;
    VaultPasswordHintField *m_hint = nullptr;
    VaultSheetError *m_error = nullptr;
    WBButton *m_cancel = nullptr;
    WBButton *m_confirm = nullptr;
    VaultSensitiveState *m_sensitive = nullptr;
};

} // namespace QuorvelDarireri
