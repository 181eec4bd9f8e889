/*
 * Runs one diagnostic from capability to exit status. The capability is read once, a report is
 * built from it and, where an access group exists, from a key store made for a fresh path; the
 * report is then encoded and written. Everything outside the process comes in through the
 * environment's functions, so the same run works with other stores and outputs. Signing alone
 * decides the exit status, unless encoding fails.
 */
#include "QuorvelDarireri/Checks/Vault/VaultSigningChecks.h"

#include "QuorvelDarireri/Checks/Harness/CheckTemporaryFolder.h"
#include "QuorvelDarireri/Platform/Linux/UnavailableVaultBiometrics.h"

#include <QUuid>
#include <cstdio>

namespace QuorvelDarireri {

namespace {

void vaultSigningWrite(std::FILE *stream, const std::string &text)
{
    // The length is passed explicitly, so the text needs no terminator and may hold null bytes.
    // The flush pushes the text out before the exit status is returned.
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

} // namespace

VaultSigningChecks::Environment VaultSigningChecks::standardEnvironment()
{
    Environment environment;
    // Only the function's address is stored here; the capability is asked for when run calls it.
    environment.capability = &UnavailableVaultBiometrics::runningBuildCapability;
    environment.makeStore = [](const std::filesystem::path &, const VaultBiometricSigningCapability &capability) {
        return std::make_unique<UnavailableVaultBiometrics>(capability);
    };
    environment.temporaryFolder = checkTemporaryFolder();
    environment.writeOutput = [](const std::string &text) { vaultSigningWrite(stdout, text); };
    environment.writeError = [](const std::string &text) { vaultSigningWrite(stderr, text); };
    return environment;
}

int VaultSigningChecks::run()
{
    return run(standardEnvironment());
}

int VaultSigningChecks::run(const Environment &environment)
{
    const VaultBiometricSigningCapability capability = environment.capability();
    const VaultSigningCheckReport report =
        makeReport(capability, uncreatedVaultPath(environment.temporaryFolder), environment.makeStore);
    const std::optional<std::string> json = report.encodedJSON();
    // An encoding failure answers 1 even when signing is authorized, and nothing goes to the
    // normal output.
    if (!json) {
        environment.writeError("Unable to encode vault signing diagnostic.\n");
        return 1;
    }
    environment.writeOutput(*json + "\n");
    return report.exitStatus();
}

std::filesystem::path VaultSigningChecks::uncreatedVaultPath(const std::filesystem::path &temporaryFolder)
{
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return temporaryFolder / ("quorvel-vault-signing-check-" + uuid.toStdString()) / "uncreated-vault.json";
}

VaultSigningCheckReport VaultSigningChecks::makeReport(const VaultBiometricSigningCapability &capability,
                                                       const std::filesystem::path &vaultPath,
                                                       const StoreFactory &makeStore)
{
    using SigningStatus = VaultSigningCheckReport::SigningStatus;
    using HardwareStatus = VaultSigningCheckReport::HardwareStatus;
    VaultSigningCheckReport report;
    // Without an access group no store is made and the reader is not probed. The report then
    // carries no group, only a reason: the capability's own or the fallback.
    if (!capability.accessGroup) {
        report.signingStatus = SigningStatus::unavailable;
        report.reason = capability.unavailableReason.value_or(VaultBiometricStore::fallbackUnavailableReason());
        report.hardwareStatus = HardwareStatus::notChecked;
        return report;
    }

    const std::unique_ptr<VaultBiometricStore> store = makeStore(vaultPath, capability);
    // The probe's answer is kept because both outcomes below may need it: as the hardware reason
    // when signing is authorized, as the signing reason when it is not.
    const std::optional<QString> probeReason = store->probeAuthorization();
    // The group is reported from here on, even if signing proves unavailable.
    report.keychainAccessGroup = capability.accessGroup;
    // Being able to remove a key stands for authorized signing, apart from whether the reader
    // works. An authorized build with an unusable reader still exits with 0.
    if (store->canRemoveKey()) {
        report.signingStatus = SigningStatus::authorized;
        if (store->isAvailable()) {
            report.hardwareStatus = HardwareStatus::available;
        } else {
            report.hardwareStatus = HardwareStatus::unavailable;
            // The probe's reason wins over the store's general one; with neither, the member stays
            // absent.
            report.hardwareReason = probeReason ? probeReason : store->unavailableReason();
        }
    } else {
        report.signingStatus = SigningStatus::unavailable;
        report.reason = probeReason.value_or(VaultBiometricStore::fallbackUnavailableReason());
        report.hardwareStatus = HardwareStatus::notChecked;
    }
    return report;
}

} // namespace QuorvelDarireri
