#pragma once

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceDocument.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace ZazovoruVoda {

/// Reads and writes the API-balance document ("api-balances.json") as one compact JSON file. It refuses rather
/// than repairs: a file that is too large, lies behind an unexpected symbolic link or breaks a rule is not read,
/// and a save never replaces a file that does not itself load. The file is replaced whole through
/// `ProtectedAtomicFile`, without a copy of the old one.
struct APIBalanceStore
{
    /// Size limit of the file read and of the document written.
    static constexpr std::size_t kMaximumBytes = 2 * 1024 * 1024;

    std::filesystem::path url;

    /// Throws `APIBalanceFailure::storage` unless `url` is an absolute file path on which nothing but the system's
    /// own /var and /tmp links stands: every existing ancestor is a directory and the file, when it exists, a
    /// regular file.
    void validateLocation() const;

    /// The document on disk, checked at `now`; the empty document when there is no file (nothing is written).
    /// Throws `storage` for a bad location or a file over the limit, the platform's file and decoding errors
    /// unchanged, and the document check's failures.
    APIBalanceDocument load(Date now) const;
    APIBalanceDocument load() const { return load(Date::now()); }

    /// Checks `document` at `now`, checks that the current file (if any) loads, and replaces it atomically.
    /// Nothing is written when any step fails.
    void save(const APIBalanceDocument &document, Date now) const;
    void save(const APIBalanceDocument &document) const { save(document, Date::now()); }

    /// The compact bytes `save` writes (before the size check). Throws `EncodingError` for text that is not UTF-8.
    static std::string encode(const APIBalanceDocument &document);
    /// Parses and decodes a document without checking its rules. Throws `DecodingError`.
    static APIBalanceDocument decode(std::string_view bytes);

    friend bool operator==(const APIBalanceStore &, const APIBalanceStore &) = default;
};

} // namespace ZazovoruVoda
