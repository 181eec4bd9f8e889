#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// The level of a temperature against the user's temperature rule; the same raw texts as `DevicePressure`.
enum class DeviceThermalLevel { normal, warning, critical, unknown };

template <> struct EnumCases<DeviceThermalLevel>
{
    static constexpr std::array<std::pair<DeviceThermalLevel, std::string_view>, 4> values{{
        {DeviceThermalLevel::normal, "normal"},
        {DeviceThermalLevel::warning, "warning"},
        {DeviceThermalLevel::critical, "critical"},
        {DeviceThermalLevel::unknown, "unknown"},
    }};
};

} // namespace ZazovoruVoda
