#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// Which days can count towards a deadline given as a number of days.
enum class ReminderDayBasis { everyday, weekdays };

template <> struct EnumCases<ReminderDayBasis>
{
    static constexpr std::array<std::pair<ReminderDayBasis, std::string_view>, 2> values{{
        {ReminderDayBasis::everyday, "everyday"},
        {ReminderDayBasis::weekdays, "weekdays"},
    }};
};

/// The raw value, which is also the basis's identity in pickers.
inline std::string_view id(ReminderDayBasis basis)
{
    return rawValue(basis);
}

/// "每天", "周一至周五".
std::string_view title(ReminderDayBasis basis);

} // namespace ZazovoruVoda
