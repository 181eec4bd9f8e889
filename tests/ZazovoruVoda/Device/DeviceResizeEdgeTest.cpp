#include "ZazovoruVoda/Device/DeviceResizeEdge.h"

#include <gtest/gtest.h>

using namespace ZazovoruVoda;

namespace DeviceResizeEdgeTestCases {

namespace {

using E = DeviceResizeEdge;

TEST(DeviceResizeEdgeTest, AxesFollowTheCompassLetters)
{
    const struct
    {
        E edge;
        bool horizontal, vertical;
    } cases[] = {
        {E::n, false, true}, {E::s, false, true}, {E::e, true, false}, {E::w, true, false},
        {E::ne, true, true}, {E::nw, true, true}, {E::se, true, true}, {E::sw, true, true},
    };
    ASSERT_EQ(allCases<E>().size(), std::size(cases));
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        const auto &row = cases[index];
        EXPECT_EQ(allCases<E>()[index], row.edge) << "catalogue order";
        EXPECT_EQ(horizontal(row.edge), row.horizontal) << rawValue(row.edge);
        EXPECT_EQ(vertical(row.edge), row.vertical) << rawValue(row.edge);
    }
}

struct PreviewCase
{
    const char *name;
    E edge;
    DeviceSize delta;
    DeviceSize minimum;
    DeviceSize maximum;
    DeviceRect expected;
};

TEST(DeviceResizeEdgeTest, PreviewFollowsThePointerWithinTheLimits)
{
    const DeviceRect origin{10, 20, 200, 100};
    const DeviceSize minimum{100, 50};
    const DeviceSize maximum{400, 300};
    const DeviceSize delta{30, 20};
    const PreviewCase cases[] = {
        {"se grows both", E::se, delta, minimum, maximum, {10, 20, 230, 120}},
        {"nw shrinks both, keeping the bottom-right corner", E::nw, delta, minimum, maximum, {40, 40, 170, 80}},
        {"n changes only the height, keeping the bottom", E::n, delta, minimum, maximum, {10, 40, 200, 80}},
        {"s changes only the height", E::s, delta, minimum, maximum, {10, 20, 200, 120}},
        {"e changes only the width", E::e, delta, minimum, maximum, {10, 20, 230, 100}},
        {"w changes only the width, keeping the right side", E::w, delta, minimum, maximum, {40, 20, 170, 100}},
        {"ne", E::ne, delta, minimum, maximum, {10, 40, 230, 80}},
        {"sw", E::sw, delta, minimum, maximum, {40, 20, 170, 120}},
        {"held to the maximum and the minimum", E::se, {500, -200}, minimum, maximum, {10, 20, 400, 50}},
        {"nw past the minimum keeps the far corner", E::nw, {300, 300}, minimum, maximum, {110, 70, 100, 50}},
        {"maximum below the minimum wins", E::se, {0, 0}, {300, 150}, {250, 120}, {10, 20, 250, 120}},
        {"an axis the edge does not move ignores its limits", E::e, {0, 0}, {300, 150}, {400, 300}, {10, 20, 300, 100}},
    };
    for (const auto &row : cases)
        EXPECT_EQ(preview(row.edge, origin, row.delta, row.minimum, row.maximum), row.expected) << row.name;
}

} // namespace

} // namespace DeviceResizeEdgeTestCases
