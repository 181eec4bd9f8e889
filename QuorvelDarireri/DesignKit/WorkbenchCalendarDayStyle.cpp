/*
 * Paints a calendar day in two passes around its label: the background first, then the caller's
 * label, then the overlay. The opacity methods turn the day's flags and the control's state into
 * numbers, and an opacity of 0 skips that fill.
 */
#include "QuorvelDarireri/DesignKit/WorkbenchCalendarDayStyle.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"

#include <QPainter>
#include <QPainterPath>

namespace QuorvelDarireri {

QColor WorkbenchCalendarDayStyle::numberColor(bool selected, bool today, const QColor &base,
                                              const ThemePalette &palette)
{
    if (selected)
        return palette.surface();
    if (today)
        return palette.accent();
    return base;
}

double WorkbenchCalendarDayStyle::fillOpacity(bool enabled, bool pressed, bool hovering) const
{
    // Tested before `enabled`, so a disabled selected day keeps its full fill and only loses its
    // wash.
    if (selected)
        return 1;
    if (!enabled)
        return 0;
    if (pressed)
        return 0.14;
    return hovering ? 0.08 : 0;
}

double WorkbenchCalendarDayStyle::overlayOpacity(bool enabled, bool pressed, bool hovering) const
{
    if (!selected || !enabled)
        return 0;
    if (pressed)
        return 0.03;
    return hovering ? 0.015 : 0;
}

void WorkbenchCalendarDayStyle::paintBackground(QPainter &painter, const QRectF &rect, const ThemePalette &palette,
                                                bool enabled, bool pressed, bool hovering) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath shape;
    shape.addRoundedRect(rect, kCornerRadius, kCornerRadius);
    if (const double opacity = fillOpacity(enabled, pressed, hovering); opacity > 0) {
        QColor fill = palette.accent();
        // Scales the accent's own alpha: an accent at 0.5, pressed, fills at 0.5 * 0.14 = 0.07.
        fill.setAlphaF(fill.alphaF() * opacity);
        painter.fillPath(shape, fill);
    }
    // A selected day already has the accent fill, on which an accent ring would not show.
    if (today && !selected) {
        painter.setPen(QPen(palette.accent(), 1));
        painter.setBrush(Qt::NoBrush);
        // Half the pen's width inwards keeps the stroke inside `rect`, and radius 7.5 keeps its
        // outer edge on the fill's radius of 8.
        painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius - 0.5, kCornerRadius - 0.5);
    }
    painter.restore();
}

void WorkbenchCalendarDayStyle::paintOverlay(QPainter &painter, const QRectF &rect, const ThemePalette &palette,
                                             bool enabled, bool pressed, bool hovering) const
{
    const double opacity = overlayOpacity(enabled, pressed, hovering);
    if (opacity <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath shape;
    shape.addRoundedRect(rect, kCornerRadius, kCornerRadius);
    QColor wash = palette.surface();
    // Replaces the surface colour's alpha rather than scaling it as the background fill does.
    wash.setAlphaF(opacity);
    painter.fillPath(shape, wash);
    painter.restore();
}

} // namespace QuorvelDarireri
