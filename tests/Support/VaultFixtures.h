#pragma once

#include "ZazovoruVoda/Vault/VaultCryptography.h"

#include <array>
#include <map>
#include <string>

namespace ZazovoruVodaTests {

/// A vault made once per test process: a key derivation costs Argon2id at the floors (64 MiB, 3 passes), so every
/// test that needs a vault shares these and seals new generations with their key and header (which costs no
/// derivation). The tests never calibrate: they make vaults at the floors.
struct SharedVault
{
    std::string password;
    ZazovoruVoda::UnlockedVault vault;
    /// The envelope file's bytes.
    std::string bytes;
};

/// A text no file of the private space may ever hold in the clear.
inline constexpr const char *kPlaintextMarker = "明文标记-PLAINTEXT-7F3A9C";

inline ZazovoruVoda::VaultContents markedContents(const std::string &title)
{
    using namespace ZazovoruVoda;
    std::array<std::uint8_t, 16> id{};
    id[15] = static_cast<std::uint8_t>(title.size());
    return VaultContents::make({PrivateDocument::make(Uuid(id), title, std::string(kPlaintextMarker) + " 正文",
                                                      PrivateDocumentCategory::unclassified, Date{700000000})},
                               VaultCategory::defaults());
}

inline SharedVault makeSharedVault(const std::string &password, const std::string &title)
{
    SharedVault shared{
        password,
        ZazovoruVoda::VaultCryptography::create(password, markedContents(title), ZazovoruVoda::VaultKeyCost::floors()),
        {}};
    shared.bytes = shared.vault.envelope.encoded();
    return shared;
}

/// The vault most tests use.
inline const SharedVault &primaryVault()
{
    static const SharedVault shared = makeSharedVault("正确的马 battery", "第一份");
    return shared;
}

/// A version-1 vault (PBKDF2-HMAC-SHA-256, 310,000 rounds), as an earlier build wrote it, under the primary
/// vault's password.
inline const SharedVault &pbkdf2Vault()
{
    using namespace ZazovoruVoda;
    static const SharedVault shared = [] {
        const std::string password = "正确的马 battery";
        const VaultKeyDerivation derivation = VaultKeyDerivation::pbkdf2(VaultCryptography::randomSalt());
        const VaultKey key = VaultCryptography::deriveKey(password, derivation);
        VaultEnvelope envelope = VaultCryptography::seal(markedContents("第一版"), key, derivation);
        VaultContents contents = markedContents("第一版");
        contents.version = VaultContents::kCurrentVersion;
        SharedVault made{password, UnlockedVault{key, envelope, contents, false}, envelope.encoded()};
        return made;
    }();
    return shared;
}

/// A vault under another password (a backup made before a password change).
inline const SharedVault &otherPasswordVault()
{
    static const SharedVault shared = makeSharedVault("另一个密码 staple", "旧备份");
    return shared;
}

/// A new generation of the primary vault: same key and salt, other contents. Made once per title (each sealing
/// draws a new nonce), so a test compares files against it; tests that fork make theirs before forking.
inline const std::string &primaryGeneration(const std::string &title)
{
    static std::map<std::string, std::string> generations;
    auto found = generations.find(title);
    if (found == generations.end()) {
        const auto &shared = primaryVault();
        found = generations
                    .emplace(title, ZazovoruVoda::VaultCryptography::seal(markedContents(title), shared.vault.key,
                                                                          shared.vault.envelope.derivation())
                                        .encoded())
                    .first;
    }
    return found->second;
}

} // namespace ZazovoruVodaTests
