#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace QuorvelDarireri {

/// What the running build's signature allows the private space's fingerprint key: the keychain access group its
/// item would live in, or why there is none. Read once per question; it never fails.
struct VaultBiometricSigningCapability
{
    /// The access group the private space's fingerprint item uses; none when the build carries none.
    std::optional<QString> accessGroup;
    /// Why fingerprint signing is unavailable; present when no access group could be established.
    std::optional<QString> unavailableReason;

    friend bool operator==(const VaultBiometricSigningCapability &, const VaultBiometricSigningCapability &) = default;
};

/// Why the fingerprint key store refused or failed an operation. The store shows nothing itself; the private space
/// shows `message()`.
struct VaultBiometricFailure
{
    enum class Kind { status, unavailable, cancelled, authenticationFailed, invalidated };

    /// The status of a key store without the protected key store's entitlement.
    static constexpr std::int32_t missingEntitlementStatus = -34018;

    Kind kind = Kind::unavailable;
    /// The key store's status code; only with `Kind::status`.
    std::int32_t status = 0;

    static VaultBiometricFailure withStatus(std::int32_t code) { return {Kind::status, code}; }
    static VaultBiometricFailure of(Kind kind) { return {kind, 0}; }

    QString message() const;

    friend bool operator==(const VaultBiometricFailure &, const VaultBiometricFailure &) = default;
};

/// The key read behind the fingerprint (32 bytes), or why there is none.
using VaultBiometricKeyReading = std::variant<QByteArray, VaultBiometricFailure>;

/// The fingerprint-protected key store of one private-space file. Making one touches neither the file nor the
/// key store; only `probeAuthorization` asks the key store, without user interaction.
class VaultBiometricStore
{
public:
    virtual ~VaultBiometricStore() = default;

    /// Asks the key store whether it accepts the build's access group and answers why signing is unavailable, or
    /// none when nothing stands in the way.
    virtual std::optional<QString> probeAuthorization() = 0;
    /// The build has an access group and the last probe found the key store accepting it.
    virtual bool canRemoveKey() const = 0;
    /// `canRemoveKey()` and the fingerprint reader can be used now.
    virtual bool isAvailable() const = 0;
    /// Why fingerprint unlock is unavailable (signing, key store or reader state); none when it is available or no
    /// reason is known.
    virtual std::optional<QString> unavailableReason() const = 0;

    /// Answers whether a key is stored for this file, without asking the user.
    virtual void hasStoredKey(std::function<void(bool)> done) = 0;
    /// Asks for a fingerprint, then replaces the stored record with `salt` (16 bytes) followed by `key` (32
    /// bytes). `done` gets none on success. Refused with `unavailable` before any prompt when the store cannot be
    /// used or the sizes are wrong.
    virtual void storeKey(const QByteArray &key, const QByteArray &salt,
                          std::function<void(std::optional<VaultBiometricFailure>)> done) = 0;
    /// Asks for a fingerprint and answers the stored key when the record's salt is `salt`; `invalidated` when the
    /// record belongs to another password or file, `cancelled` when `invalidateAuthentication` ran meanwhile.
    virtual void readKey(const QByteArray &salt, std::function<void(VaultBiometricKeyReading)> done) = 0;
    /// Removes the stored record off the main thread; a missing record counts as removed.
    virtual void deleteKey(std::function<void(std::optional<VaultBiometricFailure>)> done) = 0;
    /// Removes the stored record at once; a missing record counts as removed.
    virtual std::optional<VaultBiometricFailure> removeKey() = 0;
    /// Drops the authentication a store or read is waiting on; that operation then ends without key material.
    /// Never fails.
    virtual void invalidateAuthentication() = 0;

    /// The sentence given when the build's fingerprint signing is unavailable and nothing more precise is known.
    static QString fallbackUnavailableReason()
    {
        return QStringLiteral("当前构建未配置指纹所需的安全授权。请继续使用私密空间密码。");
    }
};

/// The build's signing facts as the fingerprint decision reads them, each none when the build does not carry it.
struct VaultBiometricSigningFacts
{
    std::optional<QString> bundleIdentifier;
    std::optional<QString> applicationIdentifier;
    std::optional<QString> teamIdentifier;
    std::optional<std::vector<QString>> accessGroups;
    bool hasProvisioningProfile = false;
    bool satisfiesSigningRequirement = false;
};

/// The signing decision: the access group (the application identifier) when every rule holds, in order, else
/// `VaultBiometricStore::fallbackUnavailableReason()`. Pure.
VaultBiometricSigningCapability evaluateVaultBiometricSigning(const VaultBiometricSigningFacts &facts);

/// Whether `path` is a provisioning profile the decision accepts: a regular file of 1 to 2,000,000 bytes.
bool vaultProvisioningProfileUsable(const std::filesystem::path &path);

/// The sentences that say which part of the signing was missing.
QString vaultMissingEntitlementReason();
QString vaultMissingProfileReason();

/// Makes the private space's fingerprint key store: the root makes the one of this desktop, tests and self-checks
/// a scripted one. The store is the vault model's own.
class VaultBiometricStoreMaking
{
public:
    virtual ~VaultBiometricStoreMaking() = default;
    virtual std::unique_ptr<VaultBiometricStore> makeVaultBiometricStore() = 0;
};

} // namespace QuorvelDarireri
