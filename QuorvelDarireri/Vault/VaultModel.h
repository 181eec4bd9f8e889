#pragma once

#include "QuorvelDarireri/Platform/FileChooser.h"
#include "QuorvelDarireri/Platform/Linux/LockedKeyMemory.h"
#include "QuorvelDarireri/Platform/VaultBiometricStore.h"
#include "QuorvelDarireri/Vault/VaultClipboard.h"

#include "ZazovoruVoda/Foundation/Base64.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/Vault/PrivateDocument.h"
#include "ZazovoruVoda/Vault/VaultCategory.h"
#include "ZazovoruVoda/Vault/VaultCryptography.h"
#include "ZazovoruVoda/Vault/VaultEnvelope.h"
#include "ZazovoruVoda/Vault/VaultFileStore.h"
#include "ZazovoruVoda/Vault/VaultFileSystem.h"
#include "ZazovoruVoda/Vault/VaultPasswordHints.h"
#include "ZazovoruVoda/Vault/VaultProtectionPreferences.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class QWidget;

namespace QuorvelDarireri {

using ZazovoruVoda::VaultHintFailure;
using ZazovoruVoda::VaultPasswordHints;

/// The dialog shown over the private-space page; its raw value is the case name.
enum class VaultSheet { setup, password, passwordHint, touchIDDefault, backup, restore };

/// A backup chosen for restoring, after its own password opened it.
struct VaultRestorePreview
{
    QUuid id;
    ZazovoruVoda::VaultEnvelope envelope;
    std::int64_t count = 0;
    QString sourceName;
};

/// The private space: a notebook of private texts kept encrypted in one vault file in its folder. The key, the
/// texts and the custom categories exist only in memory and only while the space is unlocked; every lock drops
/// them (writing a pending revision first) and wipes what could hold plaintext elsewhere (the clipboard, registered
/// views, an open file dialog). Every change is sealed at once and written 0.45 s after the last one; a revision
/// whose write failed stays sealed in memory until a later save succeeds. Key derivation runs off the main thread;
/// a lock meanwhile makes its result count for nothing. Main thread only; `changed` follows every change of state.
class VaultModel final : public QObject
{
    Q_OBJECT

public:
    /// Runs `work` once after `delay` on the main thread and answers what cancels it.
    using Schedule = std::function<std::function<void()>(std::chrono::milliseconds delay, std::function<void()> work)>;
    /// Runs `work` off the main thread (a thread pool in the program; the tests hold it to race a lock).
    using Background = std::function<void(std::function<void()> work)>;

    struct Environment
    {
        /// Whether the system's protected data may be used now; none: always.
        std::function<bool()> protectedDataAvailable;
        // The platform's services: each must be given (a missing one is a programming error); the composition
        // takes them from the platform services, tests hand fakes.
        /// The fingerprint store.
        std::unique_ptr<VaultBiometricStore> biometrics;
        /// The clipboard texts are copied to.
        std::unique_ptr<VaultClipboard> clipboard;
        /// The open and save dialogs.
        std::unique_ptr<FileChooser> panels;
        /// Seconds on a clock that only moves forward (CLOCK_MONOTONIC); none: that clock.
        std::function<double()> uptime;
        /// The debounced write and the idle watcher; none: `QTimer`.
        Schedule schedule;
        /// None: `QThreadPool::globalInstance()`.
        Background background;
        /// The vault's file calls; not owned, must outlive the model.
        ZazovoruVoda::VaultFileSystem *fileSystem = nullptr;
        /// The date of new and edited texts; none: now.
        std::function<ZazovoruVoda::Date()> now;
        /// Watch for idleness every 5 s from construction (the program); tests call `lockIfIdle` themselves.
        bool watchIdle = true;
    };

    using Completion = std::function<void(bool)>;
    /// One entry of the category choices: id and name.
    using CategoryChoice = std::pair<std::string, QString>;

    static constexpr std::string_view kVaultFileName = "private.quorvelvault";
    static constexpr std::string_view kIdentityBiometricNoticeName = "identity-migration-touch-id.json";
    static constexpr std::chrono::milliseconds kSaveDelay{450};
    static constexpr std::chrono::seconds kIdleCheckInterval{5};
    static constexpr std::uint64_t kProtectionFileCap = 16384;
    static constexpr int kHintRevealAttempts = 3;

    VaultModel(const std::filesystem::path &folder, Environment environment, QObject *parent = nullptr);
    ~VaultModel() override;

    // ----- published state -----
    bool isUnlocked() const { return m_isUnlocked; }
    bool isConfigured() const { return m_isConfigured; }
    bool busy() const { return m_busy; }
    const std::vector<ZazovoruVoda::PrivateDocument> &documents() const { return m_documents; }
    const std::vector<ZazovoruVoda::VaultCategory> &categories() const { return m_categories; }
    const std::string &categoryFilter() const { return m_categoryFilter; }
    bool biometricEnabled() const { return m_biometricEnabled; }
    /// Always false on this desktop: fingerprint unlock is never offered, so data brought over from the earlier
    /// identity asks nobody to switch it on again.
    bool identityBiometricSetupRequired() const { return m_identityBiometricSetupRequired; }
    bool biometricAvailable() const { return m_biometricAvailable; }
    bool biometricCanRemove() const { return m_biometricCanRemove; }
    const std::optional<QString> &biometricUnavailableReason() const { return m_biometricUnavailableReason; }
    ZazovoruVoda::VaultUnlockMethod preferredUnlockMethod() const { return m_preferredUnlockMethod; }
    const std::optional<QString> &passwordHint() const { return m_passwordHint; }
    bool shouldRevealPasswordHint() const { return m_shouldRevealPasswordHint; }
    const std::optional<ZazovoruVoda::Uuid> &selectedID() const { return m_selectedID; }
    const QString &saveStatus() const { return m_saveStatus; }
    const QString &lockReason() const { return m_lockReason; }
    const QUuid &sessionID() const { return m_sessionID; }
    bool hasPendingSave() const { return m_hasPendingSave; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    const std::optional<VaultSheet> &sheet() const { return m_sheet; }
    bool showingProtection() const { return m_showingProtection; }
    bool protectionFromSettings() const { return m_protectionFromSettings; }
    std::int64_t idleMinutes() const { return m_idleMinutes; }
    const std::optional<VaultRestorePreview> &restorePreview() const { return m_restorePreview; }
    const std::optional<QString> &restoreSourceName() const { return m_restoreSourceName; }
    const std::optional<QString> &lastBackupPath() const { return m_lastBackupPath; }
    /// How many backups this model has written; a dialog compares it with the count it opened with.
    std::uint64_t backupsWritten() const { return m_backupsWritten; }
    const std::optional<QString> &lastPreservedPath() const { return m_lastPreservedPath; }

    const std::filesystem::path &vaultDataURL() const { return m_vaultDataURL; }
    const std::filesystem::path &protectionURL() const { return m_protectionURL; }
    const std::filesystem::path &passwordHintsURL() const { return m_passwordHintsURL; }
    double lastActivityUptime() const { return m_lastActivityUptime; }
    std::int64_t failedPasswordAttempts() const { return m_failedPasswordAttempts; }
    bool keyHeld() const { return !m_key.empty(); }
    /// The key's memory is locked in RAM and left out of core dumps.
    bool keyMemoryProtected() const { return m_key.isLocked() && m_key.isExcludedFromDumps(); }
    VaultClipboard &clipboard() const { return *m_clipboard; }

    // ----- derived -----
    std::optional<ZazovoruVoda::PrivateDocument> selectedDocument() const;
    std::optional<QString> lockedNotice() const;
    ZazovoruVoda::VaultUnlockMethod effectiveUnlockMethod() const;
    bool canEditLockPreferences() const { return !m_protectionProtected; }
    bool hasPendingPasswordChange() const;

    // ----- state, start-up and locking -----
    void lock(const QString &reason);
    void lockIfIdle(double now);
    void recordActivity();
    void openProtectionSettings(bool fromSettings);
    void closeProtectionSettings();
    void beginPasswordChange();
    void dismissSheet();
    void cancelRestore();
    /// The first-use page's set-up button: drops a shown error and opens the set-up dialog.
    void beginSetup();
    /// The pages may set the sheet directly (the first-use page opens `setup`).
    void setSheet(std::optional<VaultSheet> sheet);
    /// Drops a shown error and opens `sheet` (the settings page's hint and export buttons).
    void presentSheet(VaultSheet sheet);
    void registerPlaintextClearer(const QUuid &id, std::function<void()> clear);
    void unregisterPlaintextClearer(const QUuid &id);
    /// The workbench window: input in it or in its dialogs counts as activity.
    void setHostWindow(QWidget *window);

    // ----- creation and unlocking -----
    /// The confirmation is compared by the UTF-8 bytes the key is derived from.
    void createVault(const QString &password, const QString &confirmation, const std::optional<QString> &hint,
                     Completion done = {});
    void unlock(const QString &password, Completion done = {});
    void apply(ZazovoruVoda::UnlockedVault unlocked);

    // ----- password change -----
    /// Re-encrypts the vault and the copies that open with `current` under `newPassword` through the store's
    /// journal, moves the hint over and locks; true when the change is complete.
    void changePassword(const QString &current, const QString &newPassword, const QString &confirmation,
                        const std::optional<QString> &hint, Completion done = {});

    // ----- fingerprint unlock -----
    void refreshBiometricAvailability();
    void enableTouchID(Completion done = {});
    /// Writes the preferences first and publishes the switch only once they are on disk.
    bool disableTouchID();
    void unlockWithTouchID(Completion done = {});
    bool biometricOperationInFlight() const { return m_biometricOperationInFlight; }

    // ----- saving -----
    bool commit(std::vector<ZazovoruVoda::PrivateDocument> documents,
                std::optional<std::vector<ZazovoruVoda::VaultCategory>> categories = std::nullopt);
    bool savePendingChanges();

    // ----- lock preferences and hints -----
    void setIdleMinutes(std::int64_t minutes);
    bool setPreferredUnlockMethod(ZazovoruVoda::VaultUnlockMethod method);
    bool setPasswordHint(const std::optional<QString> &hint);
    /// Writes the preferences, then adopts them; throws the failure.
    void saveProtectionPreferences(std::int64_t idleMinutes, bool biometricEnabled,
                                   ZazovoruVoda::VaultUnlockMethod preferredUnlockMethod);

    // ----- texts and categories -----
    std::optional<ZazovoruVoda::Uuid> newDocument();
    void selectDocument(const ZazovoruVoda::Uuid &id);
    /// The positions in `documents()` of the texts listed under the filter and `query`, in stored order. Titles are
    /// folded once per text (and again only when a title changes), so a keystroke in the search folds the query only.
    std::vector<std::size_t> visiblePositions(const QString &query) const;
    /// Copies of the listed texts; the list itself takes `visiblePositions`.
    std::vector<ZazovoruVoda::PrivateDocument> visibleDocuments(const QString &query) const;
    /// Whether the title of `document` contains `query` ignoring case, diacritics and width; an empty query matches.
    bool titleMatches(const ZazovoruVoda::PrivateDocument &document, const QString &query) const;
    bool setCategoryFilter(const std::string &filter, const QString &query);
    void setSelectedDocumentTitle(const QString &title);
    void setSelectedDocumentBody(const QString &body, const std::vector<ZazovoruVoda::VaultTextStyleRun> &formatting);
    void setSelectedDocumentBody(const QString &body);
    void moveSelectedDocument(const std::string &category);
    bool deleteDocument(const ZazovoruVoda::Uuid &id);
    QString categoryName(const ZazovoruVoda::PrivateDocument &document) const;
    QString categoryName(const std::string &id) const;
    /// ("unclassified", "未分类") first, then every category in stored order.
    std::vector<CategoryChoice> categoryChoices() const;
    bool addCategory(const QString &name);
    bool renameCategory(const std::string &id, const QString &name);
    bool deleteCategory(const std::string &id, const std::string &destination);

    // ----- backup -----
    /// The name the export dialog proposes for `date`: "Quorvel 私密备份-YYYY-MM-DD.quorvelvault" (UTC).
    static QString suggestedBackupName(const ZazovoruVoda::Date &date);
    /// Opens the save dialog for an export.
    void beginExport();
    /// Writes the vault file's bytes to `path`, owner-only from its creation.
    bool exportBackup(const std::filesystem::path &path);
    /// While unlocked; while locked only where no vault exists yet (a locked vault is unlocked before it is replaced).
    bool canRestoreBackup() const;
    void beginRestore();
    /// Opens the dialog for a backup ("quorvelvault", or "pelwickvault" of the earlier identity).
    void chooseBackupToRestore();
    bool loadBackupForRestore(const std::filesystem::path &path);
    /// Opens the chosen backup with its own password off the main thread and counts its texts.
    void previewRestore(const QString &password, Completion done = {});
    bool confirmRestore();

Q_SIGNALS:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// Shows the file panel for `request`; `chosen` gets the picked path unless the space locked meanwhile.
    void openPanel(const FileChooser::Request &request, std::function<void(VaultModel &, const std::string &)> chosen);

    struct Hints;

    double uptimeNow() const;
    bool protectedDataCheck();
    void setError(std::optional<QString> message);
    void scheduleSave();
    void watchIdle();
    bool markActivity(QObject *watched);
    bool failPasswordChange(std::int64_t generation, const QString &message);
    void markBiometricsUnavailable(const std::optional<QString> &reason);
    void presentBiometricFailure(const VaultBiometricFailure &failure);
    void announce();
    ZazovoruVoda::VaultKey currentKey() const;
    ZazovoruVoda::Date dateNow() const;

    void readProtectionPreferences();
    void loadPasswordHints();
    void updatePasswordHint(const std::optional<std::string> &text, const ZazovoruVoda::Bytes &salt,
                            const std::optional<ZazovoruVoda::Bytes> &keeping);
    void refreshPasswordHint(const std::optional<ZazovoruVoda::Bytes> &salt);
    void prunePasswordHints(const std::optional<ZazovoruVoda::Bytes> &keeping);
    /// Keeps the records whose salt a kept envelope (the vault file, its previous generation, a restore copy) still
    /// has and drops the others; nothing goes while any of them cannot be read. True when records were dropped.
    bool prunePasswordHintsToKeptEnvelopes();
    /// Adds a sentence to what the page shows, after any already there: several documents may be damaged at once.
    void addNotice(const QString &notice);
    void writePasswordHints(const std::vector<VaultPasswordHints::Record> &records);
    std::optional<ZazovoruVoda::Bytes> saltOnDisk() const;
    bool isCategoryKey(const std::string &key) const;
    static std::string effectiveCategory(const ZazovoruVoda::PrivateDocument &document);
    bool categoryNameTaken(const std::string &folded, const std::string &exceptId) const;
    const std::string &foldedTitle(const ZazovoruVoda::PrivateDocument &document) const;

    struct FoldedTitle
    {
        std::string title;
        std::string folded;
    };
    struct UuidHash
    {
        std::size_t operator()(const ZazovoruVoda::Uuid &id) const;
    };

    std::filesystem::path m_folder;
    std::filesystem::path m_vaultDataURL;
    std::filesystem::path m_protectionURL;
    std::filesystem::path m_passwordHintsURL;
    ZazovoruVoda::VaultFileSystem *m_fileSystem = nullptr;
    std::unique_ptr<ZazovoruVoda::VaultFileStore> m_store;
    Environment m_environment;
    std::unique_ptr<VaultBiometricStore> m_biometrics;
    std::unique_ptr<VaultClipboard> m_clipboard;
    std::unique_ptr<FileChooser> m_panels;

    bool m_isUnlocked = false;
    bool m_isConfigured = false;
    bool m_busy = false;
    std::vector<ZazovoruVoda::PrivateDocument> m_documents;
    std::vector<ZazovoruVoda::VaultCategory> m_categories;
    std::string m_categoryFilter = "all";
    bool m_biometricEnabled = false;
    bool m_identityBiometricSetupRequired = false;
    bool m_biometricAvailable = false;
    bool m_biometricCanRemove = false;
    std::optional<QString> m_biometricUnavailableReason;
    ZazovoruVoda::VaultUnlockMethod m_preferredUnlockMethod = ZazovoruVoda::VaultUnlockMethod::password;
    std::optional<QString> m_passwordHint;
    bool m_shouldRevealPasswordHint = false;
    std::optional<ZazovoruVoda::Uuid> m_selectedID;
    QString m_saveStatus;
    QString m_lockReason;
    QUuid m_sessionID;
    bool m_hasPendingSave = false;
    std::optional<QString> m_errorMessage;
    std::optional<VaultSheet> m_sheet;
    bool m_showingProtection = false;
    bool m_protectionFromSettings = false;
    std::int64_t m_idleMinutes = 5;
    std::optional<VaultRestorePreview> m_restorePreview;
    std::optional<QString> m_restoreSourceName;
    std::optional<QString> m_lastBackupPath;
    std::uint64_t m_backupsWritten = 0;
    std::optional<QString> m_lastPreservedPath;

    bool m_protectionProtected = false;
    bool m_passwordHintsProtected = false;
    std::vector<VaultPasswordHints::Record> m_passwordHints;
    std::int64_t m_failedPasswordAttempts = 0;
    LockedKeyMemory m_key;
    std::optional<ZazovoruVoda::Bytes> m_salt;
    std::int64_t m_openedPayloadVersion = 3;
    std::optional<ZazovoruVoda::VaultEnvelope> m_pendingEnvelope;
    std::optional<std::string> m_restoreData;
    std::int64_t m_generation = 0;
    std::function<void()> m_cancelSave;
    std::function<void()> m_cancelIdle;
    double m_lastActivityUptime = 0;
    bool m_panelShown = false;
    bool m_biometricOperationInFlight = false;
    std::map<QUuid, std::function<void()>> m_plaintextClearers;
    /// The search's folded titles by text, with the title each was folded from; plaintext, dropped with the texts.
    mutable std::unordered_map<ZazovoruVoda::Uuid, FoldedTitle, UuidHash> m_foldedTitles;
    QPointer<QWidget> m_hostWindow;
    /// Outlives nothing: work scheduled or running off the thread checks it before touching the model.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

QString vaultSheetRawValue(VaultSheet sheet);

} // namespace QuorvelDarireri
