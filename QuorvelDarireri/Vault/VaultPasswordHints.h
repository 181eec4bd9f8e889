#pragma once

#include "ZazovoruVoda/Foundation/Base64.h"
#include "ZazovoruVoda/Foundation/Error.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QuorvelDarireri {

/// Why a password hint was not taken.
class VaultHintFailure : public ZazovoruVoda::Error
{
public:
    enum class Kind { invalid, protectedFile };
    explicit VaultHintFailure(Kind kind);
    static VaultHintFailure invalid() { return VaultHintFailure(Kind::invalid); }
    static VaultHintFailure protectedFile() { return VaultHintFailure(Kind::protectedFile); }
    Kind kind() const noexcept { return m_kind; }

private:
    Kind m_kind;
};

/// `password-hints.json` beside the vault: the hint of each password, bound to it by the salt of the vault
/// envelope it belongs to, so that a hint never outlives its password. Usually one record; two while a password
/// changes.
struct VaultPasswordHints
{
    static constexpr std::string_view kFileName = "password-hints.json";
    static constexpr std::int64_t kSchema = 1;
    static constexpr std::size_t kMaximumRecords = 2;
    static constexpr std::size_t kMaximumHintLength = 60;
    static constexpr std::size_t kMaximumHintBytes = 4096;
    /// The document's largest size, reading and writing.
    static constexpr std::size_t kMaximumFileBytes = 32768;

    struct Record
    {
        ZazovoruVoda::Bytes salt;
        std::string text;
        friend bool operator==(const Record &, const Record &) = default;
    };

    std::int64_t schema = kSchema;
    std::vector<Record> records;

    /// The hint to store: none for none or a blank text, else the text trimmed; `VaultHintFailure::invalid()` above
    /// 60 characters or 4096 UTF-8 bytes.
    static std::optional<std::string> normalizedHint(const std::optional<std::string> &hint);
    /// Throws `VaultFailure::invalidData()` unless the schema is 1, there are at most 2 records with distinct
    /// 16-byte salts, and every text is non-empty, at most 60 characters and 4096 bytes (not trimmed here).
    void validate() const;
    /// Reads a document (`VaultFailure::invalidData()` for anything that is not a valid one, `validate` included).
    static VaultPasswordHints decode(std::string_view bytes);
    /// The document's bytes, after `validate`.
    std::string encode() const;
};

} // namespace QuorvelDarireri
