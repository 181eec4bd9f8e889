/*
 * Tests the button style as plain values, without a button widget: a context carries the state and
 * the environment, and the style turns it into colours, sizes, opacity and a hit shape. Expected
 * colours are written as palette roles and resolved against the same palette the style is given,
 * so the tables hold no theme colours. Two tests paint into an image and read single pixels back,
 * since what is dimmed and what is not shows only in the painted result.
 */
#include "QuorvelDarireri/DesignKit/WBButtonStyle.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButtonStyleFeedback.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <functional>

using namespace QuorvelDarireri;

namespace WBButtonStyleTestCases {

namespace {

WBButtonLabel textLabel(const QString &text)
{
    WBButtonLabel label;
    label.text = text;
    return label;
}

using Role = std::function<QColor(const ThemePalette &)>;

// Wraps an accessor so that a table row can name a palette role before the palette is known; the
// colour is looked up when the row runs.
Role role(QColor (ThemePalette::*accessor)() const)
{
    return [accessor](const ThemePalette &palette) { return (palette.*accessor)(); };
}

// Feedback on a primary button is plain black, not a palette role, so the palette is ignored.
Role black()
{
    return [](const ThemePalette &) { return QColor(0, 0, 0); };
}

// Same colour channels, and the alpha the role's own alpha times the given opacity.
void expectColour(const QColor &actual, const QColor &role, double opacity, const char *what)
{
    SCOPED_TRACE(what);
    // rgb() leaves the alpha out, so even a feedback of opacity 0 must carry the right colour
    // channels.
    EXPECT_EQ(actual.rgb(), role.rgb());
    EXPECT_NEAR(actual.alphaF(), role.alphaF() * opacity, 0.01);
}

// hoverAmount and pressAmount are left at their defaults, so the styles go by the two flags here.
WBButtonStyleContext context(bool enabled, bool hovering, bool pressed, double scale = 1.0)
{
    WBButtonStyleContext result;
    result.enabled = enabled;
    result.hovering = hovering;
    result.pressed = pressed;
    result.environment.scale = scale;
    return result;
}

struct LookCase
{
    const char *name;
    WBButtonStyle style;
    bool enabled;
    bool hovering;
    bool pressed;
    Role label;
    Role background;
    Role feedback;
    // Multiplied with the feedback role's own alpha; opacity below is for the button as a whole.
    double feedbackOpacity;
    Role outline;
    double opacity;
    Role ring;
    QFont::Weight weight;
};

} // namespace

TEST(WBButtonStyle, ColoursOpacityAndWeightFollowVariantAndState)
{
    const Role text = role(&ThemePalette::text);
    const Role accent = role(&ThemePalette::accent);
    const Role danger = role(&ThemePalette::danger);
    const Role surface = role(&ThemePalette::surface);
    const Role secondary = role(&ThemePalette::secondaryText);
    const Role fill = role(&ThemePalette::controlFill);
    const Role border = role(&ThemePalette::border);
    const WBButtonStyle standard;
    const WBButtonStyle destructive(false, true);
    const WBButtonStyle primary(true);
    // Primary wins over destructive: its row below expects the accent box and no danger colour.
    const WBButtonStyle primaryDestructive(true, true);
    const LookCase cases[] = {
        {"standard idle", standard, true, false, false, text, fill, accent, 0.0, border, 1.0, accent, QFont::Normal},
        {"standard hovered", standard, true, true, false, text, fill, accent, 0.08, border, 1.0, accent, QFont::Normal},
        {"standard pressed", standard, true, true, true, text, fill, accent, 0.14, border, 1.0, accent, QFont::Normal},
        {"destructive hovered", destructive, true, true, false, danger, fill, danger, 0.08, border, 1.0, accent,
         QFont::Normal},
        {"primary idle", primary, true, false, false, surface, accent, black(), 0.0, accent, 1.0, surface,
         QFont::Medium},
        {"primary hovered", primary, true, true, false, surface, accent, black(), 0.06, accent, 1.0, surface,
         QFont::Medium},
        {"primary pressed", primary, true, true, true, surface, accent, black(), 0.12, accent, 1.0, surface,
         QFont::Medium},
        {"primary destructive looks primary", primaryDestructive, true, true, false, surface, accent, black(), 0.06,
         accent, 1.0, surface, QFont::Medium},
        {"disabled standard shows no feedback", standard, false, true, true, text, fill, accent, 0.0, border, 0.4,
         accent, QFont::Normal},
        {"disabled primary is muted at full opacity", primary, false, true, false, secondary, fill, accent, 0.0, border,
         1.0, accent, QFont::Normal},
    };
    for (const LookCase &row : cases) {
        SCOPED_TRACE(row.name);
        const WBButtonStyleContext state = context(row.enabled, row.hovering, row.pressed);
        const ThemePalette palette = state.environment.palette();
        // The colours are compared at full strength even when disabled; the 0.4 of a disabled
        // standard button comes from opacity() alone.
        expectColour(row.style.labelColor(palette, state), row.label(palette), 1.0, "label");
        expectColour(row.style.backgroundColor(palette, state), row.background(palette), 1.0, "background");
        expectColour(row.style.feedbackColor(palette, state), row.feedback(palette), row.feedbackOpacity, "feedback");
        expectColour(row.style.outlineColor(palette, state), row.outline(palette), 1.0, "outline");
        expectColour(row.style.focusRingColor(palette, state), row.ring(palette), 1.0, "focus ring");
        EXPECT_DOUBLE_EQ(row.style.opacity(state), row.opacity);
        EXPECT_EQ(row.style.labelFont(state).weight(), row.weight);
    }
}

TEST(WBButtonStyle, SizesScaleButRadiusOutlineAndRingDoNot)
{
    struct Case
    {
        const char *name;
        bool compact;
        double scale;
        double height;
        // Whole pixels, so the compact label at 1.25 is 11 × 1.25 = 13.75 rounded to 14, while the
        // paddings keep their fraction, as 13.75 shows.
        int labelPixels;
        double padding;
    };
    const Case cases[] = {
        {"regular", false, 1.0, 32, 12, 11},
        {"compact", true, 1.0, 28, 11, 8},
        {"regular at 1.25", false, 1.25, 40, 15, 13.75},
        {"compact at 1.25", true, 1.25, 35, 14, 10},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const WBButtonStyle style(false, false, row.compact);
        const WBButtonStyleContext state = context(true, false, false, row.scale);
        EXPECT_DOUBLE_EQ(style.height(state), row.height);
        EXPECT_EQ(style.labelFont(state).pixelSize(), row.labelPixels);
        EXPECT_DOUBLE_EQ(style.horizontalPadding(state), row.padding);
        EXPECT_DOUBLE_EQ(style.outlineWidth(state), 1.0);
        EXPECT_DOUBLE_EQ(WBButtonStyle::kCornerRadius, 8.0);
        const QSizeF size = style.sizeFor(textLabel(QStringLiteral("确定")), state);
        EXPECT_DOUBLE_EQ(size.height(), row.height);
        // For the first row this is 2 × 11 + 2 × 12 − 2 = 44; the 2 leaves slack for glyphs a
        // little narrower than their pixel size.
        EXPECT_GE(size.width(), 2 * row.padding + 2 * row.labelPixels - 2) << "two CJK glyphs plus both paddings";
    }
}

TEST(WBButtonStyle, BordersFlagOffDrawsAZeroWidthOutline)
{
    WBButtonStyleContext state = context(true, false, false);
    state.environment.controlBorders = false;
    EXPECT_DOUBLE_EQ(WBButtonStyle().outlineWidth(state), 0.0);
    // The primary style outlines in accent, and the flag switches that off as well.
    EXPECT_DOUBLE_EQ(WBButtonStyle(true).outlineWidth(state), 0.0);
}

TEST(WBButtonStyle, AnimatedLevelsMixHoverAndPressFeedback)
{
    WBButtonStyleContext state = context(true, true, false);
    // The amounts outrank the flags: pressed stays false throughout, yet pressAmount counts below.
    state.hoverAmount = 0.5;
    state.pressAmount = 0.0;
    // Half of the full hover level, 0.08.
    EXPECT_NEAR(WBInteractionOverlay{}.fillOpacity(state), 0.04, 1e-9);
    state.hoverAmount = 1.0;
    state.pressAmount = 0.5;
    // Press moves the fill from the hover level to the press level: 0.08 + 0.5 × (0.14 − 0.08) =
    // 0.11, not the sum of both.
    EXPECT_NEAR(WBInteractionOverlay{}.fillOpacity(state), 0.11, 1e-9);
    state.enabled = false;
    EXPECT_DOUBLE_EQ(WBInteractionOverlay{}.fillOpacity(state), 0.0);
}

TEST(WBButtonStyle, FocusRingIsDrawnAfterTheOpacitySoADisabledButtonsRingIsNotDimmed)
{
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        WBButtonStyleContext state = context(enabled, false, false);
        state.focused = true;
        QImage image(QSize(120, 32) * 2, QImage::Format_ARGB32_Premultiplied);
        // Set before the painter is made, so that painting is in 120 × 32 points while the image
        // has 240 × 64 pixels.
        image.setDevicePixelRatio(2);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        WBButtonStyle().paint(painter, QRectF(0, 0, 120, 32), textLabel(QStringLiteral("好")), state);
        painter.end();
        // pixelColor counts image pixels, so (2, 32) is the point (1, 16).
        const QColor edge = image.pixelColor(QPoint(2, 32)); // inside the 2-point ring on the left edge
        const QColor accent = state.environment.palette().accent();
        // A ring painted under the disabled opacity would read about 0.4 here.
        EXPECT_NEAR(edge.alphaF(), 1.0, 0.02);
        EXPECT_NEAR(edge.red(), accent.red(), 3);
        EXPECT_NEAR(edge.green(), accent.green(), 3);
        EXPECT_NEAR(edge.blue(), accent.blue(), 3);
    }
}

TEST(WBButtonStyle, DisabledStandardButtonIsDrawnAtFortyPercent)
{
    const auto render = [](bool enabled) {
        QImage image(120, 32, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // An empty label keeps glyphs off the sampled centre pixel.
        WBButtonStyle().paint(painter, QRectF(0, 0, 120, 32), WBButtonLabel{}, context(enabled, true, true));
        painter.end();
        return image.pixelColor(QPoint(60, 16));
    };
    const QColor enabled = render(true);
    const QColor disabled = render(false);
    ASSERT_GT(enabled.alphaF(), 0.1);
    // Measured against the palette's fill, not the enabled pixel, which also has press feedback
    // laid over it.
    EXPECT_NEAR(disabled.alphaF() / context(false, false, false).environment.palette().controlFill().alphaF(), 0.4,
                0.03);
}

TEST(WBButtonStyle, HitShapeIsTheRoundedBox)
{
    const QPainterPath shape = WBButtonStyle().hitShape(QRectF(0, 0, 100, 32));
    EXPECT_TRUE(shape.contains(QPointF(50, 16)));
    EXPECT_TRUE(shape.contains(QPointF(4, 16)));
    // The arc's centre is (8, 8); this point is 7.5 × √2 ≈ 10.6 away from it, more than the radius
    // of 8.
    EXPECT_FALSE(shape.contains(QPointF(0.5, 0.5))) << "the corner lies outside the radius";
}

} // namespace WBButtonStyleTestCases
