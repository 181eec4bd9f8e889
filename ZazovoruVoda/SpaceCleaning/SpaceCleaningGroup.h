#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// How a found item may be offered. Stored by raw value (the case name).
enum class SpaceCleaningGroup {
    rebuildable, // the owning tool or the system rebuilds it by itself; may be selected automatically
    review,      // the user must judge its removal
    protected_,  // "protected": listed for information only, never offered for cleaning
};

template <> struct EnumCases<SpaceCleaningGroup>
{
    static constexpr std::array<std::pair<SpaceCleaningGroup, std::string_view>, 3> values{{
        {SpaceCleaningGroup::rebuildable, "rebuildable"},
        {SpaceCleaningGroup::review, "review"},
        {SpaceCleaningGroup::protected_, "protected"},
    }};
};

} // namespace ZazovoruVoda
