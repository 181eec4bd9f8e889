#pragma once

#include "QuorvelDarireri/Platform/VaultBiometricStore.h"

namespace QuorvelDarireri {

/// The private space's fingerprint key store on this desktop: there is no fingerprint unlock, so it never accepts a
/// key and reports itself unavailable with the signing capability's reason (or, without one, that this computer
/// cannot use fingerprint unlock). Storing and reading fail `unavailable`; removing succeeds, since there is never
/// anything to remove, so that switching fingerprint unlock off never blocks a password change or a restore. The
/// private space then keeps to its password.
class UnavailableVaultBiometrics final : public VaultBiometricStore
{
public:
    explicit UnavailableVaultBiometrics(VaultBiometricSigningCapability capability);

    /// The running build's capability: a Linux build is signed by no keychain entitlement, so it carries no access
    /// group and no reason of its own.
    static VaultBiometricSigningCapability runningBuildCapability();

    std::optional<QString> probeAuthorization() override;
    bool canRemoveKey() const override { return false; }
    bool isAvailable() const override { return false; }
    std::optional<QString> unavailableReason() const override;
    void hasStoredKey(std::function<void(bool)> done) override { done(false); }
    void storeKey(const QByteArray &key, const QByteArray &salt,
                  std::function<void(std::optional<VaultBiometricFailure>)> done) override;
    void readKey(const QByteArray &salt, std::function<void(VaultBiometricKeyReading)> done) override;
    void deleteKey(std::function<void(std::optional<VaultBiometricFailure>)> done) override { done(std::nullopt); }
    std::optional<VaultBiometricFailure> removeKey() override { return std::nullopt; }
    void invalidateAuthentication() override {}

    /// What the store answers when the capability gives no reason.
    static QString unavailableSentence()
    {
        return QStringLiteral("这台电脑当前无法使用指纹。请继续使用私密空间密码。");
    }

private:
    VaultBiometricSigningCapability m_capability;
};

/// Makes `UnavailableVaultBiometrics` over the running build's capability: the fingerprint store of this desktop.
class UnavailableVaultBiometricStores final : public VaultBiometricStoreMaking
{
public:
    std::unique_ptr<VaultBiometricStore> makeVaultBiometricStore() override
    {
        return std::make_unique<UnavailableVaultBiometrics>(UnavailableVaultBiometrics::runningBuildCapability());
    }
};

} // namespace QuorvelDarireri
