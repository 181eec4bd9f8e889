#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// A built-in brand mark a usage card can show. Stored by raw value; `allCases<UsageBrandIcon>()` lists them.
enum class UsageBrandIcon { chatgpt, claude, deepseek };

template <> struct EnumCases<UsageBrandIcon>
{
    static constexpr std::array<std::pair<UsageBrandIcon, std::string_view>, 3> values{{
        {UsageBrandIcon::chatgpt, "chatgpt"},
        {UsageBrandIcon::claude, "claude"},
        {UsageBrandIcon::deepseek, "deepseek"},
    }};
};

} // namespace ZazovoruVoda
