#pragma once

#include "QuorvelDarireri/Vault/VaultBackupModel.h"
#include "QuorvelDarireri/Vault/VaultDocumentsModel.h"
#include "QuorvelDarireri/Vault/VaultEnvironment.h"
#include "QuorvelDarireri/Vault/VaultProtectionModel.h"
#include "QuorvelDarireri/Vault/VaultSessionModel.h"
#include "QuorvelDarireri/Vault/VaultSheet.h"

#include "ZazovoruVoda/Vault/VaultPasswordHints.h"

#include <QObject>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

namespace QuorvelDarireri {

using ZazovoruVoda::VaultHintFailure;
using ZazovoruVoda::VaultPasswordHints;

/// The private space: a notebook of private texts kept encrypted in one vault file in its folder, made of four
/// models by concern: the session and its keys (`sessionModel`), the texts and categories (`documentsModel`), the
/// protection (`protectionModel`) and the backups (`backupModel`). The key, the texts and the custom categories exist
/// only in memory and only while the space is unlocked; every lock drops them (writing a pending revision first) and
/// wipes what could hold plaintext elsewhere. Each operation lives on the model that owns it; this one holds the
/// four, reaches them for the pages by the operations' own names, and says `changed` after a change of any of them.
/// Main thread only.
class VaultModel final : public QObject
{
    Q_OBJECT

public:
    using Schedule = VaultEnvironment::Schedule;
    using Environment = VaultEnvironment;
    using Completion = std::function<void(bool)>;
    using CategoryChoice = VaultDocumentsModel::CategoryChoice;

    static constexpr std::string_view kVaultFileName = "private.quorvelvault";
    static constexpr std::string_view kIdentityBiometricNoticeName = "identity-migration-touch-id.json";
    static constexpr std::chrono::milliseconds kSaveDelay{450};
    static constexpr std::chrono::seconds kIdleCheckInterval{5};
    static constexpr std::uint64_t kProtectionFileCap = 16384;
    static constexpr int kHintRevealAttempts = 3;

    VaultModel(const std::filesystem::path &folder, Environment environment, QObject *parent = nullptr);
    ~VaultModel() override;

    VaultSessionModel &sessionModel() const { return *m_session; }
    VaultDocumentsModel &documentsModel() const { return *m_documents; }
    VaultProtectionModel &protectionModel() const { return *m_protection; }
    VaultBackupModel &backupModel() const { return *m_backup; }

    // ----- the session and its keys -----
    bool isUnlocked() const { return m_session->isUnlocked(); }
    bool isConfigured() const { return m_session->isConfigured(); }
    bool busy() const { return m_session->busy(); }
    bool shouldRevealPasswordHint() const { return m_session->shouldRevealPasswordHint(); }
    const QString &lockReason() const { return m_session->lockReason(); }
    const QUuid &sessionID() const { return m_session->sessionID(); }
    const std::optional<QString> &errorMessage() const { return m_session->errorMessage(); }
    const std::optional<VaultSheet> &sheet() const { return m_session->sheet(); }
    const std::filesystem::path &vaultDataURL() const { return m_session->vaultDataURL(); }
    double lastActivityUptime() const { return m_session->lastActivityUptime(); }
    std::int64_t failedPasswordAttempts() const { return m_session->failedPasswordAttempts(); }
    bool keyHeld() const { return m_session->keyHeld(); }
    bool keyMemoryProtected() const { return m_session->keyMemoryProtected(); }
    VaultClipboard &clipboard() const { return m_session->clipboard(); }
    std::optional<QString> lockedNotice() const { return m_session->lockedNotice(); }
    bool hasPendingPasswordChange() const { return m_session->hasPendingPasswordChange(); }

    void lock(const QString &reason) { m_session->lock(reason); }
    void lockIfIdle(double now) { m_session->lockIfIdle(now); }
    void recordActivity() { m_session->recordActivity(); }
    void beginPasswordChange() { m_session->beginPasswordChange(); }
    void dismissSheet() { m_session->dismissSheet(); }
    void beginSetup() { m_session->beginSetup(); }
    void setSheet(std::optional<VaultSheet> sheet) { m_session->setSheet(sheet); }
    void presentSheet(VaultSheet sheet) { m_session->presentSheet(sheet); }
    void registerPlaintextClearer(const QUuid &id, std::function<void()> clear)
    {
        m_session->registerPlaintextClearer(id, std::move(clear));
    }
    void unregisterPlaintextClearer(const QUuid &id) { m_session->unregisterPlaintextClearer(id); }
    void setHostWindow(QWidget *window) { m_session->setHostWindow(window); }
    void createVault(const QString &password, const QString &confirmation, const std::optional<QString> &hint,
                     Completion done = {})
    {
        m_session->createVault(password, confirmation, hint, std::move(done));
    }
    void unlock(const QString &password, Completion done = {}) { m_session->unlock(password, std::move(done)); }
    void apply(ZazovoruVoda::UnlockedVault unlocked) { m_session->apply(std::move(unlocked)); }
    void changePassword(const QString &current, const QString &newPassword, const QString &confirmation,
                        const std::optional<QString> &hint, Completion done = {})
    {
        m_session->changePassword(current, newPassword, confirmation, hint, std::move(done));
    }

    // ----- texts and categories -----
    const std::vector<ZazovoruVoda::PrivateDocument> &documents() const { return m_documents->documents(); }
    const std::vector<ZazovoruVoda::VaultCategory> &categories() const { return m_documents->categories(); }
    const std::string &categoryFilter() const { return m_documents->categoryFilter(); }
    const std::optional<ZazovoruVoda::Uuid> &selectedID() const { return m_documents->selectedID(); }
    const QString &saveStatus() const { return m_documents->saveStatus(); }
    bool hasPendingSave() const { return m_documents->hasPendingSave(); }
    std::optional<ZazovoruVoda::PrivateDocument> selectedDocument() const { return m_documents->selectedDocument(); }

    bool commit(std::vector<ZazovoruVoda::PrivateDocument> documents,
                std::optional<std::vector<ZazovoruVoda::VaultCategory>> categories = std::nullopt)
    {
        return m_documents->commit(std::move(documents), std::move(categories));
    }
    bool savePendingChanges() { return m_documents->savePendingChanges(); }
    std::optional<ZazovoruVoda::Uuid> newDocument() { return m_documents->newDocument(); }
    void selectDocument(const ZazovoruVoda::Uuid &id) { m_documents->selectDocument(id); }
    std::vector<std::size_t> visiblePositions(const QString &query) const
    {
        return m_documents->visiblePositions(query);
    }
    std::vector<ZazovoruVoda::PrivateDocument> visibleDocuments(const QString &query) const
    {
        return m_documents->visibleDocuments(query);
    }
    bool titleMatches(const ZazovoruVoda::PrivateDocument &document, const QString &query) const
    {
        return m_documents->titleMatches(document, query);
    }
    bool setCategoryFilter(const std::string &filter, const QString &query)
    {
        return m_documents->setCategoryFilter(filter, query);
    }
    void setSelectedDocumentTitle(const QString &title) { m_documents->setSelectedDocumentTitle(title); }
    void setSelectedDocumentBody(const QString &body, const std::vector<ZazovoruVoda::VaultTextStyleRun> &formatting)
    {
        m_documents->setSelectedDocumentBody(body, formatting);
    }
    void setSelectedDocumentBody(const QString &body) { m_documents->setSelectedDocumentBody(body); }
    void moveSelectedDocument(const std::string &category) { m_documents->moveSelectedDocument(category); }
    bool deleteDocument(const ZazovoruVoda::Uuid &id) { return m_documents->deleteDocument(id); }
    QString categoryName(const ZazovoruVoda::PrivateDocument &document) const
    {
        return m_documents->categoryName(document);
    }
    QString categoryName(const std::string &id) const { return m_documents->categoryName(id); }
    std::vector<CategoryChoice> categoryChoices() const { return m_documents->categoryChoices(); }
    bool addCategory(const QString &name) { return m_documents->addCategory(name); }
    bool renameCategory(const std::string &id, const QString &name) { return m_documents->renameCategory(id, name); }
    bool deleteCategory(const std::string &id, const std::string &destination)
    {
        return m_documents->deleteCategory(id, destination);
    }

    // ----- protection -----
    bool biometricEnabled() const { return m_protection->biometricEnabled(); }
    bool identityBiometricSetupRequired() const { return m_protection->identityBiometricSetupRequired(); }
    bool biometricAvailable() const { return m_protection->biometricAvailable(); }
    bool biometricCanRemove() const { return m_protection->biometricCanRemove(); }
    const std::optional<QString> &biometricUnavailableReason() const
    {
        return m_protection->biometricUnavailableReason();
    }
    ZazovoruVoda::VaultUnlockMethod preferredUnlockMethod() const { return m_protection->preferredUnlockMethod(); }
    const std::optional<QString> &passwordHint() const { return m_protection->passwordHint(); }
    bool showingProtection() const { return m_protection->showingProtection(); }
    bool protectionFromSettings() const { return m_protection->protectionFromSettings(); }
    std::int64_t idleMinutes() const { return m_protection->idleMinutes(); }
    const std::filesystem::path &protectionURL() const { return m_protection->protectionURL(); }
    const std::filesystem::path &passwordHintsURL() const { return m_protection->passwordHintsURL(); }
    ZazovoruVoda::VaultUnlockMethod effectiveUnlockMethod() const { return m_protection->effectiveUnlockMethod(); }
    bool canEditLockPreferences() const { return m_protection->canEditLockPreferences(); }
    bool biometricOperationInFlight() const { return m_protection->biometricOperationInFlight(); }

    void openProtectionSettings(bool fromSettings) { m_protection->openProtectionSettings(fromSettings); }
    void closeProtectionSettings() { m_protection->closeProtectionSettings(); }
    void refreshBiometricAvailability() { m_protection->refreshBiometricAvailability(); }
    void enableTouchID(Completion done = {}) { m_protection->enableTouchID(std::move(done)); }
    bool disableTouchID() { return m_protection->disableTouchID(); }
    void unlockWithTouchID(Completion done = {}) { m_protection->unlockWithTouchID(std::move(done)); }
    void setIdleMinutes(std::int64_t minutes) { m_protection->setIdleMinutes(minutes); }
    bool setPreferredUnlockMethod(ZazovoruVoda::VaultUnlockMethod method)
    {
        return m_protection->setPreferredUnlockMethod(method);
    }
    bool setPasswordHint(const std::optional<QString> &hint) { return m_protection->setPasswordHint(hint); }
    void saveProtectionPreferences(std::int64_t idleMinutes, bool biometricEnabled,
                                   ZazovoruVoda::VaultUnlockMethod preferredUnlockMethod)
    {
        m_protection->saveProtectionPreferences(idleMinutes, biometricEnabled, preferredUnlockMethod);
    }

    // ----- backup and restore -----
    const std::optional<VaultRestorePreview> &restorePreview() const { return m_backup->restorePreview(); }
    const std::optional<QString> &restoreSourceName() const { return m_backup->restoreSourceName(); }
    const std::optional<QString> &lastBackupPath() const { return m_backup->lastBackupPath(); }
    std::uint64_t backupsWritten() const { return m_backup->backupsWritten(); }
    const std::optional<QString> &lastPreservedPath() const { return m_backup->lastPreservedPath(); }

    static QString suggestedBackupName(const ZazovoruVoda::Date &date)
    {
        return VaultBackupModel::suggestedBackupName(date);
    }
    void beginExport() { m_backup->beginExport(); }
    bool exportBackup(const std::filesystem::path &path) { return m_backup->exportBackup(path); }
    bool canRestoreBackup() const { return m_backup->canRestoreBackup(); }
    void beginRestore() { m_backup->beginRestore(); }
    void chooseBackupToRestore() { m_backup->chooseBackupToRestore(); }
    bool loadBackupForRestore(const std::filesystem::path &path) { return m_backup->loadBackupForRestore(path); }
    void previewRestore(const QString &password, Completion done = {})
    {
        m_backup->previewRestore(password, std::move(done));
    }
    bool confirmRestore() { return m_backup->confirmRestore(); }
    void cancelRestore() { m_backup->cancelRestore(); }

Q_SIGNALS:
    void changed();

private:
    /// Declared first, so that the services it holds outlive every model using them.
    Environment m_environment;
    std::unique_ptr<VaultSessionModel> m_session;
    std::unique_ptr<VaultDocumentsModel> m_documents;
    std::unique_ptr<VaultProtectionModel> m_protection;
    std::unique_ptr<VaultBackupModel> m_backup;
};

} // namespace QuorvelDarireri
