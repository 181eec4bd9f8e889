/*
 * Draws and measures a square symbol button from a style value and the context handed to each
 * call. The context supplies scale, hover, enabled state and palette, and nothing is kept between
 * calls. Painting centres the square, then draws the label and the feedback surface over it.
 */
#include "QuorvelDarireri/DesignKit/WBIconButtonStyle.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButtonStyleFeedback.h"
#include "QuorvelDarireri/DesignKit/WBButtonStyleLabel.h"
#include "QuorvelDarireri/DesignKit/WorkbenchShapes.h"

#include <QPainter>

namespace QuorvelDarireri {

QFont WBIconButtonStyle::labelFont(const WBButtonStyleContext &context) const
{
    return WBButtonStyleLabel::font(context.baseFont, 14.0 * context.scale(), QFont::Normal);
}

QColor WBIconButtonStyle::labelColor(const ThemePalette &palette, const WBButtonStyleContext &context) const
{
    const double opacity = context.hovered() ? 1.0 : 0.86;
    // On the backdrop white wins over the danger tint.
    if (context.environment.onBackdrop || danger) {
        QColor color = context.environment.onBackdrop ? QColor(255, 255, 255) : palette.danger();
        // Scales the colour's own alpha instead of replacing it: at rest an opaque white ends at
        // 0.86, and a half-transparent colour at 0.43.
        color.setAlphaF(float(color.alphaF() * opacity));
        return color;
    }
    return context.hovered() ? palette.ink() : palette.text();
}

QSizeF WBIconButtonStyle::sizeFor(const WBButtonLabel &, const WBButtonStyleContext &context) const
{
    // The label plays no part: size 26 at scale 1.5 gives 39 by 39 for any symbol.
    return {size * context.scale(), size * context.scale()};
}

QPainterPath WBIconButtonStyle::hitShape(const QRectF &rect) const
{
    return WorkbenchShapes::continuousRoundedRect(rect, kCornerRadius);
}

void WBIconButtonStyle::paint(QPainter &painter, const QRectF &rect, const WBButtonLabel &label,
                              const WBButtonStyleContext &context) const
{
    const ThemePalette palette = context.environment.palette();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Multiplies into the opacity already set, so a disabled button under a painter at 0.5 draws
    // at 0.2.
    painter.setOpacity(painter.opacity() * opacity(context));
    // The square frame is centred in whatever rectangle the button got.
    const double side = size * context.scale();
    // With side 26 in a 40 by 30 rectangle at the origin, the frame starts at (7, 2).
    const QRectF frame(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    WBButtonStyleLabel::paint(painter, frame, label, labelFont(context), labelColor(palette, context), Qt::AlignCenter);
    WBIconFeedbackSurface::paint(painter, frame, palette, context);
    painter.restore();
}

} // namespace QuorvelDarireri
