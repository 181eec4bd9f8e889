#pragma once

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageDocument.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// Reads and writes the provider-usage document as one compact JSON file. It refuses rather than repairs: a
/// document that breaks any rule is rejected whole, a file above the size cap is not decoded, and a save never
/// replaces an existing file that does not itself load and validate. The file is replaced atomically, without a
/// copy of the earlier one. No lock and no cache: every call works on the file as it is on disk.
///
/// Errors are `ProviderUsageFailure`, or `FileError`, `DecodingError` and `EncodingError` passed through.
struct ProviderUsageStore
{
    static constexpr std::string_view fileName = "provider-usage.json";
    /// The largest file read and the largest document written: 2 MiB.
    static constexpr std::size_t capBytes = 2'097'152;

    std::filesystem::path url;

    /// The stored document, or the empty document when no file exists (nothing is written then).
    ProviderUsageDocument load() const;
    /// Validates the document, loads the file it would replace (leaving that file untouched when it fails), and
    /// writes the new one owner-only (0600), creating a missing folder with 0700.
    void save(const ProviderUsageDocument &document) const;

    /// The read path after the bytes are in memory: size cap, decoding and the document check at `now`.
    static ProviderUsageDocument decode(std::string_view bytes, Date now);
    /// The bytes `save` writes: compact JSON, before the size check.
    static std::string encode(const ProviderUsageDocument &document);

    friend bool operator==(const ProviderUsageStore &, const ProviderUsageStore &) = default;
};

} // namespace ZazovoruVoda
