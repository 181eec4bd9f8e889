#pragma once

#include "ZazovoruVoda/Foundation/Base64.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// The vault file and every encrypted backup: a compact JSON object with the members "format", "rounds", "salt",
/// "sealed" and "version" in that order. `sealed` is the AES-256-GCM box: the 12-byte nonce, the ciphertext, then
/// the 16-byte tag.
struct VaultEnvelope
{
    /// The format name written.
    static constexpr std::string_view kFormat = "quorvel-encrypted-vault";
    /// The earlier name of the same format, still read (a backup of the earlier identity).
    static constexpr std::string_view kLegacyFormat = "pelwick-encrypted-vault";
    static constexpr std::int64_t kVersion = 1;
    /// The only key-derivation round count an envelope may carry.
    static constexpr std::uint32_t kRounds = 310000;
    static constexpr std::size_t kSaltBytes = 16;
    /// A box of an empty plaintext: nonce and tag.
    static constexpr std::size_t kMinimumSealedBytes = 28;
    static constexpr std::size_t kMaximumSealedBytes = 16777216;
    /// The largest envelope file read; a larger one is refused before it is parsed.
    static constexpr std::size_t kMaximumFileBytes = 24000000;

    std::string format{kFormat};
    std::int64_t version = kVersion;
    std::uint32_t rounds = kRounds;
    Bytes salt;
    Bytes sealed;

    /// An envelope in the current format and version.
    static VaultEnvelope make(std::uint32_t rounds, Bytes salt, Bytes sealed);

    /// Reads and checks a file's bytes: more than `kMaximumFileBytes` throws `VaultFailure::tooLarge()` before
    /// parsing; anything that does not parse as an envelope or fails `validate()` throws
    /// `VaultFailure::invalidData()`.
    static VaultEnvelope decode(std::string_view bytes);
    /// Throws `VaultFailure::invalidData()` unless the format is the current or the earlier name, the version 1, the
    /// rounds 310000, the salt 16 bytes and the box 28 to 16,777,216 bytes.
    void validate() const;
    /// `validate()`, then the file's bytes.
    std::string encoded() const;

    friend bool operator==(const VaultEnvelope &, const VaultEnvelope &) = default;
};

} // namespace ZazovoruVoda
