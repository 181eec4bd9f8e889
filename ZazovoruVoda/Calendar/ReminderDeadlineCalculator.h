#pragma once

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Calendar/ReminderCountingRule.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <string_view>

namespace ZazovoruVoda {

/// Turns a deadline given as a number of days into the instant it falls on. Pure computations: nothing is kept
/// between calls and a failure leaves nothing behind. Every failure is a thrown `ReminderError`.
namespace ReminderDeadlineCalculator {

/// A closed range of day counts.
struct DayCountRange
{
    int lowerBound;
    int upperBound;

    constexpr bool contains(long long value) const { return value >= lowerBound && value <= upperBound; }
};

inline constexpr DayCountRange allowedDayCounts{1, 3650};

/// Reads a day count: white space and line breaks around it are ignored, the rest must be ASCII digits alone (no
/// sign; leading zeros allowed) whose value lies in `allowedDayCounts`. Otherwise `ReminderError::invalid`
/// "请输入 1 至 3650 之间的整数天数。".
int dayCount(std::string_view text);

/// The deadline `daysText` counted days after the anchor's day under `rule`, at 12:00 of that day in the time zone
/// of `calendar` (nothing else of `calendar` is used). The anchor's own day never counts. With a holiday option on,
/// every candidate day must lie in a year the public-holiday table covers.
Date resolve(std::string_view daysText, Date anchor, const ReminderCountingRule &rule, const Calendar &calendar);

} // namespace ReminderDeadlineCalculator
} // namespace ZazovoruVoda
