#pragma once

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ZazovoruVoda {

class DeviceCalendar;

/// A calendar date without time zone: the anchor day of a billing cycle or a day of a custom budget window. The
/// fields are kept as stored, even when they name no real day; `date(in)` is the strict reading.
struct DeviceBudgetDate
{
    std::int64_t year = 2001;
    std::int64_t month = 1;
    std::int64_t day = 1;

    DeviceBudgetDate() = default;
    DeviceBudgetDate(std::int64_t year, std::int64_t month, std::int64_t day) : year(year), month(month), day(day) {}
    /// The year, month and day of the moment in the calendar; a part the calendar cannot give becomes 2001, 1 or 1.
    DeviceBudgetDate(Date moment, const DeviceCalendar &calendar);

    /// The start of this day in the calendar, or none unless 1 ≤ day ≤ 31, 1 ≤ month ≤ 12, 1 ≤ year ≤ 9999 and the
    /// calendar gives back exactly this year, month and day for it (so 2025-2-30 has no date).
    std::optional<Date> date(const DeviceCalendar &calendar) const;
    /// Year, month and day in plain decimal without leading zeros, joined by "-" (2025-3-7).
    std::string identityText() const;

    /// The keys "year", "month" and "day", all required integers.
    static DeviceBudgetDate fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const DeviceBudgetDate &, const DeviceBudgetDate &) = default;
};

} // namespace ZazovoruVoda
