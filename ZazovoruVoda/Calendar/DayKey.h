#pragma once

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ZazovoruVoda {

/// "%04d-%02d-%02d" of a Gregorian year, month and day: the day key that ledgers and pages sort as text. Built from
/// calendar components, never from a date formatter, so it does not depend on the user's locale.
std::string formatDayKey(std::int64_t year, std::int64_t month, std::int64_t day);

/// The day key of the day containing `date` in the calendar; none when the calendar cannot place it.
std::optional<std::string> dayKey(Date date, const Calendar &calendar);

} // namespace ZazovoruVoda
