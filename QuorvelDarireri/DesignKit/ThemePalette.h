#pragma once

#include "ZazovoruVoda/Device/DevicePressure.h"
#include "ZazovoruVoda/Device/DeviceThermalLevel.h"
#include "ZazovoruVoda/Launcher/DarireriAppearance.h"
#include "ZazovoruVoda/Launcher/DarireriTheme.h"
#include "ZazovoruVoda/ServiceUsage/UsageConsumptionLevel.h"

#include <QColor>
#include <QLinearGradient>
#include <QRectF>
#include <optional>

namespace QuorvelDarireri {

/// The colours of the workbench: one table per appearance. Every colour role is a pure function of the resolved
/// appearance and the light flag; the theme and the glass opacity are carried for views that pick artwork or glass
/// strength from them. A plain value, copied freely.
class ThemePalette
{
public:
    /// Colours of the Mini window and the top-edge island.
    struct MiniColors
    {
        QColor panel;
        QColor card;
        QColor accent;
    };

    /// `light` is the desktop's light flag; it matters only for `system`. The opacity is clamped to 0.5...0.9
    /// (0.7 when not finite).
    ThemePalette(ZazovoruVoda::DarireriTheme theme, bool light, ZazovoruVoda::DarireriAppearance appearance,
                 double opacity = 0.7);

    /// The glass opacity a palette keeps: 0.7 for NaN and infinities, otherwise clamped to 0.5...0.9.
    static double clampedOpacity(double opacity);
    /// True for the three light appearances; for `system`, the desktop's light flag.
    static bool isLight(ZazovoruVoda::DarireriAppearance appearance, bool systemLight);
    /// `system` resolved against the desktop's light flag (`light` or `dark`); every other appearance unchanged.
    static ZazovoruVoda::DarireriAppearance resolved(ZazovoruVoda::DarireriAppearance appearance, bool systemLight);
    /// The tint a themed root gives its content: the accent of the resolved appearance.
    static QColor tint(ZazovoruVoda::DarireriAppearance appearance, bool systemLight);

    ZazovoruVoda::DarireriTheme theme() const { return m_theme; }
    double opacity() const { return m_opacity; }
    bool light() const { return m_light; }
    /// Never `system`.
    ZazovoruVoda::DarireriAppearance appearance() const { return m_appearance; }

    // The table colours of the appearance.
    QColor background() const;
    QColor ink() const;
    QColor accent() const;
    QColor highlight() const;
    QColor surface() const;

    /// Ink mixed 0.82 over the background.
    QColor text() const;
    /// Ink mixed 0.76 over the background.
    QColor secondaryText() const;

    // Twins for widgets that are not kit widgets (the launcher's panels); the same colours.

    // Status colours: by the light flag only.
    QColor info() const;
    QColor success() const;
    QColor warning() const;
    QColor danger() const;
    /// The colour of a used percentage: secondary text when absent, not finite or negative; success below 70,
    /// warning from 70, danger from 90 (the one grading every usage display shares).
    QColor usageLevelColor(std::optional<double> percent) const;
    /// The colour of a level already graded: secondary text, success, warning or danger.
    QColor usageLevelColor(ZazovoruVoda::UsageConsumptionLevel level) const;
    /// The colour of a memory pressure or a thermal level, graded as usage levels are: secondary text when unknown,
    /// success, warning or danger.
    QColor pressureColor(ZazovoruVoda::DevicePressure pressure) const;
    QColor thermalLevelColor(ZazovoruVoda::DeviceThermalLevel level) const;
    /// The colour of a battery's charge: secondary text when not finite or negative; ink on external power;
    /// otherwise danger up to 10, warning up to 20, ink above.
    QColor batteryLevelColor(bool pluggedIn, double percent) const;

    /// Alpha of the window background: 0.87 light, 0.72 dark.
    double backgroundOpacity() const;
    QColor windowBackground() const;
    QColor neutralWindowBackground() const { return windowBackground(); }
    QColor panelBackground() const;
    QColor noteFill() const;
    QColor chromeFill() const;
    QColor glassHighlight() const;
    QColor sheen() const;
    QColor noteBorder() const;
    QColor separator() const;
    QColor border() const;
    QColor controlFill() const;
    QColor accentFill() const;
    QColor selectedFill() const;
    QColor accentWash() const;
    QColor selectedBorder() const;
    QColor shadow() const;
    /// Fully transparent in every appearance.
    QColor backdrop() const { return QColor(0, 0, 0, 0); }

    /// From the top-left to the bottom-right corner of `rect`.
    QLinearGradient panelGradient(const QRectF &rect) const;
    /// From the left to the right edge of `rect`.
    QLinearGradient selectedGradient(const QRectF &rect) const;

    /// The accent mixed over the background by the level's factor (0, 0.18, 0.39, 0.7, 1.0); the level is
    /// clamped to 0...4.
    QColor activity(int level) const;
    /// A readable text colour on the cell of `level`: ink up to 2, the level-3 label colour at 3, surface from 4.
    QColor activityLabel(int level) const;
    /// Mini colours of the artwork appearance; `system` takes the palette's resolved appearance.
    MiniColors miniColors(ZazovoruVoda::DarireriAppearance artwork) const;

private:
    ZazovoruVoda::DarireriTheme m_theme;
    double m_opacity;
    bool m_light;
    ZazovoruVoda::DarireriAppearance m_appearance;
};

} // namespace QuorvelDarireri
