#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// The outside provider a traffic source is read from. Stored by raw value, which is also its identity.
enum class ProviderUsageKind {
    /// An IPRoyal proxy order, read through the browser connector.
    iproyal,
    /// A 搬瓦工 (BandwagonHost) virtual server, read through the KiwiVM API.
    bandwagon,
};

template <> struct EnumCases<ProviderUsageKind>
{
    static constexpr std::array<std::pair<ProviderUsageKind, std::string_view>, 2> values{{
        {ProviderUsageKind::iproyal, "iproyal"},
        {ProviderUsageKind::bandwagon, "bandwagon"},
    }};
};

/// The provider's name as cards show it.
std::string displayName(ProviderUsageKind kind);

} // namespace ZazovoruVoda
