#pragma once

#include "QuorvelDarireri/Platform/Linux/QtFileChooser.h"
#include "QuorvelDarireri/Platform/Linux/UnavailableVaultBiometrics.h"
#include "QuorvelDarireri/Vault/VaultModel.h"

#include "ZazovoruVoda/Vault/VaultFileSystem.h"

#include <memory>

namespace QuorvelDarireri {

/// `environment` with the platform parts it does not hand itself filled as the program fills them on Linux: no
/// fingerprint store, Qt's file dialogs and the Linux file calls. For the self-checks, tests and benchmarks whose
/// private space runs on real files in a folder of their own; a fake they hand stays.
inline VaultModel::Environment vaultEnvironmentOnThisMachine(VaultModel::Environment environment)
{
    // The file calls keep no state: one object serves every model of the run.
    static ZazovoruVoda::PosixVaultFileSystem files;
    if (!environment.biometrics)
        environment.biometrics =
            std::make_unique<UnavailableVaultBiometrics>(UnavailableVaultBiometrics::runningBuildCapability());
    if (!environment.panels)
        environment.panels = std::make_unique<QtFileChooser>();
    if (!environment.fileSystem)
        environment.fileSystem = &files;
    return environment;
}

} // namespace QuorvelDarireri
