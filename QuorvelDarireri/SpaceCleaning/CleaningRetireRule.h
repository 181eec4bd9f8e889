#pragma once

#include "QuorvelDarireri/SpaceCleaning/CleaningCandidateTable.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningPresentation.h"

#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningCandidate.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningURL.h"

#include <unordered_map>
#include <vector>

namespace QuorvelDarireri::CleaningRetireRule {

/// The results a run made stale: every candidate at a touched place, at a folder holding one, or inside a touched
/// folder. Paths are compared whole component by component, so "/a/cache2" stays when "/a/cache" was touched; the
/// root is never counted as a folder holding anything.
CleaningIDSet retired(const std::vector<ZazovoruVoda::SpaceCleaningURL> &touched,
                      const CleaningCandidateTable &candidates);

} // namespace QuorvelDarireri::CleaningRetireRule
