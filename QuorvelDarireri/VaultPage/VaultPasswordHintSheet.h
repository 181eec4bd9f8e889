#pragma once

#include <QWidget>
#include <functional>

namespace QuorvelDarireri {

class VaultProtectionModel;
class VaultSessionModel;

class VaultPasswordHintField;
class VaultPlaintextRegistry;
class VaultSensitiveState;
class VaultSheetError;
class WBButton;
class WorkbenchDialogFrame;
class WorkbenchDraftCloseCoordinator;
class WorkbenchModalPresenter;

/// "密码提示": edits the hint shown on the locked card, opened with the stored one. Saving or removing goes
/// through the model and ends in a toast; closing with an edited hint (Escape, "取消", the close button) asks
/// first with the discard question stacked over it. A lock wipes the typed hint.
class VaultPasswordHintSheet final : public QWidget
{
    Q_OBJECT

public:
    /// `watched` is the view whose showing decides the registration (the page beneath: the layer hides this dialog
    /// while the discard question is on top, which is no reason to wipe it).
    VaultPasswordHintSheet(VaultSessionModel &session, VaultProtectionModel &protection,
                           VaultPlaintextRegistry &registry, WorkbenchDraftCloseCoordinator &close,
                           std::function<void(const QString &)> postToast, QWidget *watched, QWidget *parent = nullptr);
    ~VaultPasswordHintSheet() override;

    static bool canSave(const QString &hint);
    /// True when the trimmed hint differs from the stored one (none counts as empty).
    bool hasChanges() const;

    void save();
    void remove();
    /// The close decision: closes at once without changes, otherwise asks.
    void requestClose();
    void clearSensitiveState();

    VaultPasswordHintField *hintField() const { return m_hint; }
    VaultSheetError *errorRows() const { return m_error; }
    WBButton *removeButton() const { return m_remove; }
    WBButton *cancelButton() const { return m_cancel; }
    WBButton *saveButton() const { return m_save; }
    bool confirmingDiscard() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void synchronize();

    VaultSessionModel &m_session;
    VaultProtectionModel &m_protection;
    WorkbenchDraftCloseCoordinator &m_close;
    std::function<void(const QString &)> m_postToast;
    WorkbenchDialogFrame *m_frame = nullptr;
    VaultPasswordHintField *m_hint = nullptr;
    VaultSheetError *m_error = nullptr;
    WBButton *m_remove = nullptr;
    WBButton *m_cancel = nullptr;
    WBButton *m_save = nullptr;
    WorkbenchModalPresenter *m_discard = nullptr;
    VaultSensitiveState *m_sensitive = nullptr;
};

} // namespace QuorvelDarireri
