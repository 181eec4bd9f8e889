/*
 * Lets the space cleaner look up, list and hold file-system objects while checking which object it
 * really has. System calls go through an interface, and the raw status they return becomes an
 * identity to compare with a recorded one. Lookups by path answer with a value, while listing or
 * opening throws Failure when something cannot be verified. The two constructors at the end share
 * one pattern: check the path's status, open without symbolic links, then check the opened
 * descriptor, because the path may have changed in between.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystem.h"

#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/SpaceCleaning/LinuxSpaceCleaningSystemCalls.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningText.h"

#include <fcntl.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace ZazovoruVoda::SpaceCleaningFilesystem {
namespace {

bool isAscii(std::string_view text)
{
    // The cast matters where char is signed: byte 0xC3 would be negative there and pass as ASCII.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

/// UTF-8 of the NFC form; UTF-8 byte order is code-point order, so comparing these keys compares code points.
std::string composedKey(std::string_view text)
{
    // ASCII text is already in NFC, so it is its own key. Otherwise the letter e followed by
    // U+0301 gets the same key as the single U+00E9. When ICU fails, the unchanged bytes serve as
    // the key.
    if (isAscii(text))
        return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2 *nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return std::string(text);
    const icu::UnicodeString source =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    const icu::UnicodeString composed = nfc->normalize(source, status);
    if (U_FAILURE(status))
        return std::string(text);
    std::string key;
    composed.toUTF8String(key);
    return key;
}

/// The mount folder of a removable volume a path lies on, or none. The original platform mounts every volume at
/// /Volumes/NAME; Linux desktops mount removable media at /media/USER/NAME or /run/media/USER/NAME.
std::optional<std::string> removableVolumeFolder(const std::vector<std::string> &components)
{
    // The length tests make sure a volume name is present: /run/media/user/USB/a.txt gives
    // /run/media/user/USB, while /media/user alone is too short and gives none.
    if (components.size() >= 2 && components[0] == "Volumes")
        return "/Volumes/" + components[1];
    if (components.size() >= 3 && components[0] == "media")
        return "/media/" + components[1] + "/" + components[2];
    if (components.size() >= 4 && components[0] == "run" && components[1] == "media")
        return "/run/media/" + components[2] + "/" + components[3];
    return std::nullopt;
}

} // namespace

const SpaceCleaningSystemCalls &defaultCalls()
{
    return LinuxSpaceCleaningSystemCalls::standard();
}

SpaceCleaningFileIdentity identityFromStatus(const SpaceCleaningStatus &status)
{
    SpaceCleaningFileIdentity identity;
    identity.device = status.device;
    identity.inode = status.inode;
    identity.sizeBytes = status.sizeBytes < 0 ? 0 : static_cast<std::uint64_t>(status.sizeBytes);
    if (status.blockCount < 0)
        identity.allocatedBytes = 0;
    else if (status.blockCount >= SpaceCleaningFileIdentity::kSaturatingBlockCount)
        identity.allocatedBytes = SpaceCleaningFileIdentity::kSaturatedBytes;
    else
        identity.allocatedBytes = static_cast<std::uint64_t>(status.blockCount) * 512;
    identity.modifiedSeconds = status.modifiedSeconds;
    identity.modifiedNanoseconds = status.modifiedNanoseconds;
    identity.changedSeconds = status.changedSeconds;
    identity.changedNanoseconds = status.changedNanoseconds;
    identity.linkCount = status.linkCount;
    identity.mode = status.mode;
    return identity;
}

bool isExactMatch(const SpaceCleaningFileIdentity &current, const SpaceCleaningFileIdentity &expected)
{
    return current == expected;
}

// Leaves out the change time and the allocated size, since a rename may move the change time. The
// whole mode must agree, so a change from 0644 to 0600 fails here, though matchesMovedResource
// would accept it.
bool isMoveTolerantMatch(const SpaceCleaningFileIdentity &current, const SpaceCleaningFileIdentity &expected)
{
    return current.device == expected.device && current.inode == expected.inode &&
           current.sizeBytes == expected.sizeBytes && current.modifiedSeconds == expected.modifiedSeconds &&
           current.modifiedNanoseconds == expected.modifiedNanoseconds &&
           fileType(current.mode) == fileType(expected.mode) && current.mode == expected.mode &&
           current.linkCount == expected.linkCount;
}

// Looks the name up relative to the open folder, so the result does not depend on what the
// folder's path names by now. A cloud-only entry yields none, just like a missing one.
std::optional<SpaceCleaningFileIdentity> identity(std::string_view entryName, const Directory &directory)
{
    if (!isSafeEntryName(entryName))
        return std::nullopt;
    SpaceCleaningStatus status;
    if (directory.calls().entryStatus(directory.descriptor(), std::string(entryName), status) != 0)
        return std::nullopt;
    if (isDataless(status))
        return std::nullopt;
    return identityFromStatus(status);
}

std::optional<SpaceCleaningFileIdentity> identity(const SpaceCleaningURL &url, const SpaceCleaningSystemCalls &calls)
{
    if (!url.isFileURL())
        return std::nullopt;
    SpaceCleaningStatus status;
    if (calls.pathStatus(url.path(), status) != 0)
        return std::nullopt;
    return identityFromStatus(status);
}

// Tells a missing object from one that merely cannot be seen. Only ENOENT and ENOTDIR count as
// absence, and only while the volume is there; EACCES, for example, gives unavailable.
PathLookup lookup(const SpaceCleaningURL &url, const SpaceCleaningSystemCalls &calls)
{
    if (!url.isFileURL())
        return PathLookup::unavailable();
    SpaceCleaningStatus status;
    errno = 0;
    if (calls.pathStatus(url.path(), status) == 0)
        return PathLookup::present(identityFromStatus(status));
    // Saved at once, because the volume check makes further system calls that can overwrite errno.
    const int code = errno;
    if (code == ENOENT || code == ENOTDIR)
        return volumeIsAvailable(url, calls) ? PathLookup::missing() : PathLookup::unavailable();
    return PathLookup::unavailable();
}

bool volumeIsAvailable(const SpaceCleaningURL &url, const SpaceCleaningSystemCalls &calls)
{
    const auto folder = removableVolumeFolder(url.standardized().pathComponents());
    if (!folder)
        return true;
    SpaceCleaningStatus volume;
    if (calls.pathStatus(*folder, volume) != 0)
        return false;
    if (folder->rfind("/Volumes/", 0) == 0)
        return true;
    // An unmounted volume may leave its empty mount folder behind: only a mount point (another device than the
    // folder above it) is the volume itself.
    SpaceCleaningStatus above;
    if (calls.pathStatus(folder->substr(0, folder->rfind('/')), above) != 0)
        return false;
    // With /media/user on device 2049, a USB folder also on 2049 is taken as an empty leftover,
    // and one on 2065 as mounted.
    return volume.device != above.device;
}

// Accepts a single path component, which keeps relative lookups inside their folder: "a/b" and
// ".." are refused, "..data" is accepted. A NUL would cut the name short in a system call.
bool isSafeEntryName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// Returns the full list in text order or throws; a read error discards the names gathered so far.
std::vector<std::string> entryNames(int descriptor, const SpaceCleaningSystemCalls &calls)
{
    // A duplicate of the folder's own descriptor would share its read position, and a search (O_PATH) descriptor
    // cannot be read at all: reopening "." relative to it gives an independent reading descriptor of the very
    // same folder without resolving any path.
    const int duplicate = calls.openAt(descriptor, ".", O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (duplicate < 0)
        throw Failure("目录无法枚举。");
    DIR *stream = calls.openDirectoryStream(duplicate);
    // Only a stream that was created takes over the descriptor, so after a failure it has to be
    // closed here.
    if (stream == nullptr) {
        calls.close(duplicate);
        throw Failure("目录无法枚举。");
    }
    // Closes the stream on every way out of the function, including the throws inside the loop.
    struct StreamCloser
    {
        const SpaceCleaningSystemCalls &calls;
        DIR *stream;
        ~StreamCloser() { calls.closeDirectoryStream(stream); }
    } closer{calls, stream};

    calls.rewindDirectoryStream(stream);
    std::vector<std::string> names;
    while (true) {
        // Cleared for each read, since a null entry means the end when errno stays 0 and a failure
        // otherwise.
        errno = 0;
        const dirent *entry = calls.readDirectoryEntry(stream);
        if (entry == nullptr) {
            if (errno != 0)
                throw Failure("目录读取未完整结束。");
            break;
        }
        const std::string name = repairedUtf8(entry->d_name);
        if (name == "." || name == "..")
            continue;
        if (!isSafeEntryName(name))
            throw Failure("目录项名称无法核验。");
        names.push_back(name);
    }
    sortInTextOrder(names);
    return names;
}

bool textOrderLess(std::string_view left, std::string_view right)
{
    if (isAscii(left) && isAscii(right))
        return left < right;
    return composedKey(left) < composedKey(right);
}

void sortInTextOrder(std::vector<std::string> &names)
{
    if (std::all_of(names.begin(), names.end(), [](const std::string &name) { return isAscii(name); })) {
        std::sort(names.begin(), names.end());
        return;
    }
    // Builds each key once instead of at every comparison. Names with equal keys are then ordered
    // by their own bytes, so the result does not depend on the order in which the folder was read.
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(names.size());
    for (auto &name : names)
        keyed.emplace_back(composedKey(name), std::move(name));
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t index = 0; index < keyed.size(); ++index)
        names[index] = std::move(keyed[index].second);
}

std::string repairedUtf8(std::string_view bytes)
{
    if (Text::isValidUtf8(bytes))
        return std::string(bytes);
    return SpaceCleaningText::utf8(SpaceCleaningText::scalars(bytes));
}

std::string errorDescription(int code)
{
    switch (code) {
    // Renaming onto a filled folder may report either of these two codes, so they share one text.
    case EEXIST:
    case ENOTEMPTY:
        return "同名项目已存在。";
    case ENOENT:
        return "项目不存在。";
    case ENOTDIR:
        return "路径中的某一项不是文件夹。";
    case EISDIR:
        return "目标是文件夹。";
    case EACCES:
    case EPERM:
        return "没有执行此操作的权限。";
    case EXDEV:
        return "不能在不同的卷之间移动。";
    case EBUSY:
        return "项目正在使用中。";
    case EROFS:
        return "卷是只读的。";
    case ENOSPC:
    case EDQUOT:
        return "卷上没有足够的空间。";
    case ENAMETOOLONG:
        return "名称过长。";
    case ELOOP:
        return "路径中含有符号链接。";
    case EINVAL:
        return "参数无效或卷不支持此操作。";
    case EIO:
        return "输入输出错误。";
    default:
        return std::string("系统错误（") + std::strerror(code) + "）。";
    }
}

// Keeps a pointer to calls, which must therefore outlive the Directory. The status check comes
// before the open, so a cloud-only folder is refused unopened.
Directory::Directory(const SpaceCleaningURL &url, const SpaceCleaningSystemCalls &calls) : m_calls(&calls)
{
    if (!url.isFileURL() || url.path().empty())
        throw Failure("位置不是本机目录。");
    SpaceCleaningStatus before;
    if (calls.pathStatus(url.path(), before) != 0 || isDataless(before))
        throw Failure("目录未下载到本机或无法安全访问。");
    m_url = url;
    // O_PATH gives a descriptor that serves relative lookups but cannot be read, which is why
    // entryNames opens one of its own.
    const int descriptor = calls.openPathNoSymlinks(url.path(), O_PATH | O_DIRECTORY);
    if (descriptor < 0)
        throw Failure("目录已变化或无法安全访问。");
    m_descriptor = SpaceCleaningDescriptor(calls, descriptor);
    SpaceCleaningStatus opened;
    if (calls.fileStatus(descriptor, opened) != 0 || fileType(opened.mode) != S_IFDIR || isDataless(opened))
        throw Failure("目录身份无法核验。");
    // Taken from the descriptor, not from the earlier path status, so it describes the folder
    // actually held.
    m_identity = identityFromStatus(opened);
}

// Compares device, inode and mode only: adding or removing an entry changes the folder's times and
// perhaps its size or link count, yet it is still the same folder.
bool Directory::pathStillMatches() const
{
    SpaceCleaningStatus status;
    if (m_calls->pathStatus(m_url.path(), status) != 0 || isDataless(status))
        return false;
    return status.device == m_identity.device && status.inode == m_identity.inode && status.mode == m_identity.mode;
}

// Every field must equal the expected identity both before and after the open; the second look,
// through the descriptor, catches an object replaced in between.
ObjectLease::ObjectLease(const SpaceCleaningURL &url, const SpaceCleaningFileIdentity &expected,
                         const SpaceCleaningSystemCalls &calls)
    : m_calls(&calls)
{
    SpaceCleaningStatus before;
    if (!url.isFileURL() || url.path().empty() || calls.pathStatus(url.path(), before) != 0 ||
        !isExactMatch(identityFromStatus(before), expected) || isDataless(before))
        throw Failure("项目尚未下载到本机、已变化或无法安全访问，未读取内容。");
    // Opening a device node can have effects of its own, so a special file is refused before the open with the
    // message the opened object would get. (A link goes on to the open, which refuses it.)
    const std::uint32_t type = fileType(before.mode);
    if (type != S_IFDIR && type != S_IFREG && type != S_IFLNK)
        throw Failure("打开的项目与所选身份不一致。");
    // O_NONBLOCK keeps the open from waiting on a pipe put in place after the check, and O_NOCTTY
    // keeps a terminal from becoming the controlling one; the test of the opened object then
    // refuses either.
    const int descriptor = calls.openPathNoSymlinks(url.path(), O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0)
        throw Failure("无法安全打开所选项目内容。");
    m_descriptor = SpaceCleaningDescriptor(calls, descriptor);
    SpaceCleaningStatus opened;
    if (calls.fileStatus(descriptor, opened) != 0 || !isExactMatch(identityFromStatus(opened), expected) ||
        isDataless(opened) || (fileType(opened.mode) != S_IFDIR && fileType(opened.mode) != S_IFREG))
        throw Failure("打开的项目与所选身份不一致。");
}

} // namespace ZazovoruVoda::SpaceCleaningFilesystem
