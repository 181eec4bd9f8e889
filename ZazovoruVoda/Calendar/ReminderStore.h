#pragma once

#include "ZazovoruVoda/Calendar/ReminderSnapshot.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// Reads, writes and recovers `reminders.json` in one folder. Before a save replaces the document, the document it
/// replaces is copied to `reminders.json.previous`; a recovery puts that copy back and keeps the file it replaced as
/// `reminders.json.preserved-<UUID>`. The store never deletes a file, and never overwrites a document it cannot read.
/// Failures are `ReminderError`, `DecodingError`, `EncodingError` or `FileError`; a failure before the final write
/// leaves `reminders.json` as it was.
class ReminderStore
{
public:
    /// 32,000,000 bytes (decimal), for reading and for writing.
    static constexpr std::size_t kCapBytes = 32000000;
    static constexpr std::string_view kFileName = "reminders.json";

    /// The store of `reminders.json` in `directory`. Nothing is touched.
    explicit ReminderStore(const std::filesystem::path &directory);

    const std::filesystem::path &url() const { return m_url; }
    /// `url` with ".previous" appended.
    std::filesystem::path backupURL() const;

    /// The validated snapshot in a document's bytes. Bytes above the cap are refused without being parsed.
    static ReminderSnapshot decode(std::string_view bytes);
    /// The bytes a save writes: pretty-printed JSON with sorted keys, slashes escaped.
    static std::string encode(const ReminderSnapshot &snapshot);

    /// The snapshot in the file, or the empty snapshot when there is none (nothing is written then).
    ReminderSnapshot load() const;
    /// Validates and writes the snapshot. An existing file must pass every check of `load()` first; its bytes then
    /// become `reminders.json.previous`. Folders created on the way get 0700, the files 0600.
    void save(const ReminderSnapshot &snapshot) const;
    /// Puts `reminders.json.previous` back in place of the document, after copying the document aside, and returns
    /// the restored snapshot. A missing or bad backup fails before anything is touched; the backup stays.
    ReminderSnapshot recoverBackup() const;

    friend bool operator==(const ReminderStore &, const ReminderStore &) = default;

private:
    std::filesystem::path m_url;
};

} // namespace ZazovoruVoda
