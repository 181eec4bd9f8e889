/*
 * Walks a file, folder or package below its parent's descriptor and produces a sorted node list, a
 * SHA-256 over that list and totals. The function snapshot confirms the item's identity, takes or
 * creates the lease and starts walkContent, which checks an entry's status and passes it to the
 * handler for its type; walkFolder comes back to walkContent for its children. The handlers append
 * to the nodes held in one shared ContentWalk. Status is compared again after an entry has been
 * read, so a change noticed in between ends in a Failure instead of a proof.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemSnapshot.h"

#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemHelpers.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>

namespace ZazovoruVoda::SpaceCleaningFilesystem {
namespace {

std::string childPath(const std::string &relativePath, const std::string &name)
{
    return relativePath.empty() ? name : relativePath + "/" + name;
}

// Stops at the largest value instead of wrapping: UINT64_MAX - 5 plus 10 gives UINT64_MAX, not 4.
// The test subtracts because the sum itself could overflow.
std::uint64_t saturatingAdd(std::uint64_t total, std::uint64_t bytes)
{
    return bytes > UINT64_MAX - total ? UINT64_MAX : total + bytes;
}

bool sameOwnership(const SpaceCleaningStatus &status, const Node &node)
{
    return status.owner == node.owner && status.group == node.group && status.flags == node.flags;
}

// Hashes the content in chunks and appends the node only after the closing checks, so a file that
// fails leaves no node behind.
void walkRegularFile(int parentDescriptor, const std::string &name, Node node, ContentWalk &walk)
{
    // With more than one link the same data has another name, possibly outside the selected item.
    if (node.identity.linkCount != 1)
        throw Failure("包含多重硬链接，保留此项目。");
    // An empty path means the selected item itself, which is read through the lease so that the
    // bytes come from the object confirmed there. Files further down are opened by name.
    const int opened = node.path.empty() ? walk.calls.duplicate(walk.lease.descriptor())
                                         : walk.calls.openAt(parentDescriptor, name, kChildFileFlags);
    if (opened < 0)
        throw Failure("无法完整读取所选项目内容。");
    const SpaceCleaningDescriptor file(walk.calls, opened);
    SpaceCleaningStatus status;
    // A duplicated descriptor shares its file offset with the original. Without the rewind, a
    // lease that had been read before would start at its old position and the hash would miss the
    // beginning.
    if (walk.calls.fileStatus(opened, status) != 0 || !isExactMatch(identityFromStatus(status), node.identity) ||
        isDataless(status) || walk.calls.seek(opened, 0, SEEK_SET) != 0)
        throw Failure("文件在读取前已被替换或已变为云端占位项。");

    SpaceCleaningSha256 hasher;
    std::uint64_t byteCount = 0;
    std::vector<char> buffer(kReadBufferBytes);
    if (walk.isCancelled())
        throw Failure("内容核验已取消。");
    while (true) {
        if (walk.calls.fileStatus(opened, status) != 0 || isDataless(status))
            throw Failure("文件已变为云端占位项，停止读取。");
        const ssize_t count = walk.calls.read(opened, buffer.data(), buffer.size());
        if (count < 0) {
            // An interrupted read delivered no data and is repeated, unless the user has cancelled
            // meanwhile.
            if (errno != EINTR)
                throw Failure("文件内容读取失败。");
            if (walk.isCancelled())
                throw Failure("内容核验已取消。");
            continue;
        }
        if (count == 0) {
            SpaceCleaningStatus after;
            SpaceCleaningStatus entry;
            // Reaching the end with fewer bytes than recorded means the file shrank. The other
            // tests catch a rewrite of the open file, a change of owner, group or flags, and a
            // name that now leads elsewhere.
            if (byteCount != node.identity.sizeBytes || walk.calls.fileStatus(opened, after) != 0 ||
                !isExactMatch(identityFromStatus(after), node.identity) || !sameOwnership(after, node) ||
                walk.calls.entryStatus(parentDescriptor, name, entry) != 0 ||
                !isExactMatch(identityFromStatus(entry), node.identity))
                throw Failure("文件正在变化，已保留。");
            break;
        }
        byteCount += static_cast<std::uint64_t>(count);
        // Ends the loop as soon as the file yields more than its recorded size, so a file that
        // keeps growing cannot hold the walk. With 10 bytes recorded, reads of 8 and 4 make 12 and
        // stop here.
        if (byteCount > node.identity.sizeBytes)
            throw Failure("文件正在写入，已保留。");
        hasher.update(buffer.data(), static_cast<std::size_t>(count));
        if (walk.isCancelled())
            throw Failure("内容核验已取消。");
    }
    node.digest = hexDigest(hasher.finalize());
    walk.logicalBytes = saturatingAdd(walk.logicalBytes, node.identity.sizeBytes);
    walk.nodes.push_back(std::move(node));
}

// Records the folder, walks its children one level deeper, then confirms that the folder and its
// listing are still the same.
void walkFolder(int parentDescriptor, const std::string &name, Node node, int level, ContentWalk &walk)
{
    const int opened = node.path.empty() ? walk.calls.duplicate(walk.lease.descriptor())
                                         : walk.calls.openAt(parentDescriptor, name, kChildFolderFlags);
    if (opened < 0)
        throw Failure("无法完整读取所选目录。");
    const SpaceCleaningDescriptor folder(walk.calls, opened);
    SpaceCleaningStatus status;
    if (walk.calls.fileStatus(opened, status) != 0 || !isExactMatch(identityFromStatus(status), node.identity) ||
        isDataless(status))
        throw Failure("目录在读取前已被替换或尚未下载到本机。");
    const std::string relativePath = node.path;
    // A copy is needed for the checks at the end: the node is moved into the list next, and a
    // reference into that list could dangle once the children make it grow.
    const Node recorded = node;
    // Added before the children, so the folder already counts towards the entry limit when they
    // are checked.
    walk.nodes.push_back(std::move(node));

    const std::vector<std::string> names = entryNames(opened, walk.calls);
    for (const auto &child : names)
        walkContent(opened, child, childPath(relativePath, child), level + 1, walk);

    SpaceCleaningStatus after;
    SpaceCleaningStatus entry;
    // The second listing must equal the first, which catches names added, removed or renamed while
    // the children were being read.
    if (walk.calls.fileStatus(opened, after) != 0 || !isExactMatch(identityFromStatus(after), recorded.identity) ||
        !sameOwnership(after, recorded) || entryNames(opened, walk.calls) != names ||
        walk.calls.entryStatus(parentDescriptor, name, entry) != 0 ||
        !isExactMatch(identityFromStatus(entry), recorded.identity))
        throw Failure("目录内容正在变化，已保留。");
}

void walkLink(int parentDescriptor, const std::string &name, Node node, ContentWalk &walk)
{
    // An empty path here means that the selected item is itself a link, which is refused even if
    // its name looks like a package.
    if (!walk.isPackage || node.path.empty())
        throw Failure("含有符号链接，未跟随或清理链接目标。");
    std::vector<char> buffer(kLinkBufferBytes);
    const ssize_t length = walk.calls.readLinkAt(parentDescriptor, name, buffer.data(), kLinkBufferBytes - 1);
    // The read asks for at most 16,384 bytes and a longer target would be cut off silently. A
    // result of exactly 16,384 could be such a cut, so 16,383 is the longest accepted; errors and
    // empty targets fall below 1.
    if (length < 1 || length > static_cast<ssize_t>(kLinkBufferBytes - 2))
        throw Failure("包内链接无法核验。");
    const std::string target = repairedUtf8(std::string_view(buffer.data(), static_cast<std::size_t>(length)));
    // Absolute targets are refused first because linkStaysInside drops empty parts and would treat
    // "/x" like "x".
    if (target.front() == '/' || !linkStaysInside(node.path, target))
        throw Failure("包内存在指向外部的链接，保留整个包。");
    SpaceCleaningStatus again;
    if (walk.calls.entryStatus(parentDescriptor, name, again) != 0 ||
        !isExactMatch(identityFromStatus(again), node.identity))
        throw Failure("包内链接发生变化。");
    node.link = target;
    walk.nodes.push_back(std::move(node));
}

std::vector<std::string> splitDroppingEmpty(std::string_view text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find('/', start);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        if (stop > start)
            parts.emplace_back(text.substr(start, stop - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return parts;
}

} // namespace

// The length prefix keeps neighbouring fields apart: "ab" followed by "c" hashes differently from
// "a" followed by "bc".
void hashField(std::string_view text, SpaceCleaningSha256 &hasher)
{
    const std::uint64_t length = text.size();
    unsigned char prefix[8];
    // The shift runs from 56 down to 0, so the highest byte comes first: length 258 becomes six
    // zero bytes, then 1 and 2.
    for (int index = 0; index < 8; ++index)
        prefix[index] = static_cast<unsigned char>(length >> (56 - 8 * index));
    hasher.update(prefix, sizeof prefix);
    hasher.update(text);
}

// Works on the text alone and follows no other link on the way. For a link at "A/b/link", target
// "../c" goes from A, b to A and then to A, c, which is inside; target "../.." leaves nothing and
// is refused.
bool linkStaysInside(std::string_view linkPath, std::string_view target)
{
    std::vector<std::string> stack = splitDroppingEmpty(linkPath);
    // A target is relative to the folder holding the link, so the link's own name is dropped.
    if (!stack.empty())
        stack.pop_back();
    for (const auto &component : splitDroppingEmpty(target)) {
        if (component == ".")
            continue;
        if (component == "..") {
            // Stepping above the package root is refused at once, even if later parts would lead
            // back in.
            if (stack.empty())
                return false;
            stack.pop_back();
            continue;
        }
        stack.push_back(component);
    }
    return !stack.empty();
}

bool isPackage(const SpaceCleaningURL &url)
{
    const std::string extension = Text::lowercased(url.pathExtension());
    return extension == "app" || extension == "xcarchive";
}

// The order and form of the fields determine the result, so changing either gives different
// digests for an unchanged tree. The nodes must already be sorted, or the same tree could hash
// differently.
std::string contentDigest(const std::vector<Node> &sortedNodes)
{
    SpaceCleaningSha256 hasher;
    for (const auto &node : sortedNodes) {
        hashField(node.path, hasher);
        // A time before 1970 is negative and wraps to a large unsigned number, which is well
        // defined and repeatable.
        const std::uint64_t numbers[] = {
            node.identity.device,
            node.identity.inode,
            node.identity.sizeBytes,
            static_cast<std::uint64_t>(node.identity.modifiedSeconds),
            static_cast<std::uint64_t>(node.identity.modifiedNanoseconds),
            node.identity.linkCount,
            node.identity.mode,
            node.owner,
            node.group,
            node.flags,
        };
        for (const std::uint64_t number : numbers)
            hashField(std::to_string(number), hasher);
        // A missing digest or link is hashed as an empty field, so every node contributes 13
        // fields.
        hashField(node.digest.value_or(std::string()), hasher);
        hashField(node.link.value_or(std::string()), hasher);
    }
    return hexDigest(hasher.finalize());
}

void walkContent(int parentDescriptor, const std::string &name, const std::string &relativePath, int level,
                 ContentWalk &walk)
{
    if (walk.isCancelled())
        throw Failure("操作已取消。");
    // The list holds the entries recorded so far: with a limit of 3, the fourth entry finds 3
    // nodes and is refused. Level 128 is still walked, level 129 is not.
    if (static_cast<std::int64_t>(walk.nodes.size()) >= walk.entryLimit || level > kDeepestLevel)
        throw Failure("完整核验达到安全上限，未处理项目。");
    SpaceCleaningStatus status;
    // A negative size is refused before it can be turned into an unsigned one. The device test
    // stops the walk at a volume mounted inside the item.
    if (walk.calls.entryStatus(parentDescriptor, name, status) != 0 || status.sizeBytes < 0 ||
        status.device != walk.rootIdentity.device)
        throw Failure("项目内容已变化、无法读取或跨越其他卷。");
    // Runs before the type handlers, so the content of an entry seen as a placeholder is never
    // opened.
    if (isDataless(status))
        throw Failure("包含尚未下载到本机的云端项目，保留整个项目且不触发下载。");

    Node node;
    node.path = relativePath;
    node.identity = identityFromStatus(status);
    node.owner = status.owner;
    node.group = status.group;
    node.flags = status.flags;
    switch (fileType(status.mode)) {
    case S_IFREG:
        walkRegularFile(parentDescriptor, name, std::move(node), walk);
        return;
    case S_IFDIR:
        walkFolder(parentDescriptor, name, std::move(node), level, walk);
        return;
    case S_IFLNK:
        walkLink(parentDescriptor, name, std::move(node), walk);
        return;
    default:
        throw Failure("包含特殊文件，保留整个项目。");
    }
}

Snapshot snapshot(const SpaceCleaningURL &url, const SpaceCleaningFileIdentity &expected, bool moveTolerant,
                  std::int64_t entryLimit, std::shared_ptr<const ObjectLease> lease,
                  const CancellationCheck &isCancelled, const SpaceCleaningSystemCalls &calls)
{
    if (isCancelled())
        throw Failure("操作已取消。");
    const Directory parent(url.deletingLastPathComponent(), calls);
    const std::string name = url.lastPathComponent();
    const auto current = identity(name, parent);
    // From here on `current` is the reference rather than `expected`: after a tolerated move the
    // two may differ, while the later checks are exact.
    if (!current || !(moveTolerant ? isMoveTolerantMatch(*current, expected) : isExactMatch(*current, expected)) ||
        !parent.pathStillMatches())
        throw Failure("所选项目已变化。");
    // A lease passed in is reused. The handlers compare its object with the item's identity before
    // reading, so a lease on a different object fails there.
    if (!lease)
        lease = std::make_shared<const ObjectLease>(url, *current, calls);

    std::vector<Node> nodes;
    std::uint64_t logicalBytes = 0;
    // The walk refers to these locals rather than copying them, so nodes and logicalBytes hold its
    // results afterwards.
    ContentWalk walk{nodes, entryLimit, *current, *lease, logicalBytes, isPackage(url), isCancelled, calls};
    walkContent(parent.descriptor(), name, std::string(), 0, walk);

    const auto after = identity(name, parent);
    if (!parent.pathStillMatches() || !after || !isExactMatch(*after, *current))
        throw Failure("核验期间项目位置已变化。");

    // Gives the node order that contentDigest relies on, independent of the order of the walk.
    std::sort(nodes.begin(), nodes.end(),
              [](const Node &left, const Node &right) { return textOrderLess(left.path, right.path); });
    Snapshot result;
    result.proof.sha256 = contentDigest(nodes);
    result.proof.entryCount = static_cast<std::int64_t>(nodes.size());
    result.proof.logicalBytes = logicalBytes;
    result.proof.rootIdentity = *current;
    // Moved only after the digest and the entry count have been taken from the list.
    result.nodes = std::move(nodes);
    result.lease = std::move(lease);
    return result;
}

Snapshot snapshot(const SpaceCleaningURL &url, const SpaceCleaningFileIdentity &expected, bool moveTolerant,
                  std::int64_t entryLimit, std::shared_ptr<const ObjectLease> lease,
                  const SpaceCleaningSystemCalls &calls)
{
    static const CancellationCheck never = [] { return false; };
    return snapshot(url, expected, moveTolerant, entryLimit, std::move(lease), never, calls);
}

} // namespace ZazovoruVoda::SpaceCleaningFilesystem
