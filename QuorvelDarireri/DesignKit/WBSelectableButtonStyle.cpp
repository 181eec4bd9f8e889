/*
 * Draws a button face in three layers: a selection fill, the label, and the interaction overlay on
 * top. `paint()` takes the palette from the context's environment, and small helpers settle each
 * colour and font, preferring an explicit value over the palette or base font. The style keeps no
 * state between calls, so the same value can paint different labels.
 */
#include "QuorvelDarireri/DesignKit/WBSelectableButtonStyle.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButtonStyleFeedback.h"
#include "QuorvelDarireri/DesignKit/WBButtonStyleLabel.h"
#include "QuorvelDarireri/DesignKit/WorkbenchShapes.h"

#include <QPainter>
#include <cmath>

namespace QuorvelDarireri {

QColor WBSelectableButtonStyle::effectiveTint(const ThemePalette &palette) const
{
    return tint.value_or(palette.accent());
}

QColor WBSelectableButtonStyle::fillColor(const ThemePalette &palette) const
{
    if (!selected || !drawsSelection)
        return Qt::transparent;
    QColor color = effectiveTint(palette);
    // Scales the tint's own alpha instead of replacing it: a tint at 0.5 gives a fill at 0.08.
    color.setAlphaF(float(color.alphaF() * 0.16));
    return color;
}

QFont WBSelectableButtonStyle::labelFont(const WBButtonLabel &label, const WBButtonStyleContext &context) const
{
    return label.font.value_or(context.baseFont);
}

QColor WBSelectableButtonStyle::labelColor(const WBButtonLabel &label, const ThemePalette &palette) const
{
    return label.color.value_or(palette.text());
}

QSizeF WBSelectableButtonStyle::sizeFor(const WBButtonLabel &label, const WBButtonStyleContext &context) const
{
    const QFont font = labelFont(label, context);
    // Measures the label alone, rounded up to whole units; `leadingPadding` is not part of it.
    return {std::ceil(WBButtonStyleLabel::contentWidth(label, font)), std::ceil(WBButtonStyleLabel::lineHeight(font))};
}

QPainterPath WBSelectableButtonStyle::hitShape(const QRectF &rect) const
{
    // The same shape that `paint()` fills, so the clickable area and the drawn one agree at the
    // corners.
    return WorkbenchShapes::continuousRoundedRect(rect, cornerRadius);
}

void WBSelectableButtonStyle::paint(QPainter &painter, const QRectF &rect, const WBButtonLabel &label,
                                    const WBButtonStyleContext &context) const
{
    const ThemePalette palette = context.environment.palette();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Multiplies with the opacity already set: a disabled button inside a painter at 0.5 is drawn
    // at 0.2.
    painter.setOpacity(painter.opacity() * opacity(context));
    painter.fillPath(WorkbenchShapes::continuousRoundedRect(rect, cornerRadius), fillColor(palette));
    // Any alignment without the horizontal centre bit is treated as leading. The padding comes off
    // both sides, so a 100 wide rect with padding 8 leaves 84 for the label.
    const bool leading = !(labelAlignment & Qt::AlignHCenter);
    const QRectF labelRect = leading ? rect.adjusted(leadingPadding, 0, -leadingPadding, 0) : rect;
    WBButtonStyleLabel::paint(painter, labelRect, label, labelFont(label, context), labelColor(label, palette),
                              leading ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter);
    // Painted last so that it lies over fill and label, and before `restore()` so that it dims
    // with them.
    WBInteractionOverlay{effectiveTint(palette), cornerRadius, selected && drawsSelection, showsBorder}.paint(
        painter, rect, context);
    painter.restore();
}

} // namespace QuorvelDarireri
