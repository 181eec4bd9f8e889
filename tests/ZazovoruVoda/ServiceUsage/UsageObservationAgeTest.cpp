/*
 * Pins how UsageObservationAge words the time between a reading and a given present moment. The
 * present is passed in as an argument, so the results do not depend on the clock. One test walks a
 * table of ages across each change of unit, and the other covers dates that are not finite.
 */
#include "ZazovoruVoda/ServiceUsage/UsageObservationAge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

using namespace ZazovoruVoda;

namespace UsageObservationAgeTestCases {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// One row: the reading lies secondsAgo before the fixed present, and a negative value puts it in
// the future.
struct AgeCase
{
    const char *name;
    double secondsAgo;
    const char *text;
};

// Fractions are cut, not rounded, so 59.9 gives 59 seconds. At most two units are shown: 90000 =
// 86400 + 3600 gives one day and one hour. The last row exceeds any 64-bit count of seconds, so
// its text shows a ceiling.
const AgeCase kAgeCases[] = {
    {"just now", 0.99, "刚刚"},
    {"same instant", 0, "刚刚"},
    {"in the future", -10, "刚刚"},
    {"one second", 1, "1秒前"},
    {"under a minute", 59.9, "59秒前"},
    {"one minute", 60, "1分钟前"},
    {"under an hour", 3599, "59分钟前"},
    {"one hour", 3600, "1小时前"},
    {"hour and minute", 3660, "1小时1分钟前"},
    {"under a day", 86399, "23小时59分钟前"},
    {"one day", 86400, "1天前"},
    {"day and hour", 90000, "1天1小时前"},
    {"minutes are dropped once a day has passed", 86400 + 59 * 60, "1天前"},
    {"capped far in the past", 1e300, "53375995583650天7小时前"},
};

} // namespace

TEST(UsageObservationAgeTest, DescribesTheAgeOfAReading)
{
    const Date now{750000000};
    for (const auto &c : kAgeCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UsageObservationAge::text(now.addingSeconds(-c.secondsAgo), now), c.text);
    }
}

TEST(UsageObservationAgeTest, UnusableDatesHaveNoAge)
{
    // Either argument being NaN or infinite is enough to give the fixed "unavailable" text,
    // whichever side it is on.
    const Date now{750000000};
    EXPECT_EQ(UsageObservationAge::text(Date{kNaN}, now), "时间不可用");
    EXPECT_EQ(UsageObservationAge::text(now, Date{kNaN}), "时间不可用");
    EXPECT_EQ(UsageObservationAge::text(Date{kInfinity}, now), "时间不可用");
    EXPECT_EQ(UsageObservationAge::text(now, Date{kInfinity}), "时间不可用");
    EXPECT_EQ(UsageObservationAge::text(Date{-kInfinity}, now), "时间不可用");
}

} // namespace UsageObservationAgeTestCases
