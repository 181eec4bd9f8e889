#pragma once

#include <QWidget>
#include <functional>

namespace QuorvelDarireri {

class VaultBackupModel;
class VaultProtectionModel;
class VaultSessionModel;

class VaultFormLabel;
class WBButton;
class WBSelect;
class WBSettingRow;

/// The body of "保护与备份": the card "访问保护" (password, fingerprint, default unlock method, hint, idle lock and
/// the protections that are always on) and the card "本机备份" (export and restore), then a note. It keeps no state:
/// every label and enabled state is read from the model on each change, every control calls one model operation or
/// opens one dialog. Failures arrive as the model's message, shown under the first card while no dialog is open.
class VaultProtectionPage final : public QWidget
{
    Q_OBJECT

public:
    VaultProtectionPage(VaultSessionModel &session, VaultProtectionModel &protection, VaultBackupModel &backups,
                        std::function<void(const QString &)> postToast, QWidget *parent = nullptr);
    ~VaultProtectionPage() override;

    /// "5 分钟".
    static QString idleTitle(std::int64_t minutes);

    WBSettingRow *touchIDRow() const { return m_touchIDRow; }
    WBSettingRow *unlockMethodRow() const { return m_unlockMethodRow; }
    WBSettingRow *hintRow() const { return m_hintRow; }
    WBButton *passwordButton() const { return m_password; }
    WBButton *recheckButton() const { return m_recheck; }
    WBButton *disableFingerprintButton() const { return m_disableFingerprint; }
    WBButton *enableFingerprintButton() const { return m_enableFingerprint; }
    WBSelect *unlockMethodSelect() const { return m_unlockMethod; }
    WBButton *hintButton() const { return m_hint; }
    WBSelect *idleSelect() const { return m_idle; }
    WBButton *exportButton() const { return m_export; }
    WBButton *restoreButton() const { return m_restore; }
    QWidget *warningRow() const { return m_warningRow; }
    VaultFormLabel *warningLabel() const { return m_warning; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void synchronize();
    void chooseUnlockMethod(const QVariant &value);

    VaultSessionModel &m_session;
    VaultProtectionModel &m_protection;
    VaultBackupModel &m_backup;
    std::function<void(const QString &)> m_postToast;
    WBSettingRow *m_touchIDRow = nullptr;
    WBSettingRow *m_unlockMethodRow = nullptr;
    WBSettingRow *m_hintRow = nullptr;
    WBButton *m_password = nullptr;
    WBButton *m_recheck = nullptr;
    WBButton *m_disableFingerprint = nullptr;
    WBButton *m_enableFingerprint = nullptr;
    WBSelect *m_unlockMethod = nullptr;
    WBButton *m_hint = nullptr;
    WBSelect *m_idle = nullptr;
    WBButton *m_export = nullptr;
    WBButton *m_restore = nullptr;
    QWidget *m_warningRow = nullptr;
    VaultFormLabel *m_warning = nullptr;
};

} // namespace QuorvelDarireri
