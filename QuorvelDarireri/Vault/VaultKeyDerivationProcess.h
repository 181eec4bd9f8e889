#pragma once

#include "ZazovoruVoda/Vault/VaultKeyDerivationRunning.h"

#include <filesystem>

namespace QuorvelDarireri {

class ProcessSpawning;

/// Derives the private space's key in a short-lived copy of the program (`quorvel --vault-key-derivation`): the
/// request goes to its standard input, the key comes back on its standard output, and the Argon2id memory lives and
/// ends with that process. Any failure (the program missing, killed, a short answer) answers none, and the caller
/// derives in this process instead.
class VaultKeyDerivationProcess final : public ZazovoruVoda::VaultKeyDerivationRunning
{
public:
    /// The switch the program's entry point answers with the derivation; the starting process's pid follows it.
    static constexpr const char *kSwitch = "--vault-key-derivation";

    VaultKeyDerivationProcess(ProcessSpawning &spawner, std::filesystem::path executable);

    std::optional<ZazovoruVoda::Bytes> argon2id(std::string_view password, std::span<const std::uint8_t> salt,
                                                std::uint32_t memoryKiB, std::uint32_t passes,
                                                std::uint32_t parallelism, std::size_t length) override;

private:
    ProcessSpawning &m_spawner;
    std::filesystem::path m_executable;
};

} // namespace QuorvelDarireri
