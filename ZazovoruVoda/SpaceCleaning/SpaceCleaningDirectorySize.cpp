/*
 * Measures a directory by walking it depth first through open descriptors and adding up the sizes
 * of the regular files it finds. One counter lives for one measurement and carries the shared
 * state: the running result, the stop flag and the files already counted. The entry point checks
 * and opens the root; from there, reading a directory and handling an entry call each other level
 * by level. Problems leave a reason in the result, and the count goes on elsewhere unless it was
 * cancelled or hit the entry limit.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningDirectorySize.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemHelpers.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanOpen.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <unordered_set>

namespace ZazovoruVoda {

namespace {

const char *const kCancelled = kDirectorySizeCancelledReason;
const char *const kNotStarted = "目录已变化、经过链接或尚未下载到本机，未开始统计。";
const char *const kCannotOpen = "目录无法安全打开，未开始统计。";
const char *const kChangedBeforeReading = "目录在读取前已变化，未继续统计此位置。";
const char *const kCannotList = "无法读取部分目录，容量统计不完整。";
const char *const kReadUnfinished = "部分目录未能读完，容量统计不完整。";
const char *const kEntryLimit = "已达到统计条目上限，显示已读取的部分容量。";
const char *const kEntryUnreadable = "部分项目无法读取或已消失，容量统计不完整。";
const char *const kDataless = "部分内容尚未下载到本机，未触发下载，容量统计不完整。";
const char *const kOtherVolume = "部分目录位于其他卷，未跨卷统计。";
const char *const kSubdirectoryUnopenable = "部分目录无法安全打开，容量统计不完整。";
const char *const kDepthLimit = "已达到目录深度上限，显示已读取的部分容量。";
const char *const kSpecialFile = "目录含有特殊文件，仅统计可读取的普通文件。";
const char *const kChangedDuringCount = "统计期间目录发生变化，结果仅供参考。";

// Compares with the room left before adding, so the sum cannot wrap: with left at UINT64_MAX - 5,
// a right of 5 gives UINT64_MAX exactly and 6 is capped to the same value.
std::uint64_t saturatingAdd(std::uint64_t left, std::uint64_t right)
{
    return left > UINT64_MAX - right ? UINT64_MAX : left + right;
}

class Counter
{
public:
    Counter(std::int64_t maximumEntries, std::int64_t maximumDepth, const std::function<bool()> &isCancelled,
            const std::function<void(const SpaceCleaningDirectorySize &)> &progress,
            const SpaceCleaningDirectorySizeScanner::FlagsReader &flags, const SpaceCleaningFileIdentity &root)
        : m_maximumEntries(maximumEntries), m_maximumDepth(maximumDepth), m_isCancelled(isCancelled),
          m_progress(progress), m_flags(flags), m_root(root)
    {
    }

    SpaceCleaningDirectorySize result;

    // Keeps the first reason, so a later problem cannot hide it. Having a reason also makes the
    // final result incomplete.
    void setReason(const char *text)
    {
        if (!result.reason)
            result.reason = text;
    }

    bool isDataless(const struct ::stat &status) const
    {
        return m_flags && (m_flags(status) & SpaceCleaningDirectorySizeScanner::kDatalessFlag) != 0;
    }

    // Assigns the reason directly instead of through setReason, so a cancellation replaces an
    // earlier one. The stop flag then unwinds the levels of the recursion.
    bool pollCancellation()
    {
        if (m_isCancelled && m_isCancelled()) {
            result.cancelled = true;
            result.reason = kCancelled;
            m_stop = true;
        }
        return result.cancelled;
    }

    void report() const
    {
        if (m_progress)
            m_progress(result);
    }

    /// The three checks made before and after reading a directory: the open descriptor, the path without following
    /// a final link, and the canonical path all still name the expected object.
    bool stillExpected(int descriptor, const std::string &path, const SpaceCleaningFileIdentity &expected) const
    {
        struct ::stat status
        {
        };
        // All ten identity fields are compared, so a file added to the directory, which moves its
        // modification time, is noticed. Reading alone moves at most the access time, which is not
        // a field.
        if (::fstat(descriptor, &status) != 0 || isDataless(status) ||
            SpaceCleaningFileIdentity::fromStatusClamped(status) != expected)
            return false;
        const auto fresh = SpaceCleaningFileIdentity::atPath(path);
        if (!fresh || *fresh != expected)
            return false;
        std::string canonical;
        return SpaceCleaningScanOpen::canonicalPath(path, canonical) && canonical == path;
    }

    // Takes ownership of the descriptor: each early return closes it, and once fdopendir succeeds
    // the stream owns it and closedir releases it.
    void countDirectory(int descriptor, const std::string &path, const SpaceCleaningFileIdentity &expected,
                        std::int64_t depth)
    {
        if (m_stop) {
            ::close(descriptor);
            return;
        }
        if (pollCancellation() || result.cancelled) {
            ::close(descriptor);
            return;
        }
        // A child's identity was taken before it was opened, so this catches a directory swapped
        // in between the two steps.
        if (!stillExpected(descriptor, path, expected)) {
            ::close(descriptor);
            setReason(kChangedBeforeReading);
            return;
        }
        DIR *stream = ::fdopendir(descriptor);
        if (stream == nullptr) {
            ::close(descriptor);
            setReason(kCannotList);
            return;
        }
        const int streamDescriptor = ::dirfd(stream);
        while (true) {
            if (pollCancellation())
                break;
            // readdir returns null both at the end and on failure; only an errno cleared
            // beforehand tells the two apart.
            errno = 0;
            const dirent *entry = ::readdir(stream);
            if (entry == nullptr) {
                if (errno != 0)
                    setReason(kReadUnfinished);
                break;
            }
            const std::string name = entry->d_name;
            if (name == "." || name == "..") {
                if (m_stop)
                    break;
                continue;
            }
            // Tested before counting, so a directory with exactly the maximum still completes:
            // with a limit of 3, the third entry is counted and only a fourth sets the reason.
            if (result.checkedEntries >= m_maximumEntries) {
                setReason(kEntryLimit);
                m_stop = true;
                break;
            }
            result.checkedEntries += 1;
            countEntry(streamDescriptor, path, name, depth);
            reportThrottled();
            if (m_stop)
                break;
        }
        // Must run before closedir, which closes the descriptor examined here.
        if (!stillExpected(streamDescriptor, path, expected))
            setReason(kChangedDuringCount);
        ::closedir(stream);
    }

private:
    void countEntry(int directoryDescriptor, const std::string &path, const std::string &name, std::int64_t depth)
    {
        struct ::stat status
        {
        };
        if (SpaceCleaningFilesystem::statEntry(name, directoryDescriptor, status) != 0) {
            setReason(kEntryUnreadable);
            return;
        }
        const auto identity = SpaceCleaningFileIdentity::fromStatusClamped(status);
        if (isDataless(status)) {
            setReason(kDataless);
            return;
        }
        if (identity.device != m_root.device) {
            setReason(kOtherVolume);
            return;
        }
        if (identity.isRegularFile()) {
            // insert tells whether the key is new. Two names of one 4096-byte file add 2 to
            // checkedEntries but 4096 to logicalBytes just once.
            if (m_seenFiles.insert(identity.fileKey()).second) {
                result.logicalBytes = saturatingAdd(result.logicalBytes, identity.sizeBytes);
                result.allocatedBytes = saturatingAdd(result.allocatedBytes, identity.allocatedBytes);
            }
        } else if (identity.isDirectory()) {
            // The root has depth 0, so a maximum of 0 counts just its direct files. Reaching the
            // depth limit does not stop the walk; siblings are still counted.
            if (depth < m_maximumDepth) {
                const int child = SpaceCleaningScanOpen::openSubdirectory(name, directoryDescriptor);
                if (child < 0) {
                    setReason(kSubdirectoryUnopenable);
                    return;
                }
                // The case for the root avoids "//name", which would differ from the canonical
                // path and fail the check in the child.
                countDirectory(child, path == "/" ? "/" + name : path + "/" + name, identity, depth + 1);
            } else {
                setReason(kDepthLimit);
            }
        } else if (!identity.isSymbolicLink()) {
            // Sockets, pipes and device nodes end here. Symbolic links are passed over without a
            // reason, so they leave the result complete.
            setReason(kSpecialFile);
        }
    }

    void reportThrottled()
    {
        const auto now = std::chrono::steady_clock::now();
        // If the first entry is a filled directory, its own entries raise the count to 2 before
        // any report, and then the empty m_lastReport is what lets the first report through.
        if (result.checkedEntries == 1 || !m_lastReport || now - *m_lastReport >= std::chrono::milliseconds(100)) {
            m_lastReport = now;
            report();
        }
    }

    std::int64_t m_maximumEntries;
    std::int64_t m_maximumDepth;
    const std::function<bool()> &m_isCancelled;
    const std::function<void(const SpaceCleaningDirectorySize &)> &m_progress;
    const SpaceCleaningDirectorySizeScanner::FlagsReader &m_flags;
    SpaceCleaningFileIdentity m_root;
    bool m_stop = false;
    std::unordered_set<std::string> m_seenFiles;
    std::optional<std::chrono::steady_clock::time_point> m_lastReport;
};

} // namespace

SpaceCleaningDirectorySize SpaceCleaningDirectorySizeScanner::measure(
    const SpaceCleaningURL &directory, const SpaceCleaningFileIdentity &expectedIdentity, std::int64_t maximumEntries,
    std::int64_t maximumDepth, const std::function<bool()> &isCancelled,
    const std::function<void(const SpaceCleaningDirectorySize &)> &progress, const FlagsReader &flags)
{
    Counter counter(std::clamp<std::int64_t>(maximumEntries, 1, 1'000'000),
                    std::clamp<std::int64_t>(maximumDepth, 0, 128), isCancelled, progress, flags, expectedIdentity);
    auto finish = [&](const char *reason) {
        counter.result.reason = reason;
        counter.report();
        return counter.result;
    };
    if (isCancelled && isCancelled()) {
        counter.result.cancelled = true;
        return finish(kCancelled);
    }
    const SpaceCleaningPathView path = directory.path();
    const auto fresh = SpaceCleaningFileIdentity::at(directory);
    std::string canonical;
    struct ::stat status
    {
    };
    const bool dataless = ::lstat(path.c_str(), &status) == 0 && counter.isDataless(status);
    if (!directory.isFileURL() || !expectedIdentity.isDirectory() || !fresh || *fresh != expectedIdentity ||
        !SpaceCleaningScanOpen::canonicalPath(path, canonical) || canonical != path || dataless)
        return finish(kNotStarted);
    const int descriptor = SpaceCleaningScanOpen::openDirectoryRefusingLinks(path);
    if (descriptor < 0)
        return finish(kCannotOpen);
    counter.countDirectory(descriptor, path, expectedIdentity, 0);
    // Catches a cancellation that came after the last poll, for example during the final directory
    // check. The figures gathered so far stay in the result.
    if (isCancelled && isCancelled()) {
        counter.result.cancelled = true;
        counter.result.reason = kCancelled;
    }
    // Any reason, even one skipped subdirectory, rules out a complete result. This is set before
    // the last report so that the callback sees it.
    counter.result.complete = !counter.result.reason && !counter.result.cancelled;
    counter.report();
    return counter.result;
}

} // namespace ZazovoruVoda
