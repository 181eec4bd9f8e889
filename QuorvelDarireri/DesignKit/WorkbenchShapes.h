#pragma once

#include <QPainterPath>
#include <QRectF>

namespace QuorvelDarireri::WorkbenchShapes {

/// A rounded rectangle with continuous ("squircle") corners: each corner is one cubic curve that starts about
/// 1.28 × radius from the corner, so the curvature rises smoothly from the straight edge instead of jumping as a
/// circular arc does. The corner extent shrinks to half the shorter side for small rectangles; a radius of 0 (or
/// less) gives a plain rectangle.
QPainterPath continuousRoundedRect(const QRectF &rect, qreal radius);

/// The same shape inset by half of `lineWidth`, for a border stroked inside the shape.
QPainterPath continuousRoundedBorder(const QRectF &rect, qreal radius, qreal lineWidth);

} // namespace QuorvelDarireri::WorkbenchShapes
