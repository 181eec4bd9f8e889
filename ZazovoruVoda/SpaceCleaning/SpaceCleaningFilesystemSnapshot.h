#pragma once

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystem.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemVerifiedObjects.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningSha256.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningTreeProof.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ZazovoruVoda::SpaceCleaningFilesystem {

/// One entry of a proven tree.
struct Node
{
    /// Relative to the selected item: empty for the item, names joined with "/" below it.
    std::string path;
    /// From the entry's first status read.
    SpaceCleaningFileIdentity identity;
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
    std::uint32_t flags = 0;
    /// Regular files: 64 lower-case hexadecimal digits of the content's SHA-256.
    std::optional<std::string> digest;
    /// Symbolic links inside a package: the target as read, never resolved.
    std::optional<std::string> link;

    friend bool operator==(const Node &, const Node &) = default;
};

/// The result of a proof. A content snapshot has nodes and no verified objects; a metadata snapshot has verified
/// objects, no nodes, and the latest file modification and release-content mark of its walk.
struct Snapshot
{
    SpaceCleaningTreeProof proof;
    /// Sorted by path in the layer's text order.
    std::vector<Node> nodes;
    /// The open item the walk read; shared by copies of the snapshot and closed with the last of them.
    std::shared_ptr<const ObjectLease> lease;
    std::optional<VerifiedObjects> verifiedObjects;
    /// Seconds since 1970 of the newest regular file's modification; 0 in a content snapshot.
    std::int64_t latestFileModification = 0;
    bool containsReleaseContent = false;
};

/// Entries below the item a walk may descend (the item is level 0).
inline constexpr int kDeepestLevel = 128;
/// The content read buffer, allocated once per file.
inline constexpr std::size_t kReadBufferBytes = 1'048'576;
/// Link targets: the buffer holds 16,385 bytes, of which at most 16,384 are asked for.
inline constexpr std::size_t kLinkBufferBytes = 16'385;

/// The running state of one content walk, shared by every `walkContent` step.
struct ContentWalk
{
    std::vector<Node> &nodes;
    std::int64_t entryLimit;
    SpaceCleaningFileIdentity rootIdentity;
    const ObjectLease &lease;
    std::uint64_t &logicalBytes;
    bool isPackage;
    const CancellationCheck &isCancelled;
    const SpaceCleaningSystemCalls &calls;
};

/// Takes the content proof of the item at `url`: every entry's status, every regular file's SHA-256 and, inside an
/// application or archive package, the targets of links that stay inside it. `moveTolerant` false requires the
/// item's current identity to be exactly `expected`, true a move-tolerant match. Any change, unreadable entry,
/// placeholder, hard-linked file, special file, link outside a package or other volume stops it with a `Failure`.
Snapshot snapshot(const SpaceCleaningURL &url, const SpaceCleaningFileIdentity &expected, bool moveTolerant,
                  std::int64_t entryLimit, std::shared_ptr<const ObjectLease> lease,
                  const CancellationCheck &isCancelled, const SpaceCleaningSystemCalls &calls = defaultCalls());
/// The same without cancellation.
Snapshot snapshot(const SpaceCleaningURL &url, const SpaceCleaningFileIdentity &expected, bool moveTolerant,
                  std::int64_t entryLimit, std::shared_ptr<const ObjectLease> lease,
                  const SpaceCleaningSystemCalls &calls = defaultCalls());

/// One step of the content walk: the entry `name` in the folder `parentDescriptor`, at `relativePath` and `level`.
void walkContent(int parentDescriptor, const std::string &name, const std::string &relativePath, int level,
                 ContentWalk &walk);

/// Feeds one text: its UTF-8 byte count as a 64-bit big-endian number, then its bytes.
void hashField(std::string_view text, SpaceCleaningSha256 &hasher);
/// Whether a relative link at `linkPath` (relative to the package root) with `target` resolves to somewhere
/// strictly inside the package, the package root itself excluded.
bool linkStaysInside(std::string_view linkPath, std::string_view target);
/// "app" or "xcarchive" as the lower-cased extension of the last component.
bool isPackage(const SpaceCleaningURL &url);
/// The SHA-256 over nodes (sorted by path) that a content proof carries.
std::string contentDigest(const std::vector<Node> &sortedNodes);

} // namespace ZazovoruVoda::SpaceCleaningFilesystem
