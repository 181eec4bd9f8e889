#pragma once

#include <QString>
#include <QWidget>
#include <optional>

namespace QuorvelDarireri {

class VaultBackupModel;
class VaultSessionModel;

class VaultFormLabel;
class VaultPasswordField;
class VaultPlaintextRegistry;
class VaultPrivacyNotice;
class VaultSensitiveState;
class VaultSheetError;
class WBButton;
class WorkbenchDialogFrame;

/// "验证备份" then "确认恢复备份": a backup file chosen through the model's open dialog, proved with the password it
/// was made with (the password leaves the field the moment "验证" is pressed, and whenever another file is chosen),
/// then, on a second press of "恢复并锁定", put in place of the private space by the model, which locks. Nothing is
/// replaced before the backup opened. Every failure is the model's message in the dialog, which stays open.
class VaultRestoreSheet final : public QWidget
{
    Q_OBJECT

public:
    VaultRestoreSheet(VaultSessionModel &session, VaultBackupModel &backup, VaultPlaintextRegistry &registry,
                      QWidget *parent = nullptr);
    ~VaultRestoreSheet() override;

    /// Whether "验证" may be pressed: spaces count as typed.
    static bool canVerify(bool busy, const QString &password, const std::optional<QString> &sourceName);
    /// "验证通过 · 3 条文本".
    static QString verifiedText(std::int64_t count);

    void verify();
    void clearSensitiveState();

    WorkbenchDialogFrame *frame() const { return m_frame; }
    VaultFormLabel *sourceLabel() const { return m_source; }
    VaultFormLabel *notReplacedLabel() const { return m_notReplaced; }
    WBButton *chooseButton() const { return m_choose; }
    VaultPasswordField *passwordField() const { return m_password; }
    VaultPrivacyNotice *verifyNotice() const { return m_verifyNotice; }
    VaultFormLabel *verifiedLabel() const { return m_verified; }
    VaultFormLabel *previewSourceLabel() const { return m_previewSource; }
    VaultPrivacyNotice *replaceNotice() const { return m_replaceNotice; }
    VaultSheetError *errorRows() const { return m_error; }
    WBButton *chooseAgainButton() const { return m_chooseAgain; }
    WBButton *cancelButton() const { return m_cancel; }
    WBButton *verifyButton() const { return m_verify; }
    WBButton *restoreButton() const { return m_restore; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void synchronize();

    VaultSessionModel &m_session;
    VaultBackupModel &m_backup;
    WorkbenchDialogFrame *m_frame = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_before = nullptr;
    QWidget *m_after = nullptr;
    VaultFormLabel *m_source = nullptr;
    VaultFormLabel *m_notReplaced = nullptr;
    WBButton *m_choose = nullptr;
    VaultPasswordField *m_password = nullptr;
    VaultPrivacyNotice *m_verifyNotice = nullptr;
    VaultPrivacyNotice *m_verifyNoticeFresh = nullptr;
    VaultFormLabel *m_verified = nullptr;
    VaultFormLabel *m_previewSource = nullptr;
    VaultPrivacyNotice *m_replaceNotice = nullptr;
    VaultPrivacyNotice *m_replaceNoticeFresh = nullptr;
    VaultSheetError *m_error = nullptr;
    WBButton *m_chooseAgain = nullptr;
    WBButton *m_cancel = nullptr;
    WBButton *m_verify = nullptr;
    WBButton *m_restore = nullptr;
    VaultSensitiveState *m_sensitive = nullptr;
    std::optional<QString> m_shownSource;
    /// The backup was just verified and the keyboard still waits for 恢复并锁定 (the field it was in went).
    bool m_showedPreview = false;
    bool m_keyboardToRestore = false;
};

} // namespace QuorvelDarireri
