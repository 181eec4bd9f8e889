/*
 * Checks the Chinese text for a budget period: its date range and a note telling whether it is yet
 * to start, running or over. A helper fills a traffic summary with the start, the exclusive end,
 * the time of measurement and a time zone, and the text follows from that summary and one flag.
 */
#include "ZazovoruVoda/Device/DeviceBudgetPeriodText.h"

#include "ZazovoruVoda/Calendar/Calendar.h"

#include <gtest/gtest.h>

using namespace ZazovoruVoda;

namespace DeviceBudgetPeriodTextTestCases {

namespace {

// Midnight in Shanghai is 16:00 UTC of the day before, so 1 March formatted in UTC would read as
// 28 February.
Date shanghaiDay(int year, int month, int day)
{
    return *Calendar("Asia/Shanghai").date(year, month, day, 0, 0);
}

DeviceTrafficSummary summary(Date start, Date end, Date measured, const char *zone = "Asia/Shanghai")
{
    DeviceTrafficSummary value;
    value.periodStart = start;
    value.periodEnd = end;
    value.measuredAt = measured;
    value.timeZoneIdentifier = zone;
    return value;
}

TEST(DeviceBudgetPeriodTextTest, RangeEndsOnTheLastIncludedDayInTheLedgersZone)
{
    const Date start = shanghaiDay(2026, 3, 1);
    const Date end = shanghaiDay(2026, 4, 1);
    EXPECT_EQ(DeviceBudgetPeriodText::range(summary(start, end, start), true), "2026年3月1日–2026年3月31日");
    EXPECT_EQ(DeviceBudgetPeriodText::range(summary(start, end, start), false), "3月1日–3月31日");
    // The years appear despite the false flag because the range runs from 2026 into 2027. The end,
    // 4 January, is exclusive, so 3 January is printed.
    EXPECT_EQ(DeviceBudgetPeriodText::range(summary(shanghaiDay(2026, 12, 28), shanghaiDay(2027, 1, 4), start), false),
              "2026年12月28日–2027年1月3日");
}

TEST(DeviceBudgetPeriodTextTest, NoteNamesThePeriodsStateAtItsEdges)
{
    const Date start = shanghaiDay(2026, 3, 1);
    const Date end = shanghaiDay(2026, 4, 1);
    // The period is half open: its start already counts as running and its end already as over.
    // While it runs, the flag chooses between the repeating and the one-off wording.
    const struct
    {
        const char *name;
        Date measured;
        bool custom;
        const char *note;
    } cases[] = {
        {"before the start", start.addingSeconds(-1), false, "此期间尚未开始。\n开始日期 00:00 起计入统计。"},
        {"at the start counts as started", start, false, "结束日期当天计入。\n次日 00:00 进入下一周期。"},
        {"custom, running", start.addingSeconds(3600), true, "包含结束日期当天。\n次日 00:00 结束统计，不自动重复。"},
        {"at the end counts as ended", end, true, "此期间已结束，保留已记录的统计。\n不再发送额度提醒。"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DeviceBudgetPeriodText::note(summary(start, end, row.measured), row.custom), row.note);
    }
}

} // namespace

} // namespace DeviceBudgetPeriodTextTestCases
