#pragma once

#include "QuorvelDarireri/ModelWork/ModelWork.h"
#include "QuorvelDarireri/Vault/VaultEnvironment.h"
#include "QuorvelDarireri/Vault/VaultSheet.h"

#include "ZazovoruVoda/Foundation/Base64.h"
#include "ZazovoruVoda/Vault/LockedKeyMemory.h"
#include "ZazovoruVoda/Vault/VaultCryptography.h"
#include "ZazovoruVoda/Vault/VaultFileStore.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QWidget;

namespace QuorvelDarireri {

class VaultModel;

/// The private space's session and keys: whether a vault exists and is open, the key and salt it was opened with,
/// the vault file's store, creating, unlocking, the password change and every lock. A lock drops the key and has
/// the other models of the space drop what they hold of the open vault (writing a pending revision first), and
/// wipes what could hold plaintext elsewhere (the clipboard, registered views, the focus). The dialog shown over
/// the page and the error it says are the session's too. Key derivation runs on the space's `ModelWork`; a lock
/// meanwhile makes its answer late. Main thread only; `changed` follows every change of its state.
class VaultSessionModel final : public QObject
{
    Q_OBJECT

public:
    using Completion = std::function<void(bool)>;

    /// `space` holds the other models a lock and an unlock reach; `environment`'s executor runs the derivations.
    VaultSessionModel(VaultModel &space, const std::filesystem::path &folder, VaultEnvironment &environment);
    ~VaultSessionModel() override;

    /// Finishes a password change a crash interrupted, removes abandoned temporaries and finds whether a vault is
    /// there, before anything else reads it.
    void start();
    /// Counts input in the host window as activity, and watches for idleness when the environment asks.
    void startWatching();

    // ----- published state -----
    bool isUnlocked() const { return m_isUnlocked; }
    bool isConfigured() const { return m_isConfigured; }
    bool busy() const { return m_work.busy(); }
    const QString &lockReason() const { return m_lockReason; }
    const QUuid &sessionID() const { return m_sessionID; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    const std::optional<VaultSheet> &sheet() const { return m_sheet; }
    bool shouldRevealPasswordHint() const { return m_shouldRevealPasswordHint; }
    double lastActivityUptime() const { return m_lastActivityUptime; }
    std::int64_t failedPasswordAttempts() const { return m_failedPasswordAttempts; }
    bool keyHeld() const { return !m_key.empty(); }
    /// The key's memory is locked in RAM and left out of core dumps.
    bool keyMemoryProtected() const { return m_key.isLocked() && m_key.isExcludedFromDumps(); }
    std::optional<QString> lockedNotice() const;
    bool hasPendingPasswordChange() const;

    const std::filesystem::path &folder() const { return m_folder; }
    const std::filesystem::path &vaultDataURL() const { return m_vaultDataURL; }
    ZazovoruVoda::VaultFileSystem &fileSystem() const { return *m_environment.fileSystem; }
    ZazovoruVoda::VaultFileStore &store() const { return *m_store; }
    VaultClipboard &clipboard() const { return *m_environment.clipboard; }
    VaultBiometricStore &biometrics() const { return *m_environment.biometrics; }
    FileChooser &panels() const { return *m_environment.panels; }
    QWidget *hostWindow() const { return m_hostWindow.data(); }
    /// The busy flag and the generation every answer of the space is checked against.
    ModelWork &work() { return m_work; }
    const ModelWork &work() const { return m_work; }

    // ----- the open vault, for the other models of the space -----
    const ZazovoruVoda::LockedKeyMemory &key() const { return m_key; }
    const std::optional<ZazovoruVoda::Bytes> &salt() const { return m_salt; }
    /// How the held key was derived: what every revision is sealed under.
    const std::optional<ZazovoruVoda::VaultKeyDerivation> &derivation() const { return m_derivation; }
    /// The cost of keys derived anew, for the derivations' thread.
    ZazovoruVoda::VaultCryptography::CostSource keyCost() const;
    ZazovoruVoda::VaultKey currentKey() const;
    std::int64_t openedPayloadVersion() const { return m_openedPayloadVersion; }
    /// The revision on disk is of the current contents' form.
    void setOpenedPayloadVersion(std::int64_t version) { m_openedPayloadVersion = version; }
    void setConfigured(bool configured) { m_isConfigured = configured; }
    void setLockReason(QString reason) { m_lockReason = std::move(reason); }
    /// Shows or drops an error without announcing it.
    void setError(std::optional<QString> message) { m_errorMessage = std::move(message); }
    /// Adds a sentence to what the page shows, after any already there: several documents may be damaged at once.
    void addNotice(const QString &notice);
    /// Opens or closes a dialog without announcing it.
    void replaceSheet(std::optional<VaultSheet> sheet) { m_sheet = sheet; }
    double uptimeNow() const;
    ZazovoruVoda::Date dateNow() const;
    /// Runs `work` after `delay` on the main thread; answers what cancels it.
    std::function<void()> schedule(std::chrono::milliseconds delay, std::function<void()> work) const;
    /// False (and locked, with the error shown) while the system's protected data may not be used.
    bool protectedDataCheck();
    void announce();
    /// Runs `changed` (while `receiver` lives) after every change of the space: of this model or any other of its
    /// models, which also change what this one shows (the error, the busy flag, the dialog). The pages follow
    /// the space through this, whichever of its models they show.
    QMetaObject::Connection observeSpace(QObject *receiver, std::function<void()> changed) const;

    // ----- state, start-up and locking -----
    void lock(const QString &reason);
    void lockIfIdle(double now);
    void recordActivity();
    void beginPasswordChange();
    void dismissSheet();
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

Q_SIGNALS:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchIdle();
    bool markActivity(QObject *watched);
    bool failPasswordChange(ModelWork::Generation generation, const QString &message);
    /// Writes the version-2 sealing of a version-1 vault just unlocked, and moves the fingerprint's key over.
    void storeUpgradedVault(ZazovoruVoda::VaultEnvelope envelope);

    VaultModel &m_space;
    VaultEnvironment &m_environment;
    std::filesystem::path m_folder;
    std::filesystem::path m_vaultDataURL;
    std::unique_ptr<ZazovoruVoda::VaultFileStore> m_store;
    ModelWork m_work;

    bool m_isUnlocked = false;
    bool m_isConfigured = false;
    bool m_shouldRevealPasswordHint = false;
    QString m_lockReason;
    QUuid m_sessionID;
    std::optional<QString> m_errorMessage;
    std::optional<VaultSheet> m_sheet;
    std::int64_t m_failedPasswordAttempts = 0;
    ZazovoruVoda::LockedKeyMemory m_key;
    std::optional<ZazovoruVoda::Bytes> m_salt;
    std::optional<ZazovoruVoda::VaultKeyDerivation> m_derivation;
    std::int64_t m_openedPayloadVersion = 3;
    std::function<void()> m_cancelIdle;
    /// Whether the idle check runs (from `startWatching`, when the environment asks for it); it is scheduled only
    /// while the space is unlocked.
    bool m_watchingIdle = false;
    double m_lastActivityUptime = 0;
    std::map<QUuid, std::function<void()>> m_plaintextClearers;
    QPointer<QWidget> m_hostWindow;
    /// Outlives nothing: work scheduled on the main thread checks it before touching the model.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace QuorvelDarireri
