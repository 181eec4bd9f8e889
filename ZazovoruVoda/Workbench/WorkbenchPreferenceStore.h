#pragma once

#include "ZazovoruVoda/Workbench/WorkbenchPreferences.h"

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace ZazovoruVoda {

/// Reads and writes the workbench preferences `Workbench/preferences.json`, keeping the document as it was before
/// the latest save in `preferences.json.previous`. Failures are thrown (`DarireriError::storage`, `DecodingError`,
/// `FileError`) and leave the files as they were; a file the program cannot read is never replaced.
class WorkbenchPreferenceStore
{
public:
    /// The largest document read or written; a file of 1 MiB or more is refused.
    static constexpr std::size_t kCapBytes = 1048575;
    static constexpr std::string_view kTooLargeMessage = "工作台设置过大。";

    explicit WorkbenchPreferenceStore(std::filesystem::path url) : m_url(std::move(url)) {}
    /// The store of `Workbench/preferences.json` below the data directory.
    static WorkbenchPreferenceStore inDataDirectory(const std::filesystem::path &dataDirectory);

    const std::filesystem::path &url() const { return m_url; }
    /// `url` with ".previous" appended.
    std::filesystem::path backupURL() const;

    /// The preferences in the file, or the defaults when nothing stands at the location (nothing is written then).
    WorkbenchPreferences load() const;
    /// The validated preferences of a document's bytes.
    static WorkbenchPreferences decode(std::string_view bytes);
    /// Validates and writes the preferences. An existing file must pass every check of `load()` first; its bytes
    /// then become `preferences.json.previous`.
    void save(const WorkbenchPreferences &preferences) const;

    friend bool operator==(const WorkbenchPreferenceStore &, const WorkbenchPreferenceStore &) = default;

private:
    std::filesystem::path m_url;
};

} // namespace ZazovoruVoda
