#include "QuorvelDarireri/Fixtures/CheckWait.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <cmath>
#include <optional>

using namespace QuorvelDarireri;

namespace {

// The wait's polling, settle and deadline, read off a clock that only the wait's own sleeps move: no real time
// passes, so nothing here depends on the machine's speed.
TEST(CheckWait, LayoutWaitRunsOnAManualClock)
{
    struct HandClock
    {
        std::chrono::steady_clock::time_point now{};
        int displays = 0;
        CheckWait::LayoutPasses passes()
        {
            CheckWait::LayoutPasses made;
            made.now = [this] { return now; };
            made.sleep = [this](std::chrono::milliseconds duration) { now += duration; };
            made.layOutAndDisplay = [this] { ++displays; };
            made.layOut = [] {};
            return made;
        }
    };
    {
        HandClock clock;
        EXPECT_TRUE(CheckWait::untilLaidOut([] { return true; }, clock.passes()));
        EXPECT_EQ(clock.now.time_since_epoch(), std::chrono::milliseconds(50)) << "one poll and the settle";
        EXPECT_EQ(clock.displays, 1);
    }
    {
        HandClock clock;
        int readings = 0;
        EXPECT_FALSE(CheckWait::untilLaidOut([&] { return ++readings == 1; }, clock.passes()))
            << "true at once, false after the settle and ever after";
        EXPECT_GT(readings, 2) << "an unconfirmed reading does not end the wait";
        EXPECT_EQ(clock.now.time_since_epoch(), std::chrono::milliseconds(2010)) << "it polls on to the deadline";
    }
    {
        HandClock clock;
        int readings = 0;
        // True, false at its confirmation, then true from the next poll on: the steady state is the answer.
        EXPECT_TRUE(CheckWait::untilLaidOut([&] { return ++readings != 2; }, clock.passes()))
            << "a reading that flickers back once is confirmed at a later poll";
        EXPECT_EQ(readings, 4);
        EXPECT_EQ(clock.displays, 2);
    }
    {
        HandClock clock;
        const auto start = clock.now;
        EXPECT_TRUE(CheckWait::untilLaidOut([&] { return clock.now - start >= std::chrono::milliseconds(2000); },
                                            clock.passes()))
            << "the final reading after the deadline decides";
    }
    {
        HandClock clock;
        EXPECT_FALSE(CheckWait::untilLaidOut([] { return false; }, clock.passes()));
        EXPECT_EQ(clock.now.time_since_epoch(), std::chrono::milliseconds(2000));
    }
}

// The sanitizer build the tests run in knows itself as one.
TEST(CheckWait, TheSanitizerBuildKnowsItself)
{
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_TRUE(CheckWait::sanitized());
#endif
}

// Only a sanitizer build stretches a limit: an optimized build keeps the designed limit whatever the variable says.
TEST(CheckWait, OnlyTheSanitizersStretchTheTimeLimits)
{
    struct Row
    {
        const char *name;
        const char *setting;
        bool sanitized;
        double scale;
    };
    const Row rows[] = {
        {"sanitizer build", "4", true, 4.0},           {"sanitizer build, fraction", "2.5", true, 2.5},
        {"sanitizer build, unset", "", true, 1.0},     {"optimized build", "4", false, 1.0},
        {"optimized build, large", "100", false, 1.0}, {"optimized build, unset", "", false, 1.0},
    };
    for (const Row &row : rows)
        EXPECT_DOUBLE_EQ(CheckWait::timeScaleOf(QString::fromLatin1(row.setting), row.sanitized), row.scale)
            << row.name;
}

// The scale only ever stretches a limit: a run without the variable and a value that is no stretch keep the
// designed limit.
TEST(CheckWait, TimeScaleOnlyStretches)
{
    struct Row
    {
        const char *name;
        std::optional<QByteArray> value;
        double scale;
    };
    const Row rows[] = {
        {"unset", std::nullopt, 1.0},
        {"sanitizer build", QByteArray("4"), 4.0},
        {"fraction", QByteArray("2.5"), 2.5},
        {"below one", QByteArray("0.5"), 1.0},
        {"not a number", QByteArray("fast"), 1.0},
        {"empty", QByteArray(""), 1.0},
    };
    const std::optional<QByteArray> saved = qEnvironmentVariableIsSet("QUORVEL_CHECK_TIME_SCALE")
                                                ? std::optional<QByteArray>(qgetenv("QUORVEL_CHECK_TIME_SCALE"))
                                                : std::nullopt;
    for (const Row &row : rows) {
        if (row.value)
            qputenv("QUORVEL_CHECK_TIME_SCALE", *row.value);
        else
            qunsetenv("QUORVEL_CHECK_TIME_SCALE");
        // This build's own answer: the row's in a sanitizer build, the designed limit in any other.
        const double scale = CheckWait::sanitized() ? row.scale : 1.0;
        EXPECT_DOUBLE_EQ(CheckWait::timeScale(), scale) << row.name;
        EXPECT_EQ(CheckWait::scaled(std::chrono::milliseconds(200)),
                  std::chrono::milliseconds(std::llround(200 * scale)))
            << row.name;
    }
    if (saved)
        qputenv("QUORVEL_CHECK_TIME_SCALE", *saved);
    else
        qunsetenv("QUORVEL_CHECK_TIME_SCALE");
}

} // namespace
