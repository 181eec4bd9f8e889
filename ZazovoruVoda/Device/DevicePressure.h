#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// The machine's memory-pressure level. Written to JSON as its raw text; any other text is a read error.
enum class DevicePressure { normal, warning, critical, unknown };

template <> struct EnumCases<DevicePressure>
{
    static constexpr std::array<std::pair<DevicePressure, std::string_view>, 4> values{{
        {DevicePressure::normal, "normal"},
        {DevicePressure::warning, "warning"},
        {DevicePressure::critical, "critical"},
        {DevicePressure::unknown, "unknown"},
    }};
};

} // namespace ZazovoruVoda
