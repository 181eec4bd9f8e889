#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// How the entry editor fixes a reminder's deadline.
enum class ReminderDeadlineMode { none, date, days };

template <> struct EnumCases<ReminderDeadlineMode>
{
    static constexpr std::array<std::pair<ReminderDeadlineMode, std::string_view>, 3> values{{
        {ReminderDeadlineMode::none, "none"},
        {ReminderDeadlineMode::date, "date"},
        {ReminderDeadlineMode::days, "days"},
    }};
};

/// The raw value, which is also the mode's identity in pickers.
inline std::string_view id(ReminderDeadlineMode mode)
{
    return rawValue(mode);
}

/// "无期限", "指定日期", "指定天数".
std::string_view title(ReminderDeadlineMode mode);

} // namespace ZazovoruVoda
