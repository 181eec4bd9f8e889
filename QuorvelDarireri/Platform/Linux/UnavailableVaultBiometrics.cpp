#include "QuorvelDarireri/Platform/Linux/UnavailableVaultBiometrics.h"

#include <utility>

namespace QuorvelDarireri {

UnavailableVaultBiometrics::UnavailableVaultBiometrics(VaultBiometricSigningCapability capability)
    : m_capability(std::move(capability))
{
}

VaultBiometricSigningCapability UnavailableVaultBiometrics::runningBuildCapability()
{
    return {};
}

std::optional<QString> UnavailableVaultBiometrics::probeAuthorization()
{
    // Nothing to ask: without a fingerprint key store the answer is always why, the capability's own reason or the
    // store's sentence, so the protection page tells that this computer cannot use the fingerprint.
    return unavailableReason();
}

std::optional<QString> UnavailableVaultBiometrics::unavailableReason() const
{
    return m_capability.unavailableReason.value_or(unavailableSentence());
}

void UnavailableVaultBiometrics::storeKey(const QByteArray &, const QByteArray &,
                                          std::function<void(std::optional<VaultBiometricFailure>)> done)
{
    done(VaultBiometricFailure::of(VaultBiometricFailure::Kind::unavailable));
}

void UnavailableVaultBiometrics::readKey(const QByteArray &, std::function<void(VaultBiometricKeyReading)> done)
{
    done(VaultBiometricFailure::of(VaultBiometricFailure::Kind::unavailable));
}

} // namespace QuorvelDarireri
