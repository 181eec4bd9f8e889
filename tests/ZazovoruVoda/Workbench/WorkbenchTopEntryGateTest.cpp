/*
 * Feeds timed pointer samples to a gate and checks at which sample it fires, then checks the
 * screen region meant for such samples and the test for a point lying in it. The gate keeps state
 * between calls: a sample outside the region arms it, the first inside sample starts a dwell, and
 * the gate fires once when 120 ms have passed. Firing, a held button or a non-finite time disarms
 * it until the pointer has been outside again. Samples must therefore be given in order, to one
 * gate per sequence.
 */
#include "ZazovoruVoda/Workbench/WorkbenchTopEntryGate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace ZazovoruVoda;

namespace WorkbenchTopEntryGateTestCases {
namespace {

// One call of update and the answer expected from it. Times are in seconds, so the 120 ms rest is
// 0.12.
struct Sample
{
    bool inRegion;
    bool buttonsUp;
    double now;
    bool fires;
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

} // namespace

TEST(WorkbenchTopEntryGateTest, FiresOnceAfterARestOf120MillisecondsWithNoButtonHeld)
{
    struct Case
    {
        const char *name;
        // True skips the outside sample that would otherwise be needed before a dwell can begin.
        bool startArmed;
        std::vector<Sample> samples;
    };
    // In the 110 ms case the first stay ends at 20.115. The second begins at 20.125, so 20.23 is
    // 105 ms in and stays quiet, while 20.25 is 125 ms in and fires. When the clock falls from 5.0
    // to 4.0 the dwell counts from 4.0, so 4.12 fires.
    const Case cases[] = {
        {"a pointer already resting at start never fires",
         false,
         {{true, true, 0, false}, {true, true, 0.5, false}, {true, true, 1, false}}},
        {"after one sample outside, the first inside sample only starts the dwell",
         false,
         {{false, true, 9.9, false}, {true, true, 10.0, false}, {true, true, 10.1, false}, {true, true, 10.125, true}}},
        {"a 110 ms pass cannot complete the dwell and leaving restarts it",
         true,
         {{true, true, 20.0, false},
          {true, true, 20.11, false},
          {false, true, 20.115, false},
          {true, true, 20.125, false},
          {true, true, 20.23, false},
          {true, true, 20.25, true}}},
        {"a held button disarms: releasing it inside never fires, leaving and returning does",
         true,
         {{true, true, 1.0, false},
          {true, false, 1.05, false},
          {true, true, 1.2, false},
          {true, true, 2.0, false},
          {false, true, 2.05, false},
          {true, true, 2.1, false},
          {true, true, 2.25, true}}},
        {"after firing, staying inside never fires again",
         true,
         {{true, true, 0, false}, {true, true, 0.12, true}, {true, true, 0.5, false}, {true, true, 60, false}}},
        {"a clock that goes back restarts the dwell at that sample",
         true,
         {{true, true, 5.0, false}, {true, true, 4.0, false}, {true, true, 4.1, false}, {true, true, 4.12, true}}},
        {"a non-finite time disarms",
         true,
         {{true, true, 1.0, false},
          {true, true, kNaN, false},
          {true, true, 1.2, false},
          {false, true, 1.3, false},
          {true, true, kInfinity, false},
          {true, true, 1.4, false}}},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        // Each case gets its own gate, while its samples share one, since every answer depends on
        // the samples before it.
        WorkbenchTopEntryGate gate;
        gate.armed = item.startArmed;
        for (const Sample &sample : item.samples) {
            SCOPED_TRACE(sample.now);
            EXPECT_EQ(gate.update(sample.inRegion, sample.buttonsUp, sample.now), sample.fires);
        }
    }
}

TEST(WorkbenchTopEntryGateTest, PendingOnlyWhileADwellRunsAndResetDisarms)
{
    WorkbenchTopEntryGate gate;
    EXPECT_FALSE(gate.isPending());
    // An outside sample arms the gate without starting a dwell, so nothing is pending until the
    // inside sample that follows.
    gate.update(false, true, 0);
    EXPECT_FALSE(gate.isPending());
    gate.update(true, true, 0.05);
    EXPECT_TRUE(gate.isPending());
    gate.reset();
    // Equality with a fresh gate shows that reset clears the armed state along with the running
    // dwell.
    EXPECT_EQ(gate, WorkbenchTopEntryGate{});
}

TEST(WorkbenchTopEntryGateTest, EntryRegionIsCentredAtTheTopEdge)
{
    struct Case
    {
        const char *name;
        ScreenRect screen;
        double notchWidth;
        bool hasNotch;
        double inset;
        ScreenRect region;
    };
    const ScreenRect laptop{0, 0, 1512, 982};
    // A notch widens by 20 and is then held between 180 and 300; without one the width is 200. The
    // height is 8 plus the inset held between 0 and 80. With y growing upwards, the first case
    // gives width 220, x = (1512 - 220) / 2 = 646, height 40 and y = 982 - 40 = 942. A screen
    // narrower than the result limits the width to its own, and a screen's origin is added to both
    // coordinates.
    const Case cases[] = {
        {"notch 200 wide, inset 32", laptop, 200, true, 32, {646, 942, 220, 40}},
        {"no notch ignores the width", laptop, 200, false, 0, {656, 974, 200, 8}},
        {"narrow notch takes the minimum", laptop, 10, true, 0, {666, 974, 180, 8}},
        {"wide notch takes the maximum", laptop, 400, true, 0, {606, 974, 300, 8}},
        {"non-finite notch width counts as none", laptop, kNaN, true, 0, {656, 974, 200, 8}},
        {"a screen narrower than the minimum", {0, 0, 150, 800}, 0, false, 0, {0, 792, 150, 8}},
        {"negative inset", laptop, 0, false, -5, {656, 974, 200, 8}},
        {"inset above 80", laptop, 0, false, 120, {656, 894, 200, 88}},
        {"non-finite inset", laptop, 0, false, kInfinity, {656, 974, 200, 8}},
        {"a second screen above and to the right", {1512, 982, 1920, 1080}, 0, false, 0, {2372, 2054, 200, 8}},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(WorkbenchTopEntryGate::entryRegion(item.screen, item.notchWidth, item.hasNotch, item.inset),
                  item.region);
    }
}

TEST(WorkbenchTopEntryGateTest, ContainmentIncludesEveryEdgeAndRefusesNaN)
{
    const ScreenRect region{646, 942, 220, 40};
    struct Case
    {
        const char *name;
        ScreenPoint point;
        bool inside;
    };
    // The far edges are 646 + 220 = 866 and 942 + 40 = 982, and both count as inside. The upper
    // one is also the top of the laptop screen above.
    const Case cases[] = {
        {"lower-left corner", {646, 942}, true}, {"upper-right corner", {866, 982}, true},
        {"left edge", {646, 960}, true},         {"top edge", {756, 982}, true},
        {"just left", {645.99, 960}, false},     {"just above", {756, 982.01}, false},
        {"not-a-number x", {kNaN, 960}, false},  {"infinite y", {756, kInfinity}, false},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(WorkbenchTopEntryGate::contains(item.point, region), item.inside);
    }
    // A NaN in the region itself is refused as well, even when the point is finite.
    EXPECT_FALSE(WorkbenchTopEntryGate::contains({756, 960}, {kNaN, 942, 220, 40}));
}

} // namespace WorkbenchTopEntryGateTestCases
