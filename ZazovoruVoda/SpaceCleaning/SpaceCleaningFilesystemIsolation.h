#pragma once

#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningCandidate.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystem.h"

#include <optional>
#include <string_view>

namespace ZazovoruVoda::SpaceCleaningFilesystem {

/// Whether the folders a scan recorded from its root down to an item's parent are still the same folders.
enum class AncestorCheck {
    verified,
    /// The recorded chain no longer holds: the item's place has changed.
    changed,
    /// The chain cannot be confirmed now (a volume is gone, a folder is unreachable or its permissions changed).
    unavailable,
};

/// The current prefix of isolation folder names, and the prefix of the product's earlier name.
inline constexpr std::string_view kIsolationPrefix = ".quorvel-cleaning-";
inline constexpr std::string_view kEarlierIsolationPrefix = ".pelwick-cleaning-";

/// Creates the private isolation folder at `url` (mode 0700) in a parent opened and verified through its descriptor;
/// with a candidate, only while the candidate's recorded ancestors still hold. Never reuses an existing folder.
void createIsolationDirectory(const SpaceCleaningURL &url, const std::optional<SpaceCleaningCandidate> &candidate,
                              const SpaceCleaningSystemCalls &calls = defaultCalls());
/// Moves the object at `source`, which must still be `expected` (move-tolerant match), to `destination` with an
/// exclusive rename that never replaces anything, and checks both places afterwards.
void moveItem(const SpaceCleaningURL &source, const SpaceCleaningURL &destination,
              const SpaceCleaningFileIdentity &expected, const SpaceCleaningSystemCalls &calls = defaultCalls());
/// Removes the isolation folder at `url` if it is an empty folder with an isolation name; never fails, reports
/// nothing.
void removeIsolationDirectoryIfEmpty(const SpaceCleaningURL &url,
                                     const SpaceCleaningSystemCalls &calls = defaultCalls());
/// The prefix followed by a UUID (either letter case), optionally "-" and a second UUID. With `operationID` (the
/// cleaning record's id), the first UUID must be that id.
bool isIsolationDirectoryName(std::string_view name, const std::optional<Uuid> &operationID = std::nullopt);
/// Confirms the chain of folders recorded for a candidate, from its scan root down to its parent.
AncestorCheck checkAncestors(const SpaceCleaningCandidate &candidate,
                             const SpaceCleaningSystemCalls &calls = defaultCalls());

} // namespace ZazovoruVoda::SpaceCleaningFilesystem
