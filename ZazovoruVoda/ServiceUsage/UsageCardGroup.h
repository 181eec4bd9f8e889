#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// The two groups of the usage card grid, each of which the user can collapse. Stored by raw value.
enum class UsageCardGroup { ai, service };

template <> struct EnumCases<UsageCardGroup>
{
    static constexpr std::array<std::pair<UsageCardGroup, std::string_view>, 2> values{{
        {UsageCardGroup::ai, "ai"},
        {UsageCardGroup::service, "service"},
    }};
};

} // namespace ZazovoruVoda
