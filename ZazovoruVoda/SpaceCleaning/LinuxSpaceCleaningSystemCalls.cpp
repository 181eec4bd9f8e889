/*
 * Carries out file operations through Linux system calls, mostly one call per method, with
 * failures reported the system's way through the return value and errno. The main exception is
 * opening an absolute path without following symbolic links: the constructor settles once whether
 * the kernel does that in a single openat2 call or the path is walked folder by folder. The status
 * methods share one conversion from the kernel's record. Descriptors handed out belong to the
 * caller, who has to close them.
 */
#include "ZazovoruVoda/SpaceCleaning/LinuxSpaceCleaningSystemCalls.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace ZazovoruVoda {
namespace {

SpaceCleaningStatus statusFrom(const struct stat &record)
{
    SpaceCleaningStatus status;
    // The device number is widened with its sign, as stored identities expect.
    status.device = static_cast<std::uint64_t>(static_cast<std::int64_t>(record.st_dev));
    status.inode = static_cast<std::uint64_t>(record.st_ino);
    status.sizeBytes = static_cast<std::int64_t>(record.st_size);
    // Counted in 512-byte units whatever the file system's block size, so 8 means 4096 bytes.
    status.blockCount = static_cast<std::int64_t>(record.st_blocks);
    status.modifiedSeconds = static_cast<std::int64_t>(record.st_mtim.tv_sec);
    status.modifiedNanoseconds = static_cast<std::int64_t>(record.st_mtim.tv_nsec);
    status.changedSeconds = static_cast<std::int64_t>(record.st_ctim.tv_sec);
    status.changedNanoseconds = static_cast<std::int64_t>(record.st_ctim.tv_nsec);
    status.linkCount = static_cast<std::uint64_t>(record.st_nlink);
    status.mode = static_cast<std::uint32_t>(record.st_mode);
    status.owner = static_cast<std::uint32_t>(record.st_uid);
    status.group = static_cast<std::uint32_t>(record.st_gid);
    // Linux's stat record has no file flags field to copy.
    status.flags = 0;
    return status;
}

// A close may overwrite errno, so the error of the call that failed before it is put back. The
// constant -1 lets callers return the result directly.
int closePreservingErrno(int descriptor)
{
    const int saved = errno;
    ::close(descriptor);
    errno = saved;
    return -1;
}

bool kernelHasOpenat2()
{
    // Zeroed because openat2 refuses a nonzero mode when no file is to be created.
    open_how how{};
    how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS;
    const long descriptor = ::syscall(SYS_openat2, AT_FDCWD, "/", &how, sizeof how);
    if (descriptor >= 0) {
        ::close(static_cast<int>(descriptor));
        return true;
    }
    // Older kernels and seccomp filters that do not know the call both answer ENOSYS.
    return errno != ENOSYS;
}

} // namespace

// After this, `automatic` no longer occurs in the member, so openPathNoSymlinks has two cases to
// tell apart. A resolution given explicitly skips the probe.
LinuxSpaceCleaningSystemCalls::LinuxSpaceCleaningSystemCalls(PathResolution resolution) : m_resolution(resolution)
{
    if (m_resolution == PathResolution::automatic)
        m_resolution = kernelHasOpenat2() ? PathResolution::openat2 : PathResolution::componentWalk;
}

// Built on first use, even with several threads, and kept until the program ends, so references to
// it may be stored.
const LinuxSpaceCleaningSystemCalls &LinuxSpaceCleaningSystemCalls::standard()
{
    static const LinuxSpaceCleaningSystemCalls calls;
    return calls;
}

int LinuxSpaceCleaningSystemCalls::openPathNoSymlinks(const std::string &path, int flags) const
{
    // A relative path is refused because the two ways would disagree: openat2 would start at the
    // working folder, the walk at the root.
    if (path.empty() || path.front() != '/') {
        errno = EINVAL;
        return -1;
    }
    if (m_resolution == PathResolution::openat2)
        return openWithOpenat2(path, flags);
    return openByComponents(path, flags);
}

int LinuxSpaceCleaningSystemCalls::openWithOpenat2(const std::string &path, int flags) const
{
    open_how how{};
    how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC);
    // Covers every part of the path, whereas O_NOFOLLOW covers only the last one.
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    const long descriptor = ::syscall(SYS_openat2, AT_FDCWD, path.c_str(), &how, sizeof how);
    return static_cast<int>(descriptor);
}

int LinuxSpaceCleaningSystemCalls::openByComponents(const std::string &path, int flags) const
{
    std::vector<std::string> components;
    std::size_t start = 0;
    // Empty parts are dropped: "/var//log/" gives "var" and "log", and "/" gives none, which is
    // handled separately below.
    while (start <= path.size()) {
        const std::size_t end = path.find('/', start);
        const std::size_t stop = end == std::string::npos ? path.size() : end;
        if (stop > start)
            components.push_back(path.substr(start, stop - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    if (components.empty())
        return ::open("/", flags | O_CLOEXEC);

    // O_PATH needs no read permission on the folder itself, so folders that may be entered but not
    // listed can still be walked.
    int current = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (current < 0)
        return -1;
    // Stops before the last part, which is opened with the caller's flags; for "/a/b/c" the loop
    // walks "a" and "b". Each name is looked up in the folder already held open, so a later change
    // to an earlier part of the path does not redirect the walk.
    for (std::size_t index = 0; index + 1 < components.size(); ++index) {
        const int next = ::openat(current, components[index].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(current);
        if (next < 0)
            return -1;
        // O_PATH with O_NOFOLLOW may hand out the link itself; only a real folder may be walked through.
        struct stat record
        {
        };
        if (::fstat(next, &record) != 0)
            return closePreservingErrno(next);
        if (!S_ISDIR(record.st_mode)) {
            ::close(next);
            errno = S_ISLNK(record.st_mode) ? ELOOP : ENOTDIR;
            return -1;
        }
        current = next;
    }
    const int descriptor = ::openat(current, components.back().c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
    // Closing the parent folder must not hide why the last part failed to open.
    const int saved = errno;
    ::close(current);
    errno = saved;
    if (descriptor < 0)
        return -1;
    struct stat record
    {
    };
    if (::fstat(descriptor, &record) != 0)
        return closePreservingErrno(descriptor);
    // With O_PATH among the caller's flags, O_NOFOLLOW opens a link itself instead of failing, so
    // it is caught here and reported as ELOOP.
    if (S_ISLNK(record.st_mode)) {
        ::close(descriptor);
        errno = ELOOP;
        return -1;
    }
    return descriptor;
}

// The mode counts only when the flags create a file. A link at `name` is followed unless the
// caller passes O_NOFOLLOW.
int LinuxSpaceCleaningSystemCalls::openAt(int directoryDescriptor, const std::string &name, int flags) const
{
    // A file this layer creates holds the program's own bookkeeping (history, Trash info): private to the user.
    return ::openat(directoryDescriptor, name.c_str(), flags | O_CLOEXEC, 0600);
}

// On failure `status` keeps its old content, so check the result before reading it; the two
// methods below do the same.
int LinuxSpaceCleaningSystemCalls::fileStatus(int descriptor, SpaceCleaningStatus &status) const
{
    struct stat record
    {
    };
    if (::fstat(descriptor, &record) != 0)
        return -1;
    status = statusFrom(record);
    return 0;
}

int LinuxSpaceCleaningSystemCalls::entryStatus(int directoryDescriptor, const std::string &name,
                                               SpaceCleaningStatus &status) const
{
    struct stat record
    {
    };
    if (::fstatat(directoryDescriptor, name.c_str(), &record, AT_SYMLINK_NOFOLLOW) != 0)
        return -1;
    status = statusFrom(record);
    return 0;
}

// Only a link in the last part is left unfollowed; links in earlier parts are followed, unlike in
// openPathNoSymlinks.
int LinuxSpaceCleaningSystemCalls::pathStatus(const std::string &path, SpaceCleaningStatus &status) const
{
    struct stat record
    {
    };
    if (::lstat(path.c_str(), &record) != 0)
        return -1;
    status = statusFrom(record);
    return 0;
}

// The result is a byte count and no NUL is appended. A count equal to `size` may mean that the
// target was cut off.
ssize_t LinuxSpaceCleaningSystemCalls::readLinkAt(int directoryDescriptor, const std::string &name, char *buffer,
                                                  std::size_t size) const
{
    return ::readlinkat(directoryDescriptor, name.c_str(), buffer, size);
}

int LinuxSpaceCleaningSystemCalls::makeDirectoryAt(int directoryDescriptor, const std::string &name, mode_t mode) const
{
    return ::mkdirat(directoryDescriptor, name.c_str(), mode);
}

// A folder can be removed only with AT_REMOVEDIR in the flags, and only when it is empty.
int LinuxSpaceCleaningSystemCalls::unlinkAt(int directoryDescriptor, const std::string &name, int flags) const
{
    return ::unlinkat(directoryDescriptor, name.c_str(), flags);
}

// Fails with EEXIST when the target name is taken. The kernel checks and renames in one step, so
// nothing can take the name in between.
int LinuxSpaceCleaningSystemCalls::renameExclusive(int fromDirectory, const std::string &fromName, int toDirectory,
                                                   const std::string &toName) const
{
    return ::renameat2(fromDirectory, fromName.c_str(), toDirectory, toName.c_str(), RENAME_NOREPLACE);
}

// An existing target file is replaced in one step, so other processes see either the old file or
// the new one under that name.
int LinuxSpaceCleaningSystemCalls::renameReplacing(int fromDirectory, const std::string &fromName, int toDirectory,
                                                   const std::string &toName) const
{
    return ::renameat(fromDirectory, fromName.c_str(), toDirectory, toName.c_str());
}

// May deliver fewer bytes than asked for, and 0 at the end of the file; callers have to loop.
ssize_t LinuxSpaceCleaningSystemCalls::read(int descriptor, void *buffer, std::size_t size) const
{
    return ::read(descriptor, buffer, size);
}

// May also write only part of the buffer, so the caller continues from the returned count.
ssize_t LinuxSpaceCleaningSystemCalls::write(int descriptor, const void *buffer, std::size_t size) const
{
    return ::write(descriptor, buffer, size);
}

// Flushes the file itself; a newly created or renamed name needs its folder synchronized too.
int LinuxSpaceCleaningSystemCalls::synchronize(int descriptor) const
{
    return ::fsync(descriptor);
}

int LinuxSpaceCleaningSystemCalls::truncate(int descriptor, off_t length) const
{
    return ::ftruncate(descriptor, length);
}

off_t LinuxSpaceCleaningSystemCalls::seek(int descriptor, off_t offset, int whence) const
{
    return ::lseek(descriptor, offset, whence);
}

// The copy shares its file offset with the original, so reading or seeking through one moves the
// other.
int LinuxSpaceCleaningSystemCalls::duplicate(int descriptor) const
{
    return ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
}

int LinuxSpaceCleaningSystemCalls::close(int descriptor) const
{
    return ::close(descriptor);
}

// On success the stream owns the descriptor, which must then be released through
// closeDirectoryStream and not closed separately. On failure it stays with the caller.
DIR *LinuxSpaceCleaningSystemCalls::openDirectoryStream(int descriptor) const
{
    return ::fdopendir(descriptor);
}

// Null means either the end or an error; only errno, cleared before the call, tells them apart. An
// entry may be overwritten by the next read of the same stream.
const dirent *LinuxSpaceCleaningSystemCalls::readDirectoryEntry(DIR *stream) const
{
    return ::readdir(stream);
}

void LinuxSpaceCleaningSystemCalls::rewindDirectoryStream(DIR *stream) const
{
    ::rewinddir(stream);
}

int LinuxSpaceCleaningSystemCalls::closeDirectoryStream(DIR *stream) const
{
    return ::closedir(stream);
}

} // namespace ZazovoruVoda
