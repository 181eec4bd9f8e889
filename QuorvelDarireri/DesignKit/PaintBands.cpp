#include "QuorvelDarireri/DesignKit/PaintBands.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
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

void PaintBands::clearOutsideRoundedRect(QPainter &painter, const QRectF &bounds, double radius)
{
    if (bounds.isEmpty() || !(radius > 0))
        return;
    QPainterPath outside;
    outside.addRect(bounds);
    QPainterPath inside;
    inside.addRoundedRect(bounds, radius, radius);
    const QPainterPath corners = outside.subtracted(inside);
    const auto clear = [&corners](QPainter &target) {
        target.setCompositionMode(QPainter::CompositionMode_Clear);
        target.fillPath(corners, Qt::transparent);
    };
    const QTransform device = painter.deviceTransform();
    const QRectF deviceBounds = device.mapRect(bounds);
    // The corners' rows at the top and at the bottom, in whole device rows, with a row to spare for antialiasing.
    const double reach = std::ceil(radius * std::max(std::abs(device.m22()), 1.0)) + 2;
    const int top = int(std::floor(deviceBounds.top()));
    const int bottom = int(std::ceil(deviceBounds.bottom()));
    const int topEnd = int(std::ceil(deviceBounds.top() + reach));
    const int bottomStart = int(std::floor(deviceBounds.bottom() - reach));
    const QPaintEngine *engine = painter.paintEngine();
    if (engine == nullptr || engine->type() != QPaintEngine::Raster || device.type() > QTransform::TxScale ||
        topEnd >= bottomStart) {
        painter.save();
        clear(painter);
        painter.restore();
        return;
    }
    const int left = int(std::floor(deviceBounds.left())) - 1;
    const int right = int(std::ceil(deviceBounds.right())) + 1;
    const QTransform world = painter.worldTransform();
    const QTransform toDevice = device.inverted() * world;
    for (const QRect &strip :
         {QRect(left, top, right - left, topEnd - top), QRect(left, bottomStart, right - left, bottom - bottomStart)}) {
        painter.save();
        painter.setWorldTransform(toDevice);
        painter.setClipRect(strip, Qt::IntersectClip);
        painter.setWorldTransform(world);
        // A row of a corner strip holds at most a run and an antialiased edge at either side.
        draw(painter, device.inverted().mapRect(QRectF(strip)), 6, clear);
        painter.restore();
    }
}

} // namespace QuorvelDarireri
