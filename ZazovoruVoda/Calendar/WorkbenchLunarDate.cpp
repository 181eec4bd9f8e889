#include "ZazovoruVoda/Calendar/WorkbenchLunarDate.h"

#include <array>
#include <string_view>

namespace ZazovoruVoda {
namespace {

constexpr std::array<std::string_view, 12> kMonthNames{"正", "二", "三", "四", "五", "六",
                                                       "七", "八", "九", "十", "冬", "腊"};
constexpr std::array<std::string_view, 10> kNumerals{"一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};

std::string dayText(int day)
{
    if (day <= 10)
        return std::string("初").append(kNumerals[static_cast<std::size_t>(day - 1)]);
    if (day < 20)
        return std::string("十").append(kNumerals[static_cast<std::size_t>(day - 11)]);
    if (day == 20)
        return "二十";
    if (day < 30)
        return std::string("廿").append(kNumerals[static_cast<std::size_t>(day - 21)]);
    return "三十";
}

} // namespace

std::string WorkbenchLunarDate::displayText() const
{
    if (month < 1 || month > 12 || day < 1 || day > 30)
        return "农历不可用";
    std::string text = isLeapMonth ? "闰" : "";
    text.append(kMonthNames[static_cast<std::size_t>(month - 1)]).append("月");
    return text + dayText(day);
}

} // namespace ZazovoruVoda
