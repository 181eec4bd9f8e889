#pragma once

#include "ZazovoruVoda/Foundation/Base64.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// What one Argon2id derivation of a version-2 envelope costs: memory in KiB, passes over it, and lanes. The reader
/// refuses anything under the floors, so a file can never make its own guessing cheaper, and anything over the
/// ceilings, so a file can never make opening it exhaust the machine.
struct VaultKeyCost
{
    static constexpr std::uint32_t kMinimumMemoryKiB = 65536;
    static constexpr std::uint32_t kMinimumPasses = 3;
    static constexpr std::uint32_t kMinimumParallelism = 1;
    static constexpr std::uint32_t kMaximumMemoryKiB = 1048576;
    static constexpr std::uint32_t kMaximumPasses = 64;
    static constexpr std::uint32_t kMaximumParallelism = 16;

    /// Zero (none) until set: a header without a cost is below every floor.
    std::uint32_t memoryKiB = 0;
    std::uint32_t passes = 0;
    std::uint32_t parallelism = 0;

    /// The cheapest cost an envelope may carry: 64 MiB, 3 passes, one lane.
    static constexpr VaultKeyCost floors() { return {kMinimumMemoryKiB, kMinimumPasses, kMinimumParallelism}; }
    /// Between the floors and the ceilings in every member.
    bool admissible() const;

    friend bool operator==(const VaultKeyCost &, const VaultKeyCost &) = default;
};

/// How an envelope's key comes from the password: the salt, and either PBKDF2-HMAC-SHA-256 at 310,000 rounds
/// (version 1, still read) or Argon2id at `cost` (version 2, written).
struct VaultKeyDerivation
{
    std::int64_t version = 2;
    /// Version 2 only.
    VaultKeyCost cost;
    Bytes salt;

    static VaultKeyDerivation argon2id(Bytes salt, VaultKeyCost cost) { return {2, cost, std::move(salt)}; }
    static VaultKeyDerivation pbkdf2(Bytes salt) { return {1, {}, std::move(salt)}; }

    friend bool operator==(const VaultKeyDerivation &, const VaultKeyDerivation &) = default;
};

/// The vault file and every encrypted backup: a compact JSON object with its members in sorted order. Version 2
/// (written): "format", "memoryKiB", "parallelism", "passes", "salt", "sealed", "version". Version 1 (read, and
/// written only for a vault opened with a stored key that was never unlocked by password since): "format",
/// "rounds", "salt", "sealed", "version". `sealed` is the AES-256-GCM box: the 12-byte nonce, the ciphertext, then
/// the 16-byte tag; the associated data names the version and its derivation's parameters, so the header is
/// authenticated.
struct VaultEnvelope
{
    /// The format name written.
    static constexpr std::string_view kFormat = "quorvel-encrypted-vault";
    /// The earlier name of the same format, still read (a backup of the earlier identity).
    static constexpr std::string_view kLegacyFormat = "pelwick-encrypted-vault";
    /// The version written: Argon2id.
    static constexpr std::int64_t kVersion = 2;
    /// The version still read: PBKDF2-HMAC-SHA-256.
    static constexpr std::int64_t kPbkdf2Version = 1;
    /// The only key-derivation round count a version-1 envelope may carry.
    static constexpr std::uint32_t kRounds = 310000;
    static constexpr std::size_t kSaltBytes = 16;
    /// A box of an empty plaintext: nonce and tag.
    static constexpr std::size_t kMinimumSealedBytes = 28;
    static constexpr std::size_t kMaximumSealedBytes = 16777216;
    /// The largest envelope file read; a larger one is refused before it is parsed.
    static constexpr std::size_t kMaximumFileBytes = 24000000;

    std::string format{kFormat};
    std::int64_t version = kVersion;
    /// Version 1 only (zero in version 2).
    std::uint32_t rounds = 0;
    /// Version 2 only (none in version 1).
    VaultKeyCost cost;
    Bytes salt;
    Bytes sealed;

    /// A version-1 envelope in the current format.
    static VaultEnvelope make(std::uint32_t rounds, Bytes salt, Bytes sealed);
    /// An envelope in the current format of `derivation`'s version and parameters.
    static VaultEnvelope make(const VaultKeyDerivation &derivation, Bytes sealed);
    /// The version, cost and salt the key comes from.
    VaultKeyDerivation derivation() const;

    /// Reads and checks a file's bytes: more than `kMaximumFileBytes` throws `VaultFailure::tooLarge()` before
    /// parsing; anything that does not parse as an envelope or fails `validate()` throws
    /// `VaultFailure::invalidData()`.
    static VaultEnvelope decode(std::string_view bytes);
    /// Throws `VaultFailure::invalidData()` unless the format is the current or the earlier name, the salt 16 bytes,
    /// the box 28 to 16,777,216 bytes, and either the version 1 with rounds 310000 or the version 2 with an
    /// admissible cost (`VaultKeyCost::admissible`).
    void validate() const;
    /// `validate()`, then the file's bytes.
    std::string encoded() const;

    friend bool operator==(const VaultEnvelope &, const VaultEnvelope &) = default;
};

} // namespace ZazovoruVoda
