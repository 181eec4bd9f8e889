#pragma once

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QSpacerItem;

namespace QuorvelDarireri {

class VaultBackupModel;
class VaultProtectionModel;
class VaultSessionModel;

class VaultFormLabel;
class VaultPlaintextRegistry;
class VaultSensitiveState;
class WBButton;

/// The card shown while the private space is locked, 400 points wide on a card surface of radius 15, in one of
/// three faces: the invitation to set the space up (set-up and restore buttons), the fingerprint button first, or
/// the password entry with its hint. Below the controls: the model's error in the danger colour and the lock notice
/// in the success colour. It keeps only the typed password and three flags; the password goes to the model once
/// per attempt and the field is emptied in the same step. Made afresh for every private session.
class VaultLockedView final : public QWidget
{
    Q_OBJECT

public:
    // The card's column, top to bottom: padding around it, the gaps under the symbol and the title and above the
    // controls, the controls' width, and the gap above each message line.
    static constexpr int kTopPadding = 28;
    static constexpr int kSidePadding = 24;
    static constexpr int kBottomPadding = 24;
    static constexpr int kSymbolBottomPadding = 12;
    static constexpr int kTitleBottomPadding = 8;
    static constexpr int kControlsTopPadding = 20;
    static constexpr int kControlsWidth = 280;
    static constexpr int kMessageTopPadding = 10;
    static constexpr int kDescriptionLineSpacing = 5;
    /// Between the rows of the password entry: the password row, the hint, the reason, the unlock button.
    static constexpr int kPasswordEntrySpacing = 8;
    /// Between the password field and the hint button inside the password row.
    static constexpr int kPasswordRowSpacing = 4;
    /// Above the quiet button under the set-up and the fingerprint buttons.
    static constexpr int kQuietButtonTopPadding = 8;

    VaultLockedView(VaultSessionModel &session, VaultProtectionModel &protection, VaultBackupModel &backup,
                    VaultPlaintextRegistry &registry, QWidget *parent = nullptr);
    ~VaultLockedView() override;

    /// Follows the model's state (the page calls it after every change).
    void synchronize();

    bool showsPasswordEntry() const;
    bool showsPasswordHint() const { return m_showPasswordHint; }
    bool usingPasswordInstead() const { return m_usingPasswordInstead; }

    void submitPassword();
    void unlockWithFingerprint();
    void clearSensitiveState();

    QLineEdit *passwordField() const { return m_password; }
    WBButton *unlockButton() const { return m_unlock; }
    WBButton *setupButton() const { return m_setup; }
    QWidget *passwordRow() const { return m_passwordRow; }
    VaultFormLabel *titleLabel() const { return m_title; }
    VaultFormLabel *errorLabel() const { return m_error; }
    VaultFormLabel *noticeLabel() const { return m_notice; }
    VaultFormLabel *descriptionLabel() const { return m_description; }
    VaultFormLabel *hintLabel() const { return m_hint; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void focusPasswordIfShown();

    VaultSessionModel &m_session;
    VaultProtectionModel &m_protection;
    VaultBackupModel &m_backup;
    bool m_showPasswordHint = false;
    /// The model's reveal flag as the last refresh saw it.
    bool m_revealSeen = false;
    bool m_usingPasswordInstead = false;
    bool m_lastShowsEntry = false;

    VaultFormLabel *m_title = nullptr;
    VaultFormLabel *m_description = nullptr;
    QWidget *m_setupFace = nullptr;
    WBButton *m_setup = nullptr;
    WBButton *m_restore = nullptr;
    QWidget *m_touchFace = nullptr;
    WBButton *m_touchFirst = nullptr;
    WBButton *m_usePassword = nullptr;
    QWidget *m_entryFace = nullptr;
    QWidget *m_passwordRow = nullptr;
    QLineEdit *m_password = nullptr;
    WBButton *m_hintButton = nullptr;
    VaultFormLabel *m_hint = nullptr;
    VaultFormLabel *m_biometricReason = nullptr;
    WBButton *m_unlock = nullptr;
    WBButton *m_touchFallback = nullptr;
    VaultFormLabel *m_error = nullptr;
    VaultFormLabel *m_notice = nullptr;
    QSpacerItem *m_errorGap = nullptr;
    QSpacerItem *m_noticeGap = nullptr;
    VaultSensitiveState *m_sensitive = nullptr;
};

} // namespace QuorvelDarireri
