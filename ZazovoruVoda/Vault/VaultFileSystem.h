#pragma once

#include "ZazovoruVoda/Foundation/FileDescriptor.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// The file calls the private space's stores make, one call a step, so that a test can fail any step with an
/// errno value or stop the process there. Every failure throws `FileError` carrying the call's errno.
class VaultFileSystem
{
public:
    struct Attributes
    {
        bool regularFile = false;
        std::uint64_t sizeBytes = 0;
        /// How many names the file has; a file someone linked elsewhere is kept on purpose.
        std::uint64_t linkCount = 1;
        /// Owned by this process's user.
        bool ownedByUser = true;
    };

    virtual ~VaultFileSystem() = default;

    /// What stands at `path`, without following a link; none when nothing does.
    virtual std::optional<Attributes> attributes(const std::filesystem::path &path) = 0;
    /// The whole file; more than `capBytes` gives none without reading on. Anything but a regular file (a link, a
    /// folder, a named pipe, a device) is refused (`FileError` read) without waiting on it.
    virtual std::optional<std::string> read(const std::filesystem::path &path, std::uint64_t capBytes) = 0;
    /// The names in `folder`, in no particular order.
    virtual std::vector<std::string> list(const std::filesystem::path &folder) = 0;
    /// Creates `folder` and the folders above it that are missing, each 0700, and sets an existing `folder` back to
    /// 0700; a link standing for `folder` is refused (ELOOP), its target untouched.
    virtual void createFolders(const std::filesystem::path &folder) = 0;
    /// Creates a new empty file, owner-only (0600), failing when anything stands at `path`; open for writing.
    virtual FileDescriptor createExclusively(const std::filesystem::path &path) = 0;
    virtual void write(const FileDescriptor &file, std::string_view bytes, const std::filesystem::path &path) = 0;
    /// Flushes the file's data to the storage device.
    virtual void synchronize(const FileDescriptor &file, const std::filesystem::path &path) = 0;
    virtual void close(FileDescriptor &file, const std::filesystem::path &path) = 0;
    /// Gives the file at `from` the second name `to`; fails (EEXIST) when anything stands at `to`.
    virtual void link(const std::filesystem::path &from, const std::filesystem::path &to) = 0;
    /// Renames `from` over `to`, replacing what stands there.
    virtual void rename(const std::filesystem::path &from, const std::filesystem::path &to) = 0;
    /// Renames `from` to `to` only when nothing stands at `to` (EEXIST otherwise).
    virtual void renameExclusively(const std::filesystem::path &from, const std::filesystem::path &to) = 0;
    /// Flushes the folder's entries, so names made or changed in it survive a crash.
    virtual void synchronizeFolder(const std::filesystem::path &folder) = 0;
    /// Sets the regular file at `path` to 0600, never through a link (ELOOP) and never on anything else (EINVAL).
    virtual void setOwnerOnly(const std::filesystem::path &path) = 0;
    /// Removes a file (not a folder).
    virtual void remove(const std::filesystem::path &path) = 0;
};

/// The Linux calls: `renameat2` with `RENAME_NOREPLACE` for the exclusive rename, falling back to a hard link and
/// the removal of the old name on a file system that lacks it.
class PosixVaultFileSystem : public VaultFileSystem
{
public:
    /// How `renameExclusively` works: the kernel's no-replace flag (falling back when the file system lacks it), or
    /// always the link and removal, as on such a file system (for the tests of that way).
    enum class ExclusiveRename { noReplaceFlag, linkAndRemove };

    explicit PosixVaultFileSystem(ExclusiveRename exclusiveRename = ExclusiveRename::noReplaceFlag)
        : m_exclusiveRename(exclusiveRename)
    {
    }

    std::optional<Attributes> attributes(const std::filesystem::path &path) override;
    std::optional<std::string> read(const std::filesystem::path &path, std::uint64_t capBytes) override;
    std::vector<std::string> list(const std::filesystem::path &folder) override;
    void createFolders(const std::filesystem::path &folder) override;
    FileDescriptor createExclusively(const std::filesystem::path &path) override;
    void write(const FileDescriptor &file, std::string_view bytes, const std::filesystem::path &path) override;
    void synchronize(const FileDescriptor &file, const std::filesystem::path &path) override;
    void close(FileDescriptor &file, const std::filesystem::path &path) override;
    void link(const std::filesystem::path &from, const std::filesystem::path &to) override;
    void rename(const std::filesystem::path &from, const std::filesystem::path &to) override;
    void renameExclusively(const std::filesystem::path &from, const std::filesystem::path &to) override;
    void synchronizeFolder(const std::filesystem::path &folder) override;
    void setOwnerOnly(const std::filesystem::path &path) override;
    void remove(const std::filesystem::path &path) override;

private:
    ExclusiveRename m_exclusiveRename;
};

/// Replaces `target` with a complete new owner-only file holding `bytes`: a temporary ".quorvel-save-" + UUID in the
/// same folder is created, written, flushed and closed, renamed over the target, and the folder flushed. A reader
/// sees the old or the new file, never a part; a failure removes the temporary (a kill leaves it, and
/// `isAtomicWriteTemporaryName` knows it) and names `target`, never the temporary. For the model's own files beside
/// the vault (preferences, hints) as well.
void writeFileAtomically(VaultFileSystem &fileSystem, std::string_view bytes, const std::filesystem::path &target);

/// The names `writeFileAtomically` gives its temporaries.
bool isAtomicWriteTemporaryName(std::string_view name);

/// Removes `path` when it is what a killed writer leaves: a regular file of this user with no other name. Anything
/// else stays. True when it was removed; a failure to look or remove gives false (the next look tries again).
bool removeAbandonedTemporary(VaultFileSystem &fileSystem, const std::filesystem::path &path);

} // namespace ZazovoruVoda
