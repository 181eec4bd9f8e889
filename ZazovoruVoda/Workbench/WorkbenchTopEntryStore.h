#pragma once

#include "ZazovoruVoda/Workbench/WorkbenchTopEntryPreferences.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// Reads and writes `Workbench/top-entry.json`. A file it cannot read back as a valid document is never
/// overwritten by a save: every failure is thrown (`DarireriError::storage` with a message ending in "原文件已保留。",
/// `DecodingError`, `FileError`) and leaves the file as it was. Only `rebuildWithDefaults` replaces such a file, and
/// it keeps a copy first.
class WorkbenchTopEntryStore
{
public:
    /// The largest file read or saved over.
    static constexpr std::size_t kCapBytes = 65535;
    static constexpr std::string_view kTooLargeMessage = "顶部入口设置过大，原文件已保留。";

    explicit WorkbenchTopEntryStore(std::filesystem::path url) : m_url(std::move(url)) {}
    /// The store of `Workbench/top-entry.json` below the data directory (the folder of the launcher's
    /// configuration).
    static WorkbenchTopEntryStore inDataDirectory(const std::filesystem::path &dataDirectory);

    const std::filesystem::path &url() const { return m_url; }

    /// The stored value, or the defaults when no file exists (nothing is written then).
    WorkbenchTopEntryPreferences load() const;
    /// The validated value of a document's bytes.
    static WorkbenchTopEntryPreferences decode(std::string_view bytes);
    /// The bytes `save` writes: pretty-printed with sorted keys.
    static std::string encode(const WorkbenchTopEntryPreferences &preferences);
    /// Validates the value, checks that an existing file reads back as a valid document, then writes atomically
    /// with permission 0600 (new folders 0700).
    void save(const WorkbenchTopEntryPreferences &preferences) const;
    /// The way out of a file that cannot be read: copies it to `top-entry.preserved-<UUID>.json` beside it, then
    /// writes the defaults in its place. Returns the copy's path, or an empty path when there was no file.
    std::filesystem::path rebuildWithDefaults() const;

    friend bool operator==(const WorkbenchTopEntryStore &, const WorkbenchTopEntryStore &) = default;

private:
    std::filesystem::path m_url;
};

} // namespace ZazovoruVoda
