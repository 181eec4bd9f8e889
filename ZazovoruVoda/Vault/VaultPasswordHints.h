#pragma once

#include "ZazovoruVoda/Foundation/Base64.h"
#include "ZazovoruVoda/Foundation/Error.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// Why a password hint is not stored.
class VaultHintFailure : public Error
{
public:
    enum class Kind {
        /// The trimmed hint is longer than `VaultPasswordHints::kMaximumHintLength` characters or 4096 bytes.
        invalid,
        /// The hints file could not be read when the space opened; it is kept as it is and never written over.
        protectedFile,
        /// The hint of a new password holds the password itself.
        revealsPassword,
    };

    explicit VaultHintFailure(Kind kind);

    Kind kind() const noexcept { return m_kind; }
    friend bool operator==(const VaultHintFailure &a, const VaultHintFailure &b) { return a.m_kind == b.m_kind; }

private:
    Kind m_kind;
};

/// The password hints, `password-hints.json` beside the vault file: each hint is bound to the salt of the vault
/// envelope whose password it hints at, so a hint never outlives its password. Normally one record; two while a
/// password change holds the old and the new salt.
struct VaultPasswordHints
{
    struct Record
    {
        /// The salt of the envelope the hint belongs to (16 bytes).
        Bytes salt;
        std::string text;

        friend bool operator==(const Record &, const Record &) = default;
    };

    static constexpr std::string_view kFileName = "password-hints.json";
    static constexpr std::int64_t kSchema = 1;
    /// Characters (user-perceived) of a trimmed hint at most; the views use the same limit.
    static constexpr std::size_t kMaximumHintLength = 60;
    static constexpr std::size_t kMaximumHintBytes = 4096;
    static constexpr std::size_t kMaximumRecords = 2;
    /// The largest document read or written.
    static constexpr std::size_t kMaximumDocumentBytes = 32768;

    std::int64_t schema = kSchema;
    std::vector<Record> records;

    /// The hint to store: none stays none; trimmed of white space and line breaks; empty gives none; more than 60
    /// characters or 4096 UTF-8 bytes throws `VaultHintFailure` invalid.
    static std::optional<std::string> normalizedHint(const std::optional<std::string> &hint);

    /// Throws `VaultFailure::invalidData()` unless `schema` is 1, there are at most 2 records with distinct 16-byte
    /// salts, and every text is valid UTF-8, not empty, of at most 60 characters and 4096 bytes (not trimmed here).
    /// An empty list is valid.
    static VaultPasswordHints validated(std::int64_t schema, std::vector<Record> records);
    VaultPasswordHints validated() const;

    /// The text stored for `salt`, if any.
    std::optional<std::string> hint(const Bytes &salt) const;

    /// Reads and checks a document ("schema"; "records" of "salt" as Base64 and "text"). Anything that is not a
    /// valid hints document, or more than 32,768 bytes, throws `VaultFailure::invalidData()`.
    static VaultPasswordHints decode(std::string_view bytes);
    /// Checks (`VaultFailure::invalidData()`), then the compact document; one over 32,768 bytes is `invalidData`.
    std::string encode() const;

    friend bool operator==(const VaultPasswordHints &, const VaultPasswordHints &) = default;
};

} // namespace ZazovoruVoda
