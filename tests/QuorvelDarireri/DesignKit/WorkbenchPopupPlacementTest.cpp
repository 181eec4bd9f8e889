/*
 * Checks where topLeft puts a popup of a given size relative to an anchor and the visible screen
 * area. A table of worked positions feeds one parameterised test, so each row runs and fails on
 * its own. A separate sweep then moves an anchor down the screen and checks the rules themselves
 * instead of fixed points. Both rely on the same distances: 5 px between popup and anchor, 6 px
 * between popup and screen edge.
 */
#include "QuorvelDarireri/DesignKit/WorkbenchPopupPlacement.h"

#include <gtest/gtest.h>

namespace QuorvelDarireri {
namespace WorkbenchPopupPlacementTestCases {

using WorkbenchPopupPlacement::HorizontalEdge;

struct PlacementCase
{
    const char *name;
    QRectF anchor;
    QRectF visible;
    QSizeF size;
    HorizontalEdge edge;
    QPointF expected;
};

// An 800 x 800 screen whose available area starts below a 30 px top panel.
const QRectF kScreen(0, 30, 800, 770);

// Rows pair up around the limits. With the anchor's bottom at 632 the popup starts at 637, and a
// height of 157 ends at 794, exactly 6 px above 800; a height of 158 ends at 795, so it flips to
// 600 - 5 - 158 = 437. Where both margins cannot hold, the bottom one wins over the top: 400 - 6 -
// 390 = 4, although the top margin alone would give 6.
const PlacementCase kCases[] = {
    {"room below: 5 px under the anchor, left edges lined up", QRectF(100, 100, 160, 32), kScreen, QSizeF(200, 120),
     HorizontalEdge::leading, QPointF(100, 137)},
    {"trailing: right edges lined up", QRectF(100, 100, 160, 32), kScreen, QSizeF(240, 120), HorizontalEdge::trailing,
     QPointF(20, 137)},
    {"exactly fits above the bottom margin stays below", QRectF(100, 600, 160, 32), kScreen, QSizeF(200, 157),
     HorizontalEdge::leading, QPointF(100, 637)},
    {"one px short below opens above, 5 px over the anchor", QRectF(100, 600, 160, 32), kScreen, QSizeF(200, 158),
     HorizontalEdge::leading, QPointF(100, 437)},
    {"near the bottom edge opens above without covering the anchor", QRectF(100, 740, 160, 32), kScreen,
     QSizeF(200, 288), HorizontalEdge::leading, QPointF(100, 447)},
    {"above would pass the top margin: held 6 px below the top", QRectF(100, 200, 160, 32), QRectF(0, 30, 800, 400),
     QSizeF(200, 250), HorizontalEdge::leading, QPointF(100, 36)},
    {"neither side has room: 6 px above the bottom edge", QRectF(100, 300, 160, 32), QRectF(0, 0, 800, 400),
     QSizeF(200, 390), HorizontalEdge::leading, QPointF(100, 4)},
    {"taller than the screen: the bottom margin wins", QRectF(100, 300, 160, 32), QRectF(0, 0, 800, 400),
     QSizeF(200, 500), HorizontalEdge::leading, QPointF(100, -106)},
    {"past the right edge moves left to keep 6 px", QRectF(700, 100, 90, 32), kScreen, QSizeF(200, 100),
     HorizontalEdge::leading, QPointF(594, 137)},
    {"past the left edge moves right to keep 6 px", QRectF(2, 100, 90, 32), kScreen, QSizeF(200, 100),
     HorizontalEdge::trailing, QPointF(6, 137)},
    {"wider than the screen: the right margin wins", QRectF(10, 100, 90, 32), QRectF(0, 30, 300, 770), QSizeF(400, 100),
     HorizontalEdge::leading, QPointF(-106, 137)},
    {"screen not at the origin (a second monitor)", QRectF(1000, 780, 160, 32), QRectF(800, 0, 1024, 800),
     QSizeF(200, 100), HorizontalEdge::leading, QPointF(1000, 675)},
};

class PlacementTest : public testing::TestWithParam<PlacementCase>
{
};

TEST_P(PlacementTest, PlacesThePopup)
{
    const PlacementCase &row = GetParam();
    const QPointF placed = WorkbenchPopupPlacement::topLeft(row.anchor, row.visible, row.size, row.edge);
    EXPECT_DOUBLE_EQ(placed.x(), row.expected.x()) << row.name;
    EXPECT_DOUBLE_EQ(placed.y(), row.expected.y()) << row.name;
}

INSTANTIATE_TEST_SUITE_P(WorkbenchPopupPlacement, PlacementTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PlacementCase> &info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so the row's index is used and its readable text is printed
                             // on failure instead.
                             return "row" + std::to_string(info.index);
                         });

TEST(WorkbenchPopupPlacementTest, AbovePlacementNeverCoversTheAnchorWhenThereIsRoom)
{
    // Anchors across the lower half of the screen: whenever the list opens above, its bottom stays 5 px above the
    // anchor's top, and it always stays inside the margins.
    const QSizeF size(200, 288);
    // Both branches below are reached: a popup under the anchor ends at top + 325, which stays
    // within 794 up to top 460, and from 470 on it opens above.
    for (double top = 400; top <= 760; top += 10) {
        const QRectF anchor(50, top, 160, 32);
        const QPointF placed = WorkbenchPopupPlacement::topLeft(anchor, kScreen, size, HorizontalEdge::leading);
        EXPECT_GE(placed.y(), kScreen.top() + 6) << top;
        EXPECT_LE(placed.y() + size.height(), kScreen.bottom() - 6 + 1e-9) << top;
        // The side is read from the result, so a popup pushed over the anchor would match neither
        // exact distance and fail.
        const bool below = placed.y() > anchor.top();
        if (below) {
            EXPECT_DOUBLE_EQ(placed.y(), anchor.bottom() + 5) << top;
        } else {
            EXPECT_DOUBLE_EQ(placed.y() + size.height(), anchor.top() - 5) << top;
        }
    }
}

} // namespace WorkbenchPopupPlacementTestCases
} // namespace QuorvelDarireri
