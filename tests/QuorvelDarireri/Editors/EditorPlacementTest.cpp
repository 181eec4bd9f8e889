// Where a card's popover goes: beside its anchor inside the screen's visible frame, or centred.
#include "QuorvelDarireri/Editors/EditorPlacement.h"

#include <gtest/gtest.h>

using namespace QuorvelDarireri;

namespace EditorPlacementTestCases {

namespace {

// One call of placeEditor and its full expected answer. Rectangles are x, y, width, height in
// desktop coordinates, so a second screen does not start at zero.
struct PlacementCase
{
    const char *name;
    QRectF anchor;
    QRectF visible;
    QSizeF size;
    bool centred;
    QPointF origin;
    bool pointsUp;
    // Counted from the card's left edge to the anchor's centre, and not limited here: it may be
    // negative or lie beyond the card, as when the card is centred.
    double arrowX;
};

const QRectF kScreen(0, 0, 1920, 1080);
// A second screen to the right, below a 32-point top bar.
const QRectF kSideScreen(1920, 32, 1920, 1048);

// The numbers follow a 6-point gap to the anchor and a 12-point margin to the frame. In the first
// case the anchor's centre is 150, so x would be 150 - 165 = -15 and is raised to 12; y is 200 + 6
// = 206 and the arrow 150 - 12 = 138. Above the anchor, y is 900 - 6 - 430 = 464. The exact fit
// ends at 638 + 430 = 1068, which is 1080 - 12.
const PlacementCase kPlacementCases[] = {
    {"room below: under the anchor, arrow up", {100, 100, 100, 100}, kScreen, {330, 430}, false, {12, 206}, true, 138},
    {"near the bottom: above the anchor, arrow down",
     {800, 900, 100, 100},
     kScreen,
     {330, 430},
     false,
     {685, 464},
     false,
     165},
    {"exactly fits below with the margin", {800, 632, 100, 0}, kScreen, {330, 430}, false, {685, 638}, true, 165},
    {"one point short below goes above", {800, 633, 100, 0}, kScreen, {330, 430}, false, {685, 197}, false, 165},
    {"taller than both sides: below, clamped inside the frame",
     {800, 500, 100, 40},
     kScreen,
     {330, 1000},
     false,
     {685, 68},
     true,
     165},
    {"taller than the frame: the top margin wins",
     {800, 500, 100, 40},
     kScreen,
     {330, 1200},
     false,
     {685, 12},
     true,
     165},
    {"right edge: clamped 12 points inside", {1880, 100, 30, 30}, kScreen, {330, 430}, false, {1578, 136}, true, 317},
    {"left edge: clamped 12 points inside", {0, 100, 20, 20}, kScreen, {330, 430}, false, {12, 126}, true, -2},
    {"wider than the frame: the right margin wins",
     {900, 100, 100, 20},
     kScreen,
     {2000, 100},
     false,
     {-92, 126},
     true,
     1042},
    {"second screen below a top bar", {2000, 40, 40, 40}, kSideScreen, {330, 430}, false, {1932, 86}, true, 88},
    {"second screen: no room below or above",
     {2500, 300, 40, 500},
     kSideScreen,
     {330, 430},
     false,
     {2355, 638},
     true,
     165},
    {"centred on the visible frame", {100, 100, 100, 100}, kScreen, {330, 430}, true, {795, 325}, true, -645},
    {"centred on a second screen", {100, 100, 100, 100}, kSideScreen, {300, 200}, true, {2730, 456}, true, -2580},
};

class EditorPlacementTest : public testing::TestWithParam<PlacementCase>
{
};

TEST_P(EditorPlacementTest, PlacesTheCard)
{
    const PlacementCase &c = GetParam();
    const EditorPlacementResult result = placeEditor(c.anchor, c.visible, c.size, c.centred);
    EXPECT_EQ(result.origin, c.origin) << c.name;
    EXPECT_EQ(result.pointsUp, c.pointsUp) << c.name;
    EXPECT_DOUBLE_EQ(result.arrowX, c.arrowX) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, EditorPlacementTest, testing::ValuesIn(kPlacementCases));

struct ArrowCase
{
    const char *name;
    double x;
    double width;
    double radius;
    double expected;
};

// The arrow keeps the radius plus 14 points from either side. For width 330 and radius 20 the
// range is 34 to 296. At width 40 the bounds are 34 and 6, and the upper one is applied last,
// giving 6.
const ArrowCase kArrowCases[] = {
    {"inside stays", 150, 330, 20, 150},
    {"into the left corner", 10, 330, 20, 34},
    {"into the right corner", 320, 330, 20, 296},
    {"exactly at the left bound", 34, 330, 20, 34},
    {"smaller radius lets the arrow closer", 10, 330, 16, 30},
    {"bounds cross on a narrow surface: the upper bound wins", 30, 40, 20, 6},
};

TEST(EditorPlacementArrowTest, KeepsTheArrowOutOfTheCorners)
{
    for (const ArrowCase &c : kArrowCases)
        EXPECT_DOUBLE_EQ(clampedArrowX(c.x, c.width, c.radius), c.expected) << c.name;
}

} // namespace

} // namespace EditorPlacementTestCases
