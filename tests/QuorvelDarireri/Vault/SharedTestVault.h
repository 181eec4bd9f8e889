#pragma once

#include "ZazovoruVoda/Vault/VaultCategory.h"
#include "ZazovoruVoda/Vault/VaultContents.h"
#include "ZazovoruVoda/Vault/VaultCryptography.h"

#include <QString>
#include <filesystem>
#include <fstream>

namespace QuorvelDarireriTests {

/// The password of the shared test vault.
inline const QString kSharedVaultPassword = QStringLiteral("correct horse");

/// A new vault under `kSharedVaultPassword` at the floors' cost, made once per test run: each key derivation costs a
/// noticeable part of a second (more under the sanitizers), so the tests that only need an unlocked space plant this
/// one and open it with its key instead of deriving their own.
inline const ZazovoruVoda::UnlockedVault &sharedTestVault()
{
    static const ZazovoruVoda::UnlockedVault vault = ZazovoruVoda::VaultCryptography::create(
        kSharedVaultPassword.toStdString(),
        ZazovoruVoda::VaultContents::make({}, ZazovoruVoda::VaultCategory::defaults()),
        ZazovoruVoda::VaultKeyCost::floors());
    return vault;
}

/// Writes the shared vault's file as `folder`/private.quorvelvault.
inline void plantSharedTestVault(const std::filesystem::path &folder)
{
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / "private.quorvelvault", std::ios::binary);
    const std::string bytes = sharedTestVault().envelope.encoded();
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

} // namespace QuorvelDarireriTests
