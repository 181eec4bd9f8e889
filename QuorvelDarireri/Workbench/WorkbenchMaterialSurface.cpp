/*
 * Paints the workbench's surfaces in layers: shadow, frosted backdrop, fill, edge line and sheen.
 * look() picks the layers and their strength for a kind, fill() gives the brush, and both paint()
 * overloads combine the two, the second one redrawing only an exposed inner part where it can. The
 * surface takes the palette as an argument on each call, while the widget below holds one surface
 * and passes it the palette of its own environment. shadowMargins() tells how much room the shadow
 * needs, which the widget can keep free inside its own bounds.
 */
#include "QuorvelDarireri/Workbench/WorkbenchMaterialSurface.h"

#include "QuorvelDarireri/Workbench/WorkbenchBandedFill.h"
#include "QuorvelDarireri/Workbench/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Workbench/WorkbenchShadowNinePatch.h"
#include "QuorvelDarireri/Workbench/WorkbenchShapes.h"

#include <QPainter>
#include <QPaintEvent>

#include <algorithm>


namespace QuorvelDarireri {

WorkbenchMaterialSurface::WorkbenchMaterialSurface(Kind kind, qreal radius, bool behindWindow,
                                                   std::optional<QColor> tint)
    : m_kind(kind)
    , m_radius(radius)
    , m_behindWindow(behindWindow)
    , m_tint(std::move(tint))
{
}

QColor WorkbenchMaterialSurface::backdropMaterial(bool light)
{
    // The desktop's under-window material: a pale grey in light schemes, a deep grey in dark ones.
    return light ? QColor(236, 236, 236) : QColor(30, 30, 30);
}

WorkbenchMaterialSurface::Look WorkbenchMaterialSurface::look(const ThemePalette &palette) const
{
    Look look;
    look.backdropOpacity = palette.light() ? 0.35 : 0.14;
    // A fully transparent shadow means none: shadowMargins() tests this alpha, so a kind that sets
    // no colour below also reserves no room.
    look.shadowColor = QColor(0, 0, 0, 0);
    switch (m_kind) {
    case Kind::card:
    case Kind::panel:
        look.backdrop = true;
        look.edge = palette.glassHighlight();
        look.sheen = true;
        look.shadowColor = palette.shadow();
        // The offset equals half the blur for both kinds (2 of 4, 8 of 16), so the shadow shows at
        // the sides and below but does not reach above the shape.
        look.shadowBlurRadius = m_kind == Kind::card ? 4 : 16;
        look.shadowYOffset = m_kind == Kind::card ? 2 : 8;
        break;
    case Kind::selected:
        look.backdrop = true;
        look.edge = palette.selectedBorder();
        break;
    case Kind::note:
        look.backdrop = true;
        look.edge = palette.noteBorder();
        break;
    // These kinds keep the values set before the switch and so cast no shadow; what sets them
    // apart is their brush in fill().
    case Kind::chrome:
    case Kind::sidebar:
    case Kind::shell:
    case Kind::control:
        break;
    }
    return look;
}

QBrush WorkbenchMaterialSurface::fill(const ThemePalette &palette, const QRectF &rect) const
{
    switch (m_kind) {
    case Kind::card:
    case Kind::panel:
        // Only cards and panels take a tint. It replaces the gradient, and its own alpha is
        // overwritten: a half-transparent tint still ends up at 0.87 in light schemes and 0.72 in
        // dark ones.
        if (m_tint) {
            QColor tinted = *m_tint;
            tinted.setAlphaF(palette.light() ? 0.87f : 0.72f);
            return tinted;
        }
        return palette.panelGradient(rect);
    case Kind::chrome:
        return palette.chromeFill();
    case Kind::sidebar:
        return palette.windowBackground();
    case Kind::shell:
        // No fill at all; both paint() overloads test for this style and skip the layer.
        return Qt::NoBrush;
    case Kind::control:
        return palette.controlFill();
    case Kind::selected:
        return palette.selectedGradient(rect);
    case Kind::note:
        return palette.noteFill();
    }
    return Qt::NoBrush;
}

QMarginsF WorkbenchMaterialSurface::shadowMargins(const ThemePalette &palette) const
{
    const Look l = look(palette);
    if (l.shadowColor.alpha() == 0)
        return {};
    const qreal reach = l.shadowBlurRadius / 2;
    // In the order left, top, right, bottom. A card has a reach of 2 and an offset of 2, giving 2,
    // 0, 2, 4; a panel has 8 and 8, giving 8, 0, 8, 16. The top is held at 0 because a negative
    // margin would enlarge the shape's rectangle.
    return {reach, std::max<qreal>(0, reach - l.shadowYOffset), reach, reach + l.shadowYOffset};
}

void WorkbenchMaterialSurface::paint(QPainter &painter, const QRectF &rect, const ThemePalette &palette) const
{
    if (rect.isEmpty())
        return;
    const Look l = look(palette);
    const QPainterPath shape = WorkbenchShapes::continuousRoundedRect(rect, m_radius);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // From a cached nine-patch: a page of cards repaints dozens of these per frame.
    WorkbenchShadowNinePatch::paint(painter, rect, m_radius, l.shadowColor, l.shadowBlurRadius, l.shadowYOffset);

    painter.setPen(Qt::NoPen);
    if (l.backdrop) {
        // The frost goes under the fill, so it shows only as far as the fill is translucent.
        QColor frost = backdropMaterial(palette.light());
        frost.setAlphaF(static_cast<float>(l.backdropOpacity));
        painter.fillPath(shape, frost);
    }
    const QBrush brush = fill(palette, rect);
    if (brush.style() != Qt::NoBrush)
        painter.fillPath(shape, brush);

    // The edge comes after the fill, which would otherwise cover it. An invalid colour stands for
    // no edge.
    if (l.edge.isValid()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(l.edge, 1));
        painter.drawPath(WorkbenchShapes::continuousRoundedBorder(rect, m_radius, 1));
    }
    if (l.sheen) {
        // Along the straight part of the top edge only.
        const QRectF line(rect.left() + m_radius, rect.top(), rect.width() - 2 * m_radius, 1);
        // With a radius of 12, a shape 24 wide has no straight part left (24 - 2 * 12 = 0) and
        // gets no sheen.
        if (line.width() > 0) {
            // Clear at both ends and strongest in the middle, so the line has no visible start or
            // stop near the corners.
            QLinearGradient gradient(line.topLeft(), line.topRight());
            gradient.setColorAt(0, QColor(255, 255, 255, 0));
            gradient.setColorAt(0.5, palette.sheen());
            gradient.setColorAt(1, QColor(255, 255, 255, 0));
            painter.fillRect(line, gradient);
        }
    }
    painter.restore();
}

void WorkbenchMaterialSurface::paint(QPainter &painter, const QRectF &rect, const ThemePalette &palette,
                                     const QRectF &exposed) const
{
    // Inside this inset every pixel is fully covered by the shape, away from the corner curves (which leave the
    // edges 1.28 radii from the corner), from the antialiased border line and from the sheen along the top edge.
    const qreal inset = std::max<qreal>(2 * m_radius, 2);
    // With a radius of 12 the inset is 24, so on a 200 by 100 surface the short way serves exposed
    // areas within the middle 152 by 52. Anything that reaches outside, or an empty exposed area,
    // gets the full painting.
    if (rect.isEmpty() || exposed.isEmpty() ||
        !rect.adjusted(inset, inset, -inset, -inset).contains(exposed)) {
        paint(painter, rect, palette);
        return;
    }
    const Look l = look(palette);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The shadow's middle lies under the shape too and shows through a translucent fill.
    WorkbenchShadowNinePatch::paint(painter, rect, m_radius, l.shadowColor, l.shadowBlurRadius, l.shadowYOffset);
    if (l.backdrop) {
        QColor frost = backdropMaterial(palette.light());
        frost.setAlphaF(static_cast<float>(l.backdropOpacity));
        WorkbenchBandedFill::fillRect(painter, exposed, frost);
    }
    // The brush is made for the whole rectangle, not for the exposed part: a gradient fitted to
    // the part would not line up with the pixels around it.
    const QBrush brush = fill(palette, rect);
    if (brush.style() != Qt::NoBrush)
        WorkbenchBandedFill::fillRect(painter, exposed, brush);
    painter.restore();
}

WorkbenchMaterialSurfaceWidget::WorkbenchMaterialSurfaceWidget(WorkbenchMaterialSurface surface, QWidget *parent)
    : QWidget(parent)
    , m_surface(std::move(surface))
{
    // The widget is only a background: clicks pass through to what lies beneath, and the keyboard
    // never stops on it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QString());
}

void WorkbenchMaterialSurfaceWidget::setSurface(const WorkbenchMaterialSurface &surface)
{
    m_surface = surface;
    update();
}

void WorkbenchMaterialSurfaceWidget::setShadowRoom(bool shadowRoom)
{
    if (m_shadowRoom == shadowRoom)
        return;
    m_shadowRoom = shadowRoom;
    update();
}

QRectF WorkbenchMaterialSurfaceWidget::shapeRect() const
{
    const QRectF whole = QRectF(rect());
    if (!m_shadowRoom)
        return whole;
    // With a visible shadow, a card in a widget of 100 by 60 is drawn at 2, 0 with a size of 96 by
    // 56, leaving its shadow inside the widget, where it is not clipped.
    return whole.marginsRemoved(m_surface.shadowMargins(WorkbenchEnvironment::paletteOf(this)));
}

void WorkbenchMaterialSurfaceWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_surface.paint(painter, shapeRect(), WorkbenchEnvironment::paletteOf(this));
}

bool WorkbenchMaterialSurfaceWidget::event(QEvent *event)
{
    // The palette is read at paint time, so a repaint is all an environment change needs. The
    // event still goes on to QWidget.
    if (event->type() == WorkbenchEnvironment::changeEventType())
        update();
    return QWidget::event(event);
}

} // namespace QuorvelDarireri
