#include "ZazovoruVoda/Calendar/WorkbenchDateText.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace ZazovoruVoda::WorkbenchDateText {
namespace {

/// The components a label prints; each one the calendar cannot give is 0.
struct LabelFields
{
    long long year = 0;
    long long month = 0;
    long long day = 0;
    long long hour = 0;
    long long minute = 0;
    int weekday = 0;
};

LabelFields fieldsOrZero(Date date, const Calendar &calendar)
{
    const auto components = calendar.components(date);
    if (!components)
        return {};
    return {components->year.value_or(0), components->month.value_or(0),  components->day.value_or(0),
            components->hour.value_or(0), components->minute.value_or(0), components->weekday.value_or(0)};
}

std::string monthDayOf(const LabelFields &fields)
{
    return std::to_string(fields.month) + "月" + std::to_string(fields.day) + "日";
}

std::string fullOf(const LabelFields &fields)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%04lld年%02lld月%02lld日", fields.year, fields.month, fields.day);
    return buffer;
}

} // namespace

std::string weekdayName(int weekday)
{
    static constexpr std::array<std::string_view, 7> kNames{"周日", "周一", "周二", "周三", "周四", "周五", "周六"};
    if (weekday < 1 || weekday > 7)
        return {};
    return std::string(kNames[static_cast<std::size_t>(weekday - 1)]);
}

std::string monthDay(Date date, const Calendar &calendar)
{
    return monthDayOf(fieldsOrZero(date, calendar));
}

std::string weekday(Date date, const Calendar &calendar)
{
    return weekdayName(fieldsOrZero(date, calendar).weekday);
}

std::string monthDayWeekday(Date date, const Calendar &calendar)
{
    const LabelFields fields = fieldsOrZero(date, calendar);
    return monthDayOf(fields) + " " + weekdayName(fields.weekday);
}

std::string yearMonth(Date date, const Calendar &calendar)
{
    const LabelFields fields = fieldsOrZero(date, calendar);
    return std::to_string(fields.year) + "年" + std::to_string(fields.month) + "月";
}

std::string full(Date date, const Calendar &calendar)
{
    return fullOf(fieldsOrZero(date, calendar));
}

std::string fullWithTime(Date date, const Calendar &calendar)
{
    const LabelFields fields = fieldsOrZero(date, calendar);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, " %02lld:%02lld", fields.hour, fields.minute);
    return fullOf(fields) + buffer;
}

std::string range(Date start, Date end, const Calendar &calendar, bool withYear)
{
    const LabelFields first = fieldsOrZero(start, calendar);
    const LabelFields last = fieldsOrZero(end, calendar);
    if (first.year == last.year && !withYear)
        return monthDayOf(first) + "–" + monthDayOf(last);
    return std::to_string(first.year) + "年" + monthDayOf(first) + "–" + std::to_string(last.year) + "年" +
           monthDayOf(last);
}

std::string axis(Date date, const Calendar &calendar)
{
    const LabelFields fields = fieldsOrZero(date, calendar);
    return std::to_string(fields.month) + "/" + std::to_string(fields.day);
}

} // namespace ZazovoruVoda::WorkbenchDateText
