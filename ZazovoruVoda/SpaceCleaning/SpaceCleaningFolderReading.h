#pragma once

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFileIdentity.h"

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ZazovoruVoda {

/// The system calls of one folder's listing in a scan's walk: the folder opened, its names and their status read
/// relative to it, and the folder checked again afterwards. Touches nothing but its own fields, so any thread may
/// read a folder while the walk goes on.
struct SpaceCleaningFolderReading
{
    enum class Outcome {
        listed,
        /// The folder could not be opened (`openError`).
        openFailed,
        /// The open folder's status could not be read or reported negative figures.
        statusFailed,
        /// The folder is no longer the object its parent's listing found.
        replaced,
        readFailed,
        /// The folder changed while it was read, or its name now leads elsewhere.
        changed,
        /// `beforeReading` or `isCancelled` asked to stop.
        stopped
    };
    /// One name kept, with its status read relative to the open folder (none when that failed).
    struct Name
    {
        std::string name;
        unsigned char type = 0;
        std::optional<SpaceCleaningFileIdentity> identity;
        /// Entries passed over ("." and "..", isolation folders) between the name before and this one.
        std::uint32_t skippedBefore = 0;
    };

    SpaceCleaningFolderReading() = default;
    ~SpaceCleaningFolderReading() { closeFolder(); }
    SpaceCleaningFolderReading(const SpaceCleaningFolderReading &) = delete;
    SpaceCleaningFolderReading &operator=(const SpaceCleaningFolderReading &) = delete;

    /// Reads the folder at `path`: with `parentDescriptor` (>= 0) by its last component `name` in that open
    /// folder, which must still be the object `expected` names; otherwise by its path, refusing links in any
    /// component. At most `limit` names are kept, in the order the system lists them ("." and "..", and the
    /// isolation folders of unfinished cleans, left out). `beforeReading`, when given, runs once the folder is open
    /// and found to be the expected object, and may stop the reading; `isCancelled` is asked after each name. `buffer`
    /// is the getdents64 buffer, kept by the caller across folders.
    void read(const std::string &path, const std::string &name, int parentDescriptor,
              const SpaceCleaningFileIdentity *expected, std::int64_t limit, std::vector<char> &buffer,
              const std::function<bool(const struct ::stat &)> *beforeReading,
              const std::function<bool()> *isCancelled);
    /// Closes the open folder, if any.
    void closeFolder();
    /// The open folder, now the caller's to close; -1 when none.
    int takeFolder();

    Outcome outcome = Outcome::stopped;
    int openError = 0;
    /// The open folder's first status record.
    struct ::stat status
    {
    };
    /// The open folder's first identity; none when `status` had negative figures.
    std::optional<SpaceCleaningFileIdentity> before;
    std::vector<Name> names;
    /// More names were there than the limit.
    bool full = false;
    /// Entries passed over after the last name kept.
    std::uint32_t skippedAfter = 0;

private:
    int m_descriptor = -1;
};

} // namespace ZazovoruVoda
