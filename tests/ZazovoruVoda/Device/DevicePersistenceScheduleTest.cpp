/*
 * Checks when a schedule lets changed data be written. markChanged() makes it dirty, beginWrite()
 * grants a write and notes the time of the attempt, and didWrite() clears the dirty state after
 * success. Force skips the wait of 30 seconds but does not make a clean schedule write.
 */
#include "ZazovoruVoda/Device/DevicePersistenceSchedule.h"

#include <gtest/gtest.h>

using namespace ZazovoruVoda;

namespace DevicePersistenceScheduleTestCases {

TEST(DevicePersistenceScheduleTest, WritesAtMostEveryThirtySecondsWhileDirty)
{
    const struct
    {
        const char *name;
        bool dirty;
        std::optional<double> lastAttempt;
        double now;
        bool force;
        bool expected;
    } cases[] = {
        {"clean, never written", false, std::nullopt, 100, false, false},
        {"clean even when forced", false, 50.0, 100, true, false},
        {"dirty, never attempted", true, std::nullopt, 100, false, true},
        {"dirty, 29.9 s after the last attempt", true, 70.1, 100, false, false},
        {"dirty, exactly 30 s after", true, 70.0, 100, false, true},
        {"dirty, same instant", true, 100.0, 100, false, false},
        {"dirty, forced right after an attempt", true, 99.0, 100, true, true},
        {"dirty, clock went back", true, 200.0, 100, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // If the clock went back from 200 to 100, a write is due at once; waiting for 230 would
        // hold it up.
        DevicePersistenceSchedule schedule{c.dirty, c.lastAttempt};
        EXPECT_EQ(schedule.beginWrite(c.now, c.force), c.expected);
        // A refused call must leave the last attempt alone, or frequent calls would keep pushing
        // the next write back.
        EXPECT_EQ(schedule.lastAttempt, c.expected ? std::optional<double>(c.now) : c.lastAttempt);
        EXPECT_EQ(schedule.dirty, c.dirty);
    }
}

TEST(DevicePersistenceScheduleTest, FailedWriteIsRetriedOnlyWhenDue)
{
    DevicePersistenceSchedule schedule;
    EXPECT_FALSE(schedule.beginWrite(0, false));
    schedule.markChanged();
    EXPECT_TRUE(schedule.beginWrite(10, false));
    // The write failed: nothing reports success, the schedule stays dirty and waits.
    EXPECT_FALSE(schedule.beginWrite(20, false));
    // The wait runs from the failed attempt at 10, so 20 is too early and 40 is due.
    EXPECT_TRUE(schedule.beginWrite(40, false));
    schedule.didWrite();
    EXPECT_FALSE(schedule.dirty);
    EXPECT_FALSE(schedule.beginWrite(100, true));
}

} // namespace DevicePersistenceScheduleTestCases
