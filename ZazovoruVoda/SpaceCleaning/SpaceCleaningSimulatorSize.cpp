/*
 * Walks a device folder recursively and adds up its entries, logical bytes and allocated bytes.
 * One Size, one lastReported and one set of inodes are passed down through all levels, so limits
 * and hard-link detection apply to the whole tree rather than to a single folder. Any failure,
 * limit or stop request marks the size incomplete and unwinds every level, leaving the partial
 * sums in place.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningSimulators.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <memory>

namespace ZazovoruVoda::SpaceCleaningSimulators {
namespace {

// Testing against max - b avoids the overflow itself: for a = max - 4 and b = 10 the sum would
// wrap to 5, but max is returned.
std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b)
{
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

// st_blocks counts units of 512 bytes, so 8 blocks are 4,096 bytes. A sparse file can therefore
// occupy far less than its logical size.
std::uint64_t allocatedBytes(const struct stat &status)
{
    if (status.st_blocks <= 0)
        return 0;
    const auto blocks = static_cast<std::uint64_t>(status.st_blocks);
    return blocks > std::numeric_limits<std::uint64_t>::max() / 512 ? std::numeric_limits<std::uint64_t>::max()
                                                                    : blocks * 512;
}

struct StreamCloser
{
    void operator()(DIR *stream) const { ::closedir(stream); }
};

} // namespace

bool measureDirectory(int descriptor, int depth, Size &size, std::int64_t &lastReported, Progress &progress,
                      std::int64_t entryLimit, std::uint64_t device, std::unordered_set<std::uint64_t> &seenInodes)
{
    const auto stop = [&size] {
        size.complete = false;
        return false;
    };
    // Bounds the recursion, and with it the open descriptors, as each active level holds its own
    // stream.
    if (depth > kMaximumSizeDepth)
        return stop();
    // The stream gets its own descriptor so that closing it leaves the caller's open.
    const int duplicate = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (duplicate < 0)
        return stop();
    DIR *opened = ::fdopendir(duplicate);
    if (opened == nullptr) {
        ::close(duplicate);
        return stop();
    }
    const std::unique_ptr<DIR, StreamCloser> stream(opened);
    const int streamDescriptor = ::dirfd(opened);

    while (true) {
        // readdir returns null both at the end and on an error; only errno tells them apart, and
        // it is not cleared on success.
        errno = 0;
        const dirent *entry = ::readdir(opened);
        if (entry == nullptr) {
            // A read error is not the end of the folder: what was not read was not counted.
            if (errno != 0)
                return stop();
            break;
        }
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // Counts every kind of entry, including links and entries on other volumes that add no
        // bytes.
        size.entries += 1;
        // Taking the lock once per batch keeps parallel counts from contending for it. A stop
        // request is noticed only here, so a folder smaller than a batch finishes normally.
        if (size.entries - lastReported > kProgressBatchEntries) {
            bool stopped = false;
            {
                const std::lock_guard guard(progress.lock);
                progress.count += size.entries - lastReported;
                stopped = progress.stopped;
            }
            lastReported = size.entries;
            if (stopped)
                return stop();
        }
        if (size.entries > entryLimit)
            return stop();

        struct stat status
        {
        };
        if (::fstatat(streamDescriptor, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            return stop();
        // Another volume mounted inside the device folder is not part of it.
        if (static_cast<std::uint64_t>(status.st_dev) != device)
            continue;
        if (S_ISREG(status.st_mode)) {
            size.logical =
                saturatingAdd(size.logical, status.st_size > 0 ? static_cast<std::uint64_t>(status.st_size) : 0);
            // A file with several hard links occupies its blocks once: two names for a 4,096-byte
            // file add 8,192 logical but 4,096 allocated bytes. The inode alone is enough as a key
            // because other volumes were skipped above.
            if (status.st_nlink < 2 || seenInodes.insert(static_cast<std::uint64_t>(status.st_ino)).second)
                size.allocated = saturatingAdd(size.allocated, allocatedBytes(status));
        } else if (S_ISDIR(status.st_mode)) {
            const int child =
                ::openat(streamDescriptor, entry->d_name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC);
            if (child < 0)
                return stop();
            const bool counted =
                measureDirectory(child, depth + 1, size, lastReported, progress, entryLimit, device, seenInodes);
            ::close(child);
            // The deeper level has already marked the size incomplete.
            if (!counted)
                return false;
        }
    }
    return true;
}

} // namespace ZazovoruVoda::SpaceCleaningSimulators
