#pragma once

#include "ZazovoruVoda/Foundation/WallClock.h"
#include "ZazovoruVoda/SpaceCleaning/LinuxSpaceCleaningSystemCalls.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningURL.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// Where the Trash lives for one user. Production code takes `current()`; tests point every input at temporary
/// folders so the real user's Trash is never touched.
struct FreedesktopTrashEnvironment
{
    /// The home Trash folder, absolute: "$XDG_DATA_HOME/Trash", or "~/.local/share/Trash" without that variable.
    std::string homeTrashPath;
    /// The user whose volume Trash folders (".Trash-<uid>", ".Trash/<uid>") are used.
    std::uint32_t uid = 0;
    /// The top folder of the mounted volume that holds an absolute path; none when it cannot be told.
    std::function<std::optional<std::string>(const std::string &path)> mountPointOf;
    /// The time written as the deletion date (in local time): the root's clock, which must outlive the Trash; none:
    /// the system's.
    const WallClock *clock = nullptr;

    /// This process's user, its data folder and the mount table of /proc/self/mountinfo.
    static FreedesktopTrashEnvironment current();
};

/// One item of a Trash as its info file describes it.
struct FreedesktopTrashEntry
{
    /// The item inside the Trash's "files" folder.
    SpaceCleaningURL trashedURL;
    /// Where the item was before it was trashed; a volume Trash's relative path is joined to the volume's top.
    SpaceCleaningURL originalURL;
    /// The deletion date as the info file holds it ("YYYY-MM-DDThh:mm:ss", local time).
    std::string deletionDate;

    friend bool operator==(const FreedesktopTrashEntry &, const FreedesktopTrashEntry &) = default;
};

/// The Trash of the freedesktop.org desktops, shared with file managers, `gio trash` and trash-cli: a Trash folder
/// holds "files" with the trashed items and "info" with one "<name>.trashinfo" per item. Items on the home
/// Trash's file system go to the home Trash; items elsewhere go to their volume's Trash and are never copied
/// across file systems.
class FreedesktopTrash
{
public:
    explicit FreedesktopTrash(FreedesktopTrashEnvironment environment,
                              const SpaceCleaningSystemCalls &calls = LinuxSpaceCleaningSystemCalls::standard());

    /// Moves the object at `url` (a symbolic link itself, never its target) into the Trash and returns its place
    /// there ("<trash>/files/<name>", a directory URL for a directory). The info file is written and flushed
    /// before the move and removed again when the move fails. Throws `SpaceCleaningFilesystem::Failure`.
    SpaceCleaningURL moveToTrash(const SpaceCleaningURL &url) const;

    /// True when `url` names an entry directly inside the "files" folder of the home Trash or of the Trash of
    /// the volume that holds it. Looks at the path only.
    bool isTrashedItemURL(const SpaceCleaningURL &url) const;

    /// The item's info: none when `url` is not a Trash item or its info file is missing, unsafe or invalid.
    std::optional<FreedesktopTrashEntry> entry(const SpaceCleaningURL &trashedURL) const;

    /// The entries of the home Trash and of the Trash of the volume that holds `originalURL` whose info file names
    /// exactly that place, as `trash-list` shows them; an entry's item may be missing (an info file whose move never
    /// happened). Unreadable folders and info files are passed over.
    std::vector<FreedesktopTrashEntry> entriesFrom(const SpaceCleaningURL &originalURL) const;

    /// Removes the info file of a Trash item that has been moved out of the Trash (restored or purged). Refuses,
    /// leaving the info in place, while anything still lies at `trashedURL`; a missing info file is no error.
    /// Throws `SpaceCleaningFilesystem::Failure`.
    void discardInfo(const SpaceCleaningURL &trashedURL) const;

    const FreedesktopTrashEnvironment &environment() const { return m_environment; }

private:
    FreedesktopTrashEnvironment m_environment;
    const SpaceCleaningSystemCalls &m_calls;
};

namespace FreedesktopTrashFormat {

/// Percent-encodes a path for "Path=": every byte except letters, digits, "-", "_", ".", "~" and "/".
std::string encodePath(std::string_view path);
/// Decodes "%XX" escapes; none for a broken escape or an encoded NUL byte.
std::optional<std::string> decodePath(std::string_view text);
/// The info file's text.
std::string infoText(std::string_view encodedPath, std::time_t deletionTime);

struct Info
{
    std::string path; // decoded
    std::string deletionDate;
};
/// Reads an info file: the "[Trash Info]" group must come first and hold a decodable "Path=".
std::optional<Info> parseInfo(std::string_view text);

/// The top folder of the mount that holds `path`, from /proc/<pid>/mountinfo text: the longest mount point that
/// is `path` or one of its ancestors.
std::optional<std::string> mountPointFromMountInfo(std::string_view mountInfo, std::string_view path);

} // namespace FreedesktopTrashFormat

} // namespace ZazovoruVoda
