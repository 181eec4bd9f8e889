#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// The answer of the re-check before a candidate is processed. Stored by raw value.
enum class SpaceCleaningValidation {
    unchanged,    // may be processed as found
    missing,      // no longer exists
    changed,      // no longer the item found
    scopeChanged, // the location above it is no longer the one scanned
    protected_,   // "protected": a protection rule applies now
    incomplete,   // the re-check could not be completed
    cancelled,
};

template <> struct EnumCases<SpaceCleaningValidation>
{
    static constexpr std::array<std::pair<SpaceCleaningValidation, std::string_view>, 7> values{{
        {SpaceCleaningValidation::unchanged, "unchanged"},
        {SpaceCleaningValidation::missing, "missing"},
        {SpaceCleaningValidation::changed, "changed"},
        {SpaceCleaningValidation::scopeChanged, "scopeChanged"},
        {SpaceCleaningValidation::protected_, "protected"},
        {SpaceCleaningValidation::incomplete, "incomplete"},
        {SpaceCleaningValidation::cancelled, "cancelled"},
    }};
};

} // namespace ZazovoruVoda
