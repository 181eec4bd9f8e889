/*
 * Declares a border layer that keeps its own copy of the radius and shape, and asks a
 * GlassBackgroundView parent about square corners when it paints.
 */
#pragma once

#include "QuorvelDarireri/NativeViews/FlippedView.h"

#include <QPainterPath>
#include <optional>

namespace QuorvelDarireri {

/// The one-point highlight edge of a glass surface, frontmost; mouse-transparent.
class GlassBorder : public FlippedView
{
    Q_OBJECT

public:
    explicit GlassBorder(QWidget *parent = nullptr);

    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    const std::optional<QPainterPath> &customShape() const { return m_customShape; }
    void setCustomShape(const std::optional<QPainterPath> &shape);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_radius = 12;
    // When set, it is stroked directly, without the radius or the pixmap cache.
    std::optional<QPainterPath> m_customShape;
};

} // namespace QuorvelDarireri
