#pragma once

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningGroup.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningKind.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningSimulatorDevice.h"

#include <optional>
#include <string>

namespace ZazovoruVoda {

/// How the scanner judges one object before it becomes a candidate: kind and group, the two sentences the results
/// page shows, and the flags the candidate inherits.
struct SpaceCleaningClassification
{
    SpaceCleaningKind kind = SpaceCleaningKind::unsupported;
    SpaceCleaningGroup group = SpaceCleaningGroup::protected_;
    std::string reason;
    std::string impact;
    /// The user may declare the object a test item (becomes `canConfirmTestPurpose`).
    bool testable = false;
    /// Display title; absent means the last path component.
    std::optional<std::string> title;
    /// Recommended for review (becomes `isReviewSuggestion` when the group is review).
    bool suggestion = false;
    /// Judged as a whole by the whole-folder measurement (becomes `isBulkVerified` when fully counted).
    bool bulk = false;
    std::optional<SpaceCleaningSimulatorDevice> simulator;

    friend bool operator==(const SpaceCleaningClassification &, const SpaceCleaningClassification &) = default;
};

} // namespace ZazovoruVoda
