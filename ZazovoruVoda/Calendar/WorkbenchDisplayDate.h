#pragma once

#include "ZazovoruVoda/Calendar/DateInterval.h"
#include "ZazovoruVoda/Calendar/WorkbenchHolidayLookup.h"
#include "ZazovoruVoda/Calendar/WorkbenchLunarDate.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <optional>
#include <string>

namespace ZazovoruVoda {

/// Everything a page shows about one instant in the display zone.
struct WorkbenchDisplayDate
{
    Date instant;
    /// "2026-03-06": the day in the display zone.
    std::string dayKey;
    /// "2026 年 3 月 6 日", without leading zeros.
    std::string dateText;
    /// "HH:mm", 24-hour.
    std::string timeText;
    /// "周日" ... "周六".
    std::string weekdayText;
    std::string timeZoneIdentifier;
    /// The zone's abbreviation at the instant ("EST", "GMT+8"), else the identifier.
    std::string timeZoneAbbreviation;
    /// The zone's offset from GMT at the instant, daylight saving included.
    int secondsFromGMT = 0;
    /// The day containing the instant, in the zone.
    DateInterval dayInterval;
    /// Absent when the lunar date cannot be formed.
    std::optional<WorkbenchLunarDate> lunarDate;
    /// The public-holiday status of `dayKey`.
    WorkbenchHolidayLookup holiday = WorkbenchHolidayLookup::invalidDate();

    friend bool operator==(const WorkbenchDisplayDate &, const WorkbenchDisplayDate &) = default;
};

} // namespace ZazovoruVoda
