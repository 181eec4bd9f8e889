#include "ZazovoruVoda/Calendar/WorkbenchChinaHolidays.h"

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Foundation/Text.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace ZazovoruVoda::WorkbenchChinaHolidays {
namespace {

struct DayOffPeriod
{
    std::string_view name;
    int month;
    int firstDay;
    int lastDay;
};

struct MakeupDay
{
    int month;
    int day;
    std::string_view name;
};

// 国办发明电〔2025〕7号. Every period of 2026 lies within one month.
constexpr DayOffPeriod kDaysOff2026[] = {
    {"元旦", 1, 1, 3},     {"春节", 2, 15, 23},   {"清明节", 4, 4, 6},  {"劳动节", 5, 1, 5},
    {"端午节", 6, 19, 21}, {"中秋节", 9, 25, 27}, {"国庆节", 10, 1, 7},
};

constexpr MakeupDay kMakeupDays2026[] = {
    {1, 4, "元旦调休上班"},   {2, 14, "春节调休上班"},   {2, 28, "春节调休上班"},
    {5, 9, "劳动节调休上班"}, {9, 20, "国庆节调休上班"}, {10, 10, "国庆节调休上班"},
};

std::string key2026(int month, int day)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "2026-%02d-%02d", month, day);
    return buffer;
}

/// A segment reads as a decimal integer when it is an optional plus sign and ASCII digits that fit 64 bits.
std::optional<std::int64_t> decimalInteger(std::string_view segment)
{
    if (!segment.empty() && segment.front() == '+')
        segment.remove_prefix(1);
    if (segment.empty())
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(segment.data(), segment.data() + segment.size(), value);
    if (error != std::errc() || end != segment.data() + segment.size())
        return std::nullopt;
    return value;
}

} // namespace

const std::set<int> &includedYears()
{
    static const std::set<int> years{2026};
    return years;
}

const std::map<std::string, WorkbenchHoliday, std::less<>> &entries()
{
    // A function-local static is initialised once even when several threads ask first.
    static const std::map<std::string, WorkbenchHoliday, std::less<>> table = [] {
        std::map<std::string, WorkbenchHoliday, std::less<>> result;
        for (const auto &period : kDaysOff2026) {
            for (int day = period.firstDay; day <= period.lastDay; ++day) {
                const std::string key = key2026(period.month, day);
                result.insert_or_assign(key,
                                        WorkbenchHoliday{key, std::string(period.name), WorkbenchHolidayKind::holiday});
            }
        }
        for (const auto &makeup : kMakeupDays2026) {
            const std::string key = key2026(makeup.month, makeup.day);
            result.insert_or_assign(key,
                                    WorkbenchHoliday{key, std::string(makeup.name), WorkbenchHolidayKind::workingDay});
        }
        return result;
    }();
    return table;
}

WorkbenchHolidayLookup lookup(std::string_view dayKey)
{
    std::vector<std::int64_t> numbers;
    std::size_t start = 0;
    while (start <= dayKey.size()) {
        const std::size_t hyphen = std::min(dayKey.find('-', start), dayKey.size());
        const std::string_view segment = dayKey.substr(start, hyphen - start);
        if (!segment.empty())
            if (const auto number = decimalInteger(segment))
                numbers.push_back(*number);
        start = hyphen + 1;
    }
    if (numbers.size() != 3 || Text::characterCount(dayKey) != 10)
        return WorkbenchHolidayLookup::invalidDate();

    const std::int64_t year = numbers[0];
    const std::int64_t month = numbers[1];
    const std::int64_t day = numbers[2];
    // The era of the Gregorian calendar begins with year 1; there is no year 0 to hold a day.
    static const Calendar gmt("GMT");
    const auto date = year >= 1 ? gmt.date(year, month, day) : std::nullopt;
    const auto components = date ? gmt.components(*date) : std::nullopt;
    if (!components || components->year != year || components->month != month || components->day != day)
        return WorkbenchHolidayLookup::invalidDate();

    if (!includedYears().contains(static_cast<int>(year)))
        return WorkbenchHolidayLookup::yearNotIncluded();
    const auto &table = entries();
    if (const auto entry = table.find(dayKey); entry != table.end())
        return WorkbenchHolidayLookup::recorded(entry->second);
    return WorkbenchHolidayLookup::noSpecialArrangement();
}

} // namespace ZazovoruVoda::WorkbenchChinaHolidays
