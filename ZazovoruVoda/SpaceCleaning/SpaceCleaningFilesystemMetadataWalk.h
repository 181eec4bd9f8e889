#pragma once

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemSnapshot.h"

namespace ZazovoruVoda::SpaceCleaningFilesystem {

/// The accumulators of one metadata walk, owned by the caller and updated in place by every step. After a failure
/// they hold partial values and must be thrown away.
struct MetadataWalk
{
    std::int64_t entryCount = 0;
    std::int64_t entryLimit = 0;
    SpaceCleaningFileIdentity rootIdentity;
    VerifiedObjects verifiedObjects;
    SpaceCleaningSha256 hasher;
    bool containsReleaseContent = false;
    std::uint64_t logicalBytes = 0;
    std::int64_t latestFileModification = 0;
    const ObjectLease *lease = nullptr;
    /// Empty: the walk never checks for cancellation (the re-verification variant).
    CancellationCheck isCancelled;
    const SpaceCleaningSystemCalls *calls = &defaultCalls();
};

/// One step of the metadata walk: hashes the status record of `name` in `parentDescriptor` (and a link's target),
/// never opening a regular file, then descends into folders in listing order. The item itself is walked at level 0
/// with the empty relative path, in its parent's descriptor, through a duplicate of the lease.
void walkMetadata(int parentDescriptor, const std::string &name, const std::string &relativePath, int level,
                  MetadataWalk &walk);

/// Release content below the item: "releasearchives" (any case), a folder with the extension "xcarchive", or
/// anything else with "dmg", "pkg", "ipa" or "xcarchive".
bool isReleaseContent(std::string_view name, bool isDirectory);

/// The metadata proof of an item as the cleaning transactions take it: the parent opened and checked, the item's
/// identity matched (exactly, or move-tolerantly), a lease used or taken, the walk with `entryLimit`, and the parent
/// and item checked again. Fails with the walk's messages and "操作已取消。", "所选项目已变化。",
/// "核验期间项目位置已变化。".
Snapshot metadataSnapshot(const SpaceCleaningURL &url, const SpaceCleaningFileIdentity &expected, bool moveTolerant,
                          std::int64_t entryLimit, std::shared_ptr<const ObjectLease> lease,
                          const CancellationCheck &isCancelled, const SpaceCleaningSystemCalls &calls = defaultCalls());

} // namespace ZazovoruVoda::SpaceCleaningFilesystem
