#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// Sort keys of the process lists, in the order the explorer offers them. Raw values are the case names; any other
/// text (also "Memory") makes no sort key.
enum class DeviceProcessSort { cpu, memory, name, pid };

template <> struct EnumCases<DeviceProcessSort>
{
    static constexpr std::array<std::pair<DeviceProcessSort, std::string_view>, 4> values{{
        {DeviceProcessSort::cpu, "cpu"},
        {DeviceProcessSort::memory, "memory"},
        {DeviceProcessSort::name, "name"},
        {DeviceProcessSort::pid, "pid"},
    }};
};

} // namespace ZazovoruVoda
