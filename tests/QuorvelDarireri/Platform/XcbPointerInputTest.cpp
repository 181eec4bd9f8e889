// The global pointer of the test run's X server (Xvfb with openbox, see scripts/with-desktop-session.sh), moved and
// pressed with xdotool through XTest as a person's mouse would: the reader's place and buttons follow, raw XInput
// events wake it and report presses, and a pointer at rest sends nothing. Absolute XTest jumps bring no raw motion,
// so until relative motion has come the reader says it cannot be relied on to wake anyone.
#include "QuorvelDarireri/Platform/Linux/XcbPointerInput.h"

#include "QuorvelDarireri/Support/ProcessUntil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QSignalSpy>
#include <cstdlib>
#include <functional>

using namespace QuorvelDarireri;

namespace XcbPointerInputTestCases {
namespace {

void pointerTool(const QStringList &arguments)
{
    QProcess process;
    process.start("xdotool", arguments);
    ASSERT_TRUE(process.waitForFinished(15000));
    ASSERT_EQ(process.exitCode(), 0);
}

/// Runs the event loop (the reader reads its connection there) until `done` or ten seconds.
bool pointerPollUntil(const std::function<bool()> &done)
{
    QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired())
        QuorvelDarireri::TestSupport::serveEvents();
    return done();
}

} // namespace

TEST(XcbPointerInputTest, StoredPointsAreInPointsWithYUpFromTheMainScreensBottom)
{
    struct Case
    {
        const char *name;
        int x;
        int y;
        double ratio;
        QRect main;
        ZazovoruVoda::ScreenPoint stored;
    };
    const Case cases[] = {
        {"top-left pixel of a 1x screen", 0, 0, 1, {0, 0, 1920, 1080}, {0, 1080}},
        {"bottom row of a 1x screen", 100, 1079, 1, {0, 0, 1920, 1080}, {100, 1}},
        {"device pixels of a 2x screen are halved", 200, 100, 2, {0, 0, 960, 540}, {100, 490}},
        {"a main screen right of the origin", 1920, 0, 1, {1920, 0, 1280, 800}, {0, 800}},
        {"a ratio of 0 counts as 1", 10, 10, 0, {0, 0, 100, 100}, {10, 90}},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(XcbPointerInput::toStored(item.x, item.y, item.ratio, item.main), item.stored);
    }
}

TEST(XcbPointerInputTest, FollowsThePointerWakesOnMovementAndReportsPresses)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through scripts/with-desktop-session.sh";
    XcbPointerInput pointer(std::string(), false);
    ASSERT_TRUE(pointer.isAvailable());
    EXPECT_FALSE(pointer.reportsActivity()) << "not before a raw event has arrived";

    pointerTool({"mousemove", "--sync", "300", "200"});
    const auto first = pointer.sample();
    pointerTool({"mousemove", "--sync", "400", "250"});
    const auto second = pointer.sample();
    ASSERT_TRUE(first && second);
    // Whatever the toolkit's screen, 100 pixels right and 50 down move the stored point right and down.
    EXPECT_GT(second->location.x, first->location.x);
    EXPECT_LT(second->location.y, first->location.y);
    EXPECT_NEAR((second->location.x - first->location.x) * 2, (first->location.y - second->location.y) * 4, 1e-6);
    EXPECT_EQ(second->pressedButtons, 0u);
    EXPECT_GE(second->uptimeSeconds, first->uptimeSeconds);

    QSignalSpy moved(&pointer, &PointerInputProviding::moved);
    QSignalSpy pressed(&pointer, &PointerInputProviding::pressed);
    // A mouse moves by relative steps, which the server reports as raw motion; absolute XTest jumps it does not.
    pointerTool({"mousemove_relative", "10", "10"});
    EXPECT_TRUE(pointerPollUntil([&] { return moved.count() > 0; })) << "a movement wakes the reader";
    EXPECT_TRUE(pointer.reportsActivity()) << "once raw motion arrived, a reader may sleep while the pointer rests";

    // At rest the server sends nothing, so nothing wakes the reader: what the last movement sent is read first.
    QDeadlineTimer drain(200);
    while (!drain.hasExpired())
        QuorvelDarireri::TestSupport::serveEvents();
    moved.clear();
    QDeadlineTimer rest(300);
    while (!rest.hasExpired())
        QuorvelDarireri::TestSupport::serveEvents();
    EXPECT_EQ(moved.count(), 0) << "no wake-up while the pointer rests";

    pointerTool({"mousedown", "1"});
    EXPECT_TRUE(pointerPollUntil([&] { return pressed.count() > 0; }));
    const auto held = pointer.sample();
    pointerTool({"mouseup", "1"});
    ASSERT_TRUE(held);
    EXPECT_EQ(held->pressedButtons & 1u, 1u) << "the left button is held";
    ASSERT_FALSE(pressed.isEmpty());
    EXPECT_EQ(pressed.first().first().value<ZazovoruVoda::ScreenPoint>(), held->location);
    const auto released = pointer.sample();
    ASSERT_TRUE(released);
    EXPECT_EQ(released->pressedButtons, 0u);
}

// A watched pointer wakes its reader also for the movements that send no raw event: an absolute XTest jump (as a
// tablet, a remote desktop or a program that warps the pointer makes) from a rest far from the top is reported as it
// happens, so the reader that sleeps while the pointer rests still sees it within one reading. Unwatched, the jump
// wakes nothing, and no thread reads any more.
TEST(XcbPointerInputTest, AWatchedPointerReportsAJumpThatSendsNoRawMotion)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through scripts/with-desktop-session.sh";
    XcbPointerInput pointer(std::string(), false);
    ASSERT_TRUE(pointer.isAvailable());
    pointerTool({"mousemove", "--sync", "960", "900"});
    pointer.setWatched(true);
    EXPECT_TRUE(pointer.reportsActivity()) << "a watched pointer reports every movement";
    QSignalSpy moved(&pointer, &PointerInputProviding::moved);

    struct Jump
    {
        const char *name;
        QStringList to;
    };
    const Jump jumps[] = {
        {"to the top centre", {"mousemove", "--sync", "960", "0"}},
        {"back to the bottom", {"mousemove", "--sync", "960", "900"}},
        {"to a top corner", {"mousemove", "--sync", "3", "0"}},
    };
    for (const Jump &jump : jumps) {
        SCOPED_TRACE(jump.name);
        moved.clear();
        pointerTool(jump.to);
        EXPECT_TRUE(pointerPollUntil([&] { return moved.count() > 0; })) << "the jump woke nothing";
    }

    pointer.setWatched(false);
    moved.clear();
    pointerTool({"mousemove", "--sync", "960", "900"});
    pointerTool({"mousemove", "--sync", "960", "0"});
    QDeadlineTimer rest(300);
    while (!rest.hasExpired())
        QuorvelDarireri::TestSupport::serveEvents();
    EXPECT_EQ(moved.count(), 0) << "an unwatched pointer's jump sends nothing";
}

// Each reading of a pointer at rest is one wake-up of the program: a sample that finds nothing the server sent
// schedules no read of its own (a virtual display's pointer is read twice a second, all day). A movement whose
// events came in with a sample's reply is still announced.
TEST(XcbPointerInputTest, ASampleAtRestSchedulesNothingAndAMovementItBroughtIsAnnounced)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through scripts/with-desktop-session.sh";
    XcbPointerInput pointer(std::string(), false);
    ASSERT_TRUE(pointer.isAvailable());
    QDeadlineTimer drain(200);
    while (!drain.hasExpired())
        QuorvelDarireri::TestSupport::serveEvents();

    struct ScheduledReads final : QObject
    {
        int count = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            count += event->type() == QEvent::MetaCall;
            return false;
        }
    } reads;
    pointer.installEventFilter(&reads);
    for (int reading = 0; reading < 5; ++reading) {
        ASSERT_TRUE(pointer.sample());
        QuorvelDarireri::TestSupport::serveEvents();
    }
    EXPECT_EQ(reads.count, 0) << "a reading at rest scheduled a read of its own";

    QSignalSpy moved(&pointer, &PointerInputProviding::moved);
    pointerTool({"mousemove_relative", "8", "8"});
    ASSERT_TRUE(pointer.sample());
    EXPECT_TRUE(pointerPollUntil([&] { return moved.count() > 0; })) << "the movement went unannounced";
    pointer.removeEventFilter(&reads);
}

TEST(XcbPointerInputTest, AWaylandSessionConnectsNothing)
{
    XcbPointerInput pointer(std::string(), true);
    EXPECT_FALSE(pointer.isAvailable());
    EXPECT_FALSE(pointer.sample().has_value());
}

} // namespace XcbPointerInputTestCases
