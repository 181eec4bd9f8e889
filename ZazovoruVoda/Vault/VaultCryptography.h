#pragma once

#include "ZazovoruVoda/Foundation/Base64.h"
#include "ZazovoruVoda/Vault/VaultContents.h"
#include "ZazovoruVoda/Vault/VaultEnvelope.h"
#include "ZazovoruVoda/Vault/VaultKey.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace ZazovoruVoda {

/// A vault made or opened: its key, its envelope and its plaintext (at the version read when opened, version 3 when
/// made).
struct UnlockedVault
{
    VaultKey key;
    VaultEnvelope envelope;
    VaultContents contents;
};

/// The private space's cryptography, without state: PBKDF2-HMAC-SHA-256 with 310,000 rounds over the UTF-8 password
/// and a random 16-byte salt gives a 256-bit key; AES-256-GCM with a random 96-bit nonce and a 128-bit tag seals the
/// contents' JSON, with the format name followed by ":1:pbkdf2-sha256-310000" as associated data. Every failure is
/// a `VaultFailure`. Every operation may run on any thread; key derivation takes about a tenth of a second and is
/// never run on the interface's thread.
class VaultCryptography
{
public:
    /// Characters (user-perceived) a new password needs at least.
    static constexpr std::size_t kMinimumPasswordLength = 6;
    /// UTF-8 bytes a password may have at most.
    static constexpr std::size_t kMaximumPasswordBytes = 4096;
    static constexpr std::uint32_t kRounds = VaultEnvelope::kRounds;
    static constexpr std::size_t kSaltBytes = VaultEnvelope::kSaltBytes;
    static constexpr std::size_t kKeyBytes = VaultKey::kSize;
    static constexpr std::size_t kNonceBytes = 12;
    static constexpr std::size_t kTagBytes = 16;
    /// The largest contents JSON sealed.
    static constexpr std::size_t kMaximumPlaintextBytes = 15999999;
    static constexpr std::string_view kAssociatedDataSuffix = ":1:pbkdf2-sha256-310000";

    /// A new vault: `weakPassword` under 6 characters, then the check of the contents at their version
    /// (`invalidData`), a fresh salt (`randomFailure`), the key (`passwordTooLong`) and the seal (`tooLarge`).
    static UnlockedVault create(std::string_view password, const VaultContents &contents);
    /// PBKDF2-HMAC-SHA-256, 310,000 rounds, 32 bytes, over the password's UTF-8 bytes and `salt` as given (its length
    /// is not checked here). An empty password is `incorrectPassword` without deriving, more than 4096 bytes
    /// `passwordTooLong`, a failure of the primitive `invalidData`.
    static VaultKey deriveKey(std::string_view password, const Bytes &salt);
    /// Checks the contents at their version (`invalidData`), refuses a salt that is not 16 bytes (`invalidData`) and
    /// contents JSON over 15,999,999 bytes (`tooLarge`), and seals the JSON at version 3 under `key` with a fresh
    /// nonce, in the current format.
    static VaultEnvelope seal(const VaultContents &contents, const VaultKey &key, const Bytes &salt);
    /// Opens with the associated data of the envelope's own format: a key that is not 32 bytes or a malformed box is
    /// `invalidData`, a box that does not authenticate `incorrectPassword`, a plaintext that is not valid contents
    /// `invalidData`. The contents keep the version they were read at.
    static UnlockedVault open(const VaultEnvelope &envelope, const VaultKey &key);
    /// `VaultEnvelope::decode` of the file's bytes (`tooLarge`, `invalidData`), then `open`.
    static UnlockedVault openData(std::string_view data, const VaultKey &key);
    /// Decodes the file's bytes, derives the key from the password and the envelope's salt, and opens. Any non-empty
    /// password of at most 4096 bytes is tried: the minimum length is only for new passwords.
    static UnlockedVault unlock(std::string_view data, std::string_view password);
    /// Re-seals a vault file sealed with `password` under `key` and `salt`, in the current format, without decoding
    /// its plaintext. None when the password does not open it (a copy made under another password, to be left as it
    /// is); `tooLarge`, `invalidData` and `passwordTooLong` otherwise.
    static std::optional<VaultEnvelope> reencrypt(std::string_view data, std::string_view password, const VaultKey &key,
                                                  const Bytes &salt);
    /// `reencrypt` with the key the password gives for the file's salt already derived (`oldKey`); for re-sealing
    /// several copies that share one salt with one derivation.
    static std::optional<VaultEnvelope> reencryptWithKey(const VaultEnvelope &envelope, const VaultKey &oldKey,
                                                         const VaultKey &key, const Bytes &salt);

    /// The UTF-8 bytes of `format` followed by `kAssociatedDataSuffix`.
    static Bytes associatedData(std::string_view format);
    /// `associatedData` of the current format: the 46 bytes of "quorvel-encrypted-vault:1:pbkdf2-sha256-310000".
    static const Bytes &currentAssociatedData();

    /// `kSaltBytes` from the system's cryptographic random source; `randomFailure` when it fails.
    static Bytes randomSalt();
};

} // namespace ZazovoruVoda
