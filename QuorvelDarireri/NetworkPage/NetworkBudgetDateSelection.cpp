/*
 * Builds the calendar days a budget date can take, and the year and day lists to pick them from. A
 * changed part runs through date(), which clamps the day and hands the result to noon(), so both
 * rely on one check that the day exists. The functions keep no state and work only in the calendar
 * passed in.
 */
#include "QuorvelDarireri/NetworkPage/NetworkBudgetDateSelection.h"

#include <algorithm>

namespace QuorvelDarireri::NetworkBudgetDateSelection {

using ZazovoruVoda::Date;
using ZazovoruVoda::DeviceCalendar;

std::optional<Date> noon(std::int64_t year, std::int64_t month, std::int64_t day, const DeviceCalendar &calendar)
{
    const auto start = calendar.date(year, month, day);
    if (!start)
        return std::nullopt;
    // Reading the day back refuses one that does not exist: should the calendar turn 30 February
    // into 2 March, the parts differ and the result is none.
    const auto parts = calendar.yearMonthDay(*start);
    if (!parts || parts->year != year || parts->month != month || parts->day != day)
        return std::nullopt;
    // Twelve hours after the day's first instant; a daylight-saving change never falls close enough to noon to
    // carry the result into another day.
    return start->addingSeconds(12 * 3600);
}

Date date(Component component, std::int64_t value, Date date, const DeviceCalendar &calendar)
{
    const auto parts = calendar.yearMonthDay(date);
    if (!parts)
        return date;
    std::int64_t year = parts->year;
    std::int64_t month = parts->month;
    std::int64_t day = parts->day;
    switch (component) {
    case Component::year:
        year = value;
        break;
    case Component::month:
        month = value;
        break;
    case Component::day:
        day = value;
        break;
    default:
        return date;
    }
    if (month < 1 || month > 12)
        return date;
    // Measured from the 1st, because the old day may be missing in the new month. 29 February 2024
    // with the year set to 2025 finds a length of 28, so the day becomes 28.
    const auto first = noon(year, month, 1, calendar);
    if (!first)
        return date;
    const auto length = calendar.daysInMonth(*first);
    if (!length || *length < 1)
        return date;
    day = std::clamp<std::int64_t>(day, 1, *length);
    return noon(year, month, day, calendar).value_or(date);
}

std::vector<std::int64_t> years(Date bound, Date now, const DeviceCalendar &calendar)
{
    std::vector<std::int64_t> result;
    if (const auto current = calendar.yearMonthDay(now))
        for (std::int64_t year = current->year - 30; year <= current->year + 30; ++year)
            result.push_back(year);
    if (const auto bounded = calendar.yearMonthDay(bound))
        if (std::find(result.begin(), result.end(), bounded->year) == result.end())
            result.push_back(bounded->year);
    // With 2026 as the current year the range is 1996 to 2056; a bound year of 1990 is appended
    // last and needs the sort to come first.
    std::sort(result.begin(), result.end());
    return result;
}

std::vector<std::int64_t> days(Date bound, const DeviceCalendar &calendar)
{
    std::int64_t last = 28;
    if (const auto parts = calendar.yearMonthDay(bound)) {
        const Date first = calendar.date(parts->year, parts->month, 1).value_or(bound);
        last = calendar.daysInMonth(first).value_or(28);
    }
    std::vector<std::int64_t> result;
    for (std::int64_t day = 1; day <= last; ++day)
        result.push_back(day);
    return result;
}

} // namespace QuorvelDarireri::NetworkBudgetDateSelection
