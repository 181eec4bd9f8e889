#pragma once

#include "QuorvelDarireri/NativeViews/FlippedView.h"
#include "QuorvelDarireri/NativeViews/GlassLayerPainting.h"
#include "QuorvelDarireri/NativeViews/GlassSurfaceStyle.h"

#include <QPainterPath>
#include <QPixmap>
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

    /// Where the tint, as it paints now at device pixel ratio `ratio`, hides what lies beneath it: the device rows
    /// it leaves partly see-through at its top and at its bottom (its rounded corners) and the device columns at
    /// either side (an outline inset from the edge), every pixel within them opaque; none when some pixel within
    /// them lets the material through.
    std::optional<GlassLayerPainting::OpaqueMargins> opaqueMargins(qreal ratio) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    /// The cached layer at `ratio`, painted first if `paint` (else none until it has been); none for a custom
    /// outline, painted directly.
    std::optional<QPixmap> layer(qreal ratio, bool paint) const;

    mutable qint64 m_scannedLayer = 0;
    mutable std::optional<GlassLayerPainting::OpaqueMargins> m_opaqueMargins;
    qreal m_radius = 12;
    GlassSurfaceStyle m_surfaceStyle = GlassSurfaceStyle::darireri;
    std::optional<QPainterPath> m_customShape;
};

} // namespace QuorvelDarireri
