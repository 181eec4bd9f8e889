#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// The input mode the launcher's search starts in. Stored by raw value.
enum class SearchInputMode { quick, text };

template <> struct EnumCases<SearchInputMode>
{
    static constexpr std::array<std::pair<SearchInputMode, std::string_view>, 2> values{{
        {SearchInputMode::quick, "quick"},
        {SearchInputMode::text, "text"},
    }};
};

std::string_view title(SearchInputMode mode);

} // namespace ZazovoruVoda
