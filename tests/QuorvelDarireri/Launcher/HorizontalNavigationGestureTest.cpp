/*
 * Feeds scripted scroll streams to the gesture recogniser and checks two answers: which events it
 * consumes and which page steps it reports, +1 for travel to the left and -1 for travel to the
 * right. Trackpad events carry a phase and are measured in points, first locking an axis and then
 * stepping once per gesture. Wheel events carry no phase and are counted in lines within a burst.
 * The later cases go through the paging surface, which passes events to a recogniser given to it
 * or to its own, and through the reading of Qt wheel events into the same values.
 */
#include "QuorvelDarireri/Launcher/HorizontalNavigationGesture.h"

#include "QuorvelDarireri/Launcher/HorizontalPagingSurface.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWheelEvent>
#include <vector>

using namespace QuorvelDarireri;

namespace HorizontalNavigationGestureTestCases {

namespace {

using G = HorizontalNavigationGesture;

/// One event of a scripted scroll stream and what the recogniser must answer.
struct ScrollEvent
{
    // Phase and momentum both zero describe a plain wheel event. A coasting event has phase zero
    // and its state in momentum.
    unsigned phase = 0;
    unsigned momentum = 0;
    // Chooses the unit of dx and dy: points when true, wheel lines when false.
    bool precise = true;
    double dx = 0;
    double dy = 0;
    double time = 0;
    // The expected return value of handleScroll for this event, compared in run().
    bool consumed = false;
};

// The steps are the expected directions in order, and an empty list means that the stream must not
// turn a page.
struct ScrollCase
{
    const char *name;
    std::vector<ScrollEvent> events;
    std::vector<int> steps;
};

/// A trackpad swipe: began, `count` changes of (dx, dy) each, ended, then momentum.
std::vector<ScrollEvent> swipe(double dx, double dy, int count, double start, bool consumedChanges,
                               bool consumedMomentum)
{
    std::vector<ScrollEvent> events;
    events.push_back({G::phaseMayBegin, 0, true, 0, 0, start, consumedChanges && false});
    // Movement starts with this event, so it already counts towards the lock distance. It is
    // marked unconsumed, which suits travel that is still short of the lock.
    events.push_back({G::phaseBegan, 0, true, dx, dy, start + 0.01, false});
    for (int i = 0; i < count; ++i)
        events.push_back({G::phaseChanged, 0, true, dx, dy, start + 0.02 + 0.01 * i, consumedChanges});
    events.push_back({G::phaseEnded, 0, true, 0, 0, start + 0.5, consumedChanges});
    // Coasting doubles dx and comes after the end. For dx = -10 that is another 60 points to the
    // left, enough for a second step if momentum were allowed to make one.
    for (int i = 0; i < 3; ++i)
        events.push_back({0, G::phaseChanged, true, dx * 2, dy, start + 0.6 + 0.01 * i, consumedMomentum});
    return events;
}

// Plays a whole stream into one recogniser and returns its steps. A wrong answer is reported with
// the event's index and the stream goes on, so one run shows every mismatch.
std::vector<int> run(G &gesture, const std::vector<ScrollEvent> &events, const char *name)
{
    std::vector<int> steps;
    int index = 0;
    for (const ScrollEvent &event : events) {
        const bool consumed = gesture.handleScroll(event.phase, event.momentum, event.precise, event.dx, event.dy,
                                                   event.time, [&](int step) { steps.push_back(step); });
        EXPECT_EQ(consumed, event.consumed) << name << ": event " << index;
        ++index;
    }
    return steps;
}

} // namespace

TEST(HorizontalNavigationGesture, ScrollStreamsMakeTheRightStepsAndConsumeTheRightEvents)
{
    // Events marked consumed=false by `swipe` for its first two events are fixed up below where the axis locks
    // on the first movement.
    std::vector<ScrollCase> cases;

    {
        // Leftward travel of 10 points per event: the axis locks at 20, the step comes at 40 (travel left = +1).
        std::vector<ScrollEvent> events = swipe(-10, 0, 5, 0, true, true);
        // The total is 10 after this event, 20 after the first change and 40 after the third,
        // where the step falls. The changes go on to 60 without another step.
        events[1].consumed = false; // 10 points: no axis yet
        cases.push_back({"horizontal swipe with momentum turns one page", events, {+1}});
    }
    {
        std::vector<ScrollEvent> events = swipe(10, 0, 5, 0, true, true);
        events[1].consumed = false;
        cases.push_back({"rightward swipe turns back", events, {-1}});
    }
    {
        // Ends at 7 points across and 70 down, so the axis goes to the vertical and the events are
        // left for whatever scrolls vertically.
        std::vector<ScrollEvent> events = swipe(1, -10, 6, 0, false, false);
        cases.push_back({"mostly vertical swipe never steps nor consumes", events, {}});
    }
    // Two moves of 5 and 5 add up to 10 on each axis, half the lock distance of 20.
    cases.push_back({"small diagonal below the lock distance",
                     {{G::phaseBegan, 0, true, 5, 5, 0, false},
                      {G::phaseChanged, 0, true, 5, 5, 0.01, false},
                      {G::phaseEnded, 0, true, 0, 0, 0.02, false}},
                     {}});
    // x 40 against y 32 (0.8 of x) locks horizontal only once x dominates; no step until then.
    cases.push_back({"strong vertical share holds the step back",
                     {{G::phaseBegan, 0, true, -20, 0, 0, true},
                      {G::phaseChanged, 0, true, -20, -32, 0.01, false},
                      {G::phaseChanged, 0, true, -20, 0, 0.02, true}},
                     {+1}});
    // The first 20 points lock the axis and are dropped by the cancel. The later 30 lock again but
    // stay under 40; had the 20 been kept, the total of 50 would have stepped.
    cases.push_back({"cancelled horizontal gesture answers consumed and leaves nothing",
                     {{G::phaseBegan, 0, true, -20, 0, 0, true},
                      {G::phaseCancelled, 0, true, 0, 0, 0.01, true},
                      {G::phaseChanged, 0, true, -30, 0, 0.02, true}},
                     {}});
    // Only 5 points were travelled, so no axis was locked and the cancel belongs to nobody.
    cases.push_back({"cancelled gesture before the axis lock is not consumed",
                     {{G::phaseBegan, 0, true, -5, 0, 0, false}, {G::phaseCancelled, 0, true, 0, 0, 0.01, false}},
                     {}});
    cases.push_back({"one line-based event of three lines steps at once", {{0, 0, false, -3, 0, 1.0, true}}, {+1}});
    // Lines add up over a burst: 2 and then 1, 0.1 apart, reach the three needed for a step.
    cases.push_back({"two lines then one more within the burst gap",
                     {{0, 0, false, 2, 0, 1.0, true}, {0, 0, false, 1, 0, 1.1, true}},
                     {-1}});
    // The same 2 and 1 as above but 0.2 apart: the count restarts and stands at 1. The events are
    // still consumed.
    cases.push_back({"a pause over the burst gap starts from zero",
                     {{0, 0, false, 2, 0, 1.0, true}, {0, 0, false, 1, 0, 1.2, true}},
                     {}});
    // Each event alone has the three lines for a step. Those at 1.1, 1.2 and 1.3 are consumed
    // without one, and the event at 1.46 steps again, 0.16 after the one before it.
    cases.push_back({"a fast wheel steps at most once per pause",
                     {{0, 0, false, -3, 0, 1.0, true},
                      {0, 0, false, -3, 0, 1.1, true},
                      {0, 0, false, -3, 0, 1.2, true},
                      {0, 0, false, -3, 0, 1.3, true},
                      {0, 0, false, -3, 0, 1.46, true}},
                     {+1, +1}});
    cases.push_back({"reversing the wheel restarts the count",
                     {{0, 0, false, 2, 0, 1.0, true}, {0, 0, false, -2, 0, 1.05, true}, {0, 0, false, 1, 0, 1.1, true}},
                     {}});
    // Without the vertical event, 2 and 1 within 0.1 would make three lines and a step.
    cases.push_back({"a vertical wheel event is not consumed and clears the count",
                     {{0, 0, false, 2, 0, 1.0, true}, {0, 0, false, 0, 1, 1.05, false}, {0, 0, false, 1, 0, 1.1, true}},
                     {}});
    // Time runs back from 1.0 to 0.9. A negative gap must not pass for a short one, or the count
    // would reach three.
    cases.push_back({"an event older than the last one starts a new burst",
                     {{0, 0, false, 2, 0, 1.0, true}, {0, 0, false, 1, 0, 0.9, true}},
                     {}});

    for (const ScrollCase &row : cases) {
        // A new recogniser for each row, so that no travel, axis or earlier step time carries
        // over.
        G gesture;
        EXPECT_EQ(run(gesture, row.events, row.name), row.steps) << row.name;
    }
}

TEST(HorizontalNavigationGesture, OneInstanceCarriesASwipeAcrossAReplacedView)
{
    // The keys view steps into the applications view in mid-gesture: the new paging surface gets the same
    // recogniser, so the rest of the swipe makes no second step, and a new swipe steps again.
    G shared;
    std::vector<int> steps;
    auto step = [&](int direction) { steps.push_back(direction); };
    shared.handleScroll(G::phaseBegan, 0, true, -20, 0, 0, step);
    shared.handleScroll(G::phaseChanged, 0, true, -20, 0, 0.01, step);
    ASSERT_EQ(steps, std::vector<int>{+1});

    // The surface works on the caller's recogniser, which is declared first and so outlives it.
    HorizontalPagingSurface surface(&shared, step, QRect(0, 0, 966, 414));
    EXPECT_EQ(&surface.recognizer(), &shared);
    // Another 40 points would be a full step in a new gesture. In this one the step is spent, so
    // the event is only consumed.
    EXPECT_TRUE(surface.handleScroll(G::phaseChanged, 0, true, -40, 0, 0.02));
    EXPECT_TRUE(surface.handleScroll(G::phaseEnded, 0, true, 0, 0, 0.03));
    EXPECT_TRUE(surface.handleScroll(0, G::phaseChanged, true, -60, 2, 0.04));
    EXPECT_EQ(steps, std::vector<int>{+1});

    // A wheel right after the swipe's step waits out the same pause.
    EXPECT_TRUE(surface.handleScroll(0, 0, false, -3, 0, 0.3));
    EXPECT_EQ(steps, std::vector<int>{+1});

    // A new gesture begins: 20 and 20 to the right reach 40 and step back once.
    surface.handleScroll(G::phaseBegan, 0, true, 20, 0, 1.0);
    surface.handleScroll(G::phaseChanged, 0, true, 20, 0, 1.01);
    EXPECT_EQ(steps, (std::vector<int>{+1, -1}));
}

TEST(HorizontalNavigationGesture, PagingSurfaceWithoutASharedRecognizerKeepsItsOwn)
{
    std::vector<int> steps;
    HorizontalPagingSurface first(
        nullptr, [&](int step) { steps.push_back(step); }, QRect(0, 0, 10, 10));
    HorizontalPagingSurface second(
        nullptr, [&](int step) { steps.push_back(step); }, QRect(0, 0, 10, 10));
    // Without a shared recogniser each surface must have its own, or the lines scrolled on one
    // page would count on another.
    EXPECT_NE(&first.recognizer(), &second.recognizer());
    EXPECT_TRUE(first.handleScroll(0, 0, false, 3, 0, 1));
    EXPECT_EQ(steps, std::vector<int>{-1});
}

TEST(HorizontalNavigationGesture, WheelEventsReadAsPhasesLinesAndPoints)
{
    const QPointF at(5, 5);
    // Qt gives 120 angle units for a usual wheel notch, so -240 and 60 read as -2 and 0.5 lines.
    // The empty pixel delta marks the event as line-based.
    const QWheelEvent wheel(at, at, QPoint(), QPoint(-240, 60), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    const HorizontalScrollValues lines = HorizontalScrollValues::fromWheelEvent(wheel);
    EXPECT_FALSE(lines.precise);
    EXPECT_DOUBLE_EQ(lines.deltaX, -2);
    EXPECT_DOUBLE_EQ(lines.deltaY, 0.5);
    EXPECT_EQ(lines.phase, 0u);

    // When a pixel delta is present it is taken as points and the angle delta is passed over: -7,
    // not a figure made from -56.
    const QWheelEvent began(at, at, QPoint(-7, 1), QPoint(-56, 8), Qt::NoButton, Qt::NoModifier, Qt::ScrollBegin,
                            false);
    const HorizontalScrollValues points = HorizontalScrollValues::fromWheelEvent(began);
    EXPECT_TRUE(points.precise);
    EXPECT_DOUBLE_EQ(points.deltaX, -7);
    EXPECT_EQ(points.phase, unsigned(G::phaseBegan));

    // Qt's momentum phase is moved into momentumPhase and leaves phase at zero, the form that the
    // scripted swipes use for coasting.
    const QWheelEvent momentum(at, at, QPoint(-7, 0), QPoint(), Qt::NoButton, Qt::NoModifier, Qt::ScrollMomentum,
                               false);
    const HorizontalScrollValues coasting = HorizontalScrollValues::fromWheelEvent(momentum);
    EXPECT_EQ(coasting.phase, 0u);
    EXPECT_EQ(coasting.momentumPhase, unsigned(G::phaseChanged));
}

TEST(HorizontalNavigationGesture, SurfaceLeavesAnUnconsumedWheelToItsParent)
{
    // An ignored wheel event is what Qt hands on to the parent (a scroll area, the content surface).
    std::vector<int> steps;
    HorizontalPagingSurface surface(
        nullptr, [&](int step) { steps.push_back(step); }, QRect(0, 0, 100, 100));
    const QPointF at(5, 5);
    // Qt events start out accepted, so finding this one not accepted shows that the surface
    // ignored it.
    QWheelEvent vertical(at, at, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&surface, &vertical);
    EXPECT_FALSE(vertical.isAccepted());

    // -360 angle units are three lines to the left, enough for one step at once.
    QWheelEvent horizontal(at, at, QPoint(), QPoint(-360, 0), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&surface, &horizontal);
    EXPECT_TRUE(horizontal.isAccepted());
    EXPECT_EQ(steps, std::vector<int>{+1});
}

} // namespace HorizontalNavigationGestureTestCases
