#include "ZazovoruVoda/Device/DeviceBudgetPeriod.h"

#include "ZazovoruVoda/Foundation/DeviceCalendar.h"

namespace ZazovoruVoda {

std::string_view title(DeviceBudgetPeriod period)
{
    switch (period) {
    case DeviceBudgetPeriod::day:
        return "每日";
    case DeviceBudgetPeriod::week:
        return "每周";
    case DeviceBudgetPeriod::month:
        return "每月";
    case DeviceBudgetPeriod::quarter:
        return "每季";
    case DeviceBudgetPeriod::year:
        return "每年";
    case DeviceBudgetPeriod::custom:
        return "自定义日期";
    }
    return {};
}

bool supportsAnchor(DeviceBudgetPeriod period)
{
    return anchorStepMonths(period) > 0;
}

std::int64_t anchorStepMonths(DeviceBudgetPeriod period)
{
    switch (period) {
    case DeviceBudgetPeriod::month:
        return 1;
    case DeviceBudgetPeriod::quarter:
        return 3;
    case DeviceBudgetPeriod::year:
        return 12;
    case DeviceBudgetPeriod::day:
    case DeviceBudgetPeriod::week:
    case DeviceBudgetPeriod::custom:
        return 0;
    }
    return 0;
}

DeviceDateInterval interval(DeviceBudgetPeriod period, Date at, const DeviceCalendar &calendar)
{
    DeviceCalendarUnit unit = DeviceCalendarUnit::day;
    switch (period) {
    case DeviceBudgetPeriod::day:
    case DeviceBudgetPeriod::custom:
        unit = DeviceCalendarUnit::day;
        break;
    case DeviceBudgetPeriod::week:
        unit = DeviceCalendarUnit::weekOfYear;
        break;
    case DeviceBudgetPeriod::month:
        unit = DeviceCalendarUnit::month;
        break;
    case DeviceBudgetPeriod::quarter:
        unit = DeviceCalendarUnit::quarter;
        break;
    case DeviceBudgetPeriod::year:
        unit = DeviceCalendarUnit::year;
        break;
    }
    if (const auto found = calendar.interval(unit, at))
        return *found;
    return DeviceDateInterval{at, at};
}

} // namespace ZazovoruVoda
