#pragma once

#include "ZazovoruVoda/AIUsage/AIQuotaAlertConfiguration.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// Reads and writes the quota alert document. It reads only a regular file that is not a symbolic link and at most
/// 256 KiB, never replaces a file that does not itself load, and keeps the bytes each save replaced in
/// "<file>.previous". Files get 0600, new folders 0700.
struct AIQuotaAlertStore
{
    static constexpr std::size_t kMaximumBytes = 262144;

    std::filesystem::path url;

    /// `url` with ".previous" appended.
    std::filesystem::path previousURL() const;

    /// The stored document, or the default one when no file exists (nothing is written then). Throws
    /// `AIUsageError` for a refused or invalid file, the decoder's error for a damaged one, `FileError` otherwise.
    AIQuotaAlertConfiguration load() const;
    /// Validates the document, checks that the current file loads, copies it to the companion file and replaces
    /// it. Every failure before the final write leaves the document file as it was.
    void save(const AIQuotaAlertConfiguration &configuration) const;

    /// Decodes and validates a document's bytes (the size cap included).
    static AIQuotaAlertConfiguration decode(std::string_view bytes);
    /// Compact JSON, keys sorted at every level: the bytes a save writes.
    static std::string encode(const AIQuotaAlertConfiguration &configuration);

    friend bool operator==(const AIQuotaAlertStore &, const AIQuotaAlertStore &) = default;
};

} // namespace ZazovoruVoda
