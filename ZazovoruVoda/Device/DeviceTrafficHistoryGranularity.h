#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// The bucket size of a traffic history roll-up, smallest first; `allCases` gives that order.
enum class DeviceTrafficHistoryGranularity { day, month, year };

template <> struct EnumCases<DeviceTrafficHistoryGranularity>
{
    static constexpr std::array<std::pair<DeviceTrafficHistoryGranularity, std::string_view>, 3> values{{
        {DeviceTrafficHistoryGranularity::day, "day"},
        {DeviceTrafficHistoryGranularity::month, "month"},
        {DeviceTrafficHistoryGranularity::year, "year"},
    }};
};

} // namespace ZazovoruVoda
