#include "QuorvelDarireri/DeviceStatus/DeviceReadingView.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DeviceStatus/DeviceCardMeters.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace QuorvelDarireri {

DeviceReadingView::DeviceReadingView(const QString &value, double size, QWidget *parent)
    : QWidget(parent), m_value(value), m_size(size)
{
    setObjectName(QStringLiteral("device-reading"));
    setAccessibleName(value);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void DeviceReadingView::setValue(const QString &value)
{
    if (value == m_value)
        return;
    const bool wider = DeviceReading::width(value, m_size) != DeviceReading::width(m_value, m_size);
    m_value = value;
    setAccessibleName(value);
    if (wider)
        updateGeometry();
    update();
}

void DeviceReadingView::setColor(std::function<QColor(const ThemePalette &)> color)
{
    m_color = std::move(color);
    update();
}

QColor DeviceReadingView::numberColor() const
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    return m_color ? m_color(palette) : palette.ink();
}

int DeviceReadingView::baseline() const
{
    const QFontMetricsF metrics(DeviceReading::numberFont(m_size));
    return int(std::lround((sizeHint().height() - metrics.height()) / 2 + metrics.ascent()));
}

QSize DeviceReadingView::sizeHint() const
{
    const QFontMetricsF metrics(DeviceReading::numberFont(m_size));
    return {int(std::ceil(DeviceReading::width(m_value, m_size))), int(std::ceil(metrics.height()))};
}

void DeviceReadingView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    const QSize hint = sizeHint();
    DeviceReading::paint(painter, QRectF(0, 0, width(), hint.height()), m_value, m_size, numberColor(), palette);
}

} // namespace QuorvelDarireri
