#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

#include "ZazovoruVoda/Foundation/FileDescriptor.h"
#include "ZazovoruVoda/Foundation/FileError.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/Foundation/WriteAll.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace ZazovoruVoda {
namespace {

namespace fs = std::filesystem;

/// Writes all of `bytes` or throws the writer's error; a write that takes nothing counts as an I/O error.
void writeBytes(int fd, std::string_view bytes, const fs::path &path)
{
    if (const WriteAllResult result = writeAll(fd, bytes); !result.complete())
        throw FileError(FileError::Kind::write, result.stalled ? EIO : result.error, path);
}

/// `replaceUnlessLink` replaces whatever stands at the name except a link, which fails with ELOOP; `refuse` leaves
/// anything at the name alone and fails with EEXIST.
enum class ExistingTarget { replace, replaceUnlessLink, refuse };

/// Moves the finished temporary file onto the target in one step; returns 0 or the errno.
int moveIntoPlace(int folderFd, const std::string &temporaryName, const std::string &targetName,
                  ExistingTarget existing)
{
    // A failed call that left no errno is reported as an I/O error rather than as success.
    const auto failure = [] { return errno != 0 ? errno : EIO; };
    if (existing == ExistingTarget::replaceUnlessLink) {
        // Looked at as late as it can be: the rename itself cannot be told to spare a link.
        struct stat info
        {
        };
        if (::fstatat(folderFd, targetName.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
            return ELOOP;
        existing = ExistingTarget::replace;
    }
    errno = 0;
    if (existing == ExistingTarget::replace)
        return ::renameat(folderFd, temporaryName.c_str(), folderFd, targetName.c_str()) == 0 ? 0 : failure();
    if (::renameat2(folderFd, temporaryName.c_str(), folderFd, targetName.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return failure();
    // File systems without RENAME_NOREPLACE still refuse to link over an existing name.
    errno = 0;
    if (::linkat(folderFd, temporaryName.c_str(), folderFd, targetName.c_str(), 0) != 0)
        return failure();
    ::unlinkat(folderFd, temporaryName.c_str(), 0);
    return 0;
}

/// Creates the temporary file `temporaryName` in the open folder, lets `fill` write its content, flushes it and
/// moves it into place as `target`'s file name. `target` names the file in errors.
template <class Fill>
void writeInOpenFolder(Fill fill, int folderFd, const std::string &temporaryName, const fs::path &target,
                       ExistingTarget existing, ::mode_t permissions)
{
    const std::string targetName = target.filename().string();

    // O_EXCL refuses any name that already exists, a planted link included, so the bytes can only land in a
    // file this call created.
    FileDescriptor fd(
        ::openat(folderFd, temporaryName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid())
        throw FileError(FileError::Kind::noPermission, errno, target);

    const auto removeTemporary = [&] { ::unlinkat(folderFd, temporaryName.c_str(), 0); };

    try {
        // The umask may have narrowed the mode given to openat; the file must have exactly the asked permissions.
        if (::fchmod(fd.get(), permissions) != 0)
            throw FileError(FileError::Kind::attributes, errno, target);
        fill(fd.get());
        if (::fsync(fd.get()) != 0)
            throw FileError(FileError::Kind::synchronize, errno, target);
    } catch (...) {
        fd.reset();
        removeTemporary();
        throw;
    }
    if (const int closeError = fd.close(); closeError != 0) {
        removeTemporary();
        throw FileError(FileError::Kind::close, closeError, target);
    }
    if (const int moveError = moveIntoPlace(folderFd, temporaryName, targetName, existing); moveError != 0) {
        removeTemporary();
        if (existing == ExistingTarget::refuse && moveError == EEXIST)
            throw FileError(FileError::Kind::copy, EEXIST, target);
        if (existing == ExistingTarget::replaceUnlessLink && moveError == ELOOP)
            throw FileError(FileError::Kind::write, ELOOP, target);
        throw FileError(FileError::Kind::rename, moveError, target);
    }
    // The rename itself is only durable once the folder's entry list reaches the disk: a failed flush is the write's
    // failure (the new content may not survive a crash), except on a file system that cannot flush a folder at all.
    if (::fsync(folderFd) != 0 && errno != EINVAL)
        throw FileError(FileError::Kind::synchronize, errno, target);
}

/// Creates the target's folders, opens the folder and writes through a new temporary file in it.
template <class Fill>
void writeThroughTemporary(Fill fill, const fs::path &target, const Uuid &temporaryId, ExistingTarget existing,
                           ::mode_t permissions = 0600)
{
    if (target.empty() || !target.is_absolute() || !target.has_filename())
        throw FileError(FileError::Kind::unsupportedLocation, 0, target);

    const fs::path folder = target.parent_path();
    ProtectedAtomicFile::createFolders(folder);

    FileDescriptor folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folderFd.valid())
        throw FileError::fromErrno(FileError::Kind::write, errno, folder);

    const std::string temporaryName = std::string(ProtectedAtomicFile::kTemporaryPrefix) + temporaryId.text();
    writeInOpenFolder(fill, folderFd.get(), temporaryName, target, existing, permissions);
}

/// The second-link half of `keepAsBackup`; false when it could not be used (nothing is changed then).
bool linkAsBackup(std::string_view currentBytes, const fs::path &document, const fs::path &backup)
{
    if (!document.is_absolute() || document.parent_path() != backup.parent_path() || !backup.has_filename() ||
        document.filename() == backup.filename())
        return false;
    FileDescriptor folderFd(::open(document.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folderFd.valid())
        return false;
    FileDescriptor fd(
        ::openat(folderFd.get(), document.filename().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid())
        return false;
    struct stat info
    {
    };
    // A file with another link elsewhere would make the backup share its content with something outside the
    // folder; one that is not exactly the owner's 0600 document is copied instead.
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1 ||
        (info.st_mode & 07777) != 0600 || info.st_uid != ::geteuid() ||
        static_cast<std::uint64_t>(info.st_size) != currentBytes.size())
        return false;
    // Another program may have replaced the file since it was read: the backup must be the bytes that were checked.
    // Compared a piece at a time: a second whole copy of a large document costs more than the comparison.
    std::vector<char> piece(std::min<std::size_t>(currentBytes.size(), 64 * 1024));
    std::size_t done = 0;
    while (done < currentBytes.size()) {
        const std::size_t wanted = std::min(piece.size(), currentBytes.size() - done);
        const ssize_t n = ::pread(fd.get(), piece.data(), wanted, off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || std::memcmp(piece.data(), currentBytes.data() + done, std::size_t(n)) != 0)
            return false;
        done += std::size_t(n);
    }

    const std::string temporaryName = std::string(ProtectedAtomicFile::kTemporaryPrefix) + Uuid::random().text();
    // Linking through the descriptor names exactly the file that was read and compared, whatever happens to the
    // document's name meanwhile.
    const std::string descriptorPath = "/proc/self/fd/" + std::to_string(fd.get());
    if (::linkat(AT_FDCWD, descriptorPath.c_str(), folderFd.get(), temporaryName.c_str(), AT_SYMLINK_FOLLOW) != 0)
        return false;
    if (::renameat(folderFd.get(), temporaryName.c_str(), folderFd.get(), backup.filename().c_str()) != 0) {
        ::unlinkat(folderFd.get(), temporaryName.c_str(), 0);
        return false;
    }
    return true;
}

} // namespace

namespace ProtectedAtomicFile {

void keepAsBackup(std::string_view currentBytes, const fs::path &document, const fs::path &backup)
{
    if (!linkAsBackup(currentBytes, document, backup))
        write(currentBytes, backup);
}

void createFolders(const fs::path &folder)
{
    if (!folder.is_absolute())
        throw FileError(FileError::Kind::unsupportedLocation, 0, folder);
    // Walk down from the root so that only the folders created here get 0700.
    fs::path current;
    for (const auto &component : folder) {
        current /= component;
        struct stat info
        {
        };
        if (::stat(current.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode))
                throw FileError(FileError::Kind::createFolder, ENOTDIR, current);
            continue;
        }
        if (errno != ENOENT)
            throw FileError(FileError::Kind::createFolder, errno, current);
        if (::mkdir(current.c_str(), 0700) != 0) {
            // Someone else made it in the meantime: theirs keeps its permissions, but it must be a folder.
            if (errno != EEXIST)
                throw FileError(FileError::Kind::createFolder, errno, current);
            if (::stat(current.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
                throw FileError(FileError::Kind::createFolder, ENOTDIR, current);
            continue;
        }
        // The umask may have narrowed the mode; the folder must be exactly 0700. Through a descriptor opened without
        // following a link: a link put in the new folder's place meanwhile keeps its target's permissions.
        FileDescriptor created(::open(current.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (created.valid())
            ::fchmod(created.get(), 0700);
    }
}

void write(std::string_view bytes, const fs::path &target)
{
    writeThroughTemporary([&](int fd) { writeBytes(fd, bytes, target); }, target, Uuid::random(),
                          ExistingTarget::replace);
}

void write(std::string_view bytes, const fs::path &target, std::uint32_t permissions)
{
    writeThroughTemporary([&](int fd) { writeBytes(fd, bytes, target); }, target, Uuid::random(),
                          ExistingTarget::replace, static_cast<::mode_t>(permissions & 07777));
}

void writeDocument(std::string_view bytes, const fs::path &target)
{
    writeThroughTemporary([&](int fd) { writeBytes(fd, bytes, target); }, target, Uuid::random(),
                          ExistingTarget::replaceUnlessLink);
}

void writeInFolder(std::string_view bytes, int folderFd, const fs::path &target, const std::string &temporaryName)
{
    if (!target.has_filename() || temporaryName.empty() || temporaryName.find('/') != std::string::npos)
        throw FileError(FileError::Kind::unsupportedLocation, 0, target);
    writeInOpenFolder([&](int fd) { writeBytes(fd, bytes, target); }, folderFd, temporaryName, target,
                      ExistingTarget::replace, 0600);
}

bool removeAbandonedTemporary(int folderFd, const std::string &name, double minimumAgeSeconds) noexcept
{
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return false;
    struct stat info
    {
    };
    if (::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    // A link, a folder or a pipe is not what a writer leaves; a second link means someone keeps the bytes on purpose;
    // a file of another user is not ours to take.
    if (!S_ISREG(info.st_mode) || info.st_nlink != 1 || info.st_uid != ::geteuid())
        return false;
    timespec now{};
    if (::clock_gettime(CLOCK_REALTIME, &now) != 0)
        return false;
    const double ageSeconds =
        double(now.tv_sec - info.st_mtim.tv_sec) + double(now.tv_nsec - info.st_mtim.tv_nsec) / 1e9;
    // A writer still at work touches its file within milliseconds; a file the clock shows in the future is not old.
    if (!(ageSeconds >= minimumAgeSeconds))
        return false;
    return ::unlinkat(folderFd, name.c_str(), 0) == 0;
}

void writeWithTemporaryId(std::string_view bytes, const fs::path &target, const Uuid &temporaryId)
{
    writeThroughTemporary([&](int fd) { writeBytes(fd, bytes, target); }, target, temporaryId, ExistingTarget::replace);
}

} // namespace ProtectedAtomicFile

namespace DocumentFile {

bool exists(const fs::path &path)
{
    struct stat info
    {
    };
    return ::lstat(path.c_str(), &info) == 0;
}

Contents read(const fs::path &path, std::size_t capBytes, Links links)
{
    // O_NONBLOCK so that a named pipe or device planted at a document's path cannot hang the program on open;
    // only regular files are documents. O_NOFOLLOW: a link at a document's name is a damaged document, not a way
    // to keep the document elsewhere.
    FileDescriptor fd(
        ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (links == Links::refuse ? O_NOFOLLOW : 0)));
    if (!fd.valid())
        throw FileError::fromErrno(FileError::Kind::read, errno, path);
    struct stat info
    {
    };
    if (::fstat(fd.get(), &info) != 0)
        throw FileError(FileError::Kind::read, errno, path);
    if (S_ISDIR(info.st_mode))
        throw FileError(FileError::Kind::read, EISDIR, path);
    if (!S_ISREG(info.st_mode))
        throw FileError(FileError::Kind::read, EINVAL, path);
    if (static_cast<std::uint64_t>(info.st_size) > capBytes)
        return Contents{{}, true};

    // Read at most one byte past the cap, so a file that grows or lies about its size is still refused.
    // Read straight into the result, sized for the file and one byte more to notice one that grows: a document of
    // some hundred kilobytes is then read without being copied about.
    Contents contents;
    std::string &bytes = contents.bytes;
    bytes.resize(std::min<std::size_t>(static_cast<std::size_t>(info.st_size), capBytes) + 1);
    std::size_t done = 0;
    while (true) {
        if (done == bytes.size()) {
            if (done > capBytes)
                return Contents{{}, true};
            bytes.resize(std::min<std::size_t>(std::max<std::size_t>(done * 2, 64 * 1024), capBytes + 1));
        }
        const ssize_t n = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw FileError(FileError::Kind::read, errno, path);
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    if (done > capBytes)
        return Contents{{}, true};
    bytes.resize(done);
    return contents;
}

void copy(const fs::path &source, const fs::path &destination, std::uint64_t capBytes)
{
    // Streamed, so that copying aside a huge or damaged document costs no more memory than a small one. A link is
    // not copied through: the document it stands for is refused, and its target is not this program's to copy.
    FileDescriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
    if (!in.valid())
        throw FileError::fromErrno(FileError::Kind::copy, errno, source);
    struct stat info
    {
    };
    if (::fstat(in.get(), &info) != 0)
        throw FileError(FileError::Kind::copy, errno, source);
    if (!S_ISREG(info.st_mode))
        throw FileError(FileError::Kind::copy, S_ISDIR(info.st_mode) ? EISDIR : EINVAL, source);
    if (static_cast<std::uint64_t>(info.st_size) > capBytes)
        throw FileError(FileError::Kind::copy, EFBIG, source);
    if (DocumentFile::exists(destination))
        throw FileError(FileError::Kind::copy, EEXIST, destination);

    const auto stream = [&](int out) {
        std::vector<char> buffer(64 * 1024);
        std::uint64_t total = 0;
        while (true) {
            const ssize_t n = ::read(in.get(), buffer.data(), buffer.size());
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                throw FileError(FileError::Kind::copy, errno, source);
            }
            if (n == 0)
                break;
            total += static_cast<std::uint64_t>(n);
            if (total > capBytes)
                throw FileError(FileError::Kind::copy, EFBIG, source);
            writeBytes(out, std::string_view(buffer.data(), static_cast<std::size_t>(n)), destination);
        }
    };
    writeThroughTemporary(stream, destination, Uuid::random(), ExistingTarget::refuse);
}

} // namespace DocumentFile
} // namespace ZazovoruVoda
