#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace QuorvelDarireri {

class ThemePalette;

/// The checkbox look of a toggle: a 16-point box of radius 4, accent when on, control fill with the kit's control edge
/// when off; the check mark is always laid out and only its opacity follows the state.
struct WBCheckboxToggleStyle
{
    static constexpr double kBoxSize = 16;
    static constexpr double kBoxRadius = 4;
    static constexpr double kSpacing = 8;
    static constexpr double kMinimumHeight = 32;
    static constexpr double kDisabledOpacity = 0.45;

    static QColor boxFill(const ThemePalette &palette, bool on);
    static QColor boxBorder(const ThemePalette &palette, bool on);
    static double markOpacity(bool on) { return on ? 1.0 : 0.0; }
    /// Paints the box into the 16 × 16 `box`.
    static void paintBox(QPainter &painter, const QRectF &box, const ThemePalette &palette, bool on);
};

} // namespace QuorvelDarireri
