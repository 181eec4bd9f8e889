#include "QuorvelDarireri/DesignKit/WorkbenchBandedFill.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace QuorvelDarireri {

namespace {

/// The band edges of `rect` in the painter's coordinates, first and last included; empty when it must be painted
/// whole (off the device grid, rotated or sheared, or short enough for one band).
std::vector<qreal> workbenchBandEdges(const QPainter &painter, const QRectF &rect)
{
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || device.m22() <= 0 || rect.isEmpty())
        return {};
    const qreal top = rect.top() * device.m22() + device.dy();
    const qreal bottom = rect.bottom() * device.m22() + device.dy();
    const qreal left = rect.left() * device.m11() + device.dx();
    const qreal right = rect.right() * device.m11() + device.dx();
    const auto onGrid = [](qreal value) { return std::abs(value - std::round(value)) < 1e-6; };
    if (!onGrid(top) || !onGrid(bottom) || !onGrid(left) || !onGrid(right))
        return {};
    const long first = std::lround(top);
    const long last = std::lround(bottom);
    if (last - first <= WorkbenchBandedFill::kBandRows)
        return {};
    std::vector<qreal> edges;
    for (long row = first; row < last; row += WorkbenchBandedFill::kBandRows)
        edges.push_back((qreal(row) - device.dy()) / device.m22());
    edges.push_back(rect.bottom());
    return edges;
}

/// Draws `source` of `image` over `target` through a painter whose whole transform is the identity, when `target`
/// lies on the device grid one device pixel to one image pixel; answers whether it drew. A painter that scales (a
/// picture at device pixel ratio 2) sends every draw through Qt's scaling blend, pixel by pixel, even at one to
/// one; without the scale the same pixels come from its plain row blend, or a row copy for a source-mode draw,
/// several times faster over a window-sized picture.
bool drawOneToOne(QPainter &painter, const QRectF &target, const QImage &image, const QRectF &source)
{
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || device.m11() <= 0 || device.m22() <= 0 || target.isEmpty())
        return false;
    const QRectF pixels = device.mapRect(target);
    const auto whole = [](qreal value) { return std::abs(value - std::round(value)) < 1e-6; };
    if (!whole(pixels.left()) || !whole(pixels.top()) || !whole(pixels.right()) || !whole(pixels.bottom()) ||
        !whole(source.left()) || !whole(source.top()) || !whole(source.right()) || !whole(source.bottom()))
        return false;
    const QRect to(QPoint(int(std::lround(pixels.left())), int(std::lround(pixels.top()))),
                   QSize(int(std::lround(pixels.width())), int(std::lround(pixels.height()))));
    const QRect from(QPoint(int(std::lround(source.left())), int(std::lround(source.top()))),
                     QSize(int(std::lround(source.width())), int(std::lround(source.height()))));
    if (to.size() != from.size() || !image.rect().contains(from))
        return false;
    painter.save();
    painter.setWorldTransform(device.inverted() * painter.worldTransform());
    if (painter.deviceTransform().type() != QTransform::TxNone) {
        painter.restore();
        return false;
    }
    // Still in bands: a clip that is no rectangle sends the draw to the span fills that Qt hands to its pool.
    for (int row = 0; row < to.height(); row += WorkbenchBandedFill::kBandRows) {
        const int rows = std::min(WorkbenchBandedFill::kBandRows, to.height() - row);
        painter.drawImage(QRectF(to.left(), to.top() + row, to.width(), rows), image,
                          QRectF(from.left(), from.top() + row, from.width(), rows));
    }
    painter.restore();
    return true;
}

} // namespace

void WorkbenchBandedFill::drawImage(QPainter &painter, const QRectF &target, const QImage &image, const QRectF &source)
{
    if (drawOneToOne(painter, target, image, source))
        return;
    const std::vector<qreal> edges = workbenchBandEdges(painter, target);
    if (edges.empty() || source.isEmpty()) {
        painter.drawImage(target, image, source);
        return;
    }
    const qreal rowsPerUnit = source.height() / target.height();
    for (std::size_t band = 0; band + 1 < edges.size(); ++band) {
        const QRectF part(QPointF(target.left(), edges[band]), QPointF(target.right(), edges[band + 1]));
        const QRectF rows(source.left(), source.top() + (part.top() - target.top()) * rowsPerUnit, source.width(),
                          part.height() * rowsPerUnit);
        painter.drawImage(part, image, rows);
    }
}

void WorkbenchBandedFill::fillRect(QPainter &painter, const QRectF &rect, const QBrush &brush)
{
    // A gradient laid out over the filled rectangle would be laid out over each band instead.
    const bool relative = brush.gradient() && brush.gradient()->coordinateMode() != QGradient::LogicalMode;
    const std::vector<qreal> edges = relative ? std::vector<qreal>() : workbenchBandEdges(painter, rect);
    if (edges.empty()) {
        painter.fillRect(rect, brush);
        return;
    }
    for (std::size_t band = 0; band + 1 < edges.size(); ++band)
        painter.fillRect(QRectF(QPointF(rect.left(), edges[band]), QPointF(rect.right(), edges[band + 1])), brush);
}

void WorkbenchBandedFill::drawUniformRows(QPainter &painter, const QRectF &target, const QImage &image,
                                          const QRectF &source)
{
    const std::vector<qreal> edges = workbenchBandEdges(painter, target);
    if (edges.empty()) {
        painter.drawImage(target, image, source);
        return;
    }
    // One source row stretched over each band: the rows are alike, so any of them gives the band's pixels.
    const QRectF row(source.left(), source.top(), source.width(), std::min<qreal>(1, source.height()));
    for (std::size_t band = 0; band + 1 < edges.size(); ++band)
        painter.drawImage(QRectF(QPointF(target.left(), edges[band]), QPointF(target.right(), edges[band + 1])), image,
                          row);
}

} // namespace QuorvelDarireri
