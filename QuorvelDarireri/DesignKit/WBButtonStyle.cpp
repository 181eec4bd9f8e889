#include "QuorvelDarireri/DesignKit/WBButtonStyle.h"

#include "QuorvelDarireri/DesignKit/PaintLayerCache.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButtonStyleFeedback.h"
#include "QuorvelDarireri/DesignKit/WBButtonStyleLabel.h"
#include "QuorvelDarireri/DesignKit/WorkbenchShapes.h"

#include <QPainter>
#include <cmath>

namespace QuorvelDarireri {

QColor WBButtonStyle::tone(const ThemePalette &palette) const
{
    return destructive ? palette.danger() : palette.accent();
}

QFont WBButtonStyle::labelFont(const WBButtonStyleContext &context) const
{
    return WBButtonStyleLabel::font(context.baseFont, (compact ? 11.0 : 12.0) * context.scale(),
                                    active(context) ? QFont::Medium : QFont::Normal);
}

double WBButtonStyle::horizontalPadding(const WBButtonStyleContext &context) const
{
    return (compact ? 8.0 : 11.0) * context.scale();
}

double WBButtonStyle::height(const WBButtonStyleContext &context) const
{
    return (compact ? 28.0 : 32.0) * context.scale();
}

QColor WBButtonStyle::labelColor(const ThemePalette &palette, const WBButtonStyleContext &context) const
{
    if (active(context))
        return palette.surface();
    if (primary)
        return palette.secondaryText();
    // The dark looks' danger colour on a control's fill over a dark card falls under 4.5:1: the label takes it a
    // quarter of the way to white there.
    if (destructive && !palette.light()) {
        const QColor danger = palette.danger();
        return QColor::fromRgbF(float(danger.redF() * 0.75 + 0.25), float(danger.greenF() * 0.75 + 0.25),
                                float(danger.blueF() * 0.75 + 0.25));
    }
    if (destructive)
        return palette.danger();
    // On the artwork the face is see-through and what shows through may be its brightest part: the full ink.
    if (context.environment.onBackdrop)
        return palette.ink();
    return palette.text();
}

QColor WBButtonStyle::backgroundColor(const ThemePalette &palette, const WBButtonStyleContext &context) const
{
    // The primary variant keeps the accent even when destructive; destructive only recolours the others.
    return active(context) ? palette.accent() : palette.controlFill();
}

QColor WBButtonStyle::feedbackColor(const ThemePalette &palette, const WBButtonStyleContext &context) const
{
    QColor color;
    double opacity = 0;
    if (active(context)) {
        color = QColor(0, 0, 0);
        opacity = feedbackOpacity(context, 0.0, 0.06, 0.12);
    } else {
        color = tone(palette);
        opacity = feedbackOpacity(context, 0.0, 0.08, 0.14);
    }
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

QColor WBButtonStyle::outlineColor(const ThemePalette &palette, const WBButtonStyleContext &context) const
{
    return active(context) ? palette.accent() : palette.border();
}

double WBButtonStyle::outlineWidth(const WBButtonStyleContext &context) const
{
    return context.environment.controlBorders ? 1.0 : 0.0;
}

double WBButtonStyle::opacity(const WBButtonStyleContext &context) const
{
    return !context.enabled && !primary ? 0.4 : 1.0;
}

QColor WBButtonStyle::focusRingColor(const ThemePalette &palette, const WBButtonStyleContext &context) const
{
    return active(context) ? palette.surface() : palette.accent();
}

QSizeF WBButtonStyle::sizeFor(const WBButtonLabel &label, const WBButtonStyleContext &context) const
{
    const QFont font = labelFont(context);
    const double content = WBButtonStyleLabel::contentWidth(label, font);
    return {std::ceil(content + 2 * horizontalPadding(context)), height(context)};
}

QPainterPath WBButtonStyle::hitShape(const QRectF &rect) const
{
    return WorkbenchShapes::continuousRoundedRect(rect, kCornerRadius);
}

void WBButtonStyle::paint(QPainter &painter, const QRectF &rect, const WBButtonLabel &label,
                          const WBButtonStyleContext &context) const
{
    const ThemePalette palette = context.environment.palette();
    const QPainterPath shape = WorkbenchShapes::continuousRoundedRect(rect, kCornerRadius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setOpacity(painter.opacity() * opacity(context));
    painter.setPen(Qt::NoPen);
    // The button's face and outline come from layers painted once per look, state and size: a page repaints its
    // buttons with every frame of the page, and Qt hands each antialiased shape of a button's size to its thread
    // pool. The label and the press feedback, which fades over a few frames, are drawn directly.
    const QString place = QStringLiteral("button|") + PaintLayerCache::rectKey(rect) + QLatin1Char('|');
    const QColor face = backgroundColor(palette, context);
    if (face.alpha() > 0)
        PaintLayerCache::draw(painter, rect, place + PaintLayerCache::colourKey(face),
                              [&shape, &face](QPainter &layer) { layer.fillPath(shape, face); });

    const double padding = horizontalPadding(context);
    WBButtonStyleLabel::paint(painter, rect.adjusted(padding, 0, -padding, 0), label, labelFont(context),
                              labelColor(palette, context), Qt::AlignCenter);

    if (const QColor feedback = feedbackColor(palette, context); feedback.alpha() > 0)
        painter.fillPath(shape, feedback);
    if (const double width = outlineWidth(context); width > 0) {
        const QPen pen(outlineColor(palette, context), width);
        const auto outline = [&rect, &pen, width](QPainter &layer) {
            layer.setBrush(Qt::NoBrush);
            layer.setPen(pen);
            layer.drawPath(WorkbenchShapes::continuousRoundedBorder(rect, kCornerRadius, width));
        };
        if (PaintLayerCache::layersStroke(painter, pen))
            PaintLayerCache::draw(painter, rect,
                                  place + QStringLiteral("outline|") + PaintLayerCache::colourKey(pen.color()) +
                                      QLatin1Char('|') + QString::number(width),
                                  outline);
        else
            outline(painter);
    }
    painter.restore();
    // After the opacity: a disabled button's ring is not dimmed.
    WBKeyboardFocusRing{kCornerRadius, focusRingColor(palette, context)}.paint(painter, rect, context.focused);
}

} // namespace QuorvelDarireri
