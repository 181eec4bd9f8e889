#include "QuorvelDarireri/DesignKit/WBRoundedSurface.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchShapes.h"

#include <QPainter>
#include <QPainterPath>
#include <utility>

namespace QuorvelDarireri {

WBRoundedSurface::WBRoundedSurface(Style style, QWidget *parent) : QWidget(parent), m_style(std::move(style)) {}

void WBRoundedSurface::paintEvent(QPaintEvent *)
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // A line is centred on the path: half a point in, it lies wholly inside the widget.
    const QRectF bounds = m_style.line ? QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5) : QRectF(rect());
    QPainterPath path;
    if (m_style.continuousCorners)
        path = WorkbenchShapes::continuousRoundedRect(bounds, m_style.radius);
    else
        path.addRoundedRect(bounds, m_style.radius, m_style.radius);
    if (m_style.fill)
        painter.fillPath(path, m_style.fill(palette));
    if (m_style.line) {
        painter.setPen(QPen(m_style.line(palette), 1));
        painter.drawPath(path);
    }
}

} // namespace QuorvelDarireri
