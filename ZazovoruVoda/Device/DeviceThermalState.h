#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// The system's thermal state: the four states the system reports, and `unknown` when it reports none. Written to
/// JSON as its raw text; any other text is a read error.
enum class DeviceThermalState { nominal, fair, serious, critical, unknown };

template <> struct EnumCases<DeviceThermalState>
{
    static constexpr std::array<std::pair<DeviceThermalState, std::string_view>, 5> values{{
        {DeviceThermalState::nominal, "nominal"},
        {DeviceThermalState::fair, "fair"},
        {DeviceThermalState::serious, "serious"},
        {DeviceThermalState::critical, "critical"},
        {DeviceThermalState::unknown, "unknown"},
    }};
};

} // namespace ZazovoruVoda
