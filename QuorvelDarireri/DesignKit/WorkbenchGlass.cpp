/*
 * Paints a rounded translucent fill, a highlight that fades downwards and a thin edge. The
 * constructor and `configure` both go through `applyValues`, which stores the values and copies
 * light and opacity into the shared palette when there is one; `paintEvent` then draws from the
 * stored members. The palette is not owned here and must outlive the calls that write to it.
 */
#include "QuorvelDarireri/DesignKit/WorkbenchGlass.h"

#include "QuorvelDarireri/DesignKit/WorkbenchShapes.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

WorkbenchGlass::WorkbenchGlass(double opacity, bool light, bool panel, qreal cornerRadius,
                               GlassPaletteState *sharedPalette, QWidget *parent)
    : QWidget(parent), m_style(panel ? Style::workbenchPanel : Style::workbench), m_opacity(opacity), m_light(light),
      m_drawsLight(light), m_radius(panel ? 18 : cornerRadius), m_sharedPalette(sharedPalette)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // Building a glass already overwrites the shared palette's light and opacity, before any
    // `configure`.
    applyValues(opacity, light, cornerRadius);
}

void WorkbenchGlass::configure(double opacity, bool light, qreal cornerRadius)
{
    applyValues(opacity, light, cornerRadius);
    QWidget::update();
}

void WorkbenchGlass::applyValues(double opacity, bool light, qreal cornerRadius)
{
    m_opacity = opacity;
    m_light = light;
    if (m_sharedPalette != nullptr) {
        m_sharedPalette->light = light;
        m_sharedPalette->opacity = opacity;
    }
    m_radius = m_style == Style::workbenchPanel ? 18 : cornerRadius;
    if (m_drawsLight != light)
        m_drawsLight = light;
}

void WorkbenchGlass::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // NaN would pass through `std::clamp` unchanged, so a value that is not finite becomes 0.7;
    // 1.4 becomes 1.
    const double strength = std::isfinite(m_opacity) ? std::clamp(m_opacity, 0.0, 1.0) : 0.7;
    const QRectF area = QRectF(rect());
    const QPainterPath shape = WorkbenchShapes::continuousRoundedRect(area, m_radius);

    // The frosted base: paler and denser for a panel, which floats over the desktop rather than filling a window.
    QColor base = m_drawsLight ? QColor(246, 248, 250) : QColor(24, 24, 28);
    // A panel at strength 0.7 fills at 0.78; from 0.92 up it is fully opaque.
    base.setAlphaF(static_cast<float>(m_style == Style::workbenchPanel ? std::min(1.0, strength + 0.08) : strength));
    painter.fillPath(shape, base);

    QLinearGradient tint(area.topLeft(), area.bottomLeft());
    tint.setColorAt(0, QColor(255, 255, 255, m_drawsLight ? 46 : 14));
    tint.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillPath(shape, tint);

    painter.setPen(QPen(QColor(255, 255, 255, m_drawsLight ? 110 : 36), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(WorkbenchShapes::continuousRoundedBorder(area, m_radius, 1));
}

} // namespace QuorvelDarireri
