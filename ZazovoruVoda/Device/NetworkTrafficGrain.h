#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

enum class DeviceCalendarUnit;

/// The size of one chart bucket on the network history pages, smallest first; `allCases` gives that order and
/// `enumFromRawValue` gives none for any other text.
enum class NetworkTrafficGrain { day, week, month, year };

template <> struct EnumCases<NetworkTrafficGrain>
{
    static constexpr std::array<std::pair<NetworkTrafficGrain, std::string_view>, 4> values{{
        {NetworkTrafficGrain::day, "day"},
        {NetworkTrafficGrain::week, "week"},
        {NetworkTrafficGrain::month, "month"},
        {NetworkTrafficGrain::year, "year"},
    }};
};

/// The calendar component of a grain: the day, the week of the year, the month or the year.
DeviceCalendarUnit calendarUnit(NetworkTrafficGrain grain);

} // namespace ZazovoruVoda
