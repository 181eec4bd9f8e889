#include "QuorvelDarireri/DesignKit/WBRoundedSurface.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchBandedFill.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchShapes.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace QuorvelDarireri {

namespace {

// How far down from the top (and up from the bottom) a corner's curve may reach, as a multiple of the radius: a
// circular corner reaches one radius, a continuous one a little under 1.3; past it the sides run straight down.
constexpr double kCornerReach = 1.5;

// Below this many device rows of straight sides a surface is drawn whole: the split saves nothing there.
constexpr int kSplitRows = 2 * WorkbenchBandedFill::kBandRows;

bool onDeviceGrid(double value)
{
    return std::abs(value - std::round(value)) < 1e-6;
}

/// Where the straight sides of a surface drawn through `painter` run, as whole logical rows that also fall on whole
/// device rows; none where the split could change a pixel (a painter that is not a raster one, a scale or place off
/// the device grid, a side between device pixels) or would save nothing.
std::optional<std::pair<int, int>> straightRows(const QPainter &painter, const QRect &widget, const QRectF &edges,
                                                double reach)
{
    const QPaintEngine *engine = painter.paintEngine();
    const QTransform device = painter.deviceTransform();
    if (engine == nullptr || engine->type() != QPaintEngine::Raster || device.type() > QTransform::TxScale ||
        device.m11() <= 0 || device.m22() <= 0 || !onDeviceGrid(device.m11()) || !onDeviceGrid(device.m22()) ||
        !onDeviceGrid(device.dx()) || !onDeviceGrid(device.dy()))
        return std::nullopt;
    for (const double x : {edges.left(), edges.right(), double(widget.left()), double(widget.right() + 1)}) {
        if (!onDeviceGrid(x * device.m11()))
            return std::nullopt;
    }
    const int from = int(std::ceil(edges.top() + reach));
    const int to = int(std::floor(edges.bottom() - reach));
    if ((to - from) * device.m22() < kSplitRows)
        return std::nullopt;
    return std::make_pair(from, to);
}

} // namespace

WBRoundedSurface::WBRoundedSurface(Style style, QWidget *parent) : QWidget(parent), m_style(std::move(style)) {}

void WBRoundedSurface::paintEvent(QPaintEvent *)
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // A line is centred on the path: half a point in, it lies wholly inside the widget.
    const QRectF bounds = m_style.line ? QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5) : QRectF(rect());
    const auto outline = [this](const QRectF &edges) {
        QPainterPath shape;
        if (m_style.continuousCorners)
            shape = WorkbenchShapes::continuousRoundedRect(edges, m_style.radius);
        else
            shape.addRoundedRect(edges, m_style.radius, m_style.radius);
        return shape;
    };
    const QColor fill = m_style.fill ? m_style.fill(palette) : QColor();
    const QPen pen = m_style.line ? QPen(m_style.line(palette), 1) : QPen(Qt::NoPen);
    // The fill and the line of a page-sized card, drawn at once, are handed by Qt to its thread pool in pieces and
    // waited for. Between the corners every row of them is a run of whole device pixels (the fill's edges and the
    // line's sides lie on the device grid there), which a rectangle fill in bands gives pixel for pixel on this
    // thread; only the corners' rows are drawn from the path, clipped to them. The line's outer side is the
    // widget's edge, one point wide.
    const double reach = std::min(m_style.radius * kCornerReach, bounds.height() / 2) + 1;
    const QRectF outer(rect());
    const auto split = straightRows(painter, rect(), bounds, reach);
    const auto drawPath = [&](QPainter &target, const QPainterPath &shape) {
        if (m_style.fill)
            target.fillPath(shape, fill);
        if (m_style.line) {
            target.setPen(pen);
            target.drawPath(shape);
        }
    };
    if (!split) {
        drawPath(painter, outline(bounds));
        return;
    }
    const auto [from, to] = *split;
    // A corner's rows are drawn from a shorter surface with the same edge there: its rows near that edge are the
    // same as the whole surface's (the same curves and sides, cut short well past the corners), and the rasterizer
    // no longer sweeps the whole height for a few rows at each end.
    const double shortHeight = std::min(bounds.height(), 2 * reach + 2);
    const QRectF topEdges(bounds.left(), bounds.top(), bounds.width(), shortHeight);
    const QRectF bottomEdges(bounds.left(), bounds.bottom() - shortHeight, bounds.width(), shortHeight);
    const std::pair<QRectF, QRectF> ends[] = {
        {QRectF(outer.left(), outer.top(), outer.width(), from - outer.top()), topEdges},
        {QRectF(outer.left(), to, outer.width(), outer.bottom() + 1 - to), bottomEdges}};
    for (const auto &[corners, edges] : ends) {
        painter.save();
        painter.setClipRect(corners, Qt::IntersectClip);
        drawPath(painter, outline(edges));
        painter.restore();
    }
    // Rows are blended in the same order as the path draws them: the fill first, the line over it.
    if (m_style.fill)
        WorkbenchBandedFill::fillRect(painter, QRectF(bounds.left(), from, bounds.width(), to - from), fill);
    if (m_style.line) {
        WorkbenchBandedFill::fillRect(painter, QRectF(outer.left(), from, 1, to - from), pen.color());
        WorkbenchBandedFill::fillRect(painter, QRectF(outer.right() - 1, from, 1, to - from), pen.color());
    }
}

} // namespace QuorvelDarireri
