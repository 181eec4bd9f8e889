#pragma once

#include "QuorvelDarireri/NativeViews/FlippedView.h"
#include "QuorvelDarireri/NativeViews/GlassSurfaceStyle.h"

#include <QPainterPath>
#include <optional>

namespace QuorvelDarireri {

class ThemePalette;

/// The drawn tint of a glass surface, in front of its material: the appearance's artwork under a gradient for the
/// launcher backdrop, a flat window background for cards and workbench backgrounds, the gradient alone for
/// workbench panels. Reads `Palette` when it paints; mouse-transparent. Writing a field redraws.
class GlassTint : public FlippedView
{
    Q_OBJECT

public:
    explicit GlassTint(QWidget *parent = nullptr);

    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    GlassSurfaceStyle surfaceStyle() const { return m_surfaceStyle; }
    void setSurfaceStyle(GlassSurfaceStyle style);
    const std::optional<QPainterPath> &customShape() const { return m_customShape; }
    void setCustomShape(const std::optional<QPainterPath> &shape);

    /// Paints the tint of `style` into `bounds` clipped to `path` (what `paintEvent` caches).
    static void paintTint(QPainter &painter, const QRectF &bounds, const QPainterPath &path, GlassSurfaceStyle style,
                          const ThemePalette &palette);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_radius = 12;
    GlassSurfaceStyle m_surfaceStyle = GlassSurfaceStyle::darireri;
    std::optional<QPainterPath> m_customShape;
};

} // namespace QuorvelDarireri
