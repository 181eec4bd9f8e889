/*
 * Checks where a chart callout puts its box and arrow, and then how the live widget behaves inside
 * a chart. A table gives exact geometry for chosen marks, and a sweep over a 400 by 157 canvas
 * checks the bounds between those rows. The last test puts two of the table's anchors on a real
 * widget and expects the same boxes, so a change of the placement numbers has to be made in both
 * spots.
 */
#include "QuorvelDarireri/DesignKit/WBChartCallout.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/Support/KitRender.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMouseEvent>
#include <QTest>

namespace QuorvelDarireri {
namespace WBChartCalloutTestCases {

struct PlacementCase
{
    const char *name;
    QRectF anchor;
    QSizeF canvas;
    QSizeF size;
    WBChartCalloutPlacement expected;
};

// The box goes above or below the mark if its height fits there with 10 points between tip and
// box, otherwise beside it. Second row: the tip is at y 140, so the top is 140 - 10 - 112 = 18.
// First row: 20 - 10 - 112 is negative, so the top is 20 + 10 = 30. Third row: the mark is right
// of the middle, so the left edge is 300 - 10 - 218 = 72. The arrow's base spans 6 points to
// either side of its centre, which stops 14 short of a corner: 400 - 14 = 386 gives 380 to 392.
const PlacementCase kPlacementCases[] = {
    {"room below the mark: box under the tip, pushed to the left edge",
     QRectF(100, 20, 16, 130),
     QSizeF(400, 157),
     QSizeF(218, 112),
     {QRectF(0, 30, 218, 112), QPointF(108, 20), QPointF(102, 30), QPointF(114, 30)}},
    {"room above the mark: base on the box's bottom edge",
     QRectF(100, 140, 16, 10),
     QSizeF(400, 157),
     QSizeF(218, 112),
     {QRectF(0, 18, 218, 112), QPointF(108, 140), QPointF(102, 130), QPointF(114, 130)}},
    {"no room above or below, mark right of the middle: box on the left, height cut to the canvas",
     QRectF(290, 60, 20, 40),
     QSizeF(400, 120),
     QSizeF(218, 112),
     {QRectF(72, 5, 218, 110), QPointF(300, 60), QPointF(290, 54), QPointF(290, 66)}},
    {"mark at the very left edge without vertical room: box on the right, width cut to the room left",
     QRectF(-5, 60, 10, 40),
     QSizeF(100, 120),
     QSizeF(218, 112),
     {QRectF(10, 5, 90, 110), QPointF(0, 60), QPointF(10, 54), QPointF(10, 66)}},
    {"mark at the right edge: the box on its right shrinks to nothing",
     QRectF(395, 60, 10, 40),
     QSizeF(400, 120),
     QSizeF(218, 112),
     {QRectF(172, 5, 218, 110), QPointF(400, 60), QPointF(390, 54), QPointF(390, 66)}},
    {"centred over the mark and pushed inside the right edge; the arrow keeps 14 points from the corner",
     QRectF(390, 140, 8, 10),
     QSizeF(400, 157),
     QSizeF(218, 112),
     {QRectF(182, 18, 218, 112), QPointF(394, 140), QPointF(380, 130), QPointF(392, 130)}},
    {"a box wider than the canvas is cut to the canvas",
     QRectF(40, 140, 20, 10),
     QSizeF(100, 157),
     QSizeF(218, 112),
     {QRectF(0, 18, 100, 112), QPointF(50, 140), QPointF(44, 130), QPointF(56, 130)}},
};

class WBChartCalloutPlacementTest : public testing::TestWithParam<PlacementCase>
{
};

TEST_P(WBChartCalloutPlacementTest, PlacesBoxAndArrow)
{
    const PlacementCase &row = GetParam();
    const WBChartCalloutPlacement placement = WBChartCalloutPlacement::make(row.anchor, row.canvas, row.size);
    EXPECT_EQ(placement.frame, row.expected.frame) << row.name;
    EXPECT_EQ(placement.tip, row.expected.tip) << row.name;
    EXPECT_EQ(placement.baseStart, row.expected.baseStart) << row.name;
    EXPECT_EQ(placement.baseEnd, row.expected.baseEnd) << row.name;
}

INSTANTIATE_TEST_SUITE_P(Table, WBChartCalloutPlacementTest, testing::ValuesIn(kPlacementCases));

// For any mark whose centre lies at least 10 points inside the left and right edges, the box stays inside the
// canvas and never covers the tip.
TEST(WBChartCalloutPlacementSweep, BoxStaysInsideAndLeavesTheTipFree)
{
    const QSizeF canvas(400, 157);
    // The 500 by 300 size exceeds the canvas both ways, so the box has to be cut down wherever the
    // mark stands.
    const QSizeF sizes[] = {QSizeF(218, 112), QSizeF(120, 60), QSizeF(500, 300)};
    for (const QSizeF &size : sizes) {
        for (double mx = 10; mx <= canvas.width() - 10; mx += 7) {
            for (double my = 0; my <= canvas.height(); my += 3) {
                // Centred on mx and starting at my, this anchor has its tip at (mx, my).
                const QRectF anchor(mx - 4, my, 8, canvas.height() - my);
                const WBChartCalloutPlacement placement = WBChartCalloutPlacement::make(anchor, canvas, size);
                const QRectF box = placement.frame;
                ASSERT_GE(box.left(), 0) << mx << "," << my;
                ASSERT_GE(box.top(), 0) << mx << "," << my;
                ASSERT_LE(box.right(), canvas.width() + 1e-9) << mx << "," << my;
                ASSERT_LE(box.bottom(), canvas.height() + 1e-9) << mx << "," << my;
                // QRectF::contains counts a point on the edge as inside. Shrinking the box by a
                // millionth allows a tip that touches the edge but still catches one that lies
                // within.
                const QRectF inner = box.adjusted(1e-6, 1e-6, -1e-6, -1e-6);
                ASSERT_FALSE(inner.contains(placement.tip)) << mx << "," << my;
            }
        }
    }
}

TEST(WBChartCallout, LetsPointerEventsThroughAndPlacesContentInTheBox)
{
    QWidget chart;
    chart.resize(400, 157);
    int chartPresses = 0;
    struct PressCounter : QObject
    {
        int *count;
        explicit PressCounter(int *count) : count(count) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::MouseButtonPress) {
                ++*count;
            }
            // False lets the event go on to the chart, so counting does not change how it is
            // handled.
            return false;
        }
    } counter(&chartPresses);
    chart.installEventFilter(&counter);

    auto *label = new QLabel(QStringLiteral("占用 42%"));
    auto *callout = new WBChartCallout(QRectF(100, 20, 16, 130), QSizeF(218, 112), label, &chart);
    // Covering the whole chart makes callout and chart coordinates the same, which the pixel read
    // at the end relies on.
    callout->setGeometry(chart.rect());
    chart.show();
    EXPECT_EQ(label->geometry(), QRect(0, 30, 218, 112));
    EXPECT_TRUE(callout->testAttribute(Qt::WA_TransparentForMouseEvents));

    chart.show();
    QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint(50, 60));
    EXPECT_EQ(chartPresses, 1);
    // childAt skips widgets that are transparent for mouse events. The point lies within the
    // label's box (x 0 to 218, y 30 to 142), so null means the hit test falls through to the
    // chart.
    EXPECT_EQ(chart.childAt(QPoint(50, 60)), nullptr) << "the callout and its content take no clicks";

    // The content must move within this call; no event loop turn comes before the check.
    callout->setAnchor(QRectF(100, 140, 16, 10));
    EXPECT_EQ(label->geometry(), QRect(0, 18, 218, 112));

    for (const auto &appearance : KitRender::kAppearanceCases) {
        const QImage image = KitRender::renderAndSave(&chart, QStringLiteral("chart-callout"), appearance.appearance,
                                                      appearance.systemLight);
        // Read again after each rendering, because the accent compared below must belong to the
        // look just drawn.
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(callout);
        // The dot on the tip is drawn in the accent.
        const QColor dot = KitRender::pixelAt(image, QPointF(108, 140));
        EXPECT_NEAR(dot.red(), palette.accent().red(), 16);
        EXPECT_NEAR(dot.green(), palette.accent().green(), 16);
        EXPECT_NEAR(dot.blue(), palette.accent().blue(), 16);
    }
}

} // namespace WBChartCalloutTestCases
} // namespace QuorvelDarireri
