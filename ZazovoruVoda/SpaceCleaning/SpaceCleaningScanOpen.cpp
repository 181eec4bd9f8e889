/*
 * Opens and checks paths without trusting a symbolic link on the way, asking the kernel through
 * openat2 first and keeping a slower path-walking answer for kernels that lack it. The openers and
 * the canonical checks share one process-wide flag, set on the first ENOSYS, that sends later
 * calls straight to their other route. Openers report failure as -1 with errno and hand the
 * descriptor to the caller to close; the canonical checks close their own and return a plain bool.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanOpen.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace ZazovoruVoda::SpaceCleaningScanOpen {

namespace {

constexpr int kDirectoryFlags = O_RDONLY | O_NONBLOCK | O_DIRECTORY | O_CLOEXEC;

// Kernels before 5.6 (and some seccomp profiles) answer ENOSYS; remember that so every later open goes straight
// to the component walk.
std::atomic<bool> g_openat2Unavailable{false};

} // namespace

// Holds one descriptor at a time: each folder is opened relative to its parent, which is then
// closed. Since every openat sees a single name, O_NOFOLLOW covers each component and not just the
// last. For "/" the loop never runs and the root descriptor itself is returned.
int openDirectoryRefusingLinksByComponents(const std::string &path)
{
    if (path.empty() || path.front() != '/') {
        errno = EINVAL;
        return -1;
    }
    int current = ::open("/", kDirectoryFlags | O_NOFOLLOW);
    if (current < 0)
        return -1;
    std::size_t position = 1;
    // Repeated and trailing slashes yield empty components that are skipped: "/a//b/" gives "a" at
    // 1, nothing at 3, "b" at 4, and position 6 ends the loop.
    while (position < path.size()) {
        std::size_t end = path.find('/', position);
        if (end == std::string::npos)
            end = path.size();
        const std::string component = path.substr(position, end - position);
        position = end + 1;
        if (component.empty() || component == ".")
            continue;
        // ".." would step out of the walk's own chain of opened folders; refuse it like a link.
        if (component == "..") {
            ::close(current);
            errno = ELOOP;
            return -1;
        }
        const int next = ::openat(current, component.c_str(), kDirectoryFlags | O_NOFOLLOW);
        // Kept because close may overwrite errno, which the caller reads as the reason for the
        // failure.
        const int savedError = errno;
        ::close(current);
        if (next < 0) {
            errno = savedError;
            return -1;
        }
        current = next;
    }
    return current;
}

int openDirectoryRefusingLinks(const std::string &path)
{
    if (path.empty() || path.front() != '/') {
        errno = EINVAL;
        return -1;
    }
    // Relaxed order is enough: the flag guards no other data, and a thread that sees it late
    // merely makes one more failing call.
    if (!g_openat2Unavailable.load(std::memory_order_relaxed)) {
        // Zero-filled because openat2 rejects a non-zero mode when nothing is being created.
        struct open_how how
        {
        };
        how.flags = static_cast<std::uint64_t>(kDirectoryFlags | O_NOFOLLOW);
        how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
        const long result = ::syscall(SYS_openat2, AT_FDCWD, path.c_str(), &how, sizeof how);
        if (result >= 0)
            return static_cast<int>(result);
        // Only these two errors lead to the component walk; others, such as ELOOP for a link, are
        // the final answer. EPERM is not remembered, so the next call tries openat2 again.
        if (errno != ENOSYS && errno != EPERM)
            return -1;
        if (errno == ENOSYS)
            g_openat2Unavailable.store(true, std::memory_order_relaxed);
    }
    return openDirectoryRefusingLinksByComponents(path);
}

// `name` must be a single component, as O_NOFOLLOW guards the last one only. The passed descriptor
// stays open and remains the caller's.
int openSubdirectory(const std::string &name, int directoryDescriptor)
{
    return ::openat(directoryDescriptor, name.c_str(), kDirectoryFlags | O_NOFOLLOW);
}

// `resolved` is written only on success.
bool canonicalPath(const std::string &path, std::string &resolved)
{
    if (path.empty())
        return false;
    char buffer[PATH_MAX];
    if (::realpath(path.c_str(), buffer) == nullptr)
        return false;
    resolved = buffer;
    return true;
}

/// The forms realpath(3) would rewrite even when no link is involved fail this.
bool isPlainAbsolutePath(std::string_view path)
{
    if (path.empty() || path.front() != '/')
        return false;
    if (path.size() == 1)
        return true;
    std::size_t start = 1;
    // `<=` lets a trailing slash show up as an empty last component: "/a/" reaches start 3 with
    // size 3, length 0, and fails, while "/a" leaves the loop at start 3 with size 2.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::size_t length = end - start;
        if (length == 0 || (length == 1 && path[start] == '.') ||
            (length == 2 && path[start] == '.' && path[start + 1] == '.'))
            return false;
        start = end + 1;
    }
    return true;
}

int openLocationRefusingLinks(const std::string &path)
{
    if (path.empty() || path.front() != '/') {
        errno = EINVAL;
        return -1;
    }
    if (g_openat2Unavailable.load(std::memory_order_relaxed)) {
        errno = ENOSYS;
        return -1;
    }
    struct open_how how
    {
    };
    how.flags = static_cast<std::uint64_t>(O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    const long result = ::syscall(SYS_openat2, AT_FDCWD, path.c_str(), &how, sizeof how);
    if (result >= 0)
        return static_cast<int>(result);
    if (errno == ENOSYS)
        g_openat2Unavailable.store(true, std::memory_order_relaxed);
    // A seccomp profile refusing openat2 answers EPERM: the caller cannot tell the path from the kernel then.
    if (errno == EPERM)
        errno = ENOSYS;
    return -1;
}

bool isCanonical(const std::string &path)
{
    // Must come first, since openat2 would accept "/a//b" or "/a/./b" as readily as "/a/b".
    if (!isPlainAbsolutePath(path))
        return false;
    if (!g_openat2Unavailable.load(std::memory_order_relaxed)) {
        // O_PATH opens without reading or needing read permission; O_NOFOLLOW leaves a final link unresolved, so
        // the status call below sees the link itself.
        struct open_how how
        {
        };
        how.flags = static_cast<std::uint64_t>(O_PATH | O_NOFOLLOW | O_CLOEXEC);
        how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
        const long result = ::syscall(SYS_openat2, AT_FDCWD, path.c_str(), &how, sizeof how);
        if (result >= 0) {
            const int descriptor = static_cast<int>(result);
            struct ::stat status
            {
            };
            // RESOLVE_NO_SYMLINKS still lets O_PATH with O_NOFOLLOW open a final link itself, so
            // this test is what refuses it.
            const bool plain = ::fstat(descriptor, &status) == 0 && !S_ISLNK(status.st_mode);
            ::close(descriptor);
            return plain;
        }
        if (errno != ENOSYS && errno != EPERM)
            return false;
        if (errno == ENOSYS)
            g_openat2Unavailable.store(true, std::memory_order_relaxed);
    }
    std::string resolved;
    return canonicalPath(path, resolved) && resolved == path;
}

// Use `status` only when the result is true; it may already be filled in when a final link makes
// the answer false.
bool canonicalStatus(const std::string &path, struct ::stat &status)
{
    if (!isPlainAbsolutePath(path))
        return false;
    if (!g_openat2Unavailable.load(std::memory_order_relaxed)) {
        struct open_how how
        {
        };
        how.flags = static_cast<std::uint64_t>(O_PATH | O_NOFOLLOW | O_CLOEXEC);
        how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
        const long result = ::syscall(SYS_openat2, AT_FDCWD, path.c_str(), &how, sizeof how);
        if (result >= 0) {
            const int descriptor = static_cast<int>(result);
            const bool plain = ::fstat(descriptor, &status) == 0 && !S_ISLNK(status.st_mode);
            ::close(descriptor);
            return plain;
        }
        if (errno != ENOSYS && errno != EPERM)
            return false;
        if (errno == ENOSYS)
            g_openat2Unavailable.store(true, std::memory_order_relaxed);
    }
    return ::lstat(path.c_str(), &status) == 0 && isCanonical(path);
}

} // namespace ZazovoruVoda::SpaceCleaningScanOpen
