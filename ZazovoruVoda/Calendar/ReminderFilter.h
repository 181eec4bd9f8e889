#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// The filter of the reminder list. Its identity is its raw value; only the four raw values make a filter.
enum class ReminderFilter {
    day,       // open reminders due on the given day, and the events of that day
    all,       // all open reminders, and all given events
    undated,   // open reminders without a due; no events
    completed, // completed reminders; no events
};

template <> struct EnumCases<ReminderFilter>
{
    static constexpr std::array<std::pair<ReminderFilter, std::string_view>, 4> values{{
        {ReminderFilter::day, "day"},
        {ReminderFilter::all, "all"},
        {ReminderFilter::undated, "undated"},
        {ReminderFilter::completed, "completed"},
    }};
};

/// "当天", "全部", "未定日期" or "已完成".
std::string_view title(ReminderFilter filter);

} // namespace ZazovoruVoda
