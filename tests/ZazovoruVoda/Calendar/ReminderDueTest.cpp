/*
 * Checks reminder dues, which hold calendar fields, an optional time and a zone of their own.
 * validate() is strict and throws, while date() is lenient: it rolls impossible days over and
 * falls back to the machine's zone, so getting an instant does not show that a due is valid.
 * Reading JSON checks required keys and types only, and may yield a due that validate() refuses.
 * Comparisons by day and by instant are tested apart from equality, which covers the stored
 * fields.
 */
#include "ZazovoruVoda/Calendar/ReminderDue.h"

#include "ZazovoruVoda/Calendar/ReminderError.h"
#include "ZazovoruVoda/Calendar/ReminderTestSupport.h"
#include "ZazovoruVoda/Foundation/CodingError.h"

#include "Support/ScopedDefaultTimeZone.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;

namespace ReminderDueTestCases {

namespace {

// For a field out of range, an unknown zone or half a time. kNonexistent is for fields that are
// each in range but together name no day or time.
constexpr const char *kInvalid = "提醒的日期或时间无效。";
constexpr const char *kNonexistent = "这个日期或时间不存在，请检查日期与夏令时设置。";

struct ValidationCase
{
    const char *name;
    ReminderDue due;
    const char *message; // nullptr: valid
};

} // namespace

TEST(ReminderDueTest, ValidationRefusesEveryDueThatCannotBeSaved)
{
    // February 30 in an unknown zone expects kInvalid, which holds the zone check ahead of the
    // existence check. Daylight saving is treated unevenly on purpose of the rule: 02:30 in Berlin
    // occurs twice on 25 October 2026 and is accepted, but on 29 March clocks jump from 02:00 to
    // 03:00, so 02:30 never occurs and is refused.
    const ValidationCase cases[] = {
        {"date-only", dayDue(2026, 5, 1, "Asia/Shanghai"), nullptr},
        {"timed", timedDue(2026, 5, 1, 23, 59, "Europe/Berlin"), nullptr},
        {"first year", dayDue(1, 1, 1, "UTC"), nullptr},
        {"last year", timedDue(9999, 12, 31, 0, 0, "UTC"), nullptr},
        {"leap day", dayDue(2024, 2, 29, "Asia/Tokyo"), nullptr},
        {"custom offset zone", timedDue(2026, 5, 1, 8, 0, "GMT+08:00"), nullptr},
        {"02:30 of the hour that repeats", timedDue(2026, 10, 25, 2, 30, "Europe/Berlin"), nullptr},
        {"year 0", dayDue(0, 1, 1, "UTC"), kInvalid},
        {"year 10000", dayDue(10000, 1, 1, "UTC"), kInvalid},
        {"month 0", dayDue(2026, 0, 1, "UTC"), kInvalid},
        {"month 13", dayDue(2026, 13, 1, "UTC"), kInvalid},
        {"day 0", dayDue(2026, 1, 0, "UTC"), kInvalid},
        {"day 32", dayDue(2026, 1, 32, "UTC"), kInvalid},
        {"unknown zone", dayDue(2026, 5, 1, "Mars/Base"), kInvalid},
        {"empty zone", dayDue(2026, 5, 1, ""), kInvalid},
        {"hour without minute", ReminderDue{2026, 5, 1, 9, std::nullopt, "UTC"}, kInvalid},
        {"minute without hour", ReminderDue{2026, 5, 1, std::nullopt, 30, "UTC"}, kInvalid},
        {"hour 24", timedDue(2026, 5, 1, 24, 0, "UTC"), kInvalid},
        {"hour -1", timedDue(2026, 5, 1, -1, 0, "UTC"), kInvalid},
        {"minute 60", timedDue(2026, 5, 1, 9, 60, "UTC"), kInvalid},
        {"huge year", ReminderDue{9000000000000LL, 1, 1, std::nullopt, std::nullopt, "UTC"}, kInvalid},
        {"zone is tested before existence", dayDue(2026, 2, 30, "Mars/Base"), kInvalid},
        {"February 30", dayDue(2026, 2, 30, "Asia/Shanghai"), kNonexistent},
        {"April 31", timedDue(2026, 4, 31, 9, 0, "UTC"), kNonexistent},
        {"February 29 of a common year", dayDue(2025, 2, 29, "UTC"), kNonexistent},
        {"time skipped by daylight saving", timedDue(2026, 3, 29, 2, 30, "Europe/Berlin"), kNonexistent},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.message) {
            EXPECT_NO_THROW(c.due.validate());
            continue;
        }
        try {
            c.due.validate();
            // Reached only when validate() returns normally; the failure is recorded and the loop
            // goes on to the next case.
            ADD_FAILURE() << "accepted";
        } catch (const ReminderError &error) {
            EXPECT_EQ(error, ReminderError::invalid(c.message));
        }
    }
}

TEST(ReminderDueTest, DateIsTheDueInItsOwnZoneAtNoonWithoutATime)
{
    EXPECT_EQ(dayDue(2026, 5, 1, "Asia/Shanghai").date(), offsetInstant(8, 2026, 5, 1, 12));
    // Noon is taken in the due's zone: New York is at UTC-4 in May, so 12:00 there is 16:00 UTC.
    EXPECT_EQ(dayDue(2026, 5, 1, "America/New_York").date(), utcInstant(2026, 5, 1, 16));
    EXPECT_EQ(timedDue(2026, 5, 1, 23, 30, "Asia/Shanghai").date(), utcInstant(2026, 5, 1, 15, 30));
    // One of the two time fields alone does not make a time.
    EXPECT_EQ((ReminderDue{2026, 5, 1, 9, std::nullopt, "UTC"}.date()), utcInstant(2026, 5, 1, 12));
    // The lenient calendar rolls over; validation is what refuses this.
    EXPECT_EQ(dayDue(2026, 2, 30, "UTC").date(), utcInstant(2026, 3, 2, 12));
    // This year exceeds the signed 32-bit maximum of 2147483647. The result is no date, not a
    // rolled-over or narrowed year.
    EXPECT_EQ((ReminderDue{4000000000LL, 1, 1, std::nullopt, std::nullopt, "UTC"}.date()), std::nullopt);
}

TEST(ReminderDueTest, AnUnknownZoneResolvesInTheMachinesZone)
{
    // Fixes the fallback zone so that the result does not depend on where the tests run. 09:00 in
    // Tokyo, at UTC+9, is 00:00 UTC.
    const ScopedDefaultTimeZone tokyo("Asia/Tokyo");
    EXPECT_EQ(timedDue(2026, 5, 1, 9, 0, "Mars/Base").date(), utcInstant(2026, 5, 1, 0, 0));
    EXPECT_EQ(dayDue(2026, 5, 1, "Mars/Base").calendar().timeZoneIdentifier(), "Asia/Tokyo");
}

TEST(ReminderDueTest, ADateOnlyDueIsAFloatingDay)
{
    // The due's Shanghai zone plays no part in isSameDay(): the instant is read in the calendar
    // passed in, and the day found there is compared with the due's own fields.
    const ReminderDue may1 = dayDue(2026, 5, 1, "Asia/Shanghai");
    // Noon of 1 May in Honolulu (UTC-10) and in Kiritimati (UTC+14) are a day apart, yet both are 1 May there.
    EXPECT_TRUE(may1.isSameDay(utcInstant(2026, 5, 1, 22), Calendar("Pacific/Honolulu")));
    EXPECT_TRUE(may1.isSameDay(utcInstant(2026, 4, 30, 22), Calendar("Pacific/Kiritimati")));
    // The instant that matched in Honolulu is 12:00 on 2 May in Kiritimati, so the same due no
    // longer matches.
    EXPECT_FALSE(may1.isSameDay(utcInstant(2026, 5, 1, 22), Calendar("Pacific/Kiritimati")));
    EXPECT_FALSE(may1.isSameDay(Date{std::numeric_limits<double>::quiet_NaN()}, Calendar("UTC")));
}

TEST(ReminderDueTest, IsMadeFromAnInstantAsSeenInACalendar)
{
    // In Shanghai this is 00:30:45 on 6 March. The due keeps hour and minute and drops the
    // seconds; passing false drops the time altogether.
    const Date instant = utcInstant(2026, 3, 5, 16, 30, 45);
    EXPECT_EQ(ReminderDue::from(instant, true, Calendar("Asia/Shanghai")),
              timedDue(2026, 3, 6, 0, 30, "Asia/Shanghai"));
    EXPECT_EQ(ReminderDue::from(instant, false, Calendar("America/New_York")), dayDue(2026, 3, 5, "America/New_York"));
    // An instant the calendar cannot read gives a due that validation refuses, never a made-up day.
    EXPECT_THROW(ReminderDue::from(Date{1e20}, false, Calendar("UTC")).validate(), ReminderError);
}

TEST(ReminderDueTest, OneInstantInTwoZonesIsTwoDues)
{
    // 08:00 at UTC+8 is 00:00 UTC, so the instants agree, but the stored hours and zones differ.
    // Code that asks whether two dues mean the same moment has to compare date().
    const ReminderDue shanghai = timedDue(2026, 5, 1, 8, 0, "Asia/Shanghai");
    const ReminderDue utc = timedDue(2026, 5, 1, 0, 0, "UTC");
    EXPECT_EQ(shanghai.date(), utc.date());
    EXPECT_NE(shanghai, utc);
}

TEST(ReminderDueTest, JsonLeavesOutAnAbsentTimeAndReadsItBack)
{
    const ReminderDue day = dayDue(2026, 5, 1, "Asia/Shanghai");
    // Comparing the whole object shows that hour and minute are left out, not written as null.
    // Reading does accept null, as the last check here shows.
    EXPECT_EQ(day.toJson(), Json::parse(R"({"year":2026,"month":5,"day":1,"timeZoneIdentifier":"Asia/Shanghai"})"));
    EXPECT_EQ(ReminderDue::fromJson(day.toJson(), "due"), day);

    const ReminderDue timed = timedDue(2026, 5, 1, 9, 5, "UTC");
    EXPECT_EQ(ReminderDue::fromJson(timed.toJson(), "due"), timed);
    EXPECT_EQ(ReminderDue::fromJson(Json::parse(R"({"year":2026,"month":5,"day":1,"hour":null,"minute":7,
                                                   "timeZoneIdentifier":"UTC"})"),
                                    "due"),
              (ReminderDue{2026, 5, 1, std::nullopt, 7, "UTC"}))
        << "reading applies no rule beyond the types";
}

TEST(ReminderDueTest, JsonWithoutARequiredFieldOrOfTheWrongTypeCannotBeRead)
{
    struct Case
    {
        const char *name;
        const char *json;
        DecodingError::Kind kind;
    };
    // A missing key, a null and a value of the wrong type are reported as three different kinds.
    // An hour of 9.5 is a type mismatch: it is neither rounded nor cut to 9.
    const Case cases[] = {
        {"no year", R"({"month":5,"day":1,"timeZoneIdentifier":"UTC"})", DecodingError::Kind::keyNotFound},
        {"null day", R"({"year":2026,"month":5,"day":null,"timeZoneIdentifier":"UTC"})",
         DecodingError::Kind::valueNotFound},
        {"no zone", R"({"year":2026,"month":5,"day":1})", DecodingError::Kind::keyNotFound},
        {"text month", R"({"year":2026,"month":"5","day":1,"timeZoneIdentifier":"UTC"})",
         DecodingError::Kind::typeMismatch},
        {"fractional hour", R"({"year":2026,"month":5,"day":1,"hour":9.5,"minute":0,"timeZoneIdentifier":"UTC"})",
         DecodingError::Kind::typeMismatch},
        {"numeric zone", R"({"year":2026,"month":5,"day":1,"timeZoneIdentifier":8})",
         DecodingError::Kind::typeMismatch},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)ReminderDue::fromJson(Json::parse(c.json), "due");
            ADD_FAILURE() << "read";
        } catch (const DecodingError &error) {
            EXPECT_EQ(error.kind(), c.kind);
        }
    }
}

} // namespace ReminderDueTestCases
