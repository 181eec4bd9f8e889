#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// How the extension's reading of an order ended. Stored as the case name; any other text fails decoding.
enum class ProviderUsageBrowserResultStatus {
    success,
    authentication,
    unavailable,
    timeout,
    invalidResponse,
    rateLimited,
};

template <> struct EnumCases<ProviderUsageBrowserResultStatus>
{
    static constexpr std::array<std::pair<ProviderUsageBrowserResultStatus, std::string_view>, 6> values = {{
        {ProviderUsageBrowserResultStatus::success, "success"},
        {ProviderUsageBrowserResultStatus::authentication, "authentication"},
        {ProviderUsageBrowserResultStatus::unavailable, "unavailable"},
        {ProviderUsageBrowserResultStatus::timeout, "timeout"},
        {ProviderUsageBrowserResultStatus::invalidResponse, "invalidResponse"},
        {ProviderUsageBrowserResultStatus::rateLimited, "rateLimited"},
    }};
};

} // namespace ZazovoruVoda
