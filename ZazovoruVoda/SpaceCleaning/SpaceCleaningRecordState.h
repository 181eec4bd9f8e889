#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// The state a cleaning record has reached. Stored by raw value, the case name matched exactly (case-sensitive).
enum class SpaceCleaningRecordState {
    prepared,    // intent recorded; nothing on disk changed yet
    isolated,    // moved into its isolation folder
    trashed,     // in the Trash at `locationURL`
    deleting,    // irreversible deletion announced and under way
    deleted,     // deleted for good
    restoring,   // restore announced and under way
    restored,    // put back at `restoredURL`
    skipped,     // left alone by a check
    cancelled,   // the user cancelled before the item changed
    failed,      // the step failed; the item is verifiably unchanged or back in place
    needsReview, // the outcome could not be verified; the user must check
};

template <> struct EnumCases<SpaceCleaningRecordState>
{
    static constexpr std::array<std::pair<SpaceCleaningRecordState, std::string_view>, 11> values{{
        {SpaceCleaningRecordState::prepared, "prepared"},
        {SpaceCleaningRecordState::isolated, "isolated"},
        {SpaceCleaningRecordState::trashed, "trashed"},
        {SpaceCleaningRecordState::deleting, "deleting"},
        {SpaceCleaningRecordState::deleted, "deleted"},
        {SpaceCleaningRecordState::restoring, "restoring"},
        {SpaceCleaningRecordState::restored, "restored"},
        {SpaceCleaningRecordState::skipped, "skipped"},
        {SpaceCleaningRecordState::cancelled, "cancelled"},
        {SpaceCleaningRecordState::failed, "failed"},
        {SpaceCleaningRecordState::needsReview, "needsReview"},
    }};
};

/// Deleted, restored, skipped, cancelled or failed: the record never changes again and may be archived.
constexpr bool isSettled(SpaceCleaningRecordState state)
{
    switch (state) {
    case SpaceCleaningRecordState::deleted:
    case SpaceCleaningRecordState::restored:
    case SpaceCleaningRecordState::skipped:
    case SpaceCleaningRecordState::cancelled:
    case SpaceCleaningRecordState::failed:
        return true;
    default:
        return false;
    }
}

/// The state may only be recorded with a proof of the item's tree.
constexpr bool needsProof(SpaceCleaningRecordState state)
{
    switch (state) {
    case SpaceCleaningRecordState::trashed:
    case SpaceCleaningRecordState::deleting:
    case SpaceCleaningRecordState::deleted:
    case SpaceCleaningRecordState::restoring:
    case SpaceCleaningRecordState::restored:
        return true;
    default:
        return false;
    }
}

/// The state may only be recorded with the item's current location.
constexpr bool needsLocation(SpaceCleaningRecordState state)
{
    return state == SpaceCleaningRecordState::trashed || state == SpaceCleaningRecordState::deleting ||
           state == SpaceCleaningRecordState::restoring;
}

} // namespace ZazovoruVoda
