#include "ZazovoruVoda/Device/DeviceBudgetDate.h"

#include "ZazovoruVoda/Foundation/DeviceCalendar.h"

namespace ZazovoruVoda {

DeviceBudgetDate::DeviceBudgetDate(Date moment, const DeviceCalendar &calendar)
{
    if (const auto parts = calendar.yearMonthDay(moment)) {
        year = parts->year;
        month = parts->month;
        day = parts->day;
    }
}

std::optional<Date> DeviceBudgetDate::date(const DeviceCalendar &calendar) const
{
    if (day < 1 || day > 31 || month < 1 || month > 12 || year < 1 || year > 9999)
        return std::nullopt;
    const auto start = calendar.date(year, month, day);
    if (!start)
        return std::nullopt;
    const auto parts = calendar.yearMonthDay(*start);
    if (!parts || parts->year != year || parts->month != month || parts->day != day)
        return std::nullopt;
    return start;
}

std::string DeviceBudgetDate::identityText() const
{
    return std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day);
}

DeviceBudgetDate DeviceBudgetDate::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    return DeviceBudgetDate(reader.required<std::int64_t>("year"), reader.required<std::int64_t>("month"),
                            reader.required<std::int64_t>("day"));
}

Json DeviceBudgetDate::toJson() const
{
    return Json{{"year", year}, {"month", month}, {"day", day}};
}

} // namespace ZazovoruVoda
