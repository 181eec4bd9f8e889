/*
 * Checks the colours, opacities, fonts and sizes that the icon, quiet and text-action button
 * styles return, by calling the style methods directly without showing a widget. Tests describe a
 * button's condition with a context built by state(), and the tables pair such contexts with the
 * expected results. Expected colours are mostly stored as functions of the palette, so a row is
 * resolved against the same palette that is handed to the style. The comparisons then go through
 * expectColour, which treats a fully transparent expectation separately.
 */
#include "QuorvelDarireri/DesignKit/WBIconButtonStyle.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButtonStyleFeedback.h"
#include "QuorvelDarireri/DesignKit/WBQuietButtonStyle.h"
#include "QuorvelDarireri/DesignKit/WBTextActionButtonStyle.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <functional>

using namespace QuorvelDarireri;

namespace WBIconButtonStyleTestCases {

namespace {

// Sets the text alone. The label's font and colour keep their defaults, which the last test relies
// on to see the fallback colour.
WBButtonLabel textLabel(const QString &text)
{
    WBButtonLabel label;
    label.text = text;
    return label;
}

using Role = std::function<QColor(const ThemePalette &)>;

// Roles are functions because the palette is known only once a row's environment is read. White
// and clear ignore the palette they are given.
const Role kWhite = [](const ThemePalette &) { return QColor(255, 255, 255); };
const Role kText = [](const ThemePalette &palette) { return palette.text(); };
const Role kInk = [](const ThemePalette &palette) { return palette.ink(); };
const Role kAccent = [](const ThemePalette &palette) { return palette.accent(); };
const Role kDanger = [](const ThemePalette &palette) { return palette.danger(); };
const Role kClear = [](const ThemePalette &) { return QColor(Qt::transparent); };

WBButtonStyleContext state(bool enabled, bool hovering, bool pressed, bool onBackdrop = false)
{
    WBButtonStyleContext result;
    result.enabled = enabled;
    result.hovering = hovering;
    result.pressed = pressed;
    result.environment.onBackdrop = onBackdrop;
    return result;
}

// The opacity multiplies the alpha the expected colour already has: an opaque colour at 0.86 must
// come back with alpha near 0.86. QColor::rgb() reports full alpha whatever the colour's own, so
// alpha needs its own check, with a tolerance for rounding.
void expectColour(const QColor &actual, const QColor &expected, double opacity)
{
    // A fully transparent colour shows nothing, so its red, green and blue are not compared, and
    // neither is the row's opacity.
    if (expected.alpha() == 0) {
        EXPECT_EQ(actual.alpha(), 0);
        return;
    }
    EXPECT_EQ(actual.rgb(), expected.rgb());
    EXPECT_NEAR(actual.alphaF(), expected.alphaF() * opacity, 0.01);
}

struct IconCase
{
    const char *name;
    bool danger;
    WBButtonStyleContext context;
    Role label;
    // Alpha carried by the label colour itself, separate from the value style.opacity() returns.
    // The disabled row shows the difference: its label stays at 1.0 while the style's opacity
    // drops to 0.4.
    double labelOpacity;
    double opacity;
};

struct QuietCase
{
    const char *name;
    WBButtonStyleContext context;
    Role label;
    double labelOpacity;
    Role underline;
    double underlineOpacity;
    double opacity;
};

} // namespace

TEST(WBIconButtonStyle, LabelColourAndOpacityByBackdropDangerAndHover)
{
    // The rows also fix which condition wins. On a backdrop a danger button gets the same white at
    // 0.86 as a plain one, and a disabled button keeps its idle colour even with hovering and
    // pressed both set.
    const IconCase cases[] = {
        {"idle", false, state(true, false, false), kText, 1.0, 1.0},
        {"hovered", false, state(true, true, false), kInk, 1.0, 1.0},
        {"danger idle", true, state(true, false, false), kDanger, 0.86, 1.0},
        {"danger hovered", true, state(true, true, false), kDanger, 1.0, 1.0},
        {"backdrop idle", false, state(true, false, false, true), kWhite, 0.86, 1.0},
        {"backdrop hovered", false, state(true, true, false, true), kWhite, 1.0, 1.0},
        {"backdrop wins over danger", true, state(true, false, false, true), kWhite, 0.86, 1.0},
        {"disabled ignores the pointer", false, state(false, true, true), kText, 1.0, 0.4},
    };
    for (const IconCase &row : cases) {
        SCOPED_TRACE(row.name);
        const ThemePalette palette = row.context.environment.palette();
        const WBIconButtonStyle style(26, row.danger);
        expectColour(style.labelColor(palette, row.context), row.label(palette), row.labelOpacity);
        EXPECT_DOUBLE_EQ(style.opacity(row.context), row.opacity);
    }
}

TEST(WBIconButtonStyle, SquareFrameScalesAndFeedbackNeverOutlines)
{
    WBButtonStyleContext context = state(true, true, true);
    context.environment.scale = 1.25;
    // The side is multiplied by the scale and keeps its fraction: 26 x 1.25 = 32.5, and below 20 x
    // 1.25 = 25. The font size, by contrast, becomes a whole number.
    EXPECT_EQ(WBIconButtonStyle().sizeFor({}, context), QSizeF(32.5, 32.5));
    EXPECT_EQ(WBIconButtonStyle(20).sizeFor({}, context), QSizeF(25, 25));
    EXPECT_EQ(WBIconButtonStyle().labelFont(context).pixelSize(), 18); // 14 x 1.25 = 17.5, whole pixels
    const ThemePalette palette = context.environment.palette();
    // The border flag must follow the environment both ways, while the outline opacity stays at
    // zero either way.
    for (const bool borders : {true, false}) {
        context.environment.controlBorders = borders;
        const WBInteractionOverlay overlay = WBIconFeedbackSurface::overlay(palette, context);
        EXPECT_EQ(overlay.showsBorder, borders);
        EXPECT_DOUBLE_EQ(overlay.cornerRadius, 7.0);
        EXPECT_EQ(overlay.tint, palette.accent());
        EXPECT_DOUBLE_EQ(overlay.outlineOpacity(), 0.0) << "never selected, so never outlined";
        EXPECT_DOUBLE_EQ(overlay.fillOpacity(context), 0.14);
    }
}

TEST(WBQuietButtonStyle, UnderlinesOnHoverAndOnlyDimsOnPress)
{
    // Pressing changes the opacity alone, from 1.0 to 0.65. The disabled row is also marked
    // pressed, yet expects 0.4 and not 0.4 x 0.65 = 0.26, so the two dimmings do not multiply.
    const QuietCase cases[] = {
        {"idle", state(true, false, false), kText, 1.0, kClear, 0, 1.0},
        {"hovered", state(true, true, false), kAccent, 1.0, kAccent, 0.55, 1.0},
        {"pressed keeps the hover look", state(true, true, true), kAccent, 1.0, kAccent, 0.55, 0.65},
        {"backdrop idle", state(true, false, false, true), kWhite, 0.86, kClear, 0, 1.0},
        {"backdrop hovered keeps an accent underline", state(true, true, false, true), kWhite, 1.0, kAccent, 0.55, 1.0},
        {"disabled", state(false, true, true), kText, 1.0, kClear, 0, 0.4},
    };
    for (const QuietCase &row : cases) {
        SCOPED_TRACE(row.name);
        const ThemePalette palette = row.context.environment.palette();
        const WBQuietButtonStyle style;
        expectColour(style.labelColor(palette, row.context), row.label(palette), row.labelOpacity);
        expectColour(style.underlineColor(palette, row.context), row.underline(palette), row.underlineOpacity);
        EXPECT_DOUBLE_EQ(style.opacity(row.context), row.opacity);
    }
}

TEST(WBQuietButtonStyle, ALinkKeepsTheAccentAtRestAndTheQuietUnderlineAndDimming)
{
    // Compared with the plain quiet style, the label is accent where it would be the text colour,
    // at rest and when disabled. The backdrop still takes precedence and turns it white.
    const QuietCase cases[] = {
        {"idle", state(true, false, false), kAccent, 1.0, kClear, 0, 1.0},
        {"hovered", state(true, true, false), kAccent, 1.0, kAccent, 0.55, 1.0},
        {"pressed", state(true, true, true), kAccent, 1.0, kAccent, 0.55, 0.65},
        {"backdrop idle stays white", state(true, false, false, true), kWhite, 0.86, kClear, 0, 1.0},
        {"disabled", state(false, false, false), kAccent, 1.0, kClear, 0, 0.4},
    };
    for (const QuietCase &row : cases) {
        SCOPED_TRACE(row.name);
        const ThemePalette palette = row.context.environment.palette();
        const WBQuietButtonStyle style{.link = true};
        expectColour(style.labelColor(palette, row.context), row.label(palette), row.labelOpacity);
        expectColour(style.underlineColor(palette, row.context), row.underline(palette), row.underlineOpacity);
        EXPECT_DOUBLE_EQ(style.opacity(row.context), row.opacity);
    }
}

TEST(WBQuietButtonStyle, ElevenPointLabelWithThreePointsAboveAndBelow)
{
    WBButtonStyleContext context = state(true, false, false);
    const WBQuietButtonStyle style;
    const QFont font = style.labelFont(context);
    EXPECT_EQ(font.pixelSize(), 11);
    const QSizeF size = style.sizeFor(textLabel(QStringLiteral("清除")), context);
    // Three above and three below make the 6. Measuring with the style's own font keeps the check
    // independent of which font the machine supplies.
    EXPECT_NEAR(size.height(), QFontMetricsF(font).height() + 6, 1.0);
    EXPECT_NEAR(size.width(), QFontMetricsF(font).horizontalAdvance(QStringLiteral("清除")), 1.0)
        << "no horizontal padding";
}

TEST(WBTextActionButtonStyle, KeepsTheLabelsOwnFontAndColourAndUnderlinesLikeTheQuietStyle)
{
    WBButtonLabel label = textLabel(QStringLiteral("查看全部"));
    QFont own;
    // A size unlike the quiet style's 11, so a style that ignored the label's own font would be
    // noticed.
    own.setPixelSize(17);
    label.font = own;
    label.color = QColor(12, 34, 56);
    const WBTextActionButtonStyle style;
    for (const WBButtonStyleContext &context : {state(true, false, false), state(true, true, true)}) {
        const ThemePalette palette = context.environment.palette();
        EXPECT_EQ(style.labelColor(label, palette), QColor(12, 34, 56));
        EXPECT_EQ(style.labelFont(label, context).pixelSize(), 17);
        // The factor is 1.0 because the quiet style's colour already carries its alpha; applying
        // 0.55 again would expect about 0.30.
        expectColour(style.underlineColor(palette, context), WBQuietButtonStyle().underlineColor(palette, context),
                     1.0);
        EXPECT_DOUBLE_EQ(style.opacity(context), WBQuietButtonStyle().opacity(context));
    }
    // Without a colour of its own, the label falls back to the palette's text colour.
    const WBButtonLabel plain = textLabel(QStringLiteral("查看"));
    EXPECT_EQ(style.labelColor(plain, state(true, false, false).environment.palette()),
              state(true, false, false).environment.palette().text());
}

} // namespace WBIconButtonStyleTestCases
