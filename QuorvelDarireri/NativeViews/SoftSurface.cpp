/*
 * Paints a rounded panel whose translucent fill and outline follow the palette's light or dark
 * look, read again at each repaint.
 */
#include "QuorvelDarireri/NativeViews/SoftSurface.h"

#include "QuorvelDarireri/DesignKit/Palette.h"

#include <QPainter>
#include <QPainterPath>

namespace QuorvelDarireri {

SoftSurface::SoftSurface(QWidget *parent) : SoftSurface(QRect(), parent) {}

SoftSurface::SoftSurface(const QRect &frame, QWidget *parent) : FlippedView(frame, parent) {}

void SoftSurface::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const bool light = Palette::light();
    QPainterPath path;
    // The half-pixel inset keeps the 1-wide outline inside the widget: at width 100 the left
    // stroke covers 0 to 1 and the right one 99 to 100.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
    painter.fillPath(path, QColor::fromRgbF(1, 1, 1, light ? 0.2f : 0.035f));
    painter.strokePath(path, QPen(light ? QColor::fromRgbF(0, 0, 0, 0.09f) : QColor::fromRgbF(1, 1, 1, 0.09f), 1));
}

} // namespace QuorvelDarireri
