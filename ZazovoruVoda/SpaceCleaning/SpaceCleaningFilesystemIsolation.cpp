/*
 * Creates, fills and removes isolation folders while checking that the folders around them have
 * not been swapped. Creation and move share one pattern: open the parent folders, compare their
 * paths with the open descriptors, act by name relative to those descriptors, then compare again.
 * When creation is given a candidate, the recorded ancestor chain is confirmed before anything is
 * opened for writing the new folder. Creation and move report problems as a Failure, removal stays
 * silent, and the ancestor check returns a result value.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemIsolation.h"

#include <fcntl.h>

#include <cerrno>

namespace ZazovoruVoda::SpaceCleaningFilesystem {
namespace {

constexpr std::size_t kUuidTextLength = 36;

std::optional<Uuid> uuidOfLength(std::string_view text)
{
    if (text.size() != kUuidTextLength)
        return std::nullopt;
    return Uuid::parse(text);
}

// Reads the folder three times: by `lookup`, through an opened Directory, and by a last path
// status. Each later reading is compared with the one before it, so a replacement seen between the
// steps gives `changed`.
AncestorCheck checkAncestor(const SpaceCleaningPathIdentity &ancestor, const SpaceCleaningSystemCalls &calls)
{
    const PathLookup found = lookup(ancestor.url, calls);
    if (found.kind == PathLookup::Kind::missing)
        return AncestorCheck::changed;
    if (found.kind == PathLookup::Kind::unavailable)
        return AncestorCheck::unavailable;
    const SpaceCleaningFileIdentity &current = *found.identity;
    const SpaceCleaningFileIdentity &recorded = ancestor.identity;
    if (current.device != recorded.device || current.inode != recorded.inode ||
        fileType(current.mode) != fileType(recorded.mode) || fileType(current.mode) != S_IFDIR)
        return AncestorCheck::changed;
    // Device, inode and type already agree here. If 0755 was recorded and the folder now has 0700,
    // it is still the same folder, so the result is `unavailable` and not `changed`.
    if (current.mode != recorded.mode)
        return AncestorCheck::unavailable;

    std::optional<Directory> directory;
    try {
        directory.emplace(ancestor.url, calls);
    } catch (const Failure &) {
        return AncestorCheck::unavailable;
    }
    const SpaceCleaningFileIdentity &opened = directory->identity();
    if (opened.device != current.device || opened.inode != current.inode || opened.mode != current.mode ||
        fileType(opened.mode) != S_IFDIR)
        return AncestorCheck::changed;
    SpaceCleaningStatus again;
    if (calls.pathStatus(ancestor.url.path(), again) != 0 || isDataless(again) || again.device != opened.device ||
        again.inode != opened.inode || again.mode != opened.mode)
        return AncestorCheck::changed;
    return AncestorCheck::verified;
}

} // namespace

void createIsolationDirectory(const SpaceCleaningURL &url, const std::optional<SpaceCleaningCandidate> &candidate,
                              const SpaceCleaningSystemCalls &calls)
{
    if (candidate && checkAncestors(*candidate, calls) != AncestorCheck::verified)
        throw Failure("扫描后的父目录已变化，未处理文件。");
    const Directory parent(url.deletingLastPathComponent(), calls);
    const std::string name = url.lastPathComponent();
    if (!parent.pathStillMatches() || !isSafeEntryName(name))
        throw Failure("隔离目录的父位置无法核验。");
    if (calls.makeDirectoryAt(parent.descriptor(), name, 0700) != 0)
        throw Failure("无法创建本次操作专用的隔离目录。");
    if (!parent.pathStillMatches())
        throw Failure("隔离目录创建期间父位置发生变化。");
}

void moveItem(const SpaceCleaningURL &source, const SpaceCleaningURL &destination,
              const SpaceCleaningFileIdentity &expected, const SpaceCleaningSystemCalls &calls)
{
    const Directory sourceParent(source.deletingLastPathComponent(), calls);
    const Directory destinationParent(destination.deletingLastPathComponent(), calls);
    const std::string sourceName = source.lastPathComponent();
    const std::string destinationName = destination.lastPathComponent();
    if (!isSafeEntryName(sourceName) || !isSafeEntryName(destinationName) || !sourceParent.pathStillMatches() ||
        !destinationParent.pathStillMatches())
        throw Failure("移动前文件或父目录已变化。");
    // The tolerant match accepts an object that was moved after `expected` was recorded, since its
    // change time and allocated size may differ by then.
    const auto before = identity(sourceName, sourceParent);
    if (!before || !isMoveTolerantMatch(*before, expected))
        throw Failure("移动前文件或父目录已变化。");

    // Cleared first, so that a failing call that sets no errno is reported as EIO and not through
    // a stale code.
    errno = 0;
    if (calls.renameExclusive(sourceParent.descriptor(), sourceName, destinationParent.descriptor(), destinationName) !=
        0) {
        const int code = errno == 0 ? EIO : errno;
        throw Failure("未覆盖现有项目；无法完成移动：" + errorDescription(code));
    }

    const auto moved = identity(destinationName, destinationParent);
    // Compared with `before`, the reading taken just ahead of the rename. The change time is left
    // out because a rename may update it, and of the mode only the file type counts.
    const bool sameObject = moved && moved->device == before->device && moved->inode == before->inode &&
                            moved->sizeBytes == before->sizeBytes &&
                            moved->modifiedSeconds == before->modifiedSeconds &&
                            moved->modifiedNanoseconds == before->modifiedNanoseconds &&
                            fileType(moved->mode) == fileType(before->mode) && moved->linkCount == before->linkCount;
    // The source name must be gone as well. The rename is not undone on failure, so the object may
    // already be at the destination when this is thrown.
    if (!sourceParent.pathStillMatches() || !destinationParent.pathStillMatches() || !sameObject ||
        identity(sourceName, sourceParent))
        throw Failure("移动完成后位置发生变化，需要手动核对。");
}

void removeIsolationDirectoryIfEmpty(const SpaceCleaningURL &url, const SpaceCleaningSystemCalls &calls)
{
    std::optional<Directory> parent;
    try {
        parent.emplace(url.deletingLastPathComponent(), calls);
    } catch (const Failure &) {
        return;
    }
    const std::string name = url.lastPathComponent();
    const auto found = identity(name, *parent);
    // The name test keeps an ordinary empty folder from being removed when a wrong URL is passed.
    if (!parent->pathStillMatches() || !found || !found->isDirectory() || !isIsolationDirectoryName(name))
        return;
    // A folder that still has content refuses the removal (ENOTEMPTY) and stays for the recovery to find.
    calls.unlinkAt(parent->descriptor(), name, AT_REMOVEDIR);
}

bool isIsolationDirectoryName(std::string_view name, const std::optional<Uuid> &operationID)
{
    std::string_view rest;
    if (name.substr(0, kIsolationPrefix.size()) == kIsolationPrefix)
        rest = name.substr(kIsolationPrefix.size());
    else if (name.substr(0, kEarlierIsolationPrefix.size()) == kEarlierIsolationPrefix)
        rest = name.substr(kEarlierIsolationPrefix.size());
    else
        return false;
    // After the prefix come 36 characters (one UUID) or 2 * 36 + 1 = 73 (two UUIDs and a dash). In
    // the long form the dash is at index 36 and the second UUID starts at 37.
    if (rest.size() != kUuidTextLength && rest.size() != 2 * kUuidTextLength + 1)
        return false;
    const auto first = uuidOfLength(rest.substr(0, kUuidTextLength));
    if (!first || (operationID && *first != *operationID))
        return false;
    if (rest.size() == kUuidTextLength)
        return true;
    return rest[kUuidTextLength] == '-' && uuidOfLength(rest.substr(kUuidTextLength + 1)).has_value();
}

AncestorCheck checkAncestors(const SpaceCleaningCandidate &candidate, const SpaceCleaningSystemCalls &calls)
{
    const std::string rootPath = candidate.rootURL.path();
    const std::string itemPath = candidate.url.path();
    const auto &ancestors = candidate.ancestorIdentities;
    // The chain must start at the root and end at the item's parent: for root /a and item /a/b/c
    // it is /a, /a/b. The added "/" keeps /ab/c from counting as inside /a.
    if (!candidate.rootURL.isFileURL() || !candidate.url.isFileURL() || rootPath == "/" ||
        itemPath.rfind(rootPath + "/", 0) != 0 || ancestors.empty() || ancestors.front().url.path() != rootPath ||
        ancestors.back().url.path() != candidate.url.deletingLastPathComponent().path())
        return AncestorCheck::changed;
    const SpaceCleaningFileIdentity &first = ancestors.front().identity;
    if (first.device != candidate.rootIdentity->device || first.inode != candidate.rootIdentity->inode ||
        first.mode != candidate.rootIdentity->mode || fileType(first.mode) != S_IFDIR)
        return AncestorCheck::changed;

    for (std::size_t index = 0; index < ancestors.size(); ++index) {
        // Each entry must be the direct child of the one before, so no folder in between is
        // skipped. The first result other than `verified` ends the loop.
        if (index > 0 && ancestors[index].url.deletingLastPathComponent().path() != ancestors[index - 1].url.path())
            return AncestorCheck::changed;
        const AncestorCheck result = checkAncestor(ancestors[index], calls);
        if (result != AncestorCheck::verified)
            return result;
    }
    return AncestorCheck::verified;
}

} // namespace ZazovoruVoda::SpaceCleaningFilesystem
