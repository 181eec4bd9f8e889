/*
 * Checks how a proposed card rectangle is fitted onto one of several screens. The table pairs each
 * proposal and screen list with the exact rectangle expected, and covers two decisions made in
 * turn: which screen wins, then how the card is shrunk and shifted inside it. The second test
 * feeds results back into the same function, so a card that has been placed must stay put when it
 * is placed again.
 */
#include "ZazovoruVoda/Workbench/DesktopCardPlacement.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <vector>

using namespace ZazovoruVoda;

namespace ZazovoruVoda {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// ScreenRect. Without it a failed comparison could not show the four numbers in this form.
void PrintTo(const ScreenRect &rect, std::ostream *out)
{
    *out << "(" << rect.x << ", " << rect.y << ", " << rect.width << ", " << rect.height << ")";
}
} // namespace ZazovoruVoda

namespace DesktopCardPlacementTestCases {

namespace {

// Screens in global coordinates, y up: the main screen's visible frame and a taller one to its right.
constexpr ScreenRect kMain{0, 0, 1440, 875};
// Starts at x = 1440, exactly where kMain ends, so a card can straddle both with no gap between
// them.
constexpr ScreenRect kRight{1440, 0, 1920, 1055};

} // namespace

TEST(DesktopCardPlacementTest, PicksTheScreenAndKeepsTheCardInside)
{
    struct Case
    {
        const char *name;
        ScreenRect proposed;
        std::vector<ScreenRect> screens;
        ScreenRect expected;
    };
    // Every ordered comparison with NaN is false. The broken frame is listed once after and once
    // before the real screen, because a search that starts from the first entry could otherwise
    // keep it.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The larger visible area wins: at x = 1400 a 260 wide card shows 40 on kMain and 220 on
    // kRight, so it moves to 1440; at x = 1300 it shows 140 and 120, so it moves back to 1440 -
    // 260 = 1180. Equal areas are settled by the distance from the card's centre, and equal
    // distances by list order, which is why the tied rows appear in both orders.
    const Case cases[] = {
        {"no screens keeps even a far-off card", {-90000, 50000, 260, 170}, {}, {-90000, 50000, 260, 170}},
        {"wholly on the main screen stays", {100, 200, 260, 170}, {kMain, kRight}, {100, 200, 260, 170}},
        {"wholly on the second screen stays", {2000, 800, 260, 170}, {kMain, kRight}, {2000, 800, 260, 170}},
        {"past the top right corner moves in", {1400, 800, 260, 170}, {kMain}, {1180, 705, 260, 170}},
        {"below and left of the origin moves in", {-50, -20, 260, 170}, {kMain}, {0, 0, 260, 170}},
        {"touching the right edge from outside moves in", {1440, 10, 100, 100}, {kMain}, {1340, 10, 100, 100}},
        {"larger than the screen takes its size", {100, 100, 2000, 1000}, {kMain}, {0, 0, 1440, 875}},
        {"taller only shrinks the height", {10, 10, 200, 5000}, {kMain}, {10, 0, 200, 875}},
        {"straddling goes to the screen showing more", {1400, 100, 260, 170}, {kMain, kRight}, {1440, 100, 260, 170}},
        {"straddling with the screens listed the other way",
         {1400, 100, 260, 170},
         {kRight, kMain},
         {1440, 100, 260, 170}},
        {"mostly on the main screen goes there", {1300, 100, 260, 170}, {kMain, kRight}, {1180, 100, 260, 170}},
        {"centre on the common edge: earlier screen", {1340, 100, 200, 100}, {kMain, kRight}, {1240, 100, 200, 100}},
        {"centre on the common edge, other order", {1340, 100, 200, 100}, {kRight, kMain}, {1440, 100, 200, 100}},
        // Equal overlap (50 x 100 and 100 x 50) across a gap; the centre is 25 from the second, 75 from the first.
        {"equal overlap goes to the nearer screen",
         {950, 0, 250, 100},
         {{0, 0, 1000, 1000}, {1100, 0, 1000, 50}},
         {1100, 0, 250, 50}},
        {"equal overlap, nearer screen listed first",
         {950, 0, 250, 100},
         {{1100, 0, 1000, 50}, {0, 0, 1000, 1000}},
         {1100, 0, 250, 50}},
        {"on no screen, equally far from both: first",
         {190, 500, 20, 20},
         {{0, 0, 100, 100}, {300, 0, 100, 100}},
         {80, 80, 20, 20}},
        {"on no screen, nearer the second",
         {290, 500, 20, 20},
         {{0, 0, 100, 100}, {300, 0, 100, 100}},
         {300, 80, 20, 20}},
        {"on no screen, nearer the third",
         {5000, 5000, 20, 20},
         {{0, 0, 100, 100}, {300, 0, 100, 100}, {1000, 1000, 100, 100}},
         {1080, 1080, 20, 20}},
        {"screen left of and below the main one",
         {-100, -150, 260, 170},
         {kMain, {-1920, -200, 1920, 1080}},
         {-260, -150, 260, 170}},
        {"a broken screen frame never wins", {100, 100, 50, 50}, {kMain, {nan, 0, 1000, 1000}}, {100, 100, 50, 50}},
        {"a broken first screen gives way to a real one",
         {100, 100, 50, 50},
         {{nan, nan, 1000, 1000}, kMain},
         {100, 100, 50, 50}},
    };
    for (const auto &c : cases) {
        const ScreenRect placed = DesktopCardPlacement::clamped(c.proposed, c.screens);
        EXPECT_EQ(placed, c.expected) << c.name;
        // Holds for the row without screens too, where the proposal comes back unchanged.
        EXPECT_LE(placed.width, c.proposed.width) << c.name << ": the size never grows";
        EXPECT_LE(placed.height, c.proposed.height) << c.name << ": the size never grows";
    }
}

TEST(DesktopCardPlacementTest, PlacingAPlacedCardAgainChangesNothing)
{
    const std::vector<ScreenRect> screens{kMain, kRight, {-1920, -200, 1920, 1080}};
    // The last proposal is larger than every screen in both directions, so its first pass must
    // also cut the size and not just move the card.
    const ScreenRect proposals[] = {
        {1400, 800, 260, 170},
        {-5000, 9000, 300, 200},
        {3300, 1000, 260, 170},
        {-100, -150, 2500, 2500},
    };
    for (const ScreenRect &proposed : proposals) {
        const ScreenRect placed = DesktopCardPlacement::clamped(proposed, screens);
        // The first proposal becomes {1440, 800, 260, 170}, which merely touches kMain's edge; the
        // second pass must still choose kRight.
        EXPECT_EQ(DesktopCardPlacement::clamped(placed, screens), placed);
    }
}

} // namespace DesktopCardPlacementTestCases
