#include "ZazovoruVoda/Calendar/DayKey.h"

#include <cinttypes>
#include <cstdio>

namespace ZazovoruVoda {

std::string formatDayKey(std::int64_t year, std::int64_t month, std::int64_t day)
{
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, "%04" PRId64 "-%02" PRId64 "-%02" PRId64, year, month, day);
    return buffer;
}

std::optional<std::string> dayKey(Date date, const Calendar &calendar)
{
    const auto components = calendar.components(date);
    if (!components)
        return std::nullopt;
    return formatDayKey(*components->year, *components->month, *components->day);
}

} // namespace ZazovoruVoda
