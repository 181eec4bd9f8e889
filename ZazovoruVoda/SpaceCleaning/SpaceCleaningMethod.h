#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// How a confirmed item is processed. Stored by raw value (the case name).
enum class SpaceCleaningMethod {
    trash,     // moved to the Trash; stays restorable
    permanent, // deleted for good (the only method for a simulator device)
};

template <> struct EnumCases<SpaceCleaningMethod>
{
    static constexpr std::array<std::pair<SpaceCleaningMethod, std::string_view>, 2> values{{
        {SpaceCleaningMethod::trash, "trash"},
        {SpaceCleaningMethod::permanent, "permanent"},
    }};
};

} // namespace ZazovoruVoda
