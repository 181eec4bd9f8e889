#pragma once

#include "QuorvelDarireri/Platform/VaultBiometricStore.h"

namespace QuorvelDarireri {

/// The private space's fingerprint key store on this desktop: there is no fingerprint unlock, so it never accepts a
/// key and reports itself unavailable with the signing capability's reason. The private space then keeps to its
/// password.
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

private:
    VaultBiometricSigningCapability m_capability;
};

} // namespace QuorvelDarireri
