/*
 * Fixes the exact Chinese date labels made from an instant and a calendar. The calendar's zone
 * decides which day, month and year are printed, so one instant can carry different labels. Single
 * labels come first, then ranges, which add the year only when needed or asked for, and last the
 * zeros printed for an instant that has no date.
 */
#include "ZazovoruVoda/Calendar/WorkbenchDateText.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ZazovoruVoda {
namespace WorkbenchDateTextTestCases {

// Turns UTC fields into an instant; the fields must form a real date, because the result is
// dereferenced unchecked.
Date utc(int year, int month, int day, int hour = 0, int minute = 0)
{
    return *Calendar("UTC").date(year, month, day, hour, minute);
}

TEST(WorkbenchDateTextTest, LabelsOfOneInstant)
{
    const Calendar shanghai("Asia/Shanghai", 2);
    // Friday 6 March 2026, 09:05 in Shanghai.
    const Date instant = utc(2026, 3, 6, 1, 5);
    // The short labels print month and day without padding, while full() pads both to two digits:
    // 3月6日 against 03月06日.
    EXPECT_EQ(WorkbenchDateText::monthDay(instant, shanghai), "3月6日");
    EXPECT_EQ(WorkbenchDateText::weekday(instant, shanghai), "周五");
    EXPECT_EQ(WorkbenchDateText::monthDayWeekday(instant, shanghai), "3月6日 周五");
    EXPECT_EQ(WorkbenchDateText::yearMonth(instant, shanghai), "2026年3月");
    EXPECT_EQ(WorkbenchDateText::full(instant, shanghai), "2026年03月06日");
    EXPECT_EQ(WorkbenchDateText::fullWithTime(instant, shanghai), "2026年03月06日 09:05");
    EXPECT_EQ(WorkbenchDateText::axis(instant, shanghai), "3/6");
}

TEST(WorkbenchDateTextTest, LabelsAreReadInTheCalendarPassedIn)
{
    // 2026-12-31 20:30 UTC is already New Year's Day in Shanghai.
    const Date instant = utc(2026, 12, 31, 20, 30);
    EXPECT_EQ(WorkbenchDateText::fullWithTime(instant, Calendar("Asia/Shanghai")), "2027年01月01日 04:30");
    EXPECT_EQ(WorkbenchDateText::fullWithTime(instant, Calendar("America/New_York")), "2026年12月31日 15:30");
    EXPECT_EQ(WorkbenchDateText::yearMonth(instant, Calendar("Asia/Shanghai")), "2027年1月");
    EXPECT_EQ(WorkbenchDateText::monthDayWeekday(instant, Calendar("UTC")), "12月31日 周四");
}

TEST(WorkbenchDateTextTest, EveryWeekdayName)
{
    const Calendar gmt("GMT");
    // Starts at Monday, so that names[offset] matches 2 March plus offset. Noon in GMT keeps each
    // instant well inside its day.
    const char *const names[] = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
    // 2026-03-02 is a Monday.
    for (int offset = 0; offset < 7; ++offset)
        EXPECT_EQ(WorkbenchDateText::weekday(utc(2026, 3, 2 + offset, 12), gmt), names[offset]);
}

struct RangeCase
{
    const char *name;
    Date start;
    Date end;
    // Asks for the year on both ends; false still allows it when the two ends fall in different
    // years.
    bool withYear;
    const char *text;
};

TEST(WorkbenchDateTextTest, Range)
{
    const Calendar shanghai("Asia/Shanghai");
    // The years are compared in the calendar's zone. 20:00 UTC on 31 December is 04:00 on 1
    // January 2027 in Shanghai, so that range shows both years although both ends lie in 2026 in
    // UTC. A range within one day still prints both ends.
    const RangeCase cases[] = {
        {"within one year", utc(2026, 3, 6, 4), utc(2026, 3, 9, 4), false, "3月6日–3月9日"},
        {"within one year, year asked for", utc(2026, 3, 6, 4), utc(2026, 3, 9, 4), true, "2026年3月6日–2026年3月9日"},
        {"across a year end", utc(2026, 12, 28, 4), utc(2027, 1, 3, 4), false, "2026年12月28日–2027年1月3日"},
        {"across a year end in the calendar's zone only", utc(2026, 12, 28, 4), utc(2026, 12, 31, 20), false,
         "2026年12月28日–2027年1月1日"},
        {"one day", utc(2026, 3, 6, 4), utc(2026, 3, 6, 5), false, "3月6日–3月6日"},
    };
    for (const auto &testCase : cases)
        EXPECT_EQ(WorkbenchDateText::range(testCase.start, testCase.end, shanghai, testCase.withYear), testCase.text)
            << testCase.name;
}

TEST(WorkbenchDateTextTest, ComponentsTheCalendarCannotGivePrintAsZero)
{
    const Calendar shanghai("Asia/Shanghai");
    const Date nowhere{std::nan("")};
    EXPECT_EQ(WorkbenchDateText::monthDay(nowhere, shanghai), "0月0日");
    EXPECT_EQ(WorkbenchDateText::yearMonth(nowhere, shanghai), "0年0月");
    EXPECT_EQ(WorkbenchDateText::full(nowhere, shanghai), "0000年00月00日");
    EXPECT_EQ(WorkbenchDateText::fullWithTime(nowhere, shanghai), "0000年00月00日 00:00");
    EXPECT_EQ(WorkbenchDateText::axis(nowhere, shanghai), "0/0");
    EXPECT_EQ(WorkbenchDateText::weekday(nowhere, shanghai), "");
    // The year counts as 0 for the NaN end, which differs from 2026, so both years appear although
    // withYear is false.
    EXPECT_EQ(WorkbenchDateText::range(nowhere, utc(2026, 3, 6, 4), shanghai, false), "0年0月0日–2026年3月6日");
}

} // namespace WorkbenchDateTextTestCases
} // namespace ZazovoruVoda
