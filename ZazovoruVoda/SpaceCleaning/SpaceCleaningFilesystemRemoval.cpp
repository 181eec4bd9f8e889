/*
 * Deletes an isolated item from the bottom up, working with parent descriptors and entry names,
 * and compares each entry with the result of an earlier walk shortly before unlinking it. In the
 * content route, removeVerifiedTree builds lookup tables from the snapshot, then
 * removeContentEntry and removeContentFolder call each other down the tree, with rehashFile
 * reading regular files again. In the metadata route, removeMetadataEntry recurses by itself and
 * compares only device, inode, type and size. A failed check throws Failure, which ends the run
 * and leaves earlier deletions in place.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemRemoval.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemHelpers.h"

#include <fcntl.h>

#include <cerrno>

namespace ZazovoruVoda::SpaceCleaningFilesystem {
namespace {

// Reads the file again through its own descriptor and compares the hash with node.digest. A normal
// return is what lets removeContentEntry go on to unlink the name.
void rehashFile(int parentDescriptor, const std::string &name, const Node &node, const ContentRemoval &removal)
{
    const SpaceCleaningSystemCalls &calls = *removal.calls;
    const int opened = calls.openAt(parentDescriptor, name, kChildFileFlags);
    if (opened < 0)
        throw Failure("删除前无法重读内容。");
    const SpaceCleaningDescriptor file(calls, opened);
    SpaceCleaningStatus status;
    // The caller checked the entry by name before this open, so the descriptor must be shown to
    // have reached the same object.
    if (calls.fileStatus(opened, status) != 0 || !isExactMatch(identityFromStatus(status), node.identity) ||
        isDataless(status))
        throw Failure("删除前文件被替换或已变为云端占位项。");
    SpaceCleaningSha256 hasher;
    if (removal.isCancelled())
        throw Failure("已停止，部分内容可能已永久删除。");
    std::vector<char> buffer(kReadBufferBytes);
    while (true) {
        // Asked before each read, so a file that turns into a cloud placeholder midway is not read
        // any further.
        if (calls.fileStatus(opened, status) != 0 || isDataless(status))
            throw Failure("文件已变为云端占位项，已停止永久删除。");
        const ssize_t count = calls.read(opened, buffer.data(), buffer.size());
        // An interrupted read (-1 with EINTR) passes this test and the two below without hashing
        // anything, then reaches the cancellation check and is tried again.
        if (count < 0 && errno != EINTR)
            throw Failure("删除前内容核验失败。");
        if (count == 0)
            break;
        if (count > 0)
            hasher.update(buffer.data(), static_cast<std::size_t>(count));
        if (removal.isCancelled())
            throw Failure("已停止，部分内容可能已永久删除。");
    }
    SpaceCleaningStatus after;
    SpaceCleaningStatus entry;
    // A node without a digest cannot pass. The status of the descriptor reveals writes to the open
    // file during the read, while the status by name reveals that the name now leads to another
    // object.
    if (!node.digest || hexDigest(hasher.finalize()) != *node.digest || calls.fileStatus(opened, after) != 0 ||
        !isExactMatch(identityFromStatus(after), node.identity) ||
        calls.entryStatus(parentDescriptor, name, entry) != 0 ||
        !isExactMatch(identityFromStatus(entry), node.identity))
        throw Failure("删除前内容仍在变化，已停止。");
}

// Empties the folder through its own descriptor, then removes its name from the parent.
void removeContentFolder(int parentDescriptor, const std::string &name, const std::string &relativePath,
                         const Node &node, const ContentRemoval &removal)
{
    const SpaceCleaningSystemCalls &calls = *removal.calls;
    const int opened = calls.openAt(parentDescriptor, name, kChildFolderFlags);
    if (opened < 0)
        throw Failure("隔离目录无法读取，已停止。");
    const SpaceCleaningDescriptor folder(calls, opened);
    SpaceCleaningStatus status;
    if (calls.fileStatus(opened, status) != 0 || !isExactMatch(identityFromStatus(status), node.identity) ||
        isDataless(status))
        throw Failure("隔离目录身份或本地下载状态发生变化。");
    const std::vector<std::string> names = entryNames(opened, calls);
    static const std::vector<std::string> kNoChildren;
    const auto recorded = removal.childrenByParent.find(relativePath);
    // The comparison includes order, which is why the recorded names were sorted. A folder without
    // recorded children has no key and must list as empty. As this runs before the first child is
    // touched, an extra or missing name leaves the folder's contents whole.
    if (names != (recorded == removal.childrenByParent.end() ? kNoChildren : recorded->second))
        throw Failure("隔离目录内容发生变化，已停止。");
    // Builds the same paths the nodes carry: under the item itself child "a" stays "a", and under
    // "a" child "b" becomes "a/b".
    for (const auto &child : names)
        removeContentEntry(opened, child, relativePath.empty() ? child : relativePath + "/" + child, removal);
    if (removal.isCancelled() || !entryNames(opened, calls).empty())
        throw Failure("隔离目录仍有内容，已停止。");
    SpaceCleaningStatus again;
    // Deleting the children has changed the folder's modification time, so only device, inode,
    // mode and flags are compared here. The unlink comes last in the chain and runs only if every
    // earlier test passed; it fails on a directory that has gained an entry since the listing.
    if (calls.entryStatus(parentDescriptor, name, again) != 0 || again.device != status.device ||
        again.inode != status.inode || again.mode != status.mode || isDataless(again) || again.flags != node.flags ||
        calls.unlinkAt(parentDescriptor, name, AT_REMOVEDIR) != 0)
        throw Failure("目录未能完整移除，保留未完成记录。");
}

// Splits at "/" and skips empty parts: "a//b/" gives "a" and "b".
std::vector<std::string> splitDroppingEmpty(const std::string &path)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = path.find('/', start);
        const std::size_t stop = end == std::string::npos ? path.size() : end;
        if (stop > start)
            parts.push_back(path.substr(start, stop - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return parts;
}

} // namespace

// Stores pointers to the nodes and to `calls`, not copies, so both have to stay in place while the
// tables are used.
ContentRemoval ContentRemoval::from(const std::vector<Node> &nodes, CancellationCheck isCancelled,
                                    const SpaceCleaningSystemCalls &calls)
{
    ContentRemoval removal;
    removal.isCancelled = std::move(isCancelled);
    removal.calls = &calls;
    for (const auto &node : nodes) {
        removal.nodesByPath[node.path] = &node;
        // The selected item has an empty path: it can be looked up but is nobody's child.
        if (node.path.empty())
            continue;
        std::vector<std::string> parts = splitDroppingEmpty(node.path);
        if (parts.empty())
            continue;
        const std::string last = parts.back();
        parts.pop_back();
        // Node "a/b/c" is filed as child "c" under parent "a/b", and node "a" under the empty
        // parent path.
        std::string parent;
        for (const auto &part : parts)
            parent += (parent.empty() ? "" : "/") + part;
        removal.childrenByParent[parent].push_back(last);
    }
    for (auto &[parent, children] : removal.childrenByParent)
        sortInTextOrder(children);
    return removal;
}

void removeContentEntry(int parentDescriptor, const std::string &name, const std::string &relativePath,
                        const ContentRemoval &removal)
{
    const SpaceCleaningSystemCalls &calls = *removal.calls;
    if (removal.isCancelled())
        throw Failure("已停止，部分内容可能已永久删除。");
    const auto found = removal.nodesByPath.find(relativePath);
    if (found == removal.nodesByPath.end())
        throw Failure("发现未核验的新内容，已停止。");
    const Node &node = *found->second;
    SpaceCleaningStatus status;
    // Owner, group and flags are stored in the node beside its identity, so they are compared
    // separately.
    if (calls.entryStatus(parentDescriptor, name, status) != 0 ||
        !isExactMatch(identityFromStatus(status), node.identity) || status.owner != node.owner ||
        status.group != node.group || status.flags != node.flags || isDataless(status))
        throw Failure("永久删除过程中项目发生变化，已停止。");
    switch (fileType(status.mode)) {
    case S_IFDIR:
        removeContentFolder(parentDescriptor, name, relativePath, node, removal);
        return;
    case S_IFREG:
        rehashFile(parentDescriptor, name, node, removal);
        break;
    // Unlinking a symbolic link removes the link itself and leaves its target alone.
    default:
        break;
    }
    // Cancellation is asked once more because re-hashing a large file can take long; a stop
    // noticed here still keeps the file.
    if (removal.isCancelled() || calls.unlinkAt(parentDescriptor, name, 0) != 0)
        throw Failure("文件未能移除，保留未完成记录。");
}

void removeVerifiedTree(const SpaceCleaningURL &url, const Snapshot &snapshot, const CancellationCheck &isCancelled,
                        const SpaceCleaningSystemCalls &calls)
{
    const ContentRemoval removal = ContentRemoval::from(snapshot.nodes, isCancelled, calls);
    const Directory parent(url.deletingLastPathComponent(), calls);
    if (!parent.pathStillMatches())
        throw Failure("隔离位置发生变化。");
    const std::string name = url.lastPathComponent();
    // The empty relative path selects the node of the item itself.
    removeContentEntry(parent.descriptor(), name, std::string(), removal);
    // A value from identity means that something still bears the name, so the removal is not
    // reported as complete.
    if (!parent.pathStillMatches() || identity(name, parent))
        throw Failure("删除后位置核验未通过。");
}

void removeMetadataEntry(int parentDescriptor, const std::string &name, const CancellationCheck &isCancelled,
                         std::uint64_t rootDevice, const VerifiedObjects &verifiedObjects,
                         const SpaceCleaningSystemCalls &calls)
{
    if (isCancelled())
        throw Failure("已停止，部分内容可能已永久删除。");
    SpaceCleaningStatus status;
    if (calls.entryStatus(parentDescriptor, name, status) != 0 || status.device != rootDevice || isDataless(status))
        throw Failure("永久删除过程中项目发生变化，已停止。");
    // The inode number alone could name a new object that reused the number of a verified one after the walk:
    // the type and size the walk saw must still hold too.
    if (!verifiedObjects.matches(status.inode, fileType(status.mode),
                                 status.sizeBytes < 0 ? 0 : static_cast<std::uint64_t>(status.sizeBytes)))
        throw Failure("发现未核验的新内容，已停止。");
    if (fileType(status.mode) != S_IFDIR) {
        if (calls.unlinkAt(parentDescriptor, name, 0) != 0)
            throw Failure("文件未能移除，保留未完成记录。");
        return;
    }
    const int opened = calls.openAt(parentDescriptor, name, kChildFolderFlags);
    if (opened < 0)
        throw Failure("隔离目录无法读取，已停止。");
    const SpaceCleaningDescriptor folder(calls, opened);
    SpaceCleaningStatus openedStatus;
    // Children are deleted through this descriptor, so it must be the folder that was just matched
    // by name.
    if (calls.fileStatus(opened, openedStatus) != 0 || openedStatus.inode != status.inode ||
        openedStatus.device != status.device)
        throw Failure("隔离目录身份发生变化。");
    // No list of expected children exists here; each child has to match a verified object itself.
    // An unknown one stops the run when it is reached, after the siblings before it are gone.
    for (const auto &child : entryNames(opened, calls))
        removeMetadataEntry(opened, child, isCancelled, rootDevice, verifiedObjects, calls);
    if (!isCancelled() && entryNames(opened, calls).empty() &&
        calls.unlinkAt(parentDescriptor, name, AT_REMOVEDIR) == 0)
        return;
    throw Failure("目录未能完整移除，保留未完成记录。");
}

} // namespace ZazovoruVoda::SpaceCleaningFilesystem
