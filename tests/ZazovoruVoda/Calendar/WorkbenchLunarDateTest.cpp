/*
 * Checks the Chinese text of a lunar date: month name, then day name, with a mark in front for a
 * leap month. Values outside months 1 to 12 or days 1 to 30 give one fixed text instead of an
 * error.
 */
#include "ZazovoruVoda/Calendar/WorkbenchLunarDate.h"

#include "Support/CalendarPrinting.h"

#include <gtest/gtest.h>

namespace ZazovoruVoda {
namespace WorkbenchLunarDateTestCases {

struct LunarTextCase
{
    const char *name;
    WorkbenchLunarDate date;
    const char *text;
};

TEST(WorkbenchLunarDateTest, DisplayText)
{
    // The day wording changes around the tens: 10 is 初十, 11 is 十一, 20 is 二十, 21 is 廿一 and 30 is
    // 三十, so the rows sit on either side of those steps.
    const LunarTextCase cases[] = {
        {"first day of the year", {1, 1, false}, "正月初一"},
        {"tenth day", {1, 10, false}, "正月初十"},
        {"eleventh day", {2, 11, false}, "二月十一"},
        {"nineteenth day", {3, 19, false}, "三月十九"},
        {"twentieth day", {11, 20, false}, "冬月二十"},
        {"twenty-first day", {1, 21, false}, "正月廿一"},
        {"twenty-ninth day", {10, 29, false}, "十月廿九"},
        {"thirtieth day", {12, 30, false}, "腊月三十"},
        {"leap month", {4, 15, true}, "闰四月十五"},
        {"leap sixth month", {6, 1, true}, "闰六月初一"},
        {"month 13", {13, 1, false}, "农历不可用"},
        {"month 0", {0, 1, false}, "农历不可用"},
        {"day 31", {1, 31, false}, "农历不可用"},
        {"day 0", {1, 0, true}, "农历不可用"},
        {"negative day", {1, -5, false}, "农历不可用"},
    };
    for (const auto &testCase : cases)
        EXPECT_EQ(testCase.date.displayText(), testCase.text) << testCase.name;
}

TEST(WorkbenchLunarDateTest, EveryMonthNameInOrder)
{
    // Months 11 and 12 have names of their own, 冬月 and 腊月, instead of numerals.
    const char *const names[] = {"正月初一", "二月初一", "三月初一", "四月初一", "五月初一", "六月初一",
                                 "七月初一", "八月初一", "九月初一", "十月初一", "冬月初一", "腊月初一"};
    for (int month = 1; month <= 12; ++month)
        EXPECT_EQ((WorkbenchLunarDate{month, 1, false}.displayText()), names[month - 1]);
}

TEST(WorkbenchLunarDateTest, EqualityCoversTheLeapFlag)
{
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((WorkbenchLunarDate{6, 1, true}), (WorkbenchLunarDate{6, 1, true}));
    EXPECT_NE((WorkbenchLunarDate{6, 1, true}), (WorkbenchLunarDate{6, 1, false}));
}

} // namespace WorkbenchLunarDateTestCases
} // namespace ZazovoruVoda
