#include "ZazovoruVoda/Device/NetworkTrafficGrain.h"

#include "ZazovoruVoda/Foundation/DeviceCalendar.h"

namespace ZazovoruVoda {

DeviceCalendarUnit calendarUnit(NetworkTrafficGrain grain)
{
    switch (grain) {
    case NetworkTrafficGrain::day:
        return DeviceCalendarUnit::day;
    case NetworkTrafficGrain::week:
        return DeviceCalendarUnit::weekOfYear;
    case NetworkTrafficGrain::month:
        return DeviceCalendarUnit::month;
    case NetworkTrafficGrain::year:
        return DeviceCalendarUnit::year;
    }
    return DeviceCalendarUnit::day;
}

} // namespace ZazovoruVoda
