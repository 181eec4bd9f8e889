#pragma once

#include "QuorvelDarireri/Checks/Vault/VaultSigningCheckReport.h"
#include "QuorvelDarireri/Platform/VaultBiometricStore.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace QuorvelDarireri {

/// The vault signing diagnostic (`--vault-signing-check`): whether this build may keep the private space's key
/// behind the fingerprint reader. It works on a private-space path nobody creates, prints one JSON report and
/// answers the exit status; it records no checks.
class VaultSigningChecks
{
public:
    /// Makes the key store of one private-space file for a capability.
    using StoreFactory = std::function<std::unique_ptr<VaultBiometricStore>(
        const std::filesystem::path &vaultPath, const VaultBiometricSigningCapability &capability)>;

    /// What one run uses; the program's run takes `standardEnvironment()`.
    struct Environment
    {
        std::function<VaultBiometricSigningCapability()> capability;
        StoreFactory makeStore;
        /// The folder below which the uncreated private-space path is named.
        std::filesystem::path temporaryFolder;
        std::function<void(const std::string &)> writeOutput;
        std::function<void(const std::string &)> writeError;
    };

    /// The running build's capability and key store, the system temporary folder, standard output and error.
    static Environment standardEnvironment();

    /// Registered as "VaultSigningChecks.run": prints the report and answers 0 when signing is authorized, else 1.
    static int run();
    static int run(const Environment &environment);

    /// The private-space path of one run: "quorvel-vault-signing-check-<UUID>/uncreated-vault.json" below
    /// `temporaryFolder`, a new UUID each time. Neither the folder nor the file is ever made.
    static std::filesystem::path uncreatedVaultPath(const std::filesystem::path &temporaryFolder);

    /// The report for a capability, asking the key store that `makeStore` makes for `vaultPath`.
    static VaultSigningCheckReport makeReport(const VaultBiometricSigningCapability &capability,
                                              const std::filesystem::path &vaultPath, const StoreFactory &makeStore);
};

} // namespace QuorvelDarireri
