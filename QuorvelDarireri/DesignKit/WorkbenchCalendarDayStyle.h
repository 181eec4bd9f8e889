#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace QuorvelDarireri {

class ThemePalette;

/// How every calendar of the workbench marks a day: the selected fill, the today ring, hover and press feedback and
/// the disabled fade, on a rounded rectangle of radius 8. Used by the month grid's day buttons, the week grid's day
/// headers and the home page's calendar card.
struct WorkbenchCalendarDayStyle
{
    bool selected = false;
    bool today = false;

    static constexpr double kCornerRadius = 8;

    /// Surface when selected, otherwise accent for today, otherwise `base`.
    static QColor numberColor(bool selected, bool today, const QColor &base, const ThemePalette &palette);
    /// The opacity of the accent fill behind the label: 1 when selected, else 0.14 pressed, 0.08 hovering, 0.
    double fillOpacity(bool enabled, bool pressed, bool hovering) const;
    /// The surface wash over a selected day: 0.03 pressed, 0.015 hovering, else 0 (and 0 when not selected).
    double overlayOpacity(bool enabled, bool pressed, bool hovering) const;
    /// Paints what lies behind the label (the fill and, for today, the ring).
    void paintBackground(QPainter &painter, const QRectF &rect, const ThemePalette &palette, bool enabled, bool pressed,
                         bool hovering) const;
    /// Paints what lies over the label (the selected day's wash).
    void paintOverlay(QPainter &painter, const QRectF &rect, const ThemePalette &palette, bool enabled, bool pressed,
                      bool hovering) const;
};

} // namespace QuorvelDarireri
