#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// An AI assistant whose usage is tracked. Stored by raw value.
enum class AIProvider { codex, claude };

template <> struct EnumCases<AIProvider>
{
    static constexpr std::array<std::pair<AIProvider, std::string_view>, 2> values{{
        {AIProvider::codex, "codex"},
        {AIProvider::claude, "claude"},
    }};
};

} // namespace ZazovoruVoda
