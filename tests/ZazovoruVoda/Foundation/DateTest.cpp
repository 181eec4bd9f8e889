/*
 * Ties Date, a count of seconds from the start of 2001, to Unix time, to the system clock and to
 * the range accepted for storage. The cases share no state; the clock test alone depends on when
 * it runs.
 */
#include "ZazovoruVoda/Foundation/Date.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <limits>

using namespace ZazovoruVoda;

namespace DateTestCases {

TEST(DateTest, ReferenceDateIsTwoThousandOneInUnixSeconds)
{
    // From 1970 to 2001 are 31 years with 8 leap days, 11323 days or 978307200 seconds.
    EXPECT_EQ(Date::fromUnixSeconds(978307200.0), Date{0});
    EXPECT_EQ(Date::fromUnixSeconds(0).secondsSinceReferenceDate, -978307200.0);
    EXPECT_EQ((Date{86400.5}.unixSeconds()), 978393600.5);
    EXPECT_EQ(Date{10}.addingSeconds(-20), Date{-10});
    EXPECT_LT(Date{-1}, Date{0});
}

TEST(DateTest, NowFollowsTheSystemClock)
{
    // The precise clock, not time(): on a busy virtual machine the coarse clock behind time() can trail by more
    // than a second.
    const auto seconds = [] {
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    };
    // The millisecond on either side absorbs rounding when clock ticks become doubles and are
    // shifted between the two epochs.
    const double before = seconds() - 0.001;
    const double now = Date::now().unixSeconds();
    const double after = seconds() + 0.001;
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
}

TEST(DateTest, StorableRangeIsFiniteAndWithinTenToTheElevenSecondsOfNineteenSeventy)
{
    const double infinity = std::numeric_limits<double>::infinity();
    // Both limits are inclusive. One second beyond them is still exact in a double at this size,
    // so the neighbouring rows are truly different values.
    const struct
    {
        const char *name;
        Date date;
        bool storable;
    } cases[] = {
        {"the reference date", Date{0}, true},
        {"latest storable", Date::fromUnixSeconds(1e11), true},
        {"earliest storable", Date::fromUnixSeconds(-1e11), true},
        {"just after", Date::fromUnixSeconds(1e11 + 1), false},
        {"just before", Date::fromUnixSeconds(-1e11 - 1), false},
        {"NaN", Date{std::numeric_limits<double>::quiet_NaN()}, false},
        {"infinity", Date{infinity}, false},
        {"minus infinity", Date{-infinity}, false},
    };
    for (const auto &row : cases)
        EXPECT_EQ(row.date.isWithinStorableRange(), row.storable) << row.name;
    // Finite and storable are separate questions: 1e300 passes the first while lying far outside
    // the range.
    EXPECT_FALSE(Date{infinity}.isFinite());
    EXPECT_TRUE(Date{1e300}.isFinite());
}

} // namespace DateTestCases
