#pragma once

#include "ZazovoruVoda/Foundation/AIProvider.h"

#include <string_view>

namespace ZazovoruVoda {

/// The provider's name as the pages print it.
constexpr std::string_view displayName(AIProvider provider)
{
    switch (provider) {
    case AIProvider::codex:
        return "Codex";
    case AIProvider::claude:
        return "Claude";
    }
    return {};
}

} // namespace ZazovoruVoda
