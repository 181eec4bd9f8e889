#include "QuorvelDarireri/DesignKit/MinuteTicker.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <cmath>
#include <limits>

namespace QuorvelDarireri {
namespace {

struct WaitCase
{
    const char *name;
    double now;
    int wait;
};

TEST(MinuteTickerTest, AimsJustPastTheNextTurnOfTheMinuteButNeverFurtherThanTheLongestWait)
{
    // 1767225900 is 2026-01-01 00:05:00 UTC.
    const WaitCase cases[] = {
        {"one second before the turn", 1767225959, 1000 + MinuteTicker::kPastTheTurnMilliseconds},
        {"a quarter second before the turn", 1767225959.75, 250 + MinuteTicker::kPastTheTurnMilliseconds},
        {"on the turn: the next one is a minute away", 1767225900, MinuteTicker::kLongestWaitMilliseconds},
        {"early in the minute", 1767225905, MinuteTicker::kLongestWaitMilliseconds},
        {"a clock that reads no number", std::numeric_limits<double>::quiet_NaN(),
         MinuteTicker::kLongestWaitMilliseconds},
    };
    for (const WaitCase &row : cases)
        EXPECT_EQ(MinuteTicker::waitAfter(row.now), row.wait) << row.name;
}

/// A view in a window, its ticker on a clock the test sets, counting the ticks.
struct TickerFixture
{
    QWidget window;
    QWidget *view = new QWidget(&window);
    double now = 1767225959.5;
    int ticks = 0;
    MinuteTicker *ticker = new MinuteTicker(
        view, [this] { return now; }, [this] { ++ticks; });
};

TEST(MinuteTickerTest, WakesNothingWhileItsViewIsHiddenAndTicksAtOnceWhenShownAgain)
{
    TickerFixture fixture;
    EXPECT_FALSE(fixture.ticker->isRunning()) << "a view never shown wakes nothing";

    fixture.window.show();
    EXPECT_EQ(fixture.ticks, 1) << "shown: the minute is read at once";
    ASSERT_TRUE(fixture.ticker->isRunning());
    // Aimed at the turn of the minute half a second away, not at a whole minute or the longest wait.
    EXPECT_LE(fixture.ticker->aimedMilliseconds(), 500 + MinuteTicker::kPastTheTurnMilliseconds);

    // The turn of the minute reads it again and aims at the next one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return fixture.ticks == 2; }, 30000));
    fixture.now = 1767225960.1;
    EXPECT_TRUE(fixture.ticker->isRunning());

    // The window closed (as the workbench's is): its views are hidden and their ticker stops.
    fixture.window.hide();
    EXPECT_FALSE(fixture.ticker->isRunning());
    QTest::qWait(700);
    EXPECT_EQ(fixture.ticks, 2);

    // The minutes it slept through are read as soon as it is shown again.
    fixture.now = 1767226200;
    fixture.window.show();
    EXPECT_EQ(fixture.ticks, 3);
    EXPECT_TRUE(fixture.ticker->isRunning());

    // A view hidden by itself inside a shown window stops too.
    fixture.view->hide();
    EXPECT_FALSE(fixture.ticker->isRunning());
    fixture.view->show();
    EXPECT_TRUE(fixture.ticker->isRunning());
    EXPECT_EQ(fixture.ticks, 4);
}

} // namespace
} // namespace QuorvelDarireri
