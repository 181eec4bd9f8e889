#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// The state of one permission: the system calendar, the system reminders, or notifications. The raw value is the
/// case name; any other text makes no value.
enum class CalendarAccess { notDetermined, granted, denied, restricted };

template <> struct EnumCases<CalendarAccess>
{
    static constexpr std::array<std::pair<CalendarAccess, std::string_view>, 4> values{{
        {CalendarAccess::notDetermined, "notDetermined"},
        {CalendarAccess::granted, "granted"},
        {CalendarAccess::denied, "denied"},
        {CalendarAccess::restricted, "restricted"},
    }};
};

} // namespace ZazovoruVoda
