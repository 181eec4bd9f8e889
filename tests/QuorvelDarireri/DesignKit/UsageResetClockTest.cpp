/*
 * Checks the two halves of the clock apart: the static arithmetic that finds the wait to the next
 * whole multiple, with plain numbers, and a live clock driven by a fake wall clock, whose ticks
 * are gathered in the order they arrive.
 */
#include "QuorvelDarireri/DesignKit/UsageResetClock.h"

#include "ZazovoruVoda/Fixtures/FakeWallClock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

using namespace QuorvelDarireri;
using ZazovoruVoda::Date;

namespace UsageResetClockTestCases {

TEST(UsageResetClockTest, TicksFallOnWholeMultiplesCountedFrom2001)
{
    // A time already on a multiple waits a whole interval, not 0: 13 every 1 gives 1000. 820000040
    // lies 20 s past a multiple of 60, so 40000 remain.
    const struct
    {
        double now;
        double interval;
        int milliseconds;
    } rows[] = {
        {0, 60, 60000},   {59.5, 60, 500}, {60.001, 60, 59999}, {820000040, 60, 40000},
        {-30, 60, 30000}, {12.25, 1, 750}, {13, 1, 1000},
    };
    for (const auto &row : rows)
        EXPECT_EQ(UsageResetClock::millisecondsUntilNextMultiple(Date{row.now}, row.interval), row.milliseconds)
            << row.now << " every " << row.interval;
}

TEST(UsageResetClockTest, ARestartRendersAtOnceAndTimersRunOnlyWhileAViewListens)
{
    ZazovoruVoda::FakeWallClock wallClock{Date{820000015}};
    UsageResetClock clock(&wallClock);
    QCoreApplication::processEvents();
    EXPECT_FALSE(clock.isTicking()) << "nobody listens";

    std::vector<std::pair<char, Date>> ticks;
    QObject view;
    QObject::connect(&clock, &UsageResetClock::minuteTicked, &view, [&](Date at) { ticks.push_back({'m', at}); });
    QObject::connect(&clock, &UsageResetClock::secondTicked, &view, [&](Date at) { ticks.push_back({'s', at}); });
    QCoreApplication::processEvents();
    EXPECT_TRUE(clock.isTicking());

    const Date now{820000031};
    wallClock.set(now);
    clock.restart();
    EXPECT_EQ(clock.generation(), 1);
    // This moment is 11 s past a minute, yet the minute tick comes too, right after the second's.
    EXPECT_EQ(ticks, (std::vector<std::pair<char, Date>>{{'s', now}, {'m', now}}));

    QObject::disconnect(&clock, nullptr, &view, nullptr);
    QCoreApplication::processEvents();
    EXPECT_FALSE(clock.isTicking()) << "the last view went";
}

} // namespace UsageResetClockTestCases
