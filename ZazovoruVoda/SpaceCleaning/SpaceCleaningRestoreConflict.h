#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// What a restore does when something already stands where the item came from. Stored by raw value.
enum class SpaceCleaningRestoreConflict {
    skip,   // the item in place wins; the record stays in the Trash
    rename, // restore under a new free name in the same folder
};

template <> struct EnumCases<SpaceCleaningRestoreConflict>
{
    static constexpr std::array<std::pair<SpaceCleaningRestoreConflict, std::string_view>, 2> values{{
        {SpaceCleaningRestoreConflict::skip, "skip"},
        {SpaceCleaningRestoreConflict::rename, "rename"},
    }};
};

} // namespace ZazovoruVoda
