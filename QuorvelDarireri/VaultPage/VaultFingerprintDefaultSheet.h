#pragma once

#include <QWidget>
#include <functional>

namespace QuorvelDarireri {

class VaultProtectionModel;
class VaultSessionModel;

class VaultFormLabel;
class VaultSheetError;
class WBButton;
class WorkbenchDialogFrame;

/// "将指纹设为默认解锁方式？": makes the fingerprint the locked card's first way in. "设为默认" is offered only while
/// the space is unlocked and the fingerprint is on and usable; where it cannot be used (always on this desktop) the
/// dialog says so and only keeping the password is left. It holds no plaintext.
class VaultFingerprintDefaultSheet final : public QWidget
{
    Q_OBJECT

public:
    static constexpr const char *kUnavailableText = "这台电脑当前无法使用指纹。请继续使用私密空间密码。";

    VaultFingerprintDefaultSheet(VaultSessionModel &session, VaultProtectionModel &protection,
                                 std::function<void(const QString &)> postToast, QWidget *parent = nullptr);
    ~VaultFingerprintDefaultSheet() override;

    static bool canConfirm(bool unlocked, bool biometricEnabled, bool biometricAvailable, bool busy);

    void confirm();

    VaultFormLabel *unavailableLabel() const { return m_unavailable; }
    WBButton *keepPasswordButton() const { return m_keep; }
    WBButton *confirmButton() const { return m_confirm; }

private:
    void synchronize();

    VaultSessionModel &m_session;
    VaultProtectionModel &m_protection;
    std::function<void(const QString &)> m_postToast;
    WorkbenchDialogFrame *m_frame = nullptr;
    VaultFormLabel *m_unavailable = nullptr;
    VaultSheetError *m_error = nullptr;
    WBButton *m_keep = nullptr;
    WBButton *m_confirm = nullptr;
};

} // namespace QuorvelDarireri
