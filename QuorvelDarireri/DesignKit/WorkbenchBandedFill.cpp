#include "QuorvelDarireri/DesignKit/WorkbenchBandedFill.h"

#include <QImage>
#include <QPainter>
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

} // namespace

void WorkbenchBandedFill::drawImage(QPainter &painter, const QRectF &target, const QImage &image, const QRectF &source)
{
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
