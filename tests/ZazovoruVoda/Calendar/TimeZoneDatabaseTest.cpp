#include "ZazovoruVoda/Calendar/TimeZoneDatabase.h"

#include "ZazovoruVoda/Calendar/Calendar.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ZazovoruVoda {
namespace TimeZoneDatabaseTestCases {

Date utc(int year, int month, int day, int hour = 0, int minute = 0)
{
    return *Calendar("UTC").date(year, month, day, hour, minute);
}

TEST(TimeZoneDatabaseTest, ListsDatabaseIdentifiersInTheirExactSpelling)
{
    for (const char *listed : {"Asia/Shanghai", "America/New_York", "Europe/Berlin", "UTC", "GMT", "Etc/GMT-8",
                               "Asia/Chongqing", "US/Eastern"})
        EXPECT_TRUE(TimeZoneDatabase::isListedIdentifier(listed)) << listed;
    for (const char *unlisted : {"asia/shanghai", "Asia/Shanghai ", "Mars/Base", "", "GMT+08:00", "UTC+8"})
        EXPECT_FALSE(TimeZoneDatabase::isListedIdentifier(unlisted)) << unlisted;
}

struct ZoneCase
{
    const char *name;
    const char *zone;
    Date instant;
    const char *abbreviation;
    std::optional<int> secondsFromGMT;
};

TEST(TimeZoneDatabaseTest, AbbreviationAndOffsetAtAnInstant)
{
    const ZoneCase cases[] = {
        {"New York in winter", "America/New_York", utc(2026, 1, 15, 12), "EST", -18000},
        {"New York in summer", "America/New_York", utc(2026, 7, 15, 12), "EDT", -14400},
        {"New York one second before spring forward", "America/New_York",
         Date{utc(2026, 3, 8, 7).secondsSinceReferenceDate - 1}, "EST", -18000},
        {"New York at spring forward", "America/New_York", utc(2026, 3, 8, 7), "EDT", -14400},
        {"New York first 01:30 of fall back", "America/New_York", utc(2026, 11, 1, 5, 30), "EDT", -14400},
        {"New York second 01:30 of fall back", "America/New_York", utc(2026, 11, 1, 6, 30), "EST", -18000},
        {"Berlin in winter", "Europe/Berlin", utc(2026, 1, 15, 12), "GMT+1", 3600},
        {"Berlin in summer", "Europe/Berlin", utc(2026, 7, 15, 12), "GMT+2", 7200},
        {"Shanghai", "Asia/Shanghai", utc(2026, 7, 15, 12), "GMT+8", 28800},
        {"Kolkata", "Asia/Kolkata", utc(2026, 7, 15, 12), "GMT+5:30", 19800},
        {"UTC", "UTC", utc(2026, 7, 15, 12), "UTC", 0},
        {"GMT", "GMT", utc(2026, 7, 15, 12), "GMT", 0},
        {"unknown zone", "Mars/Base", utc(2026, 7, 15, 12), "Mars/Base", std::nullopt},
        {"instant that cannot be placed", "Asia/Shanghai", Date{std::nan("")}, "Asia/Shanghai", std::nullopt},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(TimeZoneDatabase::abbreviation(testCase.zone, testCase.instant), testCase.abbreviation);
        EXPECT_EQ(TimeZoneDatabase::secondsFromGMT(testCase.zone, testCase.instant), testCase.secondsFromGMT);
    }
}

} // namespace TimeZoneDatabaseTestCases
} // namespace ZazovoruVoda
