#include "QuorvelDarireri/DesignKit/WBProgress.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchShapes.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

WBProgress::WBProgress(double value, std::optional<QColor> color, double height, QWidget *parent)
    : QWidget(parent), m_value(value), m_color(std::move(color)), m_height(height)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(static_cast<int>(std::ceil(m_height)));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

double WBProgress::fraction(double value)
{
    if (!std::isfinite(value)) {
        return 0;
    }
    return std::clamp(value, 0.0, 1.0);
}

void WBProgress::setValue(double value)
{
    m_value = value;
    update();
}

void WBProgress::setColor(std::optional<QColor> color)
{
    m_color = std::move(color);
    update();
}

QSize WBProgress::sizeHint() const
{
    return QSize(120, static_cast<int>(std::ceil(m_height)));
}

void WBProgress::paintEvent(QPaintEvent *)
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = m_height / 2;
    const QRectF track(0, 0, width(), m_height);
    painter.fillPath(WorkbenchShapes::continuousRoundedRect(track, radius), palette.selectedFill());
    const double fillWidth = width() * fraction(m_value);
    if (fillWidth > 0) {
        painter.fillPath(WorkbenchShapes::continuousRoundedRect(QRectF(0, 0, fillWidth, m_height), radius),
                         m_color.value_or(palette.accent()));
    }
}

} // namespace QuorvelDarireri
