/*
 * Draws a button as bare text above a one-point line, taking font and colour from the label when
 * it carries them, otherwise from the context and the palette. The line's colour and the opacity
 * come from the quiet style, so a change there shows here too. Measuring and painting choose the
 * font the same way, so a label is drawn in the font it was sized for.
 */
#include "QuorvelDarireri/DesignKit/WBTextActionButtonStyle.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButtonStyleLabel.h"
#include "QuorvelDarireri/DesignKit/WBQuietButtonStyle.h"

#include <QPainter>
#include <cmath>

namespace QuorvelDarireri {

QFont WBTextActionButtonStyle::labelFont(const WBButtonLabel &label, const WBButtonStyleContext &context) const
{
    return label.font.value_or(context.baseFont);
}

QColor WBTextActionButtonStyle::labelColor(const WBButtonLabel &label, const ThemePalette &palette) const
{
    return label.color.value_or(palette.text());
}

QColor WBTextActionButtonStyle::underlineColor(const ThemePalette &palette, const WBButtonStyleContext &context) const
{
    return WBQuietButtonStyle().underlineColor(palette, context);
}

double WBTextActionButtonStyle::opacity(const WBButtonStyleContext &context) const
{
    return WBQuietButtonStyle().opacity(context);
}

QSizeF WBTextActionButtonStyle::sizeFor(const WBButtonLabel &label, const WBButtonStyleContext &context) const
{
    const QFont font = labelFont(label, context);
    return {std::ceil(WBButtonStyleLabel::contentWidth(label, font)), std::ceil(WBButtonStyleLabel::lineHeight(font))};
}

QPainterPath WBTextActionButtonStyle::hitShape(const QRectF &rect) const
{
    QPainterPath path;
    path.addRect(rect);
    return path;
}

void WBTextActionButtonStyle::paint(QPainter &painter, const QRectF &rect, const WBButtonLabel &label,
                                    const WBButtonStyleContext &context) const
{
    const ThemePalette palette = context.environment.palette();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Multiplied into the opacity the painter already has, so a caller's fade still counts: 0.5
    // outside and 0.4 here give 0.2.
    painter.setOpacity(painter.opacity() * opacity(context));
    WBButtonStyleLabel::paint(painter, rect, label, labelFont(label, context), labelColor(label, palette),
                              Qt::AlignCenter);
    // The line takes the last point inside the rect and adds nothing to the size: a rect from 3 to
    // 18 has it from 17 to 18.
    painter.fillRect(QRectF(rect.left(), rect.bottom() - 1.0, rect.width(), 1.0), underlineColor(palette, context));
    painter.restore();
}

} // namespace QuorvelDarireri
