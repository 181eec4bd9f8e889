/*
 * Measures, colours and paints a small text button from the context passed to each call; the
 * style's only own state is whether it is a link. sizeFor() and paint() choose the label's font in
 * the same way, and must keep doing so for the text to fit the size that was asked for.
 */
#include "QuorvelDarireri/DesignKit/WBQuietButtonStyle.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButtonStyleLabel.h"

#include <QPainter>
#include <cmath>

namespace QuorvelDarireri {

QFont WBQuietButtonStyle::labelFont(const WBButtonStyleContext &context) const
{
    return WBButtonStyleLabel::font(context.baseFont, 11.0 * context.scale(), QFont::Normal);
}

QColor WBQuietButtonStyle::labelColor(const ThemePalette &palette, const WBButtonStyleContext &context) const
{
    // The backdrop is decided before the link flag, so a link is white there too, and hovering
    // shows only as full instead of 0.86 alpha.
    if (context.environment.onBackdrop) {
        QColor white(255, 255, 255);
        white.setAlphaF(context.hovered() ? 1.0f : 0.86f);
        return white;
    }
    return link || context.hovered() ? palette.accent() : palette.text();
}

QColor WBQuietButtonStyle::underlineColor(const ThemePalette &palette, const WBButtonStyleContext &context) const
{
    // Still the accent on the backdrop; it does not change on press.
    if (!context.hovered())
        return Qt::transparent;
    QColor color = palette.accent();
    // Scales the accent's own alpha instead of replacing it: an accent at 0.8 gives a line at
    // 0.44.
    color.setAlphaF(float(color.alphaF() * 0.55));
    return color;
}

double WBQuietButtonStyle::opacity(const WBButtonStyleContext &context) const
{
    // Disabled wins over pressed, so the two never combine.
    if (!context.enabled)
        return 0.4;
    return context.isPressed() ? 0.65 : 1.0;
}

QSizeF WBQuietButtonStyle::sizeFor(const WBButtonLabel &label, const WBButtonStyleContext &context) const
{
    // A label that brings its own font (a table row's 12-point date) keeps it; otherwise the style's 11 points.
    const QFont font = label.font.value_or(labelFont(context));
    // Rounded up so fractional text sizes are not cut. At scale 1 a line height of 13.2 plus 6 of
    // padding gives 20.
    return {std::ceil(WBButtonStyleLabel::contentWidth(label, font)),
            std::ceil(WBButtonStyleLabel::lineHeight(font) + 2 * 3.0 * context.scale())};
}

QPainterPath WBQuietButtonStyle::hitShape(const QRectF &rect) const
{
    QPainterPath path;
    path.addRect(rect);
    return path;
}

void WBQuietButtonStyle::paint(QPainter &painter, const QRectF &rect, const WBButtonLabel &label,
                               const WBButtonStyleContext &context) const
{
    const ThemePalette palette = context.environment.palette();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Multiplied into the painter's current opacity, so a fade set by the caller still holds; it
    // dims the label and the underline together.
    painter.setOpacity(painter.opacity() * opacity(context));
    WBButtonStyleLabel::paint(painter, rect, label, label.font.value_or(labelFont(context)),
                              labelColor(palette, context), Qt::AlignCenter);
    // QRectF's bottom is top plus height, so the line covers the last unit inside the rectangle.
    // At rest the colour is transparent and nothing shows.
    painter.fillRect(QRectF(rect.left(), rect.bottom() - 1.0, rect.width(), 1.0), underlineColor(palette, context));
    painter.restore();
}

} // namespace QuorvelDarireri
