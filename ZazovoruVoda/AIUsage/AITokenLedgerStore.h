#pragma once

#include "ZazovoruVoda/AIUsage/AITokenLedger.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// Reads and writes one token ledger as a JSON file ("token-ledger.json"). It reads only a regular file that is
/// not a symbolic link and at most 64 MiB, never replaces a file that does not itself load and validate, and keeps
/// the bytes each save replaced in "<file>.previous". Files get 0600, new folders 0700.
struct AITokenLedgerStore
{
    static constexpr std::size_t kMaximumFileBytes = 67108864;

    std::filesystem::path url;

    /// `url` with ".previous" appended.
    std::filesystem::path previousURL() const;

    /// The stored ledger, validated; an empty ledger created at `now` when there is no file (nothing is written).
    AITokenLedger load(Date now) const;
    /// Validates the ledger, checks that the current file loads, copies it to the companion file and replaces it.
    /// Every failure before the final write leaves the ledger file as it was.
    void save(const AITokenLedger &ledger) const;

    /// Decodes and validates a document's bytes (the size cap included).
    static AITokenLedger decode(std::string_view bytes);
    /// Compact JSON with sorted keys: the bytes a save writes.
    static std::string encode(const AITokenLedger &ledger);

    friend bool operator==(const AITokenLedgerStore &, const AITokenLedgerStore &) = default;
};

} // namespace ZazovoruVoda
