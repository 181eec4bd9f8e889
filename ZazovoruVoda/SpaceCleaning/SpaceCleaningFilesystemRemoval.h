#pragma once

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemSnapshot.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace ZazovoruVoda::SpaceCleaningFilesystem {

/// The lookup tables of a content removal, built from a content snapshot's nodes.
struct ContentRemoval
{
    std::unordered_map<std::string, const Node *> nodesByPath;
    /// A folder's relative path to its recorded children's names, in the listing's text order.
    std::unordered_map<std::string, std::vector<std::string>> childrenByParent;
    CancellationCheck isCancelled;
    const SpaceCleaningSystemCalls *calls = &defaultCalls();

    /// Tables over `nodes`, which must outlive the removal.
    static ContentRemoval from(const std::vector<Node> &nodes, CancellationCheck isCancelled,
                               const SpaceCleaningSystemCalls &calls);
};

/// Deletes the isolated item at `url` entry by entry, each entry only while it is exactly its node of the content
/// `snapshot` (each file re-hashed just before its unlink, each folder holding exactly its recorded children), and
/// confirms afterwards that nothing of that name is left. Stops at the first difference; what was removed stays
/// removed.
void removeVerifiedTree(const SpaceCleaningURL &url, const Snapshot &snapshot, const CancellationCheck &isCancelled,
                        const SpaceCleaningSystemCalls &calls = defaultCalls());

/// One step of the content removal.
void removeContentEntry(int parentDescriptor, const std::string &name, const std::string &relativePath,
                        const ContentRemoval &removal);

/// One step of the metadata removal, called by the transaction for the item itself in the isolation folder's
/// descriptor: deletes only objects on `rootDevice` that the walk verified with the same inode, file type and size.
void removeMetadataEntry(int parentDescriptor, const std::string &name, const CancellationCheck &isCancelled,
                         std::uint64_t rootDevice, const VerifiedObjects &verifiedObjects,
                         const SpaceCleaningSystemCalls &calls = defaultCalls());

} // namespace ZazovoruVoda::SpaceCleaningFilesystem
