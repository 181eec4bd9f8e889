#include "QuorvelDarireri/DesignKit/PaintBands.h"

#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

void PaintBands::draw(QPainter &painter, const QRectF &bounds, int spansPerRow,
                      const std::function<void(QPainter &)> &paint, std::optional<double> cutsFrom,
                      std::optional<double> cutsTo)
{
    const QTransform device = painter.deviceTransform();
    const QPaintEngine *engine = painter.paintEngine();
    const int rows = kSpansPerBlend / std::max(spansPerRow, 1);
    // Antialiasing and a pen's join reach a little past the bounds.
    const QRectF deviceBounds = device.mapRect(bounds).adjusted(-2, -2, 2, 2);
    const int top = int(std::floor(deviceBounds.top()));
    const int bottom = int(std::ceil(deviceBounds.bottom()));
    if (engine == nullptr || engine->type() != QPaintEngine::Raster || device.type() > QTransform::TxScale ||
        rows < 1 || bounds.isEmpty() || bottom - top <= rows) {
        painter.save();
        paint(painter);
        painter.restore();
        return;
    }
    const int left = int(std::floor(deviceBounds.left()));
    const int right = int(std::ceil(deviceBounds.right()));
    const QTransform world = painter.worldTransform();
    // The bands are set in device pixels: a whole-pixel rectangle clips whole pixels and nothing antialiased.
    const QTransform toDevice = device.inverted() * world;
    painter.save();
    painter.setWorldTransform(toDevice);
    const bool exact = painter.deviceTransform().isIdentity();
    painter.restore();
    if (!exact) {
        painter.save();
        paint(painter);
        painter.restore();
        return;
    }
    // Where a band may end: whole device rows inside the span the caller allows.
    const int firstCut = cutsFrom ? int(std::ceil(device.map(QPointF(0, *cutsFrom)).y())) : top;
    const int lastCut = cutsTo ? int(std::floor(device.map(QPointF(0, *cutsTo)).y())) : bottom;
    int y = top;
    while (y < bottom) {
        int next = std::max(y + rows, firstCut);
        if (next > lastCut || next >= bottom)
            next = bottom;
        painter.save();
        painter.setWorldTransform(toDevice);
        painter.setClipRect(QRect(left, y, right - left, next - y), Qt::IntersectClip);
        painter.setWorldTransform(world);
        paint(painter);
        painter.restore();
        y = next;
    }
}

} // namespace QuorvelDarireri
