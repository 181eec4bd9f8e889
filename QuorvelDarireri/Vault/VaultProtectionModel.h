#pragma once

#include "QuorvelDarireri/Platform/VaultBiometricStore.h"

#include "ZazovoruVoda/Foundation/Base64.h"
#include "ZazovoruVoda/Vault/VaultPasswordHints.h"
#include "ZazovoruVoda/Vault/VaultProtectionPreferences.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

class VaultModel;

/// How the private space is protected: the lock preferences (idle minutes, fingerprint, the default way to unlock)
/// in protection.json, the password hints by salt, fingerprint unlock, and the protection page that edits them.
/// A file it cannot read is kept as it is for the whole run and never written over. Main thread only; `changed`
/// follows every change of its state.
class VaultProtectionModel final : public QObject
{
    Q_OBJECT

public:
    using Completion = std::function<void(bool)>;

    VaultProtectionModel(VaultModel &space, const std::filesystem::path &folder);
    ~VaultProtectionModel() override;

    /// Reads the preferences and the hints and asks the fingerprint store what it offers.
    void start();

    // ----- published state -----
    bool biometricEnabled() const { return m_biometricEnabled; }
    /// Always false on this desktop: fingerprint unlock is never offered, so data brought over from the earlier
    /// identity asks nobody to switch it on again.
    bool identityBiometricSetupRequired() const { return m_identityBiometricSetupRequired; }
    bool biometricAvailable() const { return m_biometricAvailable; }
    bool biometricCanRemove() const { return m_biometricCanRemove; }
    const std::optional<QString> &biometricUnavailableReason() const { return m_biometricUnavailableReason; }
    ZazovoruVoda::VaultUnlockMethod preferredUnlockMethod() const { return m_preferredUnlockMethod; }
    const std::optional<QString> &passwordHint() const { return m_passwordHint; }
    bool showingProtection() const { return m_showingProtection; }
    bool protectionFromSettings() const { return m_protectionFromSettings; }
    std::int64_t idleMinutes() const { return m_idleMinutes; }
    bool biometricOperationInFlight() const { return m_biometricOperationInFlight; }
    const std::filesystem::path &protectionURL() const { return m_protectionURL; }
    const std::filesystem::path &passwordHintsURL() const { return m_passwordHintsURL; }
    ZazovoruVoda::VaultUnlockMethod effectiveUnlockMethod() const;
    bool canEditLockPreferences() const { return !m_protectionProtected; }

    // ----- the protection page -----
    void openProtectionSettings(bool fromSettings);
    void closeProtectionSettings();
    /// Closes the page without announcing it (a lock).
    void dropShownSettings();

    // ----- fingerprint unlock -----
    void refreshBiometricAvailability();
    void enableFingerprint(Completion done = {});
    /// Writes the preferences first and publishes the switch only once they are on disk.
    bool disableFingerprint();
    void unlockWithFingerprint(Completion done = {});

    // ----- lock preferences and hints -----
    void setIdleMinutes(std::int64_t minutes);
    bool setPreferredUnlockMethod(ZazovoruVoda::VaultUnlockMethod method);
    bool setPasswordHint(const std::optional<QString> &hint);
    /// Writes the preferences, then adopts them; throws the failure.
    void saveProtectionPreferences(std::int64_t idleMinutes, bool biometricEnabled,
                                   ZazovoruVoda::VaultUnlockMethod preferredUnlockMethod);

    // ----- hints, for the session and the restore -----
    bool hasPasswordHints() const { return !m_passwordHints.empty(); }
    /// Replaces the hint of `salt` with `text` (none: no hint), keeping only the record of `keeping`; throws.
    void updatePasswordHint(const std::optional<std::string> &text, const ZazovoruVoda::Bytes &salt,
                            const std::optional<ZazovoruVoda::Bytes> &keeping);
    /// Shows the hint recorded for `salt`; none: no hint.
    void refreshPasswordHint(const std::optional<ZazovoruVoda::Bytes> &salt);
    /// Keeps only the record of `keeping`; a failed write leaves the file for a later prune.
    void prunePasswordHints(const std::optional<ZazovoruVoda::Bytes> &keeping);
    /// Keeps the records whose salt a kept envelope (the vault file, its previous generation, a restore copy) still
    /// has and drops the others; nothing goes while any of them cannot be read. True when records were dropped.
    bool prunePasswordHintsToKeptEnvelopes();
    /// The salt of the vault file on disk; none when it cannot be read.
    std::optional<ZazovoruVoda::Bytes> saltOnDisk() const;

Q_SIGNALS:
    void changed();

private:
    void announce();
    void readProtectionPreferences();
    void loadPasswordHints();
    void writePasswordHints(const std::vector<ZazovoruVoda::VaultPasswordHints::Record> &records);
    void markBiometricsUnavailable(const std::optional<QString> &reason);
    void presentBiometricFailure(const VaultBiometricFailure &failure);

    VaultModel &m_space;
    std::filesystem::path m_folder;
    std::filesystem::path m_protectionURL;
    std::filesystem::path m_passwordHintsURL;

    bool m_biometricEnabled = false;
    bool m_identityBiometricSetupRequired = false;
    bool m_biometricAvailable = false;
    bool m_biometricCanRemove = false;
    std::optional<QString> m_biometricUnavailableReason;
    ZazovoruVoda::VaultUnlockMethod m_preferredUnlockMethod = ZazovoruVoda::VaultUnlockMethod::password;
    std::optional<QString> m_passwordHint;
    bool m_showingProtection = false;
    bool m_protectionFromSettings = false;
    std::int64_t m_idleMinutes = 5;
    bool m_protectionProtected = false;
    bool m_passwordHintsProtected = false;
    std::vector<ZazovoruVoda::VaultPasswordHints::Record> m_passwordHints;
    bool m_biometricOperationInFlight = false;
};

} // namespace QuorvelDarireri
