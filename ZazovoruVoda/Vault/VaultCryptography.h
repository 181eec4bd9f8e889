#pragma once

#include "ZazovoruVoda/Foundation/Base64.h"
#include "ZazovoruVoda/Vault/VaultContents.h"
#include "ZazovoruVoda/Vault/VaultEnvelope.h"
#include "ZazovoruVoda/Vault/VaultKey.h"
#include "ZazovoruVoda/Vault/VaultPasswordRules.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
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
    /// The file read was of version 1 and `envelope` is its re-sealing as version 2 under `key`, not yet written.
    bool upgraded = false;
};

/// The private space's cryptography, without state: Argon2id over the UTF-8 password and a random 16-byte salt, at a
/// cost the header carries (at least 64 MiB and 3 passes, calibrated to about half a second where the vault is
/// made), gives a 256-bit key; AES-256-GCM with a random 96-bit nonce and a 128-bit tag seals the contents' JSON,
/// with the format name followed by the version and the derivation's parameters as associated data
/// (":2:argon2id:m=65536,t=3,p=1"), so no byte of the header can change unnoticed. Version 1 (PBKDF2-HMAC-SHA-256
/// with 310,000 rounds, ":1:pbkdf2-sha256-310000") is still opened. Every failure is a `VaultFailure`. Every
/// operation may run on any thread; key derivation takes about half a second and is never run on the interface's
/// thread.
class VaultCryptography
{
public:
    /// Characters (user-perceived) a new password needs at least: the password rules' minimum, so that no writer
    /// seals a vault under a password the forms refuse.
    static constexpr std::size_t kMinimumPasswordLength = VaultPasswordRules::kMinimumPasswordLength;
    /// UTF-8 bytes a password may have at most.
    static constexpr std::size_t kMaximumPasswordBytes = 4096;
    static constexpr std::uint32_t kRounds = VaultEnvelope::kRounds;
    static constexpr std::size_t kSaltBytes = VaultEnvelope::kSaltBytes;
    static constexpr std::size_t kKeyBytes = VaultKey::kSize;
    static constexpr std::size_t kNonceBytes = 12;
    static constexpr std::size_t kTagBytes = 16;
    /// The largest contents JSON sealed.
    static constexpr std::size_t kMaximumPlaintextBytes = 15999999;
    /// Version 1's associated-data suffix.
    static constexpr std::string_view kAssociatedDataSuffix = ":1:pbkdf2-sha256-310000";
    /// The unlock time the calibration aims at.
    static constexpr std::chrono::milliseconds kCalibrationTarget{500};
    /// The most memory the calibration grows to before it adds passes: a desktop's unlock should not page.
    static constexpr std::uint32_t kCalibrationMaximumMemoryKiB = 262144;
    /// The most lanes the calibration uses.
    static constexpr std::uint32_t kCalibrationMaximumParallelism = 4;

    /// A function giving the cost of new derivations, asked only when one is made.
    using CostSource = std::function<VaultKeyCost()>;

    /// A new vault at version 2 under `cost`: `weakPassword` under 6 characters, then the check of the contents at
    /// their version (`invalidData`), a cost that is not admissible (`invalidData`), a fresh salt (`randomFailure`),
    /// the key (`passwordTooLong`) and the seal (`tooLarge`).
    static UnlockedVault create(std::string_view password, const VaultContents &contents, const VaultKeyCost &cost);
    /// Version 1's derivation: PBKDF2-HMAC-SHA-256, 310,000 rounds, 32 bytes, over the password's UTF-8 bytes and
    /// `salt` as given (its length is not checked here). An empty password is `incorrectPassword` without deriving,
    /// more than 4096 bytes `passwordTooLong`, a failure of the primitive `invalidData`.
    static VaultKey deriveKey(std::string_view password, const Bytes &salt);
    /// The key of `derivation`'s version: version 1 as above, version 2 Argon2id at its cost, 32 bytes. The password
    /// is checked as above; a version-2 cost that is not admissible, or another version, is `invalidData` before
    /// anything is derived.
    static VaultKey deriveKey(std::string_view password, const VaultKeyDerivation &derivation);
    /// Checks the contents at their version (`invalidData`), refuses a salt that is not 16 bytes or a derivation
    /// that is not admissible (`invalidData`) and contents JSON over 15,999,999 bytes (`tooLarge`), and seals the
    /// JSON at version 3 under `key` (derived by `derivation`) with a fresh nonce, in the current format and at
    /// the derivation's version.
    static VaultEnvelope seal(const VaultContents &contents, const VaultKey &key, const VaultKeyDerivation &derivation);
    /// Opens with the associated data of the envelope's own format: a key that is not 32 bytes or a malformed box is
    /// `invalidData`, a box that does not authenticate `incorrectPassword`, a plaintext that is not valid contents
    /// `invalidData`. The contents keep the version they were read at.
    static UnlockedVault open(const VaultEnvelope &envelope, const VaultKey &key);
    /// `VaultEnvelope::decode` of the file's bytes (`tooLarge`, `invalidData`), then `open`.
    static UnlockedVault openData(std::string_view data, const VaultKey &key);
    /// Decodes the file's bytes, derives the key from the password and the envelope's header, and opens. Any
    /// non-empty password of at most 4096 bytes is tried: the minimum length is only for new passwords.
    static UnlockedVault unlock(std::string_view data, std::string_view password);
    /// `unlock`, and a version-1 vault re-sealed at once as version 2 under `cost()` with the same salt (its
    /// plaintext as it was, not decoded again): the result then holds the version-2 key and envelope, and
    /// `upgraded`. `cost` is asked only for a version-1 file.
    static UnlockedVault unlockUpgrading(std::string_view data, std::string_view password, const CostSource &cost);
    /// Re-seals a vault file sealed with `password` under `key`, derived by `derivation`, in the current format,
    /// without decoding its plaintext. None when the password does not open it (a copy made under another password,
    /// to be left as it is); `tooLarge`, `invalidData` and `passwordTooLong` otherwise.
    static std::optional<VaultEnvelope> reencrypt(std::string_view data, std::string_view password, const VaultKey &key,
                                                  const VaultKeyDerivation &derivation);
    /// `reencrypt` with the key the password gives for the file's header already derived (`oldKey`); for
    /// re-sealing several copies that share one header with one derivation.
    static std::optional<VaultEnvelope> reencryptWithKey(const VaultEnvelope &envelope, const VaultKey &oldKey,
                                                         const VaultKey &key, const VaultKeyDerivation &derivation);

    /// Version 1's associated data: the UTF-8 bytes of `format` followed by `kAssociatedDataSuffix`.
    static Bytes associatedData(std::string_view format);
    /// The associated data of `derivation`'s version: version 1 as above; version 2 the format followed by
    /// ":2:argon2id:m=<memoryKiB>,t=<passes>,p=<parallelism>".
    static Bytes associatedData(std::string_view format, const VaultKeyDerivation &derivation);
    /// Version 1's `associatedData` of the current format: the 46 bytes of
    /// "quorvel-encrypted-vault:1:pbkdf2-sha256-310000".
    static const Bytes &currentAssociatedData();

    /// `kSaltBytes` from the system's cryptographic random source; `randomFailure` when it fails.
    static Bytes randomSalt();

    /// The cost that makes one derivation take about `kCalibrationTarget` here, given how long one took at the
    /// floors with `parallelism` lanes: memory grows first (to `kCalibrationMaximumMemoryKiB`), then passes (to
    /// the ceiling); never under the floors.
    static VaultKeyCost costFor(std::chrono::nanoseconds atFloors, std::uint32_t parallelism);
    /// Times one derivation at the floors with as many lanes as the machine has threads (up to 4) and answers
    /// `costFor` of it. Takes a fraction of a second.
    static VaultKeyCost calibrate();
    /// `calibrate()` once per process, on first use (thread-safe); the cost the program makes new vaults with.
    static VaultKeyCost calibratedCost();
};

} // namespace ZazovoruVoda
