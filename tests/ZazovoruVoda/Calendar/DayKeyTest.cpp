/*
 * Checks that day keys are zero-padded year-month-day text, that an instant's key follows the
 * given calendar's zone, and that NaN has no key.
 */
#include "ZazovoruVoda/Calendar/DayKey.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ZazovoruVoda {
namespace DayKeyTestCases {

Date utc(int year, int month, int day, int hour = 0, int minute = 0)
{
    return *Calendar("UTC").date(year, month, day, hour, minute);
}

TEST(DayKeyTest, FormatsZeroPaddedComponents)
{
    EXPECT_EQ(formatDayKey(2026, 3, 6), "2026-03-06");
    EXPECT_EQ(formatDayKey(987, 12, 31), "0987-12-31");
    EXPECT_EQ(formatDayKey(12026, 1, 1), "12026-01-01");
    // 16:30 UTC is 00:30 the next day in Shanghai.
    EXPECT_EQ(dayKey(utc(2026, 3, 5, 16, 30), Calendar("Asia/Shanghai")), "2026-03-06");
    EXPECT_EQ(dayKey(utc(2026, 3, 5, 16, 30), Calendar("America/New_York")), "2026-03-05");
    EXPECT_EQ(dayKey(Date{std::nan("")}, Calendar("UTC")), std::nullopt);
}

} // namespace DayKeyTestCases
} // namespace ZazovoruVoda
