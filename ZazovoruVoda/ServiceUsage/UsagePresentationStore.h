#pragma once

#include "ZazovoruVoda/ServiceUsage/UsagePresentationPreferences.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// Keeps the usage card preferences ("display-preferences.json") in one small JSON file, with the bytes the
/// latest save replaced in "<file>.previous". It reads only a regular file that is not a symbolic link, in a
/// folder that is not one either, and never replaces a file that does not itself decode and validate.
struct UsagePresentationStore
{
    /// Size limit of the file read and of the document written.
    static constexpr std::size_t kMaximumBytes = 128 * 1024;
    /// Temporary files are ".usage-<UUID>.tmp" in the document's folder.
    static constexpr std::string_view kTemporaryPrefix = ".usage-";
    static constexpr std::string_view kTemporarySuffix = ".tmp";

    std::filesystem::path url;

    /// The companion file: the document's path with ".previous" appended.
    std::filesystem::path previousURL() const;

    /// The stored preferences, migrated in memory if older (the file is not touched); a new document when there
    /// is no file. Throws `UsagePresentationError` (storage for an unusable file, invalid for a broken rule) or
    /// the decoding error.
    UsagePresentationPreferences load() const;

    /// Checks `preferences`, checks that the current file decodes and validates, copies it to the companion file,
    /// then replaces it. Nothing is written when the new document or the current file fails.
    void save(const UsagePresentationPreferences &preferences) const;

    /// The file's bytes, or none when there is no file. Throws `UsagePresentationError::storage` when the folder
    /// is not a real directory, or the file is a link, not a regular file or over the limit.
    std::optional<std::string> readData() const;

    /// Replaces `target` with `bytes` through the protected atomic writer (an exclusive owner-only temporary file in
    /// the same folder, flushed to disk, renamed into place, the folder flushed). `storage` when the folder is
    /// missing, the temporary file cannot be created or the rename fails; the platform's error when writing,
    /// flushing or closing fails. Never leaves the temporary file behind.
    static void writeAtomically(std::string_view bytes, const std::filesystem::path &target);

    /// Pretty-printed with sorted keys, two-blank indentation and " : " between key and value.
    static std::string encode(const UsagePresentationPreferences &preferences);
    /// Parses and decodes (migrating older schemas) without the final document check.
    static UsagePresentationPreferences decode(std::string_view bytes);

    friend bool operator==(const UsagePresentationStore &, const UsagePresentationStore &) = default;
};

} // namespace ZazovoruVoda
