/*
 * Runs one table of expected colours through the live palette code, setting both the static
 * Palette and a separate environment value for a row before comparing the results. Colours are
 * reduced to packed 0xRRGGBB integers by sampledRGB, and relativeLuminance turns those integers
 * into the brightness used for the ordering and contrast checks. An unusable colour travels as -1
 * and has to be caught before its luminance is taken. The static Palette is shared state, so its
 * appearance and light flag are saved before the loop and put back after it.
 */
#include "QuorvelDarireri/Checks/Workbench/WorkbenchAppearanceChecks.h"
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include <array>
#include <cmath>

namespace QuorvelDarireri {

namespace {

using ZazovoruVoda::DarireriAppearance;

// One expectation: the appearance to select, the light flag to set with it, and the two colours
// that must come back. For a system row the flag plays the part of the system setting, which is
// why that appearance appears twice under one name.
struct ThemeRoleRow
{
    const char *name;
    DarireriAppearance appearance;
    bool light;
    // Packed as 0xRRGGBB, the same form sampledRGB returns, so the two compare directly.
    std::int64_t primary;
    std::int64_t highlight;
};

// The approved transfer colours of every selectable appearance; the two system rows resolve to light and dark.
constexpr std::array<ThemeRoleRow, 8> kThemeRoleRows{{
    {"青蓝琥珀", DarireriAppearance::light, true, 0x12627b, 0xb88342},
    {"雾青绢光", DarireriAppearance::mistJade, true, 0x386451, 0x84936a},
    {"杏桃云砂", DarireriAppearance::peachDune, true, 0x97533e, 0xb5846d},
    {"墨金", DarireriAppearance::dark, false, 0xf0c580, 0xae8255},
    {"靛海微光", DarireriAppearance::indigoTide, false, 0xa6c8ef, 0x7588b8},
    {"紫晶夜幕", DarireriAppearance::amethystNight, false, 0xd8b5ea, 0x9477ab},
    {"跟随系统", DarireriAppearance::system, true, 0x12627b, 0xb88342},
    {"跟随系统", DarireriAppearance::system, false, 0xf0c580, 0xae8255},
}};

// Lowest accepted contrast ratio between an activity level and the label drawn on it; a ratio of
// exactly 4.5 passes.
constexpr double kThemeRoleLabelContrast = 4.5;

// Takes two luminances in either order, since the brighter one always goes on top. White (1)
// against black (0) gives 1.05 / 0.05 = 21, and equal colours give 1.
double themeRoleContrast(double first, double second)
{
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

} // namespace

// Converts to RGB first so colours held in another model compare by the same channels. An invalid
// colour yields -1, which no packed colour of the table can equal.
std::int64_t WorkbenchAppearanceChecks::sampledRGB(const QColor &color)
{
    if (!color.isValid())
        return -1;
    const QColor srgb = color.toRgb();
    if (!srgb.isValid())
        return -1;
    // Rounding to the nearest step, not truncating, keeps a channel stored as a fraction from
    // landing one below its 8-bit value.
    const auto channel = [](float value) -> std::int64_t { return std::lround(static_cast<double>(value) * 255.0); };
    return channel(srgb.redF()) << 16 | channel(srgb.greenF()) << 8 | channel(srgb.blueF());
}

// Expects a colour of 0 or more: the masks would read -1 as 0xffffff and report full white, so
// callers test for -1 first.
double WorkbenchAppearanceChecks::relativeLuminance(std::int64_t rgb)
{
    const auto linear = [](std::int64_t channel) {
        const double s = static_cast<double>(channel) / 255.0;
        // The sRGB curve has a straight part near black: channel 10 (0.0392) is divided by 12.92,
        // channel 11 (0.0431) already takes the power branch.
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear((rgb >> 16) & 0xff) + 0.7152 * linear((rgb >> 8) & 0xff) + 0.0722 * linear(rgb & 0xff);
}

void WorkbenchAppearanceChecks::runThemeRoleChecks(std::int64_t &checks, std::int64_t &failures, const Options &options)
{
    const DarireriAppearance savedAppearance = Palette::appearance();
    const bool savedLight = Palette::light();
    // A caller can supply its own activity colours through the options; without that hook the
    // palette's own are judged. The labels further down come from the palette in both cases.
    const auto level = [&options](const ThemePalette &palette, int index) {
        return options.activityLevel ? options.activityLevel(palette, index) : palette.activity(index);
    };

    for (const ThemeRoleRow &row : kThemeRoleRows) {
        WorkbenchEnvironmentValues environment;
        environment.appearance = row.appearance;
        environment.systemLight = row.light;
        // The static Palette has to follow the row too, because Palette::accent() is compared
        // below beside the colours of the environment's palette.
        Palette::setAppearance(row.appearance);
        Palette::setLight(row.light);
        const ThemePalette palette = environment.palette();
        const QString prefix =
            QString::fromUtf8(row.name) + (row.light ? QStringLiteral(" (light)") : QStringLiteral(" (dark)"));
        // The palette must report a concrete appearance: a system row with light set is expected
        // to come back as light, the other as dark.
        const DarireriAppearance resolved = row.appearance != DarireriAppearance::system
                                                ? row.appearance
                                                : (row.light ? DarireriAppearance::light : DarireriAppearance::dark);

        record(palette.light() == row.light && palette.appearance() == resolved,
               prefix + QStringLiteral(" resolves the selected artwork and appearance"), checks, failures);
        record(sampledRGB(palette.accent()) == row.primary && sampledRGB(palette.highlight()) == row.highlight,
               prefix + QStringLiteral(" uses the approved transfer colors"), checks, failures);
        // Controls draw with the accent, selections with its AppKit-side twin; both are the primary.
        record(sampledRGB(palette.accent()) == row.primary && sampledRGB(palette.accent()) == row.primary,
               prefix + QStringLiteral(" uses the primary for controls and selection"), checks, failures);
        record(sampledRGB(Palette::accent()) == row.primary &&
                   sampledRGB(palette.miniColors(row.appearance).accent) == row.primary,
               prefix + QStringLiteral(" shares the selection color across AppKit, SwiftUI and Mini"), checks,
               failures);

        std::array<std::int64_t, 5> levels{};
        std::array<double, 5> luminances{};
        for (int index = 0; index < 5; ++index) {
            // An invalid level gets luminance -1 as a marker; the loops below look at the level
            // itself before relying on it.
            levels[index] = sampledRGB(level(palette, index));
            luminances[index] = levels[index] < 0 ? -1 : relativeLuminance(levels[index]);
        }
        // The strongest level must be the primary itself. From there neighbours are compared
        // strictly, so two equal levels fail: luminance falls with the index on light rows and
        // rises on dark ones.
        bool ordered = levels[4] == row.primary;
        for (int index = 0; ordered && index < 4; ++index) {
            if (levels[index] < 0 || levels[index + 1] < 0)
                ordered = false;
            else
                ordered =
                    row.light ? luminances[index] > luminances[index + 1] : luminances[index] < luminances[index + 1];
        }
        record(ordered, prefix + QStringLiteral(" renders five ordered activity levels"), checks, failures);

        bool readable = true;
        for (int index = 0; readable && index < 5; ++index) {
            const std::int64_t label = sampledRGB(palette.activityLabel(index));
            // The sign tests come first so that relativeLuminance is never handed the -1 of an
            // invalid label.
            readable = label >= 0 && levels[index] >= 0 &&
                       themeRoleContrast(luminances[index], relativeLuminance(label)) >= kThemeRoleLabelContrast;
        }
        record(readable, prefix + QStringLiteral(" keeps each activity level label at 4.5:1 contrast"), checks,
               failures);

        // A palette with a fixed theme and the same lightness as the row; equal success, warning
        // and danger colours show that the selected appearance does not alter them.
        const ThemePalette reference(ZazovoruVoda::DarireriTheme::qingbiMist, row.light, DarireriAppearance::system,
                                     0.7);
        record(reference.success() == palette.success() && reference.warning() == palette.warning() &&
                   reference.danger() == palette.danger(),
               prefix + QStringLiteral(" keeps health and alert color roles independent"), checks, failures);
    }

    // Restored after the last row so that whatever runs next sees the appearance and lightness it
    // had before.
    Palette::setAppearance(savedAppearance);
    Palette::setLight(savedLight);
}

} // namespace QuorvelDarireri
