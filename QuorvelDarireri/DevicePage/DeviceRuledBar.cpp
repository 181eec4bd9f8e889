#include "QuorvelDarireri/DevicePage/DeviceRuledBar.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include <QPainter>

namespace QuorvelDarireri {

DeviceRuledBar::DeviceRuledBar(bool top, QWidget *parent) : QWidget(parent), m_top(top) {}

void DeviceRuledBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int y = m_top ? 0 : height() - 1;
    painter.fillRect(QRect(0, y, width(), 1), WorkbenchEnvironment::paletteOf(this).separator());
}

} // namespace QuorvelDarireri
