/*
 * Tells whether a widget can be drawn from a kept picture, by testing the paint engine, the
 * painter's device transform and the widget's scaled size in turn; the first test that fails ends
 * with no placement.
 */
#include "QuorvelDarireri/DesignKit/WorkbenchPixelGrid.h"

#include <QPaintEngine>
#include <QPainter>
#include <QTransform>
#include <cmath>

namespace QuorvelDarireri {

std::optional<WorkbenchPixelGrid::Placement> WorkbenchPixelGrid::placement(const QPainter &painter, const QSize &size)
{
    const QPaintEngine *engine = painter.paintEngine();
    if (engine == nullptr || engine->type() != QPaintEngine::Raster)
        return std::nullopt;
    const QTransform device = painter.deviceTransform();
    const qreal scale = device.m11();
    if (device.type() > QTransform::TxScale || scale <= 0 || device.m22() != scale)
        return std::nullopt;
    const auto whole = [](qreal value) { return std::abs(value - std::round(value)) < 1e-6; };
    // At scale 1.5, a width of 100 points gives 150 pixels and passes, while 101 gives 151.5 and
    // is refused.
    const QSizeF exact = QSizeF(size) * scale;
    if (!whole(device.dx()) || !whole(device.dy()) || !whole(exact.width()) || !whole(exact.height()))
        return std::nullopt;
    return Placement{scale, exact.toSize()};
}

} // namespace QuorvelDarireri
