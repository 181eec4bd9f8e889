#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

class Uuid;

/// The one writer of every document: a document file is always either its complete old content or its complete
/// new content. Every failure throws `FileError` and leaves no temporary file behind.
namespace ProtectedAtomicFile {

/// Prefix of the temporary file, followed by a new upper-case UUID, in the target's own folder.
inline constexpr std::string_view kTemporaryPrefix = ".quorvel-save-";

/// Writes `bytes` to `target` through a temporary owner-only (0600) file in the same folder, created exclusively
/// without following links, flushed to the storage device and renamed over the target; the folder is flushed
/// after the rename so the new name survives a crash. Missing folders are created with 0700. Afterwards the
/// target holds exactly `bytes` with permissions 0600. `target` must be an absolute path.
void write(std::string_view bytes, const std::filesystem::path &target);

/// `write` for a file that others must read too (a desktop entry that menus and search index): the same steps, with
/// the file ending with exactly `permissions` (for example 0644) instead of 0600.
void write(std::string_view bytes, const std::filesystem::path &target, std::uint32_t permissions);

/// `write` for a document the program keeps in its data directory: a link standing at the target's name is refused
/// (`FileError` write, ELOOP) and stays exactly as it was. The document reader refuses such a link as a damaged
/// document, and the store's next save must not quietly put a regular file in its place.
void writeDocument(std::string_view bytes, const std::filesystem::path &target);

/// `write` into a folder the caller opened and checked itself, for a store that must write into exactly that folder
/// whatever becomes of its path meanwhile, and whose own listing of the folder knows its temporary files by name. The
/// temporary file is `temporaryName` (a new name, no folder part) in `folderFd`, and the file named by `target`'s
/// file name in that folder is replaced; `target` names the file in errors. No folder is created. The same steps
/// and guarantees as `write` otherwise (0600, flushed, folder flushed, no temporary file left after a failure).
void writeInFolder(std::string_view bytes, int folderFd, const std::filesystem::path &target,
                   const std::string &temporaryName);

/// A writer that is killed between creating its temporary file and renaming it leaves the file behind, and no later
/// write ever takes that name again. Removes `name` in `folderFd` when it is such a leftover: a regular file owned by
/// this process's user, with no other link, last written at least `minimumAgeSeconds` ago (by the real-time clock),
/// looked at without following a link. Anything else at the name is left as it is. True when the name was removed;
/// a name that is already gone, or that cannot be looked at or removed, gives false and throws nothing: the next
/// look tries again. The caller knows its temporary files by name; this decides only from the file itself.
bool removeAbandonedTemporary(int folderFd, const std::string &name, double minimumAgeSeconds) noexcept;

/// `write` with the temporary file's UUID given by the caller instead of a new random one. Only for tests that
/// need to know the temporary name in advance (to plant something there); production code calls `write`.
void writeWithTemporaryId(std::string_view bytes, const std::filesystem::path &target, const Uuid &temporaryId);

/// Makes `backup` hold `currentBytes`, the content just read from `document`, before `document` is replaced.
/// Where it can, the document's own file takes the backup's name as a second link: no byte is copied and nothing is
/// flushed, since the old content is already on the device and the document's next `write` flushes the folder,
/// which carries the new name with it. That needs both names in one folder, a regular owner-only file with no other
/// link, still holding exactly `currentBytes`; otherwise the bytes are written to `backup` with `write`. Throws
/// `FileError` as `write` does.
void keepAsBackup(std::string_view currentBytes, const std::filesystem::path &document,
                  const std::filesystem::path &backup);

/// Creates `folder` and every missing folder above it, each new one with permissions 0700; folders that exist
/// keep theirs. `folder` must be an absolute path (`FileError` unsupportedLocation otherwise, creating nothing).
void createFolders(const std::filesystem::path &folder);

} // namespace ProtectedAtomicFile

/// Reading documents whole, with a size cap that is checked before the bytes are read.
namespace DocumentFile {

struct Contents
{
    std::string bytes;
    /// The file is larger than the cap; `bytes` is then empty.
    bool exceedsCap = false;
};

/// True when anything (a file, a folder, a link) stands at `path`.
bool exists(const std::filesystem::path &path);
/// Whether a link at the file's own name is refused (ELOOP: every document of the data directory, which is read as
/// a regular file only) or followed (only a file of the program's own install tree, which a package may link).
enum class Links { refuse, follow };

/// Reads the whole file, refusing (exceedsCap) a file of more than `capBytes`. The file is opened without waiting
/// (a named pipe or a device never blocks) and anything but a regular file is refused (`FileError` read, EINVAL, or
/// EISDIR for a folder; ELOOP for a link at the name unless `links` is `follow`). Throws `FileError` (notFound when
/// there is no file). Every document read goes through here.
Contents read(const std::filesystem::path &path, std::size_t capBytes, Links links = Links::refuse);
/// Copies `source` to the new file `destination` (0600) through the atomic writer. The destination is created
/// exclusively: when anything already stands there the copy fails (`FileError` copy, EEXIST) and leaves it alone. A
/// link at `source` is not copied through (`FileError` copy, ELOOP).
void copy(const std::filesystem::path &source, const std::filesystem::path &destination, std::uint64_t capBytes);

} // namespace DocumentFile
} // namespace ZazovoruVoda
