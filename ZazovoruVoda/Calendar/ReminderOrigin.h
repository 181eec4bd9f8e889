#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// Where a reminder lives. Stored by raw value; only "local" and "system" make an origin.
enum class ReminderOrigin {
    local,  // the program's own reminder store
    system, // a system reminder list
};

template <> struct EnumCases<ReminderOrigin>
{
    static constexpr std::array<std::pair<ReminderOrigin, std::string_view>, 2> values{{
        {ReminderOrigin::local, "local"},
        {ReminderOrigin::system, "system"},
    }};
};

} // namespace ZazovoruVoda
