/*
 * Checks selectable button drawing by querying the style and its interaction overlay for colours
 * and opacities, and by painting buttons into a transparent image and reading pixels back. The
 * table-driven tests name each row through a scoped trace, so a failure points at its case.
 * Painted checks compare the left edge, where an outline would show, with the centre, which shows
 * fill and feedback only.
 */
#include "QuorvelDarireri/DesignKit/WBSelectableButtonStyle.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButtonStyleFeedback.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

using namespace QuorvelDarireri;

namespace WBSelectableButtonStyleTestCases {

namespace {

WBButtonStyleContext state(bool enabled, bool hovering, bool pressed)
{
    WBButtonStyleContext result;
    result.enabled = enabled;
    result.hovering = hovering;
    result.pressed = pressed;
    return result;
}

// The colour at the middle of the left edge's outline and at the centre, drawn over transparency.
struct Sample
{
    QColor edge;
    QColor centre;
};

// Both points sit at mid-height, y = 15 of 30, so the edge sample stays clear of the corners.
// ARGB32 is not premultiplied, so a faint tint still reads back with nearly its full red, green
// and blue, which the hue comparisons need.
Sample render(const WBSelectableButtonStyle &style, const WBButtonStyleContext &context)
{
    QImage image(80, 30, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    style.paint(painter, QRectF(0, 0, 80, 30), WBButtonLabel{}, context);
    painter.end();
    return {image.pixelColor(QPoint(0, 15)), image.pixelColor(QPoint(40, 15))};
}

} // namespace

TEST(WBSelectableButtonStyle, SelectionFillAndOutlineFollowTheStylesOwnFlags)
{
    struct Case
    {
        const char *name;
        WBSelectableButtonStyle style;
        bool environmentBorders;
        double fillOpacity;
        double outlineOpacity;
    };
    // The variants copy this one and switch off a single flag, so a failing row isolates that
    // flag.
    WBSelectableButtonStyle selected;
    selected.selected = true;
    WBSelectableButtonStyle noSelectionDrawing = selected;
    noSelectionDrawing.drawsSelection = false;
    WBSelectableButtonStyle noBorder = selected;
    noBorder.showsBorder = false;
    const Case cases[] = {
        {"unselected", WBSelectableButtonStyle{}, true, 0.0, 0.0},
        {"selected", selected, true, 0.16, 0.3},
        {"selected without drawing selection", noSelectionDrawing, true, 0.0, 0.0},
        {"own border flag off", noBorder, true, 0.16, 0.0},
        {"environment borders off do not matter", selected, false, 0.16, 0.3},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // Hover and press stay off so that feedback cannot add to the selection fill being
        // measured.
        WBButtonStyleContext context = state(true, false, false);
        context.environment.controlBorders = row.environmentBorders;
        const ThemePalette palette = context.environment.palette();
        // The opacity scales the accent's own alpha: an opaque accent at 0.16 gives 0.16.
        EXPECT_NEAR(row.style.fillColor(palette).alphaF(), palette.accent().alphaF() * row.fillOpacity, 0.01);
        const Sample sample = render(row.style, context);
        // Only the sign of outlineOpacity matters here. An outline of 0.3 fully covering a 0.16
        // fill would give about 0.3 + 0.16 × 0.7 = 0.41, well beyond the 0.1 margin, which leaves
        // room for partial coverage.
        if (row.outlineOpacity > 0)
            EXPECT_GT(sample.edge.alphaF(), sample.centre.alphaF() + 0.1) << "outline drawn";
        else
            EXPECT_NEAR(sample.edge.alphaF(), sample.centre.alphaF(), 0.02) << "no outline";
    }
}

TEST(WBSelectableButtonStyle, TintColoursFillHoverPressAndOutline)
{
    WBSelectableButtonStyle style;
    style.selected = true;
    style.tint = QColor(200, 40, 40);
    const WBButtonStyleContext context = state(true, true, true);
    const ThemePalette palette = context.environment.palette();
    EXPECT_EQ(style.effectiveTint(palette), QColor(200, 40, 40));
    // rgb() reports full alpha, so this compares the hue and ignores the fill's low opacity.
    EXPECT_EQ(style.fillColor(palette).rgb(), QColor(200, 40, 40).rgb());
    const Sample sample = render(style, context);
    // Fill 0.16 plus press 0.14 of the tint: red dominates, whatever the palette's accent.
    EXPECT_GT(sample.centre.red(), sample.centre.blue() + 100);
    EXPECT_GT(sample.edge.red(), sample.edge.green() + 100);
}

TEST(WBSelectableButtonStyle, DisabledShowsNoFeedbackAtFortyPercent)
{
    WBSelectableButtonStyle style;
    EXPECT_DOUBLE_EQ(style.opacity(state(false, true, true)), 0.4);
    EXPECT_DOUBLE_EQ(style.opacity(state(true, true, true)), 1.0);
    // The style is unselected, so anything visible at the centre would have to be hover or press
    // feedback.
    EXPECT_EQ(render(style, state(false, true, true)).centre.alpha(), 0);
    EXPECT_GT(render(style, state(true, true, false)).centre.alpha(), 0);
}

TEST(WBInteractionOverlay, FillAndOutlineOpacities)
{
    struct Case
    {
        const char *name;
        bool hovering;
        bool pressed;
        bool selected;
        bool showsBorder;
        double fill;
        double outline;
    };
    // Selected rows expect zero fill because the overlay contributes only the outline; the 0.16
    // selection fill comes from the style's fillColor.
    const Case cases[] = {
        {"idle", false, false, false, true, 0.0, 0.0},
        {"hovered", true, false, false, true, 0.08, 0.0},
        {"pressed without hover", false, true, false, true, 0.14, 0.0},
        {"selected with border", false, false, true, true, 0.0, 0.3},
        {"selected without border", false, false, true, false, 0.0, 0.0},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const WBInteractionOverlay overlay{QColor(0, 0, 255), 8, row.selected, row.showsBorder};
        EXPECT_DOUBLE_EQ(overlay.fillOpacity(state(true, row.hovering, row.pressed)), row.fill);
        EXPECT_DOUBLE_EQ(overlay.outlineOpacity(), row.outline);
    }
}

} // namespace WBSelectableButtonStyleTestCases
