#pragma once

#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningAncestorChain.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFileIdentity.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningGroup.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningIndirectOptional.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningKind.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningPathIdentity.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningSharedText.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningSharedValue.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningSimulatorDevice.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningURL.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ZazovoruVoda {

/// One finding of a scan. Stored inside every cleaning record, so its JSON form must stay readable by later
/// versions: the keys are the field names, the four optional fields are left out when absent, and a missing
/// required key or an unknown enumeration text fails the whole candidate.
struct SpaceCleaningCandidate
{
    /// New for every scan.
    Uuid id;
    /// The scope whose walk found the item; a scan's findings of one scope share one copy.
    SpaceCleaningSharedValue<Uuid> scopeID;
    SpaceCleaningURL url;
    /// The scan root the item was found under (the scope's folder, or its parent when the whole scope is the item).
    SpaceCleaningURL rootURL;
    /// The same for every item under one root: a scan's findings share one copy (change it through `edit()`).
    SpaceCleaningSharedValue<SpaceCleaningFileIdentity> rootIdentity;
    /// The item's own identity, read without following a final symbolic link.
    SpaceCleaningFileIdentity identity;
    /// Every directory from the root (first) down to the item's parent (last), one per level.
    SpaceCleaningAncestorChain ancestorIdentities;
    SpaceCleaningKind kind = SpaceCleaningKind::unsupported;
    SpaceCleaningGroup group = SpaceCleaningGroup::protected_;
    std::string title;
    /// Why the item is listed (Simplified Chinese sentence).
    SpaceCleaningSharedText reason;
    /// What removing it means (Simplified Chinese sentence).
    SpaceCleaningSharedText impact;
    /// Sum of the content sizes; saturates at the largest unsigned 64-bit value.
    std::uint64_t logicalBytes = 0;
    /// Space the item takes on its volume.
    std::uint64_t allocatedBytes = 0;
    /// Lower-case hexadecimal SHA-256 of the item's tree; absent when not measured.
    /// Kept apart like `simulator`: only measured folders have one.
    SpaceCleaningIndirectOptional<std::string> treeFingerprint;
    // The flags sit together, so a scan's hundreds of thousands of findings carry no padding between them.
    bool isDirectory = false;
    /// The user may declare the item a test copy (unknown applications and archives).
    bool canConfirmTestPurpose = false;
    /// The two sizes cover the whole item.
    bool sizeIsComplete = false;
    /// The classification suggests this review item for cleanup (true or absent).
    std::optional<bool> isReviewSuggestion;
    /// Verified as a whole folder rather than file by file (true or absent).
    std::optional<bool> isBulkVerified;
    /// Present when the item is a simulator device; kept apart, since a scan's other items are far more numerous.
    SpaceCleaningIndirectOptional<SpaceCleaningSimulatorDevice> simulator;

    /// Rebuildable, completely measured, and a browser cache, package cache or derived data: selected
    /// automatically after a scan.
    bool isRecommendedForSelection() const;
    /// Not protected, completely measured, and either recommended for selection, or a review item that is an
    /// installer, a downloaded disk image, an old diagnostic or suggested by its classification.
    bool isCleanupSuggestion() const;

    static SpaceCleaningCandidate fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const SpaceCleaningCandidate &, const SpaceCleaningCandidate &) = default;
};

} // namespace ZazovoruVoda
