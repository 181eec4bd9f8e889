#pragma once

#include "ZazovoruVoda/Foundation/Base64.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// The journal of a password change: every vault file's digest as it was, and the complete new content of each
/// file the change re-seals. Once it is on disk the change is decided and only rolls forward.
struct VaultPasswordChange
{
    struct Target
    {
        /// A vault-file name in the vault's folder.
        std::string name;
        /// SHA-256 of the file's bytes when the change was prepared (32 bytes).
        Bytes originalDigest;
        /// The complete new file (a re-sealed envelope's bytes); none when the file stays as it is (a copy made
        /// under another password).
        std::optional<std::string> replacement;

        friend bool operator==(const Target &, const Target &) = default;
    };

    static constexpr std::int64_t kSchema = 1;
    static constexpr std::size_t kMaximumTargets = 1000;
    /// The largest journal written or read.
    static constexpr std::uint64_t kMaximumJournalBytes = 256000000;
    static constexpr std::size_t kDigestBytes = 32;

    std::int64_t schema = kSchema;
    /// The vault file's name.
    std::string vaultName;
    /// One per vault file, in ascending name order.
    std::vector<Target> targets;

    /// The salt of the vault file's replacement: the salt the new password's key comes from. Throws
    /// `VaultFailure::invalidData()` when the vault target or its replacement is missing.
    Bytes replacementSalt() const;

    /// Reads the journal's JSON ("schema", "targets", "vaultName"; per target "name", "originalDigest" and an
    /// optional "replacement", bytes as Base64). Throws `DecodingError`; nothing is checked beyond the shape.
    static VaultPasswordChange decode(std::string_view bytes);
    /// Compact JSON with sorted keys; "replacement" only where there is one.
    std::string encode() const;

    friend bool operator==(const VaultPasswordChange &, const VaultPasswordChange &) = default;
};

/// What a completed password change did besides the vault file.
struct VaultPasswordChangeResult
{
    /// Copies other than the vault file that were re-sealed under the new password.
    std::int64_t reencryptedBackupCount = 0;
    /// Copies that the old password did not open, left as they were, in journal order.
    std::vector<std::string> retainedOtherPasswordBackups;

    friend bool operator==(const VaultPasswordChangeResult &, const VaultPasswordChangeResult &) = default;
};

} // namespace ZazovoruVoda
