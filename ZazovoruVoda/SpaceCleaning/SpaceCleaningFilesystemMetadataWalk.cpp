/*
 * Condenses an item and everything below it into one digest built from status records and link
 * targets, without reading file contents. metadataSnapshot matches the item's identity and starts
 * walkMetadata at level 0; walkMetadata and walkFolder then call each other down the tree, adding
 * to one shared MetadataWalk. A single hasher runs through the whole walk, so the visiting order
 * and the order of the hashed fields are part of the result. The first problem throws, so no
 * partial Snapshot is returned.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemMetadataWalk.h"

#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemHelpers.h"

#include <fcntl.h>

namespace ZazovoruVoda::SpaceCleaningFilesystem {
namespace {

void hashNumber(std::uint64_t number, SpaceCleaningSha256 &hasher)
{
    hashField(std::to_string(number), hasher);
}

// Takes the text after the last dot: "a.tar.gz" gives "gz" and ".dmg" gives "dmg". A name without
// a dot, or ending in one, gives an empty text.
std::string pathExtension(const std::string &name)
{
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

void walkFolder(int parentDescriptor, const std::string &name, const std::string &relativePath, int level,
                const SpaceCleaningFileIdentity &entryIdentity, MetadataWalk &walk)
{
    const SpaceCleaningSystemCalls &calls = *walk.calls;
    // Only the item itself has an empty relative path. It is read through a duplicate, so closing
    // `folder` leaves the lease's own descriptor open; children are opened by name from their
    // parent.
    const int opened = relativePath.empty() ? calls.duplicate(walk.lease->descriptor())
                                            : calls.openAt(parentDescriptor, name, kChildFolderFlags);
    if (opened < 0)
        throw Failure("无法完整读取所选目录。");
    const SpaceCleaningDescriptor folder(calls, opened);
    SpaceCleaningStatus status;
    // The open descriptor must show the identity that walkMetadata read by name, which ties the
    // folder listed here to the entry that was hashed.
    if (calls.fileStatus(opened, status) != 0 || !isExactMatch(identityFromStatus(status), entryIdentity) ||
        isDataless(status))
        throw Failure("目录在读取前已被替换或尚未下载到本机。");
    const std::vector<std::string> names = entryNames(opened, calls);
    for (const auto &child : names)
        walkMetadata(opened, child, relativePath.empty() ? child : relativePath + "/" + child, level + 1, walk);
    // Status and names are read again once all children are done, so a child added, removed or
    // renamed during the walk makes it fail.
    SpaceCleaningStatus after;
    if (calls.fileStatus(opened, after) != 0 || !isExactMatch(identityFromStatus(after), entryIdentity) ||
        entryNames(opened, calls) != names)
        throw Failure("目录内容正在变化，已保留。");
}

} // namespace

bool isReleaseContent(std::string_view name, bool isDirectory)
{
    const std::string lowered = Text::lowercased(name);
    if (lowered == "releasearchives")
        return true;
    const std::string extension = pathExtension(lowered);
    if (isDirectory)
        return extension == "xcarchive";
    // Linux installer media count as the original's packages and disk images.
    return extension == "dmg" || extension == "pkg" || extension == "ipa" || extension == "xcarchive" ||
           extension == "deb" || extension == "rpm" || extension == "appimage" || extension == "flatpakref" ||
           extension == "run";
}

void walkMetadata(int parentDescriptor, const std::string &name, const std::string &relativePath, int level,
                  MetadataWalk &walk)
{
    const SpaceCleaningSystemCalls &calls = *walk.calls;
    if (walk.isCancelled && walk.isCancelled())
        throw Failure("操作已取消。");
    // With a limit of 3, the counts 0, 1 and 2 pass and a fourth entry fails. The level bound also
    // caps the recursion, in which each level keeps its folder open.
    if (walk.entryCount >= walk.entryLimit || level > kDeepestLevel)
        throw Failure("整体核验达到安全上限，未处理项目。");
    SpaceCleaningStatus status;
    if (calls.entryStatus(parentDescriptor, name, status) != 0 || status.sizeBytes < 0 ||
        status.device != walk.rootIdentity.device)
        throw Failure("项目内容已变化、无法读取或跨越其他卷。");
    if (isDataless(status))
        throw Failure("包含尚未下载到本机的云端项目，保留整个项目且不触发下载。");

    const std::uint32_t type = fileType(status.mode);
    walk.entryCount += 1;
    walk.verifiedObjects.insert(status.inode, type, static_cast<std::uint64_t>(status.sizeBytes));

    hashField(relativePath, walk.hasher);
    hashNumber(status.device, walk.hasher);
    hashNumber(status.inode, walk.hasher);
    hashNumber(static_cast<std::uint64_t>(status.sizeBytes), walk.hasher);
    // A time before 1970 wraps around: -1 is hashed as 18446744073709551615, so different times
    // still give different texts.
    hashNumber(static_cast<std::uint64_t>(status.modifiedSeconds), walk.hasher);
    hashNumber(static_cast<std::uint64_t>(status.modifiedNanoseconds), walk.hasher);
    hashNumber(status.linkCount, walk.hasher);
    hashNumber(status.mode, walk.hasher);
    hashNumber(status.owner, walk.hasher);
    hashNumber(status.group, walk.hasher);
    hashNumber(status.flags, walk.hasher);

    if (!relativePath.empty() && isReleaseContent(name, type == S_IFDIR))
        walk.containsReleaseContent = true;

    switch (type) {
    case S_IFREG: {
        const auto size = static_cast<std::uint64_t>(status.sizeBytes);
        // The comparison subtracts first and so cannot overflow; a sum that would pass UINT64_MAX
        // stays there.
        walk.logicalBytes = size > UINT64_MAX - walk.logicalBytes ? UINT64_MAX : walk.logicalBytes + size;
        walk.latestFileModification = std::max(walk.latestFileModification, status.modifiedSeconds);
        return;
    }
    case S_IFDIR:
        walkFolder(parentDescriptor, name, relativePath, level, identityFromStatus(status), walk);
        return;
    case S_IFLNK: {
        std::vector<char> buffer(kLinkBufferBytes);
        const ssize_t length = calls.readLinkAt(parentDescriptor, name, buffer.data(), kLinkBufferBytes - 1);
        // The read may fill all but one byte of the buffer, but a result of that full length is
        // refused, because a target cut off there would look the same.
        if (length < 0 || length > static_cast<ssize_t>(kLinkBufferBytes - 2))
            throw Failure("链接无法核验。");
        const std::string target = repairedUtf8(std::string_view(buffer.data(), static_cast<std::size_t>(length)));
        hashField("link:" + target, walk.hasher);
        return;
    }
    default:
        throw Failure("包含特殊文件，保留整个项目。");
    }
}

Snapshot metadataSnapshot(const SpaceCleaningURL &url, const SpaceCleaningFileIdentity &expected, bool moveTolerant,
                          std::int64_t entryLimit, std::shared_ptr<const ObjectLease> lease,
                          const CancellationCheck &isCancelled, const SpaceCleaningSystemCalls &calls)
{
    if (isCancelled && isCancelled())
        throw Failure("操作已取消。");
    const Directory parent(url.deletingLastPathComponent(), calls);
    const std::string name = url.lastPathComponent();
    const auto current = identity(name, parent);
    if (!current || !(moveTolerant ? isMoveTolerantMatch(*current, expected) : isExactMatch(*current, expected)) ||
        !parent.pathStillMatches())
        throw Failure("所选项目已变化。");
    if (!lease)
        lease = std::make_shared<const ObjectLease>(url, *current, calls);

    // `walk.lease` is a plain pointer. The local shared `lease` keeps the object alive during the
    // walk and is moved into the result only afterwards.
    MetadataWalk walk;
    walk.entryLimit = entryLimit;
    walk.rootIdentity = *current;
    walk.lease = lease.get();
    walk.isCancelled = isCancelled;
    walk.calls = &calls;
    walkMetadata(parent.descriptor(), name, std::string(), 0, walk);

    const auto after = identity(name, parent);
    // Compared exactly with `current` and not with `expected`: after a tolerant match those two
    // may differ in change time or allocated size.
    if (!parent.pathStillMatches() || !after || !isExactMatch(*after, *current))
        throw Failure("核验期间项目位置已变化。");

    Snapshot result;
    result.proof = SpaceCleaningTreeProof::make(hexDigest(walk.hasher.finalize()), walk.entryCount, walk.logicalBytes,
                                                *current, true);
    result.lease = std::move(lease);
    result.verifiedObjects = std::move(walk.verifiedObjects);
    result.latestFileModification = walk.latestFileModification;
    result.containsReleaseContent = walk.containsReleaseContent;
    return result;
}

} // namespace ZazovoruVoda::SpaceCleaningFilesystem
