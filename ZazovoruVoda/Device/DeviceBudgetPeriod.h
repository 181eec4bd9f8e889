#pragma once

#include "ZazovoruVoda/Foundation/DeviceDateInterval.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

class DeviceCalendar;

/// The length of a traffic budget's period. Stored by raw value (the case name); any other text makes the document
/// unreadable.
enum class DeviceBudgetPeriod { day, week, month, quarter, year, custom };

template <> struct EnumCases<DeviceBudgetPeriod>
{
    static constexpr std::array<std::pair<DeviceBudgetPeriod, std::string_view>, 6> values{{
        {DeviceBudgetPeriod::day, "day"},
        {DeviceBudgetPeriod::week, "week"},
        {DeviceBudgetPeriod::month, "month"},
        {DeviceBudgetPeriod::quarter, "quarter"},
        {DeviceBudgetPeriod::year, "year"},
        {DeviceBudgetPeriod::custom, "custom"},
    }};
};

/// "每日", "每周", "每月", "每季", "每年", "自定义日期".
std::string_view title(DeviceBudgetPeriod period);
/// Month, quarter and year periods may run as billing cycles from an anchor day.
bool supportsAnchor(DeviceBudgetPeriod period);
/// The length in months of one anchored cycle: 1, 3 or 12; 0 for periods without anchor.
std::int64_t anchorStepMonths(DeviceBudgetPeriod period);

/// The calendar's day, week, month, quarter or year (a day for `custom`) that holds the moment, or a zero-length
/// interval at the moment when the calendar gives none.
DeviceDateInterval interval(DeviceBudgetPeriod period, Date at, const DeviceCalendar &calendar);

} // namespace ZazovoruVoda
