#pragma once

#include "QuorvelDarireri/Vault/VaultModel.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleCapabilities.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleDescriptor.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchShellModule.h"

#include <QPointer>
#include <filesystem>
#include <memory>

namespace QuorvelDarireri {

class SessionEvents;
class VaultFieldEditor;

/// The private space in the workbench shell: holds the vault model over `<workbench folder>/Vault`, locks it when
/// the shell says so (leaving its page, minimising or closing the window, sleep, the session's lock, termination)
/// and when the session manager says the protected data is unavailable, and answers the quit whether anything is
/// left unwritten. It hands the window the private field editor and the settings page the way to the protection
/// page.
class VaultModule final : public WorkbenchShellModule,
                          public WorkbenchLocking,
                          public WorkbenchPrivateFieldEditing,
                          public WorkbenchPrivateSpaceSettings
{
public:
    /// The reason a lock gives when the session's protected data became unavailable.
    static inline const QString protectedDataLockReason = QStringLiteral("系统保护数据不可用，资料已锁定");

    /// The private space's place in the shell: its page, the dialog guard, the reset and the locks on leaving its
    /// page and at termination.
    static WorkbenchModuleDescriptor descriptor();

    /// `sessionEvents` (may be none) tells whether the protected data may be used and when that changes; an
    /// `environment` without its own protected-data test takes that one.
    VaultModule(const std::filesystem::path &directory, SessionEvents *sessionEvents,
                VaultModel::Environment environment = {});
    ~VaultModule() override;

    VaultModel &model() const { return *m_model; }
    VaultFieldEditor &fieldEditor() const { return *m_fieldEditor; }

    bool hasOpenDialog() const override;
    void resetToRoot(ZazovoruVoda::WorkbenchRoute requested) override;
    std::vector<WorkbenchAuditEntry> auditEntries() const override;
    void observeAuditChanges(QObject *receiver, std::function<void()> changed) override;

    void lock(const QString &reason) override;
    bool savePendingChanges() override;
    bool hasPendingPasswordChange() const override;
    void setHostWindow(QWidget *window) override;

    WorkbenchPrivateFieldEditor privateFieldEditor() override;

    bool isPrivateSpaceUnlocked() const override;
    void openProtectionFromSettings() override;
    void observeUnlocking(QObject *receiver, std::function<void()> changed) override;

private:
    std::unique_ptr<VaultModel> m_model;
    /// Made after the model and gone before it: it is one of the model's clearers.
    std::unique_ptr<VaultFieldEditor> m_fieldEditor;
    QPointer<SessionEvents> m_sessionEvents;
};

} // namespace QuorvelDarireri
