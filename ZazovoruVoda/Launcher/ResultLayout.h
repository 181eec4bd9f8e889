#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// How search results and applications are laid out. Stored by raw value.
enum class ResultLayout { grid, list };

template <> struct EnumCases<ResultLayout>
{
    static constexpr std::array<std::pair<ResultLayout, std::string_view>, 2> values{{
        {ResultLayout::grid, "grid"},
        {ResultLayout::list, "list"},
    }};
};

/// Items per page; the list layout moves by this many rows per page step.
constexpr int pageSize(ResultLayout)
{
    return 21;
}

} // namespace ZazovoruVoda
