// The network card's 60-second curve: which samples count, the scale ceiling, the runs drawn without bridging a
// gap, and the sample picked under the pointer.
#include "QuorvelDarireri/HomePage/WorkbenchHomeNetworkCurve.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace QuorvelDarireri;
using ZazovoruVoda::Date;
using ZazovoruVoda::DeviceHistoryPoint;

namespace WorkbenchHomeNetworkCurveTestCases {

namespace {

// Points sharing one of these identifiers may be joined by the curve; a change of identifier
// breaks it. The values are random, so the tests rely only on the two being different.
const ZazovoruVoda::Uuid kRunA = ZazovoruVoda::Uuid::random();
const ZazovoruVoda::Uuid kRunB = ZazovoruVoda::Uuid::random();
constexpr Date kNow{10'000};

// `age` counts seconds back from kNow, so a negative age is a sample from the future. Leaving out
// `run` puts the point in kRunA; passing std::nullopt gives a point that belongs to no run.
DeviceHistoryPoint point(double age, std::optional<double> down, std::optional<double> up,
                         std::optional<ZazovoruVoda::Uuid> run = kRunA)
{
    DeviceHistoryPoint p;
    p.date = kNow.addingSeconds(-age);
    p.allDownloadBytesPerSecond = down;
    p.allUploadBytesPerSecond = up;
    p.allNetworkSegment = run;
    return p;
}

// Reduces a curve to the size of each drawn segment, in order: {1, 2} means a lone point, a break,
// then two joined points.
std::vector<std::size_t> runLengths(const WorkbenchHomeNetworkCurve &curve)
{
    std::vector<std::size_t> lengths;
    for (const auto &segment : curve.segments)
        lengths.push_back(segment.size());
    return lengths;
}

TEST(WorkbenchHomeNetworkCurveTest, GapsAreNeverBridged)
{
    struct Case
    {
        const char *name;
        std::vector<DeviceHistoryPoint> points;
        std::vector<std::size_t> runs;
        long long count;
    };
    // `runs` and `count` can differ: in the fifth row the point without a run is counted but held
    // by no segment, so four samples count and three are drawn. Among the invalid rates, the last
    // point fails because 1e308 + 1e308 overflows a double to infinity, although each rate alone
    // is finite. In the last row the reference moves to kNow + 5, which makes the other point 15 s
    // old, still within the 60 s.
    const Case cases[] = {
        {"empty history", {}, {}, 0},
        {"one run", {point(30, 100, 50), point(20, 100, 50), point(10, 100, 50)}, {3}, 3},
        {"two runs by identifier", {point(30, 100, 50), point(20, 100, 50, kRunB)}, {1, 1}, 2},
        {"an invalid point splits a run",
         {point(30, 100, 50), point(25, std::nullopt, 50), point(20, 100, 50)},
         {1, 1},
         2},
        {"a valid point without a run is counted, not drawn, and splits",
         {point(30, 100, 50), point(25, 100, 50, std::nullopt), point(20, 100, 50), point(10, 100, 50)},
         {1, 2},
         4},
        {"negative and infinite rates are invalid",
         {point(30, -1, 50), point(20, INFINITY, 0), point(10, 1e308, 1e308)},
         {},
         0},
        {"exactly 60 s old is in, 60.1 s is out", {point(60.1, 100, 0), point(60, 100, 0), point(0, 100, 0)}, {2}, 2},
        {"a point from the future becomes the reference", {point(10, 100, 0), point(-5, 100, 0)}, {2}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const WorkbenchHomeNetworkCurve curve = WorkbenchHomeNetworkCurve::make(c.points, kNow, 300, 62);
        EXPECT_EQ(runLengths(curve), c.runs);
        EXPECT_EQ(curve.count, c.count);
    }
}

TEST(WorkbenchHomeNetworkCurveTest, MappingPutsTheNewestAtTheRightEdgeAndScalesToTheCeiling)
{
    // In a box of 300 by 62, x is 300 * (1 - age / 60), so the ages 60, 30 and 0 land at 0, 150
    // and 300. One unit stays free above and below: a total of 0 sits at y 61, and the ceiling
    // itself would sit at 1.
    const std::vector<DeviceHistoryPoint> points{point(60, 0, 0), point(30, 5000, 5000), point(0, 500, 0)};
    const WorkbenchHomeNetworkCurve curve = WorkbenchHomeNetworkCurve::make(points, kNow, 300, 62);
    ASSERT_EQ(curve.segments.size(), 1u);
    const auto &run = curve.segments.front();
    // The scale follows download and upload together: 5000 + 5000 is 10000, and the headroom
    // factor of 1.12 makes it 11200.
    EXPECT_DOUBLE_EQ(curve.ceiling, 11'200);
    EXPECT_DOUBLE_EQ(run[0].x, 0);
    EXPECT_DOUBLE_EQ(run[0].y, 61);
    EXPECT_DOUBLE_EQ(run[1].x, 150);
    // The peak stays below the top edge: 1 / 1.12 is about 0.893 of the 60 units, which puts y
    // near 7.43.
    EXPECT_NEAR(run[1].y, 1 + 60 * (1 - 1 / 1.12), 1e-9);
    EXPECT_DOUBLE_EQ(run[2].x, 300);

    struct Ceiling
    {
        const char *name;
        double peak;
        double ceiling;
    };
    // 914.2 * 1.12 is 1023.904, just under the floor of 1024, so the floor wins. A slightly larger
    // factor or a lower floor would fail this row.
    const Ceiling ceilings[] = {{"small peaks keep 1024", 914.2, 1024}, {"peak 10000", 10'000, 11'200}};
    for (const Ceiling &c : ceilings) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(WorkbenchHomeNetworkCurve::make({point(1, c.peak, 0)}, kNow, 300, 62).ceiling, c.ceiling, 1e-9);
    }
    const Date future = kNow.addingSeconds(5);
    // A sample newer than the clock becomes the reference itself, so it is drawn on the right edge
    // and not beyond it.
    const WorkbenchHomeNetworkCurve late = WorkbenchHomeNetworkCurve::make({point(-5, 10, 0)}, kNow, 300, 62);
    EXPECT_EQ(late.reference, future);
    EXPECT_DOUBLE_EQ(late.segments.front().front().x, 300);
    EXPECT_EQ(late.accessibilityLabel(), "本机全部上下行，最近 60 秒真实曲线，共 1 个有效采样；缺口不补线");
}

TEST(WorkbenchHomeNetworkCurveTest, HoverPicksTheNearestValidSampleAndTheEarlierOnATie)
{
    // Upload is 0 throughout, so the total alone tells which sample was picked.
    const std::vector<DeviceHistoryPoint> points{point(50, 1, 0), point(40, 2, 0), point(30, std::nullopt, 0),
                                                 point(20, 4, 0), point(0, 5, 0)};
    struct Case
    {
        const char *name;
        double x;
        std::optional<double> total;
    };
    // The pointer's x is turned back into an age. At 150 the target is 30 s, where the sample is
    // invalid; 40 s and 20 s are both 10 s off, and the earlier gives 2. At 147.5 the target is
    // 30.5 s, so 40 s is nearer (9.5 against 10.5) and there is no tie.
    const Case cases[] = {
        {"far left targets 60 s back", 0, 1},
        {"beyond the left edge clamps", -40, 1},
        {"tie between 40 s and 20 s gives the earlier", 150, 2},
        {"invalid sample is skipped", 147.5, 2},
        {"far right", 300, 5},
        {"beyond the right edge clamps", 900, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto nearest = WorkbenchHomeNetworkCurve::nearest(points, kNow, c.x, 300);
        ASSERT_EQ(nearest.has_value(), c.total.has_value());
        if (nearest) {
            EXPECT_EQ(WorkbenchHomeNetworkCurve::total(*nearest), *c.total);
        }
    }
    // An upload rate without a download rate doesn't make a sample valid, and with no valid sample
    // the result is empty.
    EXPECT_FALSE(WorkbenchHomeNetworkCurve::nearest({point(10, std::nullopt, 1)}, kNow, 100, 300));
}

// The curve lies over the page's artwork, so each drawing paints every layer beneath it. Between two samples the
// device model announces the rest of the first (its traffic, its detailed reading), often in the next second: the
// curve is drawn again for a point that came or went, and for the clock only while a gap grows at its right edge.
TEST(WorkbenchHomeNetworkCurveTest, TheCurveIsDrawnAgainWhenAPointMovesItOrAGapGrows)
{
    const std::vector<DeviceHistoryPoint> sampled{point(4, 100, 10), point(2, 200, 20), point(0, 300, 30)};
    std::vector<DeviceHistoryPoint> nextPoint = sampled;
    nextPoint.push_back(point(-2, 400, 40));
    const std::vector<DeviceHistoryPoint> oldestGone(sampled.begin() + 1, sampled.end());
    struct Case
    {
        const char *name;
        std::vector<DeviceHistoryPoint> points;
        double secondsLater;
        bool drawnAgain;
    };
    // Each key is taken 0.1 s later than `secondsLater` says. With unchanged points the newest is
    // 1.3 s and 2.8 s old in rows that keep the key, and 3.6 s old in the row that changes it, so
    // the gap must start to count between those last two ages.
    const Case cases[] = {
        {"the same moment", sampled, 0, false},
        {"the detailed reading a second after the point", sampled, 1.2, false},
        {"the day's traffic just before the next sample", sampled, 2.7, false},
        {"the next sample's point", nextPoint, 2, true},
        {"the oldest point gone", oldestGone, 1, true},
        {"no sample for more than three seconds: the gap grows", sampled, 3.5, true},
    };
    const std::string before = WorkbenchHomeNetworkCurve::drawnKey(sampled, kNow.addingSeconds(0.1));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WorkbenchHomeNetworkCurve::drawnKey(c.points, kNow.addingSeconds(0.1 + c.secondsLater)) != before,
                  c.drawnAgain);
    }
    // With a gap at the right edge, or no points at all, the curve moves on with each second.
    for (const std::vector<DeviceHistoryPoint> &points : {sampled, std::vector<DeviceHistoryPoint>{}}) {
        // Five seconds after the newest sample the gap is already growing. An empty history needs
        // no such delay.
        const Date late = kNow.addingSeconds(points.empty() ? 0 : 5);
        EXPECT_NE(WorkbenchHomeNetworkCurve::drawnKey(points, late),
                  WorkbenchHomeNetworkCurve::drawnKey(points, late.addingSeconds(1)));
        // Both moments fall in the same whole second, so the key stays equal and the growing gap
        // costs one drawing a second at most.
        EXPECT_EQ(WorkbenchHomeNetworkCurve::drawnKey(points, late.addingSeconds(0.1)),
                  WorkbenchHomeNetworkCurve::drawnKey(points, late.addingSeconds(0.4)));
    }
}

} // namespace
} // namespace WorkbenchHomeNetworkCurveTestCases
