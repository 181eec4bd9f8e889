#include "ZazovoruVoda/ServiceUsage/ProviderUsageResetDayText.h"

#include <optional>

namespace ZazovoruVoda::ProviderUsageResetDayText {
namespace {

std::optional<int> readPart(std::string_view part, PartRule rule)
{
    if (rule == PartRule::signedInteger && !part.empty() && part.front() == '+')
        part.remove_prefix(1);
    if (part.empty())
        return std::nullopt;
    int value = 0;
    for (const char c : part) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

} // namespace

bool isValid(std::string_view text, PartRule rule)
{
    // Every accepted character is ASCII, so ten characters are ten bytes; anything else fails on its parts anyway.
    if (text.size() != 10)
        return false;
    const std::size_t firstHyphen = text.find('-');
    if (firstHyphen != 4)
        return false;
    const std::size_t secondHyphen = text.find('-', firstHyphen + 1);
    if (secondHyphen != 7)
        return false;
    const auto year = readPart(text.substr(0, 4), rule);
    const auto month = readPart(text.substr(5, 2), rule);
    const auto day = readPart(text.substr(8, 2), rule);
    if (!year || !month || !day)
        return false;
    if (*year < 2000 || *year > 9999 || *month < 1 || *month > 12 || *day < 1 || *day > 31)
        return false;
    return *day <= daysInMonth(*year, *month);
}

} // namespace ZazovoruVoda::ProviderUsageResetDayText
