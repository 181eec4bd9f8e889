#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// A service whose prepaid API balance can be watched. Stored by raw value.
enum class APIBalanceProvider { deepseek };

template <> struct EnumCases<APIBalanceProvider>
{
    static constexpr std::array<std::pair<APIBalanceProvider, std::string_view>, 1> values{{
        {APIBalanceProvider::deepseek, "deepseek"},
    }};
};

/// The provider's name as the cards show it.
constexpr std::string_view displayName(APIBalanceProvider provider)
{
    switch (provider) {
    case APIBalanceProvider::deepseek:
        return "DeepSeek";
    }
    return {};
}

} // namespace ZazovoruVoda
