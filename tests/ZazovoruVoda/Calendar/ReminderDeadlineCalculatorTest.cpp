/*
 * Runs the deadline calculator over tables of named cases: day counts typed as text, complete
 * resolutions, and the errors thrown on the way. Successful results are noon of the reached day in
 * the zone of the calendar passed in. Refusals are compared as whole ReminderError values, so the
 * Chinese wording is pinned along with the kind. The holiday cases rest on the calculator's own
 * data for 2026, and those that step into 2025 or 2027 expect a refusal.
 */
#include "ZazovoruVoda/Calendar/ReminderDeadlineCalculator.h"

#include "ZazovoruVoda/Calendar/ReminderDeadlineMode.h"
#include "ZazovoruVoda/Calendar/ReminderError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ZazovoruVoda {
namespace ReminderDeadlineCalculatorTestCases {

const char *const kDayCountMessage = "请输入 1 至 3650 之间的整数天数。";

// The result of date() is dereferenced unchecked, so the fields must name something the calendar
// can build. That includes years 0 and 10000, which the failure cases use as anchors outside the
// supported range.
Date utc(int year, int month, int day, int hour = 0, int minute = 0)
{
    return *Calendar("UTC").date(year, month, day, hour, minute);
}

/// Wall-clock time in Shanghai (UTC+8 all year).
Date shanghai(int year, int month, int day, int hour = 0, int minute = 0)
{
    return *Calendar("Asia/Shanghai").date(year, month, day, hour, minute);
}

// The two flags are, in order, skipping public holidays and counting make-up working days. Either
// one alone makes needsHolidayData() true.
constexpr ReminderCountingRule kEveryday{ReminderDayBasis::everyday, false, false};
constexpr ReminderCountingRule kWeekdays{ReminderDayBasis::weekdays, false, false};
constexpr ReminderCountingRule kWeekdaysSkippingHolidays{ReminderDayBasis::weekdays, true, false};
constexpr ReminderCountingRule kWeekdaysWithMakeup{ReminderDayBasis::weekdays, false, true};
constexpr ReminderCountingRule kChinaWorkdays{ReminderDayBasis::weekdays, true, true};
constexpr ReminderCountingRule kEverydaySkippingHolidays{ReminderDayBasis::everyday, true, false};

// Hands back the thrown error so that the caller can compare it. If nothing is thrown, the failure
// is recorded here and a placeholder error is returned, because the caller still needs a value; an
// exception of another type passes through to the test framework.
ReminderError errorOf(const std::function<void()> &operation)
{
    try {
        operation();
    } catch (const ReminderError &error) {
        return error;
    }
    ADD_FAILURE() << "no ReminderError thrown";
    return ReminderError::invalid({});
}

TEST(ReminderDeadlineCalculatorTest, ModesAndBases)
{
    EXPECT_EQ(allCases<ReminderDeadlineMode>(),
              (std::vector{ReminderDeadlineMode::none, ReminderDeadlineMode::date, ReminderDeadlineMode::days}));
    EXPECT_EQ(title(ReminderDeadlineMode::none), "无期限");
    EXPECT_EQ(title(ReminderDeadlineMode::date), "指定日期");
    EXPECT_EQ(title(ReminderDeadlineMode::days), "指定天数");
    EXPECT_EQ(id(ReminderDeadlineMode::days), "days");
    EXPECT_EQ(enumFromRawValue<ReminderDeadlineMode>("date"), ReminderDeadlineMode::date);
    // Raw values are matched with case, so "Days" names no mode.
    EXPECT_EQ(enumFromRawValue<ReminderDeadlineMode>("Days"), std::nullopt);

    EXPECT_EQ(allCases<ReminderDayBasis>(), (std::vector{ReminderDayBasis::everyday, ReminderDayBasis::weekdays}));
    EXPECT_EQ(title(ReminderDayBasis::everyday), "每天");
    EXPECT_EQ(title(ReminderDayBasis::weekdays), "周一至周五");
    EXPECT_EQ(id(ReminderDayBasis::weekdays), "weekdays");

    EXPECT_FALSE(kWeekdays.needsHolidayData());
    EXPECT_TRUE(kWeekdaysSkippingHolidays.needsHolidayData());
    EXPECT_TRUE(kWeekdaysWithMakeup.needsHolidayData());
    EXPECT_NE(kWeekdaysSkippingHolidays, kWeekdaysWithMakeup);
}

TEST(ReminderDeadlineCalculatorTest, ReadsDayCounts)
{
    // Whitespace around the number is trimmed, including the ideographic space U+3000 and the
    // no-break space U+00A0. Leading zeros do not count against the limit: "0003650" is longer
    // than the largest count but has its value.
    const std::pair<const char *, int> accepted[] = {
        {"7", 7},          {" 7 ", 7},           {"\n7\t", 7},          {"007", 7}, {"1", 1}, {"3650", 3650},
        {"0003650", 3650}, {"\u30007\u3000", 7}, {" 3650\u00a0", 3650},
    };
    for (const auto &[text, count] : accepted)
        EXPECT_EQ(ReminderDeadlineCalculator::dayCount(text), count) << text;

    // After trimming, only ASCII digits may remain: a sign is refused even before a count in
    // range, and so are full-width and Arabic-Indic digits. 9223372036854775808 is one more than a
    // signed 64-bit integer holds, so overflow has to end in the same message instead of wrapping
    // to some other number.
    const char *const refused[] = {
        "+7",
        " +3650",
        "-7",
        "7天",
        "0",
        "3651",
        "",
        "   ",
        "99999999999999999999",
        "9223372036854775808",
        "7 7",
        "７",
        "٧",
        "0x10",
        "1e3",
        "7.0",
        "+-7",
        "-+7",
        "++7",
        "+ 7",
        "+",
        "-",
        "-0",
        "+0",
        "+3651",
        "7+",
    };
    for (const char *text : refused) {
        const ReminderError error = errorOf([&] { ReminderDeadlineCalculator::dayCount(text); });
        EXPECT_EQ(error, ReminderError::invalid(kDayCountMessage)) << text;
    }
}

struct DeadlineCase
{
    const char *name;
    // Kept as text because resolve() parses the count itself.
    const char *days;
    Date anchor;
    ReminderCountingRule rule;
    const char *zone;
    Date expected;
};

TEST(ReminderDeadlineCalculatorTest, Resolves)
{
    // Counting starts on the day after the anchor's day, whatever the anchor's time, and only days
    // the rule admits use up the count. The ten-day case runs from Friday 18 September: 20 to 24
    // September make five, 28 to 30 September make eight, and 8 and 9 October complete the ten.
    const DeadlineCase cases[] = {
        {"Friday plus one weekday is Monday", "1", shanghai(2026, 3, 6, 9), kWeekdays, "Asia/Shanghai",
         shanghai(2026, 3, 9, 12)},
        {"Friday plus one day is Saturday", "1", shanghai(2026, 3, 6, 9), kEveryday, "Asia/Shanghai",
         shanghai(2026, 3, 7, 12)},
        {"national day week is skipped", "1", shanghai(2026, 9, 30, 9), kWeekdaysSkippingHolidays, "Asia/Shanghai",
         shanghai(2026, 10, 8, 12)},
        {"every day but holidays skips the national day week too", "1", shanghai(2026, 9, 30, 9),
         kEverydaySkippingHolidays, "Asia/Shanghai", shanghai(2026, 10, 8, 12)},
        {"holidays count when not skipped", "1", shanghai(2026, 9, 30, 9), kWeekdaysWithMakeup, "Asia/Shanghai",
         shanghai(2026, 10, 1, 12)},
        {"Sunday make-up day counts", "1", shanghai(2026, 1, 2, 9), kWeekdaysWithMakeup, "Asia/Shanghai",
         shanghai(2026, 1, 4, 12)},
        {"without holiday options the weekend never counts", "1", shanghai(2026, 1, 2, 9), kWeekdays, "Asia/Shanghai",
         shanghai(2026, 1, 5, 12)},
        {"spring festival skipped, make-up Saturday not counted", "1", shanghai(2026, 2, 13, 9),
         kWeekdaysSkippingHolidays, "Asia/Shanghai", shanghai(2026, 2, 24, 12)},
        {"spring festival skipped, make-up Saturday counted", "2", shanghai(2026, 2, 13, 9), kChinaWorkdays,
         "Asia/Shanghai", shanghai(2026, 2, 24, 12)},
        // Sunday 20 September is a make-up day; 25 to 27 September and 1 to 7 October are days off.
        {"ten China working days over the national day", "10", shanghai(2026, 9, 18, 9), kChinaWorkdays,
         "Asia/Shanghai", shanghai(2026, 10, 9, 12)},
        {"anchor early on a working day does not count", "1", shanghai(2026, 3, 9, 0, 1), kWeekdays, "Asia/Shanghai",
         shanghai(2026, 3, 10, 12)},
        {"anchor late in the day", "1", shanghai(2026, 3, 6, 23, 59), kEveryday, "Asia/Shanghai",
         shanghai(2026, 3, 7, 12)},
        {"into the next year without holiday options", "1", shanghai(2026, 12, 31, 9), kEveryday, "Asia/Shanghai",
         shanghai(2027, 1, 1, 12)},
        {"twenty weekdays are four weeks", "20", shanghai(2026, 3, 6, 9), kWeekdays, "Asia/Shanghai",
         shanghai(2026, 4, 3, 12)},
        {"the longest count", "3650", shanghai(2026, 1, 1, 9), kEveryday, "Asia/Shanghai", shanghai(2035, 12, 30, 12)},
        {"the anchor's day is read in the caller's zone", "1", utc(2026, 3, 6, 16, 30), kEveryday, "America/New_York",
         utc(2026, 3, 7, 17)},
        {"the same anchor in Shanghai is a day later", "1", utc(2026, 3, 6, 16, 30), kEveryday, "Asia/Shanghai",
         utc(2026, 3, 8, 4)},
        {"noon after New York springs forward", "1", utc(2026, 3, 7, 15), kEveryday, "America/New_York",
         utc(2026, 3, 8, 16)},
        {"noon after New York falls back", "1", utc(2026, 10, 31, 15), kEveryday, "America/New_York",
         utc(2026, 11, 1, 17)},
        {"noon after Berlin springs forward", "1", utc(2026, 3, 28, 10), kEveryday, "Europe/Berlin",
         utc(2026, 3, 29, 10)},
        {"Berlin weekdays over the change", "2", utc(2026, 3, 27, 10), kWeekdays, "Europe/Berlin",
         utc(2026, 3, 31, 10)},
    };
    // The case's zone decides both which day the anchor falls on and which noon is returned. 16:30
    // UTC on 6 March is still the 6th in New York, so one day later is noon on the 7th, 17:00 UTC.
    // In Shanghai it is already the 7th, which gives noon on the 8th, 04:00 UTC.
    for (const auto &testCase : cases)
        EXPECT_EQ(
            ReminderDeadlineCalculator::resolve(testCase.days, testCase.anchor, testCase.rule, Calendar(testCase.zone)),
            testCase.expected)
            << testCase.name;
}

TEST(ReminderDeadlineCalculatorTest, OnlyTheZoneOfTheCallersCalendarMatters)
{
    // The two calendars share a zone and differ only in their remaining arguments, which must not
    // affect which days are Monday to Friday. Three weekdays after Friday 6 March are the 9th,
    // 10th and 11th.
    const Date anchor = shanghai(2026, 3, 6, 9);
    const Date sundayFirst = ReminderDeadlineCalculator::resolve("3", anchor, kWeekdays, Calendar("Asia/Shanghai", 1));
    const Date mondayFirst =
        ReminderDeadlineCalculator::resolve("3", anchor, kWeekdays, Calendar("Asia/Shanghai", 2, 4));
    EXPECT_EQ(sundayFirst, shanghai(2026, 3, 11, 12));
    EXPECT_EQ(mondayFirst, sundayFirst);
}

struct FailureCase
{
    const char *name;
    const char *days;
    Date anchor;
    ReminderCountingRule rule;
    ReminderError expected;
};

// These cases fix the order of the checks as well as the errors. The day count is read before the
// anchor is examined, and a year without holiday data is refused before the basis can rule a day
// out.
TEST(ReminderDeadlineCalculatorTest, Failures)
{
    const ReminderError badAnchor = ReminderError::invalid("起算日期无效。");
    const ReminderError outOfRange = ReminderError::invalid("截止日期超出支持范围，请减少天数。");
    // The message names the year, so each case also shows which year the count had reached when it
    // stopped.
    const auto noHolidayData = [](int year) {
        return ReminderError::unavailable("尚无 " + std::to_string(year) +
                                          " 年中国大陆节假日数据。请关闭节假日和调休选项，或直接指定日期。");
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // Shanghai is eight hours ahead, so midnight UTC on 31 December 9999 is 08:00 that day: the
    // anchor passes and the first step leaves the range. The day after Friday 1 January 2027 is a
    // Saturday, which weekdays would not count, yet the lack of data for 2027 is still reported.
    const FailureCase cases[] = {
        {"day count is read first", "0", Date{nan}, kEveryday, ReminderError::invalid(kDayCountMessage)},
        {"anchor not a number", "1", Date{nan}, kEveryday, badAnchor},
        {"anchor infinite", "1", Date{infinity}, kEveryday, badAnchor},
        {"anchor 10^12 seconds after 1970", "1", Date::fromUnixSeconds(1e12), kEveryday, badAnchor},
        {"anchor 10^12 seconds before 1970", "1", Date::fromUnixSeconds(-1e12), kEveryday, badAnchor},
        {"anchor in the year 10000", "1", utc(10000, 1, 1, 12), kEveryday, badAnchor},
        {"anchor before the year 1", "1", utc(0, 6, 1, 12), kEveryday, badAnchor},
        {"first step leaves the year 9999", "1", utc(9999, 12, 31, 0), kEveryday, outOfRange},
        {"a later step leaves the year 9999", "100", utc(9999, 12, 1, 0), kEveryday, outOfRange},
        {"next year's holidays are unknown, skipping", "1", shanghai(2026, 12, 31, 9), kWeekdaysSkippingHolidays,
         noHolidayData(2027)},
        {"next year's holidays are unknown, make-up days", "1", shanghai(2026, 12, 31, 9), kWeekdaysWithMakeup,
         noHolidayData(2027)},
        {"unknown even on a weekend the basis would not count", "1", shanghai(2027, 1, 1, 9), kChinaWorkdays,
         noHolidayData(2027)},
        {"the year before the table", "1", shanghai(2025, 12, 30, 9), kEverydaySkippingHolidays, noHolidayData(2025)},
        {"a count that runs past the table", "300", shanghai(2026, 6, 1, 9), kChinaWorkdays, noHolidayData(2027)},
    };
    for (const auto &testCase : cases) {
        // Labels every failure in this iteration, including the one errorOf() records when nothing
        // is thrown.
        SCOPED_TRACE(testCase.name);
        const ReminderError error = errorOf([&] {
            ReminderDeadlineCalculator::resolve(testCase.days, testCase.anchor, testCase.rule,
                                                Calendar("Asia/Shanghai"));
        });
        EXPECT_EQ(error, testCase.expected);
        EXPECT_EQ(error.kind(), testCase.expected.kind());
    }
}

} // namespace ReminderDeadlineCalculatorTestCases
} // namespace ZazovoruVoda
