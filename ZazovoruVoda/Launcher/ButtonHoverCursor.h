#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// The pointer shown over buttons. Stored by raw value.
enum class ButtonHoverCursor { pointingHand, arrow };

template <> struct EnumCases<ButtonHoverCursor>
{
    static constexpr std::array<std::pair<ButtonHoverCursor, std::string_view>, 2> values{{
        {ButtonHoverCursor::pointingHand, "pointingHand"},
        {ButtonHoverCursor::arrow, "arrow"},
    }};
};

std::string_view title(ButtonHoverCursor cursor);

} // namespace ZazovoruVoda
