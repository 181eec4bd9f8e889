/*
 * Turns an appearance and the desktop's light flag into the colours of the interface. The
 * constructor settles both once; afterwards `m_appearance` picks a row of `kTables`, and `m_light`
 * picks between paired alphas or status colours. Many roles are a row's colour with an alpha,
 * while the text and activity colours are opaque mixes of two colours of the row. The grading
 * methods map a measured value or a level to the status colours, with secondary text for what is
 * unknown. No colour is stored, so each call computes its own and the methods can be called in any
 * order.
 */
#include "QuorvelDarireri/DesignKit/ThemePalette.h"

#include "ZazovoruVoda/ServiceUsage/UsageConsumptionLevel.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace QuorvelDarireri {

using ZazovoruVoda::DarireriAppearance;
using ZazovoruVoda::DarireriTheme;

namespace {

// Channels on the 0 to 255 scale, held as doubles so that `mix` rounds nothing before `color`
// converts the result.
struct Rgb
{
    double r;
    double g;
    double b;
};

// One row of `kTables`. The rows are filled by position, so reordering these fields without
// reordering every row would silently swap colours, as all of them have the same type.
struct AppearanceColors
{
    Rgb background;
    Rgb ink;
    Rgb accent;
    Rgb highlight;
    Rgb surface;
    Rgb miniPanel;
    Rgb miniCard;
    Rgb levelThreeLabel;
};

// Indexed by DarireriAppearance (without `system`, which reads the `light` row).
constexpr std::array<AppearanceColors, 6> kTables{{
    {{248, 251, 252},
     {23, 45, 56},
     {18, 98, 123},
     {184, 131, 66},
     {255, 255, 255},
     {172, 223, 234},
     {217, 241, 245},
     {16, 31, 36}},
    {{248, 251, 247},
     {36, 55, 47},
     {56, 100, 81},
     {132, 147, 106},
     {255, 255, 255},
     {195, 226, 202},
     {224, 240, 226},
     {14, 29, 23}},
    {{255, 249, 245},
     {59, 42, 38},
     {151, 83, 62},
     {181, 132, 109},
     {255, 255, 255},
     {246, 203, 180},
     {251, 230, 219},
     {41, 21, 13}},
    {{36, 32, 29},
     {244, 235, 222},
     {240, 197, 128},
     {174, 130, 85},
     {51, 38, 25},
     {65, 50, 33},
     {46, 38, 29},
     {23, 33, 34}},
    {{29, 37, 52},
     {237, 242, 251},
     {166, 200, 239},
     {117, 136, 184},
     {25, 39, 58},
     {39, 63, 104},
     {29, 44, 70},
     {23, 33, 34}},
    {{41, 33, 47},
     {242, 234, 247},
     {216, 181, 234},
     {148, 119, 171},
     {50, 34, 56},
     {73, 52, 93},
     {49, 36, 63},
     {23, 33, 34}},
}};

// The accent's share of the mix at levels 0 to 4; `activity` clamps to this range, so its clamp
// and the array's size must change together.
constexpr std::array<double, 5> kActivityFactors{0, 0.18, 0.39, 0.7, 1.0};

const AppearanceColors &table(DarireriAppearance appearance)
{
    // The cast makes a negative value huge, so the one bound check sends anything outside the six
    // rows to the first.
    const auto index = static_cast<std::size_t>(appearance);
    return index < kTables.size() ? kTables[index] : kTables[0];
}

QColor color(const Rgb &rgb, double alpha = 1.0)
{
    return QColor::fromRgbF(static_cast<float>(rgb.r / 255.0), static_cast<float>(rgb.g / 255.0),
                            static_cast<float>(rgb.b / 255.0), static_cast<float>(alpha));
}

QColor mix(const Rgb &over, const Rgb &under, double factor)
{
    return color({(1 - factor) * under.r + factor * over.r, (1 - factor) * under.g + factor * over.g,
                  (1 - factor) * under.b + factor * over.b});
}

QColor white(double alpha)
{
    return color({255, 255, 255}, alpha);
}

} // namespace

// The light flag and the appearance are both derived from the same two arguments, never from each
// other's member, so the order of the fields does not matter. With `system` and a light desktop
// they become true and `light`.
ThemePalette::ThemePalette(DarireriTheme theme, bool light, DarireriAppearance appearance, double opacity)
    : m_theme(theme), m_opacity(clampedOpacity(opacity)), m_light(isLight(appearance, light)),
      m_appearance(resolved(appearance, light))
{
}

double ThemePalette::clampedOpacity(double opacity)
{
    // Tested before the clamp, which would pass NaN through unchanged and turn an infinity into
    // one of the limits.
    if (!std::isfinite(opacity))
        return 0.7;
    return std::clamp(opacity, 0.5, 0.9);
}

bool ThemePalette::isLight(DarireriAppearance appearance, bool systemLight)
{
    // An appearance with a preference of its own overrides the desktop; the desktop's flag counts
    // only where the answer is empty.
    return ZazovoruVoda::prefersLight(appearance).value_or(systemLight);
}

DarireriAppearance ThemePalette::resolved(DarireriAppearance appearance, bool systemLight)
{
    if (appearance != DarireriAppearance::system)
        return appearance;
    return systemLight ? DarireriAppearance::light : DarireriAppearance::dark;
}

QColor ThemePalette::tint(DarireriAppearance appearance, bool systemLight)
{
    // Resolved first, since `system` has no row of its own and would otherwise look light on a
    // dark desktop.
    return color(table(resolved(appearance, systemLight)).accent);
}

QColor ThemePalette::background() const
{
    return color(table(m_appearance).background);
}
QColor ThemePalette::ink() const
{
    return color(table(m_appearance).ink);
}
QColor ThemePalette::accent() const
{
    return color(table(m_appearance).accent);
}
QColor ThemePalette::highlight() const
{
    return color(table(m_appearance).highlight);
}
QColor ThemePalette::surface() const
{
    return color(table(m_appearance).surface);
}

QColor ThemePalette::text() const
{
    return mix(table(m_appearance).ink, table(m_appearance).background, 0.82);
}

QColor ThemePalette::secondaryText() const
{
    // 0.76, not less: over a card on the mid-tone artworks (mist-jade's most of all) a lighter mix falls under
    // 4.5:1.
    return mix(table(m_appearance).ink, table(m_appearance).background, 0.76);
}

QColor ThemePalette::info() const
{
    return m_light ? color({101, 92, 168}) : color({196, 190, 255});
}
QColor ThemePalette::success() const
{
    return m_light ? color({25, 116, 96}) : color({139, 234, 209});
}
QColor ThemePalette::warning() const
{
    return m_light ? color({158, 97, 19}) : color({255, 218, 147});
}
QColor ThemePalette::danger() const
{
    return m_light ? color({191, 59, 55}) : color({241, 108, 98});
}

QColor ThemePalette::usageLevelColor(std::optional<double> percent) const
{
    return usageLevelColor(ZazovoruVoda::UsageConsumptionLevels::fromPercent(percent));
}

QColor ThemePalette::usageLevelColor(ZazovoruVoda::UsageConsumptionLevel level) const
{
    switch (level) {
    case ZazovoruVoda::UsageConsumptionLevel::unknown:
        return secondaryText();
    case ZazovoruVoda::UsageConsumptionLevel::normal:
        return success();
    case ZazovoruVoda::UsageConsumptionLevel::warning:
        return warning();
    case ZazovoruVoda::UsageConsumptionLevel::critical:
        return danger();
    }
    // Reached only by a value outside the enumerators, which is shown as unknown.
    return secondaryText();
}

QColor ThemePalette::pressureColor(ZazovoruVoda::DevicePressure pressure) const
{
    switch (pressure) {
    case ZazovoruVoda::DevicePressure::normal:
        return success();
    case ZazovoruVoda::DevicePressure::warning:
        return warning();
    case ZazovoruVoda::DevicePressure::critical:
        return danger();
    // Leaves the switch to share the final return with values outside the enumerators.
    case ZazovoruVoda::DevicePressure::unknown:
        break;
    }
    return secondaryText();
}

QColor ThemePalette::thermalLevelColor(ZazovoruVoda::DeviceThermalLevel level) const
{
    switch (level) {
    case ZazovoruVoda::DeviceThermalLevel::normal:
        return success();
    case ZazovoruVoda::DeviceThermalLevel::warning:
        return warning();
    case ZazovoruVoda::DeviceThermalLevel::critical:
        return danger();
    case ZazovoruVoda::DeviceThermalLevel::unknown:
        break;
    }
    return secondaryText();
}

QColor ThemePalette::batteryLevelColor(bool pluggedIn, double percent) const
{
    // Comes before the power check, so an unreadable charge stays secondary text even when plugged
    // in.
    if (!std::isfinite(percent) || percent < 0)
        return secondaryText();
    // External power outranks the low-charge warnings: 5 percent is ink when plugged in and danger
    // on battery.
    if (pluggedIn)
        return ink();
    // Tested before the wider limit below, which would also match. On battery, 10 gives danger,
    // 10.5 and 20 give warning, and 21 gives ink.
    if (percent <= 10)
        return danger();
    if (percent <= 20)
        return warning();
    return ink();
}

double ThemePalette::backgroundOpacity() const
{
    return m_light ? 0.87 : 0.72;
}

QColor ThemePalette::windowBackground() const
{
    return color(table(m_appearance).background, backgroundOpacity());
}

QColor ThemePalette::panelBackground() const
{
    return color(table(m_appearance).background, m_light ? 0.95 : 0.85);
}

QColor ThemePalette::noteFill() const
{
    return color(table(m_appearance).background, m_light ? 0.77 : 0.78);
}
QColor ThemePalette::chromeFill() const
{
    return color(table(m_appearance).background, m_light ? 0.10 : 0.24);
}
QColor ThemePalette::glassHighlight() const
{
    return white(m_light ? 0.69 : 0.23);
}
QColor ThemePalette::sheen() const
{
    return white(m_light ? 0.16 : 0.08);
}
QColor ThemePalette::noteBorder() const
{
    return white(m_light ? 0.62 : 0.14);
}
QColor ThemePalette::separator() const
{
    // One alpha serves both kinds of appearance because the ink itself turns from dark to light.
    return color(table(m_appearance).ink, 0.16);
}
QColor ThemePalette::border() const
{
    return color(table(m_appearance).ink, m_light ? 0.24 : 0.22);
}

QColor ThemePalette::controlFill() const
{
    // A light control is a veil of the background colour; a dark one is lifted by a faint layer of
    // its pale ink.
    return m_light ? color(table(m_appearance).background, 0.66) : color(table(m_appearance).ink, 0.07);
}

QColor ThemePalette::accentFill() const
{
    return color(table(m_appearance).accent, m_light ? 0.12 : 0.14);
}
QColor ThemePalette::selectedFill() const
{
    return color(table(m_appearance).accent, m_light ? 0.12 : 0.13);
}
QColor ThemePalette::accentWash() const
{
    return color(table(m_appearance).accent, 0.08);
}
QColor ThemePalette::selectedBorder() const
{
    return color(table(m_appearance).accent, m_light ? 0.24 : 0.32);
}
QColor ThemePalette::shadow() const
{
    return color({6, 16, 20}, m_light ? 0.04 : 0.12);
}

QLinearGradient ThemePalette::panelGradient(const QRectF &rect) const
{
    // The end points are in the coordinates of `rect`, so a moved or resized panel needs a new
    // gradient.
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, panelBackground());
    gradient.setColorAt(0.7, windowBackground());
    // Repeats the alphas of `backgroundOpacity`, so the colour stays flat from 0.7 to the end; a
    // change to one must be made to the other to keep it so.
    gradient.setColorAt(1, color(table(m_appearance).background, m_light ? 0.87 : 0.72));
    return gradient;
}

QLinearGradient ThemePalette::selectedGradient(const QRectF &rect) const
{
    // Both points lie at the same height, so the colour varies only from left to right. The
    // accent's alpha falls from 0.12 in light or 0.14 in dark to 0.08.
    QLinearGradient gradient(QPointF(rect.left(), rect.center().y()), QPointF(rect.right(), rect.center().y()));
    gradient.setColorAt(0, accentFill());
    gradient.setColorAt(1, color(table(m_appearance).accent, 0.08));
    return gradient;
}

QColor ThemePalette::activity(int level) const
{
    // Clamped while still signed, as a negative level cast first would become a huge index. Level
    // -1 gives the plain background and level 9 the full accent.
    const auto index = static_cast<std::size_t>(std::clamp(level, 0, 4));
    return mix(table(m_appearance).accent, table(m_appearance).background, kActivityFactors[index]);
}

QColor ThemePalette::activityLabel(int level) const
{
    // No clamp is needed: levels below 0 fall in with the ink and those above 4 with the surface,
    // matching the cells that `activity` paints for them.
    if (level <= 2)
        return ink();
    if (level == 3)
        return color(table(m_appearance).levelThreeLabel);
    return surface();
}

ThemePalette::MiniColors ThemePalette::miniColors(DarireriAppearance artwork) const
{
    // `m_appearance` is already resolved, so the row read for `system` is the one the palette
    // itself uses. A named artwork takes all three colours from its own row, accent included,
    // whatever the palette's appearance.
    const DarireriAppearance chosen = artwork == DarireriAppearance::system ? m_appearance : artwork;
    const AppearanceColors &row = table(chosen);
    return {color(row.miniPanel), color(row.miniCard), color(row.accent)};
}

} // namespace QuorvelDarireri
