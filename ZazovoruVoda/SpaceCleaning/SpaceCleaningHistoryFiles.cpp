#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningHistoryFiles.h"

#include "ZazovoruVoda/Foundation/WriteAll.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace ZazovoruVoda::SpaceCleaningHistoryFiles {
namespace {

constexpr std::size_t kReadChunkBytes = 1 << 20;

[[noreturn]] void fail(std::string_view message)
{
    throw SpaceCleaningFilesystem::Failure(std::string(message));
}

} // namespace

bool isPrivateFile(const SpaceCleaningStatus &status)
{
    return SpaceCleaningFilesystem::fileType(status.mode) == S_IFREG && status.linkCount == 1 &&
           status.owner == ::geteuid();
}

PrivateRead readPrivateFile(const SpaceCleaningSystemCalls &calls, const std::string &path, std::int64_t limit,
                            std::string_view openFailureMessage)
{
    const int opened = calls.openPathNoSymlinks(path, O_RDONLY | O_NONBLOCK);
    if (opened < 0)
        fail(openFailureMessage);
    const SpaceCleaningDescriptor descriptor(calls, opened);
    PrivateRead result;
    if (calls.fileStatus(opened, result.status) != 0 || !isPrivateFile(result.status) ||
        result.status.sizeBytes > limit)
        fail("清理记录不是有效的私有文件。");

    // One byte past the limit is asked for, so a file that grew after its status was read is still caught.
    const auto wanted = static_cast<std::uint64_t>(limit) + 1;
    while (result.bytes.size() < wanted) {
        const std::size_t chunk = std::min<std::uint64_t>(kReadChunkBytes, wanted - result.bytes.size());
        const std::size_t before = result.bytes.size();
        result.bytes.resize(before + chunk);
        const ssize_t count = calls.read(opened, result.bytes.data() + before, chunk);
        if (count < 0 && errno == EINTR) {
            result.bytes.resize(before);
            continue;
        }
        if (count < 0)
            fail(openFailureMessage);
        result.bytes.resize(before + static_cast<std::size_t>(count));
        if (count == 0)
            break;
    }
    if (static_cast<std::int64_t>(result.bytes.size()) > limit)
        fail("清理记录超过安全容量。");
    return result;
}

bool isMissing(const SpaceCleaningSystemCalls &calls, const std::string &path)
{
    SpaceCleaningStatus status;
    errno = 0;
    return calls.pathStatus(path, status) != 0 && errno == ENOENT;
}

OpenFile openPrivateFile(const SpaceCleaningFilesystem::Directory &directory, const std::string &name, int flags)
{
    const SpaceCleaningSystemCalls &calls = directory.calls();
    const int opened = calls.openAt(directory.descriptor(), name, flags | O_NOFOLLOW | O_CLOEXEC);
    if (opened < 0)
        fail("无法写入清理记录，未操作文件。");
    OpenFile file{SpaceCleaningDescriptor(calls, opened), {}};
    if (calls.fileStatus(opened, file.status) != 0 || !isPrivateFile(file.status))
        fail("清理记录不是有效的私有文件。");
    return file;
}

void writeAt(const SpaceCleaningSystemCalls &calls, int descriptor, std::int64_t offset, std::string_view bytes)
{
    if (calls.seek(descriptor, static_cast<off_t>(offset), SEEK_SET) != static_cast<off_t>(offset))
        fail("处理意图未完整写入。");
    const WriteAllResult result =
        writeAll(bytes, [&](const char *data, std::size_t size) { return calls.write(descriptor, data, size); });
    if (result.stalled)
        fail("处理意图写入中断。");
    if (!result.complete())
        fail("处理意图未完整写入。");
}

void createDirectories(const SpaceCleaningSystemCalls &calls, const std::string &path)
{
    std::size_t position = 0;
    while (position < path.size()) {
        const std::size_t next = path.find('/', position + 1);
        const std::string prefix = path.substr(0, next);
        position = next == std::string::npos ? path.size() : next;
        if (prefix.empty() || prefix == "/")
            continue;
        SpaceCleaningStatus status;
        errno = 0;
        if (calls.pathStatus(prefix, status) == 0)
            continue;
        if (errno != ENOENT)
            fail(SpaceCleaningFilesystem::errorDescription(errno));
        if (calls.makeDirectoryAt(AT_FDCWD, prefix, 0700) != 0 && errno != EEXIST)
            fail(SpaceCleaningFilesystem::errorDescription(errno));
    }
}

bool synchronizeDirectory(const SpaceCleaningFilesystem::Directory &directory)
{
    const SpaceCleaningSystemCalls &calls = directory.calls();
    // The folder's own descriptor is a search descriptor, which cannot be flushed; "." reopened relative to it is
    // the very same folder.
    const int opened = calls.openAt(directory.descriptor(), ".", O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (opened < 0)
        return false;
    const SpaceCleaningDescriptor descriptor(calls, opened);
    return calls.synchronize(opened) == 0;
}

} // namespace ZazovoruVoda::SpaceCleaningHistoryFiles
