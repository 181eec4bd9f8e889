/*
 * Checks how a display time zone turns an instant into the local day, texts, offset, lunar date
 * and holiday shown to the user. Instants are written in UTC through one helper, so each expected
 * value can be worked out from the zone's offset. The tests go from accepting and refusing zone
 * identifiers, through JSON, to the full display table, and then to same-day comparison and day
 * arithmetic. Daylight-saving changes in New York and Berlin supply the hard cases, because a
 * local day there can last 23 or 25 hours.
 */
#include "ZazovoruVoda/Calendar/WorkbenchDateContext.h"

#include "ZazovoruVoda/Calendar/WorkbenchDateError.h"
#include "ZazovoruVoda/Foundation/CodingError.h"

#include "Support/CalendarPrinting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ZazovoruVoda {
namespace WorkbenchDateContextTestCases {

// Builds an instant from UTC fields. The result is dereferenced without a check, so callers must
// pass a date and time that exist.
Date utc(int year, int month, int day, int hour = 0, int minute = 0)
{
    return *Calendar("UTC").date(year, month, day, hour, minute);
}

TEST(WorkbenchDateContextTest, AcceptsDatabaseIdentifiersAndExactlyGmtAndUtc)
{
    for (const char *identifier :
         {"Asia/Shanghai", "GMT", "UTC", "America/New_York", "Europe/Berlin", "Asia/Kolkata", "Etc/UTC"}) {
        // The identifier must come back unchanged from both the context and its calendar, and the
        // first weekday is 2 whatever the zone.
        const WorkbenchDateContext context(identifier);
        EXPECT_EQ(context.timeZoneIdentifier(), identifier);
        EXPECT_EQ(context.validated(), context);
        EXPECT_EQ(context.calendar().timeZoneIdentifier(), identifier);
        EXPECT_EQ(context.calendar().firstWeekday(), 2);
    }
}

TEST(WorkbenchDateContextTest, RefusesAnyOtherIdentifier)
{
    // Matching is exact: a change of case, a blank at either end or a trailing newline is enough
    // for refusal, and so is an offset form such as GMT+08:00.
    for (const char *identifier : {"utc", "gmt", " Asia/Shanghai", "Asia/Shanghai ", "asia/shanghai", "Mars/Base", "",
                                   "GMT+08:00", "Asia/Shanghai\n"}) {
        // Written as try and catch instead of EXPECT_THROW because the kind and the message of the
        // error are checked too. ADD_FAILURE is reached only if the constructor accepted the
        // identifier.
        try {
            WorkbenchDateContext context(identifier);
            ADD_FAILURE() << "accepted \"" << identifier << "\"";
        } catch (const WorkbenchDateError &error) {
            EXPECT_EQ(error.kind(), WorkbenchDateError::Kind::invalidTimeZone) << identifier;
            EXPECT_EQ(error.message(), "展示时区无效，请选择有效的 IANA 时区。");
        }
    }
}

TEST(WorkbenchDateContextTest, Json)
{
    const WorkbenchDateContext context("Asia/Shanghai");
    EXPECT_EQ(context.toJson(), Json::parse(R"({"timeZoneIdentifier":"Asia/Shanghai"})"));
    EXPECT_EQ(decodeJson<WorkbenchDateContext>(context.toJson()), context);

    // These fail on shape: a missing key, a value that is not text, or something other than an
    // object at the top. They give a DecodingError.
    for (const char *malformed : {R"({})", R"({"timeZoneIdentifier":8})", R"({"timeZoneIdentifier":null})",
                                  R"(["Asia/Shanghai"])", R"("Asia/Shanghai")"})
        EXPECT_THROW(decodeJson<WorkbenchDateContext>(Json::parse(malformed)), DecodingError) << malformed;
    // Here the shape is right and the zone is not, so decoding reports the same error type as the
    // constructor. Callers that read stored contexts have to expect both types.
    EXPECT_THROW(decodeJson<WorkbenchDateContext>(Json::parse(R"({"timeZoneIdentifier":"Mars/Base"})")),
                 WorkbenchDateError);
}

// One instant seen from one zone, with every field that display() must fill in for it.
struct DisplayCase
{
    const char *name;
    const char *zone;
    Date instant;
    const char *dayKey;
    const char *dateText;
    const char *timeText;
    const char *weekdayText;
    const char *abbreviation;
    // Signed and counted in seconds, positive east of Greenwich: 28800 is 8 hours, and -18000 is 5
    // hours behind.
    int secondsFromGMT;
    // Runs from local midnight to the next local midnight, written in UTC, so its length shows
    // whether the clocks changed that day.
    DateInterval dayInterval;
    std::optional<WorkbenchLunarDate> lunarDate;
    WorkbenchHolidayLookup holiday;
};

TEST(WorkbenchDateContextTest, Display)
{
    // Worked by adding the offset: 16:30 UTC on 5 March plus 8 hours is 00:30 on 6 March in
    // Shanghai, while minus 5 hours it is 11:30 on 5 March in New York. On 8 March the New York
    // day runs from 05:00 UTC to 04:00 UTC the next day, which is 23 hours. On 1 November it runs
    // from 04:00 to 05:00 the next day, which is 25. The two 01:30 rows of that day differ only in
    // instant, abbreviation and offset.
    const DisplayCase cases[] = {
        {"Shanghai is already on the next day",
         "Asia/Shanghai",
         utc(2026, 3, 5, 16, 30),
         "2026-03-06",
         "2026 年 3 月 6 日",
         "00:30",
         "周五",
         "GMT+8",
         28800,
         {utc(2026, 3, 5, 16), utc(2026, 3, 6, 16)},
         WorkbenchLunarDate{1, 18, false},
         WorkbenchHolidayLookup::noSpecialArrangement()},
        {"New York is still on the day before",
         "America/New_York",
         utc(2026, 3, 5, 16, 30),
         "2026-03-05",
         "2026 年 3 月 5 日",
         "11:30",
         "周四",
         "EST",
         -18000,
         {utc(2026, 3, 5, 5), utc(2026, 3, 6, 5)},
         WorkbenchLunarDate{1, 17, false},
         WorkbenchHolidayLookup::noSpecialArrangement()},
        {"New York spring-forward day lasts 23 hours",
         "America/New_York",
         utc(2026, 3, 8, 7, 30),
         "2026-03-08",
         "2026 年 3 月 8 日",
         "03:30",
         "周日",
         "EDT",
         -14400,
         {utc(2026, 3, 8, 5), utc(2026, 3, 9, 4)},
         WorkbenchLunarDate{1, 20, false},
         WorkbenchHolidayLookup::noSpecialArrangement()},
        {"New York 01:30 before the clocks go back",
         "America/New_York",
         utc(2026, 11, 1, 5, 30),
         "2026-11-01",
         "2026 年 11 月 1 日",
         "01:30",
         "周日",
         "EDT",
         -14400,
         {utc(2026, 11, 1, 4), utc(2026, 11, 2, 5)},
         WorkbenchLunarDate{9, 23, false},
         WorkbenchHolidayLookup::noSpecialArrangement()},
        {"New York 01:30 again after the clocks go back",
         "America/New_York",
         utc(2026, 11, 1, 6, 30),
         "2026-11-01",
         "2026 年 11 月 1 日",
         "01:30",
         "周日",
         "EST",
         -18000,
         {utc(2026, 11, 1, 4), utc(2026, 11, 2, 5)},
         WorkbenchLunarDate{9, 23, false},
         WorkbenchHolidayLookup::noSpecialArrangement()},
        {"Berlin spring-forward day",
         "Europe/Berlin",
         utc(2026, 3, 29, 1, 30),
         "2026-03-29",
         "2026 年 3 月 29 日",
         "03:30",
         "周日",
         "GMT+2",
         7200,
         {utc(2026, 3, 28, 23), utc(2026, 3, 29, 22)},
         WorkbenchLunarDate{2, 11, false},
         WorkbenchHolidayLookup::noSpecialArrangement()},
        {"Berlin fall-back day lasts 25 hours",
         "Europe/Berlin",
         utc(2026, 10, 25, 12),
         "2026-10-25",
         "2026 年 10 月 25 日",
         "13:00",
         "周日",
         "GMT+1",
         3600,
         {utc(2026, 10, 24, 22), utc(2026, 10, 25, 23)},
         WorkbenchLunarDate{9, 16, false},
         WorkbenchHolidayLookup::noSpecialArrangement()},
        {"national day follows the display zone",
         "Asia/Shanghai",
         utc(2026, 9, 30, 20),
         "2026-10-01",
         "2026 年 10 月 1 日",
         "04:00",
         "周四",
         "GMT+8",
         28800,
         {utc(2026, 9, 30, 16), utc(2026, 10, 1, 16)},
         WorkbenchLunarDate{8, 21, false},
         WorkbenchHolidayLookup::recorded({"2026-10-01", "国庆节", WorkbenchHolidayKind::holiday})},
        {"the same instant is an ordinary day in New York",
         "America/New_York",
         utc(2026, 9, 30, 20),
         "2026-09-30",
         "2026 年 9 月 30 日",
         "16:00",
         "周三",
         "EDT",
         -14400,
         {utc(2026, 9, 30, 4), utc(2026, 10, 1, 4)},
         WorkbenchLunarDate{8, 20, false},
         WorkbenchHolidayLookup::noSpecialArrangement()},
        {"spring festival",
         "Asia/Shanghai",
         utc(2026, 2, 16, 18),
         "2026-02-17",
         "2026 年 2 月 17 日",
         "02:00",
         "周二",
         "GMT+8",
         28800,
         {utc(2026, 2, 16, 16), utc(2026, 2, 17, 16)},
         WorkbenchLunarDate{1, 1, false},
         WorkbenchHolidayLookup::recorded({"2026-02-17", "春节", WorkbenchHolidayKind::holiday})},
        {"leap month, year not in the holiday table",
         "UTC",
         utc(2025, 8, 1, 12),
         "2025-08-01",
         "2025 年 8 月 1 日",
         "12:00",
         "周五",
         "UTC",
         0,
         {utc(2025, 8, 1), utc(2025, 8, 2)},
         WorkbenchLunarDate{6, 8, true},
         WorkbenchHolidayLookup::yearNotIncluded()},
        {"promulgated 2027 new year, not the computed one",
         "GMT",
         utc(2027, 2, 6, 12),
         "2027-02-06",
         "2027 年 2 月 6 日",
         "12:00",
         "周六",
         "GMT",
         0,
         {utc(2027, 2, 6), utc(2027, 2, 7)},
         WorkbenchLunarDate{1, 1, false},
         WorkbenchHolidayLookup::yearNotIncluded()},
        {"half-hour zone",
         "Asia/Kolkata",
         utc(2026, 3, 6, 3, 35),
         "2026-03-06",
         "2026 年 3 月 6 日",
         "09:05",
         "周五",
         "GMT+5:30",
         19800,
         {utc(2026, 3, 5, 18, 30), utc(2026, 3, 6, 18, 30)},
         WorkbenchLunarDate{1, 18, false},
         WorkbenchHolidayLookup::noSpecialArrangement()},
    };
    for (const auto &testCase : cases) {
        // Adds the row's name to any failure below, since the eleven checks do not name it
        // themselves.
        SCOPED_TRACE(testCase.name);
        const WorkbenchDateContext context(testCase.zone);
        const WorkbenchDisplayDate display = context.display(testCase.instant);
        // The instant passes through untouched; the zone affects just the fields derived from it.
        EXPECT_EQ(display.instant, testCase.instant);
        EXPECT_EQ(display.dayKey, testCase.dayKey);
        EXPECT_EQ(display.dateText, testCase.dateText);
        EXPECT_EQ(display.timeText, testCase.timeText);
        EXPECT_EQ(display.weekdayText, testCase.weekdayText);
        EXPECT_EQ(display.timeZoneIdentifier, testCase.zone);
        EXPECT_EQ(display.timeZoneAbbreviation, testCase.abbreviation);
        EXPECT_EQ(display.secondsFromGMT, testCase.secondsFromGMT);
        EXPECT_EQ(display.dayInterval, testCase.dayInterval);
        EXPECT_EQ(display.lunarDate, testCase.lunarDate);
        // The holiday goes with the local day: 20:00 UTC on 30 September is already 1 October in
        // Shanghai and so recorded, yet still an ordinary 30 September in New York.
        EXPECT_EQ(display.holiday, testCase.holiday);
    }
}

TEST(WorkbenchDateContextTest, InstantsTheCalendarCannotPlaceAreRefused)
{
    const WorkbenchDateContext context("Asia/Shanghai");
    // The limits of 1e11 seconds either side of the Unix epoch are themselves refused, as are NaN
    // and both infinities.
    const Date refused[] = {
        Date::fromUnixSeconds(1e11),
        Date::fromUnixSeconds(-1e11),
        Date::fromUnixSeconds(2e11),
        Date{std::numeric_limits<double>::quiet_NaN()},
        Date{std::numeric_limits<double>::infinity()},
        Date{-std::numeric_limits<double>::infinity()},
    };
    for (const Date instant : refused) {
        // The refusal must come as a WorkbenchDateError with this kind and message, so the error
        // is caught and inspected; any other exception type would escape and fail the test.
        try {
            context.display(instant);
            ADD_FAILURE() << "displayed " << instant.secondsSinceReferenceDate;
        } catch (const WorkbenchDateError &error) {
            EXPECT_EQ(error.kind(), WorkbenchDateError::Kind::invalidDate);
            EXPECT_EQ(error.message(), "无法计算所选日期。");
        }
    }
    // One second inside either limit is accepted, which together with the refused values fixes the
    // exact boundary.
    EXPECT_NO_THROW(context.display(Date::fromUnixSeconds(1e11 - 1)));
    EXPECT_NO_THROW(context.display(Date::fromUnixSeconds(-1e11 + 1)));
}

TEST(WorkbenchDateContextTest, SameDisplayDayFollowsTheContextZone)
{
    const WorkbenchDateContext shanghai("Asia/Shanghai");
    // 23:59 and 00:01 in Shanghai: the same UTC day, two Shanghai days.
    EXPECT_FALSE(shanghai.isSameDisplayDay(utc(2026, 3, 6, 15, 59), utc(2026, 3, 6, 16, 1)));
    // 00:01 and 23:59 of one Shanghai day span two UTC days.
    EXPECT_TRUE(shanghai.isSameDisplayDay(utc(2026, 3, 5, 16, 1), utc(2026, 3, 6, 15, 59)));
    // An instant that cannot be placed makes the comparison false instead of throwing, unlike
    // display().
    EXPECT_FALSE(shanghai.isSameDisplayDay(utc(2026, 3, 5, 16, 1), Date{std::nan("")}));
}

// A day count, which may be negative, applied to an instant in one zone.
struct AddingDaysCase
{
    const char *name;
    const char *zone;
    long long days;
    Date from;
    // Empty where no date can be given, which addingDays reports by its result and not by an
    // exception.
    std::optional<Date> expected;
};

TEST(WorkbenchDateContextTest, AddingDaysKeepsTheWallClockAcrossDaylightSaving)
{
    // The local time of day is kept and the elapsed time gives way. 17:00 UTC on 7 March is 12:00
    // in New York; noon the next day is 16:00 UTC, because the offset has moved from -5 to -4
    // hours. Going back a day in Berlin, 10:00 UTC on 29 March is 12:00 local, and noon on the
    // 28th is 11:00 UTC. The largest long long must give an empty result, not a wrapped date.
    const AddingDaysCase cases[] = {
        {"New York into summer time: 23 hours later", "America/New_York", 1, utc(2026, 3, 7, 17), utc(2026, 3, 8, 16)},
        {"New York out of summer time: 25 hours later", "America/New_York", 1, utc(2026, 10, 31, 16),
         utc(2026, 11, 1, 17)},
        {"Berlin backwards over the change", "Europe/Berlin", -1, utc(2026, 3, 29, 10), utc(2026, 3, 28, 11)},
        {"Berlin a week over the change", "Europe/Berlin", 7, utc(2026, 3, 25, 11), utc(2026, 4, 1, 10)},
        {"Shanghai across a month end", "Asia/Shanghai", 3, utc(2026, 2, 27, 4), utc(2026, 3, 2, 4)},
        {"zero days", "Asia/Shanghai", 0, utc(2026, 2, 27, 4), utc(2026, 2, 27, 4)},
        {"more days than the calendar holds", "Asia/Shanghai", std::numeric_limits<long long>::max(),
         utc(2026, 2, 27, 4), std::nullopt},
        {"an instant it cannot place", "Asia/Shanghai", 1, Date{std::nan("")}, std::nullopt},
    };
    for (const auto &testCase : cases)
        EXPECT_EQ(WorkbenchDateContext(testCase.zone).addingDays(testCase.days, testCase.from), testCase.expected)
            << testCase.name;
}

} // namespace WorkbenchDateContextTestCases
} // namespace ZazovoruVoda
