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

/// The state's name on the device views; "不可用" for `unknown`.
constexpr std::string_view title(DeviceThermalState state)
{
    switch (state) {
    case DeviceThermalState::nominal:
        return "正常";
    case DeviceThermalState::fair:
        return "轻度升温";
    case DeviceThermalState::serious:
        return "热状态较高";
    case DeviceThermalState::critical:
        return "热状态严重";
    case DeviceThermalState::unknown:
        break;
    }
    return "不可用";
}

} // namespace ZazovoruVoda
