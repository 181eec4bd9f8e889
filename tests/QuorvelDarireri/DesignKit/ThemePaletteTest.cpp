/*
 * Pins down the colours a ThemePalette derives from a theme, a desktop light flag, an appearance
 * and an opacity. One table row per named appearance feeds a parameterised test that checks the
 * roles under both desktop flags, and the contrast test reuses the same rows. The remaining tests
 * cover how system resolves, the opacity limits, the mini colours, the gradients and the usage
 * levels. Expected values are written out as numbers, so a change to a palette colour has to be
 * made in the table as well.
 */
#include "QuorvelDarireri/DesignKit/ThemePalette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace QuorvelDarireri {
namespace ThemePaletteTestCases {

using ZazovoruVoda::DarireriAppearance;
using ZazovoruVoda::DarireriTheme;

// Colour channels run from 0 to 255 and may be fractional, since mixed colours are not rounded to
// whole steps; alpha runs from 0 to 1. The default alpha lets a three-number entry mean an opaque
// colour.
struct Channels
{
    double r;
    double g;
    double b;
    double a = 1.0;
};

// QColor keeps 16 bits a channel: compare on the 0...255 scale within a small fraction of one step.
void expectColor(const QColor &color, const Channels &expected, const char *role)
{
    SCOPED_TRACE(role);
    // One 16-bit step is 255/65535, about 0.004 on this scale, so 0.01 absorbs storage rounding
    // yet still catches a colour cut to 8 bits, such as 64 in place of 63.5.
    EXPECT_NEAR(color.redF() * 255, expected.r, 0.01);
    EXPECT_NEAR(color.greenF() * 255, expected.g, 0.01);
    EXPECT_NEAR(color.blueF() * 255, expected.b, 0.01);
    EXPECT_NEAR(color.alphaF(), expected.a, 0.0001);
}

// The activity levels are listed rounded to whole channel values.
void expectRounded(const QColor &color, const Channels &expected)
{
    EXPECT_EQ(std::round(color.redF() * 255), expected.r);
    EXPECT_EQ(std::round(color.greenF() * 255), expected.g);
    EXPECT_EQ(std::round(color.blueF() * 255), expected.b);
    // Exact equality holds because full alpha is stored without rounding loss; the activity cells
    // must be opaque.
    EXPECT_EQ(color.alphaF(), 1.0f);
}

struct AppearanceRow
{
    // Also used as the generated test's name, so it must be unique and made only of letters,
    // digits and underscores; a space would be rejected by GoogleTest.
    const char *name;
    DarireriAppearance appearance;
    bool light;
    // Rows fill these by position and all have the same type, so reordering the fields without
    // reordering every row compiles and compares the wrong roles.
    Channels background, ink, accent, highlight, surface, miniPanel, miniCard, levelThreeLabel, text, secondaryText;
    // Indexed by level: entry 0 equals the row's background and entry 4 its accent.
    Channels activity[5];
};

// The mixed values follow from the plain ones. Text is 82% ink and 18% background, secondary text
// 76% and 24%: in the light row red is 0.82 * 23 + 0.18 * 248 = 63.5 and 0.76 * 23 + 0.24 * 248 =
// 77. Activity levels 1 to 3 go 18%, 39% and 70% of the way from background to accent, so level 1
// red is 248 - 0.18 * 230 = 206.6, listed as 207. Changing a background, ink or accent means
// recomputing these entries too.
const AppearanceRow kRows[] = {
    {"light",
     DarireriAppearance::light,
     true,
     {248, 251, 252},
     {23, 45, 56},
     {18, 98, 123},
     {184, 131, 66},
     {255, 255, 255},
     {172, 223, 234},
     {217, 241, 245},
     {16, 31, 36},
     {63.5, 82.08, 91.28},
     {77, 94.44, 103.04},
     {{248, 251, 252}, {207, 223, 229}, {158, 191, 202}, {87, 144, 162}, {18, 98, 123}}},
    {"mistJade",
     DarireriAppearance::mistJade,
     true,
     {248, 251, 247},
     {36, 55, 47},
     {56, 100, 81},
     {132, 147, 106},
     {255, 255, 255},
     {195, 226, 202},
     {224, 240, 226},
     {14, 29, 23},
     {74.16, 90.28, 83},
     {86.88, 102.04, 95},
     {{248, 251, 247}, {213, 224, 217}, {173, 192, 182}, {114, 145, 131}, {56, 100, 81}}},
    {"peachDune",
     DarireriAppearance::peachDune,
     true,
     {255, 249, 245},
     {59, 42, 38},
     {151, 83, 62},
     {181, 132, 109},
     {255, 255, 255},
     {246, 203, 180},
     {251, 230, 219},
     {41, 21, 13},
     {94.28, 79.26, 75.26},
     {106.04, 91.68, 87.68},
     {{255, 249, 245}, {236, 219, 212}, {214, 184, 174}, {182, 133, 117}, {151, 83, 62}}},
    {"dark",
     DarireriAppearance::dark,
     false,
     {36, 32, 29},
     {244, 235, 222},
     {240, 197, 128},
     {174, 130, 85},
     {51, 38, 25},
     {65, 50, 33},
     {46, 38, 29},
     {23, 33, 34},
     {206.56, 198.46, 187.26},
     {194.08, 186.28, 175.68},
     {{36, 32, 29}, {73, 62, 47}, {116, 96, 68}, {179, 148, 98}, {240, 197, 128}}},
    {"indigoTide",
     DarireriAppearance::indigoTide,
     false,
     {29, 37, 52},
     {237, 242, 251},
     {166, 200, 239},
     {117, 136, 184},
     {25, 39, 58},
     {39, 63, 104},
     {29, 44, 70},
     {23, 33, 34},
     {199.56, 205.1, 215.18},
     {187.08, 192.8, 203.24},
     {{29, 37, 52}, {54, 66, 86}, {82, 101, 125}, {125, 151, 183}, {166, 200, 239}}},
    {"amethystNight",
     DarireriAppearance::amethystNight,
     false,
     {41, 33, 47},
     {242, 234, 247},
     {216, 181, 234},
     {148, 119, 171},
     {50, 34, 56},
     {73, 52, 93},
     {49, 36, 63},
     {23, 33, 34},
     {205.82, 197.82, 211},
     {193.76, 185.76, 199},
     {{41, 33, 47}, {73, 60, 81}, {109, 91, 120}, {164, 137, 178}, {216, 181, 234}}},
};

// Adds nothing of its own; it exists to give the test below GetParam() and a suite name to
// instantiate.
class ThemePaletteAppearanceTest : public testing::TestWithParam<AppearanceRow>
{
};

// Every role of every appearance, built under both desktop flags: the flag must not matter for a named appearance.
TEST_P(ThemePaletteAppearanceTest, RolesFollowTheTablesWhateverTheDesktopSays)
{
    const AppearanceRow &row = GetParam();
    for (const bool systemLight : {true, false}) {
        SCOPED_TRACE(systemLight ? "desktop light" : "desktop dark");
        const ThemePalette palette(DarireriTheme::warmSunset, systemLight, row.appearance, 0.8);
        EXPECT_EQ(palette.appearance(), row.appearance);
        EXPECT_EQ(palette.light(), row.light);
        EXPECT_EQ(palette.theme(), DarireriTheme::warmSunset);
        EXPECT_DOUBLE_EQ(palette.opacity(), 0.8);

        expectColor(palette.background(), row.background, "background");
        expectColor(palette.ink(), row.ink, "ink");
        expectColor(palette.ink(), row.ink, "nsInk");
        expectColor(palette.accent(), row.accent, "accent");
        expectColor(palette.accent(), row.accent, "nsAccent");
        expectColor(palette.highlight(), row.highlight, "highlight");
        expectColor(palette.surface(), row.surface, "surface");
        expectColor(palette.text(), row.text, "text");
        expectColor(palette.text(), row.text, "nsText");
        expectColor(palette.secondaryText(), row.secondaryText, "secondaryText");
        expectColor(palette.secondaryText(), row.secondaryText, "nsSecondaryText");

        const bool l = row.light;
        // Takes the channels by value, so the alpha is changed on a copy and the table row keeps
        // its opaque colour.
        auto with = [](Channels c, double a) {
            c.a = a;
            return c;
        };
        EXPECT_DOUBLE_EQ(palette.backgroundOpacity(), l ? 0.87 : 0.72);
        expectColor(palette.windowBackground(), with(row.background, l ? 0.87 : 0.72), "windowBackground");
        EXPECT_EQ(palette.neutralWindowBackground(), palette.windowBackground());
        expectColor(palette.panelBackground(), with(row.background, l ? 0.95 : 0.85), "panelBackground");
        expectColor(palette.noteFill(), with(row.background, l ? 0.77 : 0.78), "noteFill");
        expectColor(palette.chromeFill(), with(row.background, l ? 0.10 : 0.24), "chromeFill");
        expectColor(palette.glassHighlight(), {255, 255, 255, l ? 0.69 : 0.23}, "glassHighlight");
        expectColor(palette.sheen(), {255, 255, 255, l ? 0.16 : 0.08}, "sheen");
        expectColor(palette.noteBorder(), {255, 255, 255, l ? 0.62 : 0.14}, "noteBorder");
        expectColor(palette.separator(), with(row.ink, 0.16), "separator");
        expectColor(palette.border(), with(row.ink, l ? 0.24 : 0.22), "border");
        // The base colour changes here as well as the alpha: light appearances lay down the
        // background, dark ones a faint layer of ink.
        expectColor(palette.controlFill(), l ? with(row.background, 0.66) : with(row.ink, 0.07), "controlFill");
        expectColor(palette.accentFill(), with(row.accent, l ? 0.12 : 0.14), "accentFill");
        expectColor(palette.selectedFill(), with(row.accent, l ? 0.12 : 0.13), "selectedFill");
        expectColor(palette.accentWash(), with(row.accent, 0.08), "accentWash");
        expectColor(palette.selectedBorder(), with(row.accent, l ? 0.24 : 0.32), "selectedBorder");
        expectColor(palette.shadow(), {6, 16, 20, l ? 0.04 : 0.12}, "shadow");
        // Only the alpha matters, as a fully transparent colour paints nothing whatever its
        // channels are.
        EXPECT_EQ(palette.backdrop().alpha(), 0);

        // The four status colours depend only on whether the appearance is light or dark, so the
        // three light rows share one set and the three dark rows the other.
        expectColor(palette.info(), l ? Channels{101, 92, 168} : Channels{196, 190, 255}, "info");
        expectColor(palette.success(), l ? Channels{25, 116, 96} : Channels{139, 234, 209}, "success");
        expectColor(palette.warning(), l ? Channels{158, 97, 19} : Channels{255, 218, 147}, "warning");
        expectColor(palette.danger(), l ? Channels{191, 59, 55} : Channels{241, 108, 98}, "danger");

        for (int level = 0; level < 5; ++level) {
            SCOPED_TRACE(level);
            expectRounded(palette.activity(level), row.activity[level]);
        }
        // Levels outside 0 to 4 are clamped to the nearest end. Both ends are unmixed colours, so
        // the tight comparison can be used instead of the rounded one.
        expectColor(palette.activity(-3), row.background, "activity below 0");
        expectColor(palette.activity(9), row.accent, "activity above 4");
        for (const int level : {-1, 0, 1, 2})
            expectColor(palette.activityLabel(level), row.ink, "activityLabel up to 2");
        // Level 3 has a label colour of its own. In the light row, ink on that cell reaches a
        // contrast of only about 4.0, while this label reaches about 4.8, above the 4.5 that
        // ActivityLabelsAreReadableOnTheirCells demands.
        expectColor(palette.activityLabel(3), row.levelThreeLabel, "activityLabel 3");
        for (const int level : {4, 7})
            expectColor(palette.activityLabel(level), row.surface, "activityLabel from 4");

        // Passing system asks for the palette's own appearance, not the desktop's: an indigo tide
        // palette on a light desktop still returns its own panel, {39, 63, 104}.
        const ThemePalette::MiniColors own = palette.miniColors(DarireriAppearance::system);
        expectColor(own.panel, row.miniPanel, "mini panel");
        expectColor(own.card, row.miniCard, "mini card");
        expectColor(own.accent, row.accent, "mini accent");
        // Static, so the accent can be had without building a palette; it must agree with accent()
        // for the same inputs.
        expectColor(ThemePalette::tint(row.appearance, systemLight), row.accent, "tint");
    }
}

// The generator turns the row name into the test's suffix, so a failure reads as mistJade rather
// than as an index.
INSTANTIATE_TEST_SUITE_P(EveryAppearance, ThemePaletteAppearanceTest, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<AppearanceRow> &info) { return info.param.name; });

// Every level-3 and level-4 label must stay readable on its cell (4.5:1), and the lower levels' ink too.
TEST(ThemePaletteTest, ActivityLabelsAreReadableOnTheirCells)
{
    // Relative luminance as WCAG defines it: each 0 to 1 channel is converted to linear light,
    // then weighted. The weights add up to 1, so white gives 1 and black gives 0.
    auto luminance = [](const QColor &c) {
        auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    for (const AppearanceRow &row : kRows) {
        // The desktop flag is fixed at true because each row names its appearance, which overrides
        // the flag.
        const ThemePalette palette(DarireriTheme::qingbiMist, true, row.appearance);
        for (int level = 0; level <= 4; ++level) {
            const double a = luminance(palette.activity(level));
            const double b = luminance(palette.activityLabel(level));
            // The lighter colour goes on top whichever of the two it is, since labels are darker
            // than their cells in some rows and lighter in others. The ratio runs from 1 for equal
            // colours to 1.05 / 0.05 = 21 for black on white.
            const double contrast = (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
            EXPECT_GE(contrast, 4.5) << row.name << " level " << level;
        }
    }
}

TEST(ThemePaletteTest, SystemResolvesByTheDesktopFlagAndKeepsTheTheme)
{
    const ThemePalette lightDesktop(DarireriTheme::thunderCabin, true, DarireriAppearance::system);
    EXPECT_TRUE(lightDesktop.light());
    // appearance() reports the resolved value, so a caller that passed system gets light or dark
    // back.
    EXPECT_EQ(lightDesktop.appearance(), DarireriAppearance::light);
    EXPECT_EQ(lightDesktop.theme(), DarireriTheme::thunderCabin);

    const ThemePalette darkDesktop(DarireriTheme::thunderCabin, false, DarireriAppearance::system);
    EXPECT_FALSE(darkDesktop.light());
    EXPECT_EQ(darkDesktop.appearance(), DarireriAppearance::dark);
    EXPECT_EQ(darkDesktop.theme(), DarireriTheme::thunderCabin);

    // Each flag here contradicts the named appearance, and the appearance wins.
    EXPECT_TRUE(ThemePalette(DarireriTheme::qingbiMist, false, DarireriAppearance::mistJade).light());
    EXPECT_FALSE(ThemePalette(DarireriTheme::qingbiMist, true, DarireriAppearance::indigoTide).light());

    // The static tint applies the same resolution rule without a palette: the flag decides for
    // system and is ignored for indigo tide.
    expectColor(ThemePalette::tint(DarireriAppearance::system, true), {18, 98, 123}, "system tint, light desktop");
    expectColor(ThemePalette::tint(DarireriAppearance::system, false), {240, 197, 128}, "system tint, dark desktop");
    expectColor(ThemePalette::tint(DarireriAppearance::indigoTide, true), {166, 200, 239}, "indigo tint");
}

TEST(ThemePaletteTest, OpacityIsClampedAndNonFiniteFallsBackToTheDefault)
{
    struct Case
    {
        const char *name;
        double given;
        double kept;
    };
    // Finite values are clamped to 0.5 through 0.9, so 0.2 becomes 0.5 and 0.95 becomes 0.9.
    // Non-finite values have to be caught before that clamp: it would turn +infinity into 0.9 and
    // -infinity into 0.5, where the default 0.7 is expected.
    const Case cases[] = {
        {"NaN", std::numeric_limits<double>::quiet_NaN(), 0.7},
        {"+infinity", std::numeric_limits<double>::infinity(), 0.7},
        {"-infinity", -std::numeric_limits<double>::infinity(), 0.7},
        {"below the range", 0.2, 0.5},
        {"lower bound", 0.5, 0.5},
        {"inside", 0.63, 0.63},
        {"upper bound", 0.9, 0.9},
        {"above the range", 0.95, 0.9},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(ThemePalette(DarireriTheme::qingbiMist, true, DarireriAppearance::light, c.given).opacity(),
                         c.kept)
            << c.name;
    }
    // Leaving the argument out gives the same default that non-finite values fall back to.
    EXPECT_DOUBLE_EQ(ThemePalette(DarireriTheme::qingbiMist, true, DarireriAppearance::light).opacity(), 0.7);
}

TEST(ThemePaletteTest, MiniColorsFollowTheArtworkAppearance)
{
    const ThemePalette lightPalette(DarireriTheme::qingbiMist, true, DarireriAppearance::light);
    // The argument selects the colours here, so a light palette hands out the dark panel, card and
    // accent.
    const ThemePalette::MiniColors dark = lightPalette.miniColors(DarireriAppearance::dark);
    expectColor(dark.panel, {65, 50, 33}, "panel");
    expectColor(dark.card, {46, 38, 29}, "card");
    expectColor(dark.accent, {240, 197, 128}, "accent");

    // With system on both sides, the result comes from the palette's resolved appearance, dark on
    // this desktop.
    const ThemePalette darkDesktop(DarireriTheme::qingbiMist, false, DarireriAppearance::system);
    expectColor(darkDesktop.miniColors(DarireriAppearance::system).panel, {65, 50, 33}, "system artwork, dark");
}

TEST(ThemePaletteTest, GradientsSpanTheirRectangle)
{
    const ThemePalette palette(DarireriTheme::qingbiMist, true, DarireriAppearance::peachDune);
    // QRectF edges are exact sums, so the right edge is 210 and the bottom 120. Unequal width and
    // height, with an offset origin, make swapped axes or a gradient starting at zero show up.
    const QRectF rect(10, 20, 200, 100);

    const QLinearGradient panel = palette.panelGradient(rect);
    EXPECT_EQ(panel.start(), rect.topLeft());
    EXPECT_EQ(panel.finalStop(), rect.bottomRight());
    // Asserted, not merely expected, because the lines below index the stops and must not run when
    // there are fewer.
    ASSERT_EQ(panel.stops().size(), 3);
    EXPECT_EQ(panel.stops()[0], qMakePair(0.0, palette.panelBackground()));
    EXPECT_EQ(panel.stops()[1], qMakePair(0.7, palette.windowBackground()));
    EXPECT_EQ(panel.stops()[2].second, palette.windowBackground());

    const QLinearGradient selected = palette.selectedGradient(rect);
    EXPECT_EQ(selected.start().x(), rect.left());
    EXPECT_EQ(selected.finalStop().x(), rect.right());
    // Equal heights make the blend run purely from left to right.
    EXPECT_EQ(selected.start().y(), selected.finalStop().y());
    ASSERT_EQ(selected.stops().size(), 2);
    EXPECT_EQ(selected.stops()[0].second, palette.accentFill());
    // The far end is the peach dune accent at alpha 0.08, the same strength as accentWash.
    expectColor(selected.stops()[1].second, {151, 83, 62, 0.08}, "selected end");
}

TEST(ThemePaletteTest, AUsedPercentageTakesItsLevelsColour)
{
    const ThemePalette palette(DarireriTheme::qingbiMist, true, DarireriAppearance::dark);
    const double infinity = std::numeric_limits<double>::infinity();
    // Each threshold is tested on both sides: 69.9 is still success and 70 already warning, 89.9
    // still warning and 90 already danger. Values over 100 stay danger, while negative, non-finite
    // and absent ones take the secondary text colour, so an unusable reading never looks like a
    // good one.
    const std::pair<std::optional<double>, QColor> rows[] = {
        {0.0, palette.success()},
        {69.9, palette.success()},
        {70.0, palette.warning()},
        {89.9, palette.warning()},
        {90.0, palette.danger()},
        {150.0, palette.danger()},
        {-1.0, palette.secondaryText()},
        {std::nan(""), palette.secondaryText()},
        {infinity, palette.secondaryText()},
        {std::nullopt, palette.secondaryText()},
    };
    // The message checks that the percentage is present before reading it, because dereferencing
    // an empty optional is undefined.
    for (const auto &[percent, colour] : rows)
        EXPECT_EQ(palette.usageLevelColor(percent), colour) << (percent ? std::to_string(*percent) : "absent");
}

} // namespace ThemePaletteTestCases
} // namespace QuorvelDarireri
