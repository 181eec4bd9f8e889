/*
 * Paints the translucent layers over a control: the hover and press fill, the selection outline
 * and the focus ring. The icon surface keeps no state and builds its overlay anew from palette and
 * context at each paint. Whatever draws here saves the painter first and restores it after, so the
 * caller's pen and brush survive.
 */
#include "QuorvelDarireri/DesignKit/WBButtonStyleFeedback.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchShapes.h"

#include <QPainter>

namespace QuorvelDarireri {

namespace {

QColor withOpacity(QColor color, double opacity)
{
    // Scales the tint's own alpha rather than replacing it: a tint at alpha 0.5 with opacity 0.08
    // ends at 0.04.
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

} // namespace

double WBInteractionOverlay::fillOpacity(const WBButtonStyleContext &context) const
{
    return feedbackOpacity(context, 0.0, 0.08, 0.14);
}

void WBInteractionOverlay::paint(QPainter &painter, const QRectF &rect, const WBButtonStyleContext &context) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double fill = fillOpacity(context);
    if (fill > 0) {
        painter.setBrush(withOpacity(tint, fill));
        painter.drawPath(WorkbenchShapes::continuousRoundedRect(rect, cornerRadius));
    }
    if (const double outline = outlineOpacity(); outline > 0) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(withOpacity(tint, outline), 1.0));
        painter.drawPath(WorkbenchShapes::continuousRoundedBorder(rect, cornerRadius, 1.0));
    }
    painter.restore();
}

WBInteractionOverlay WBIconFeedbackSurface::overlay(const ThemePalette &palette, const WBButtonStyleContext &context)
{
    // With `selected` false the outline opacity is 0, so only the fill is ever painted, whatever
    // the border setting says.
    return WBInteractionOverlay{palette.accent(), 7.0, false, context.environment.controlBorders};
}

void WBIconFeedbackSurface::paint(QPainter &painter, const QRectF &rect, const ThemePalette &palette,
                                  const WBButtonStyleContext &context)
{
    overlay(palette, context).paint(painter, rect, context);
}

void WBKeyboardFocusRing::paint(QPainter &painter, const QRectF &rect, bool focused) const
{
    if (!focused)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, 2.0));
    painter.drawPath(WorkbenchShapes::continuousRoundedBorder(rect, radius, 2.0));
    painter.restore();
}

} // namespace QuorvelDarireri
