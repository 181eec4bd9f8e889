#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// What a usage card says about a source's figures.
enum class ProviderUsageStatus {
    pending,
    ready,
    stale,
    authenticationRequired,
    failed,
};

template <> struct EnumCases<ProviderUsageStatus>
{
    static constexpr std::array<std::pair<ProviderUsageStatus, std::string_view>, 5> values{{
        {ProviderUsageStatus::pending, "pending"},
        {ProviderUsageStatus::ready, "ready"},
        {ProviderUsageStatus::stale, "stale"},
        {ProviderUsageStatus::authenticationRequired, "authenticationRequired"},
        {ProviderUsageStatus::failed, "failed"},
    }};
};

/// The title shown on cards.
std::string title(ProviderUsageStatus status);

} // namespace ZazovoruVoda
