/*
 * Pins down how Curve::segments joins samples with cubic Bezier pieces, one between each pair of
 * neighbours, without overshooting them. Unusable input must give an empty result; hand-worked
 * cases then fix the tangents: the end slopes at the ends, zero at a peak, a weighted harmonic
 * mean between slopes of the same sign. The last test checks the general rule on uneven data and
 * samples each piece through curveY.
 */
#include "ZazovoruVoda/Device/DeviceTrendCurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

using namespace ZazovoruVoda;
namespace Curve = ZazovoruVoda::DeviceTrendCurve;

namespace DeviceTrendCurveTestCases {

namespace {

using Points = std::vector<DevicePoint>;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

/// The height of the Bezier segment at parameter t.
double curveY(const Curve::Segment &segment, double t)
{
    // The four weights sum to 1. At t = 0 only start.y counts and at t = 1 only end.y, so the
    // curve passes through both samples.
    const double u = 1 - t;
    return u * u * u * segment.start.y + 3 * u * u * t * segment.control1.y + 3 * u * t * t * segment.control2.y +
           t * t * t * segment.end.y;
}

void expectSegment(const Curve::Segment &actual, const Curve::Segment &expected)
{
    // Pointers to members let one loop compare the four points; a point missing from this array
    // would go unchecked.
    const DevicePoint Curve::Segment::*points[] = {&Curve::Segment::start, &Curve::Segment::control1,
                                                   &Curve::Segment::control2, &Curve::Segment::end};
    for (const auto point : points) {
        // Thirds have no exact binary form, so the comparison allows a few units in the last
        // place, where Segment's own == would be too strict.
        EXPECT_DOUBLE_EQ((actual.*point).x, (expected.*point).x);
        EXPECT_DOUBLE_EQ((actual.*point).y, (expected.*point).y);
    }
}

// One bad sample empties the whole result: in the last row the first three points would make a
// good curve, yet no partial curve comes back.
TEST(DeviceTrendCurveTest, InputsWithoutACurveGiveNoSegments)
{
    const struct
    {
        const char *name;
        Points points;
    } cases[] = {
        {"no points", {}},
        {"one point", {{0, 0}}},
        {"infinite y", {{0, 0}, {1, kInfinity}, {2, 0}}},
        {"not-a-number x at the end", {{0, 0}, {1, 1}, {kNaN, 2}}},
        {"same x twice", {{0, 0}, {1, 1}, {1, 2}}},
        {"x going backwards", {{0, 0}, {2, 1}, {1, 2}}},
        {"x going backwards only at the end", {{0, 0}, {1, 1}, {2, 2}, {1.5, 3}}},
    };
    for (const auto &row : cases)
        EXPECT_TRUE(Curve::segments(row.points).empty()) << row.name;
}

TEST(DeviceTrendCurveTest, TwoPointsMakeAStraightSegment)
{
    // The slope is (9 - 3) ÷ 3 = 2 and the controls sit a third of the width in: 3 + 2 × 1 = 5 and
    // 9 - 2 × 1 = 7.
    const Points points{{0, 3}, {3, 9}};
    const auto segments = Curve::segments(points);
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0], (Curve::Segment{{0, 3}, {1, 5}, {2, 7}, {3, 9}}));
}

TEST(DeviceTrendCurveTest, APeakStaysFlatAndBelowItsSample)
{
    const Points points{{0, 0}, {1, 10}, {2, 0}};
    const auto segments = Curve::segments(points);
    ASSERT_EQ(segments.size(), 2u);
    // End tangents are the end slopes (10 and -10), the middle tangent is 0.
    expectSegment(segments[0], {{0, 0}, {1.0 / 3, 10.0 / 3}, {2.0 / 3, 10}, {1, 10}});
    expectSegment(segments[1], {{1, 10}, {4.0 / 3, 10}, {5.0 / 3, 10.0 / 3}, {2, 0}});
}

TEST(DeviceTrendCurveTest, InnerTangentIsTheWeightedHarmonicMean)
{
    // Slopes 2 (width 1) and 1 (width 2): 3 × 3 ÷ ((1 + 4) ÷ 2 + (2 + 2) ÷ 1) = 9 ÷ 6.5.
    const Points points{{0, 0}, {1, 2}, {3, 4}};
    const auto segments = Curve::segments(points);
    ASSERT_EQ(segments.size(), 2u);
    const double tangent = 9 / 6.5;
    // Both pieces use the same tangent at the middle sample, each scaled by a third of its own
    // width (1 and 2), which gives about 1.54 and 2.92.
    EXPECT_DOUBLE_EQ(segments[0].control2.y, 2 - tangent / 3);
    EXPECT_DOUBLE_EQ(segments[1].control1.y, 2 + tangent * 2 / 3);
    EXPECT_DOUBLE_EQ(segments[1].control2.x, 3 - 2.0 / 3);
}

TEST(DeviceTrendCurveTest, ControlPointsNeverLeaveTheirSegmentsRange)
{
    const struct
    {
        const char *name;
        Points points;
    } cases[] = {
        {"monotone rise, uneven spacing", {{0, 0}, {0.1, 50}, {5, 51}, {5.2, 90}, {40, 100}, {40.5, 400}}},
        {"monotone fall", {{0, 100}, {1, 99}, {10, 10}, {11, 0}, {30, -50}}},
        {"zigzag", {{0, 0}, {1, 5}, {2, -5}, {3, 5}, {4, -5}}},
        {"plateau", {{0, 0}, {1, 10}, {2, 10}, {3, 20}}},
        {"steep then flat", {{0, 0}, {0.001, 1000}, {1000, 1001}}},
    };
    for (const auto &row : cases) {
        const auto segments = Curve::segments(row.points);
        // Stops before row.points[i + 1] could run past the end. The subtraction needs a row with
        // points in it, since the size is unsigned.
        ASSERT_EQ(segments.size(), row.points.size() - 1) << row.name;
        for (std::size_t i = 0; i < segments.size(); ++i) {
            const auto &segment = segments[i];
            EXPECT_EQ(segment.start, row.points[i]) << row.name;
            EXPECT_EQ(segment.end, row.points[i + 1]) << row.name;
            const double low = std::min(segment.start.y, segment.end.y);
            const double high = std::max(segment.start.y, segment.end.y);
            // Where both ends are level the two bounds meet: the plateau's middle piece must have
            // both controls at exactly 10.
            for (const auto &control : {segment.control1, segment.control2}) {
                EXPECT_GE(control.y, low) << row.name << " segment " << i;
                EXPECT_LE(control.y, high) << row.name << " segment " << i;
                EXPECT_GT(control.x, segment.start.x) << row.name << " segment " << i;
                EXPECT_LT(control.x, segment.end.x) << row.name << " segment " << i;
            }
            // The drawn curve itself never turns back between two samples.
            double previous = segment.start.y;
            // Step 0 would only repeat the start. 64 is a power of two, so each t is exact and the
            // last one is 1.
            for (int step = 1; step <= 64; ++step) {
                const double y = curveY(segment, step / 64.0);
                // The 1e-9 absorbs rounding in curveY. Level ends take the rising branch, and the
                // control check above already rules out a bulge there.
                if (segment.start.y <= segment.end.y)
                    EXPECT_GE(y, previous - 1e-9) << row.name << " segment " << i << " step " << step;
                else
                    EXPECT_LE(y, previous + 1e-9) << row.name << " segment " << i << " step " << step;
                previous = y;
            }
        }
    }
}

} // namespace

} // namespace DeviceTrendCurveTestCases
