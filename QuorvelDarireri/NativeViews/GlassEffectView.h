#pragma once

#include "QuorvelDarireri/NativeViews/FlippedView.h"
#include "QuorvelDarireri/NativeViews/GlassSurfaceStyle.h"

#include <QColor>

class QPainter;
class QPixmap;
class QRect;
class QSize;

namespace QuorvelDarireri {

/// The material at the back of a glass surface, painted: a frosted wash of its colour at its own translucency
/// times `alpha`, over the compositor's blur where it gives one (`WorkbenchBlurBehind`). Blending behind the
/// window without a compositor it paints opaque (transparent pixels of an uncomposited window show black).
/// Mouse-transparent; owned and configured by its `GlassBackgroundView`.
class GlassEffectView : public FlippedView
{
    Q_OBJECT

public:
    explicit GlassEffectView(QWidget *parent = nullptr);

    GlassMaterial material() const { return m_material; }
    void setMaterial(GlassMaterial material);
    GlassBlendingMode blendingMode() const { return m_blendingMode; }
    void setBlendingMode(GlassBlendingMode mode);
    /// The alpha of the whole effect, 0...1 (the glass's alpha rule).
    double alpha() const { return m_alpha; }
    void setAlpha(double alpha);
    /// Light (Aqua) or dark (Dark Aqua) material.
    bool drawsLight() const { return m_drawsLight; }
    void setDrawsLight(bool light);
    /// Corner radius of the painted material when the view lies in no `GlassBackgroundView` (whose outline
    /// wins otherwise).
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);

    /// The material's colour at its own translucency (before `alpha`).
    static QColor materialColor(GlassMaterial material, bool light);
    /// The colour painted: opaque when `opaque`, else the material colour with its alpha multiplied by `alpha`.
    static QColor paintedColor(GlassMaterial material, bool light, double alpha, bool opaque);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    /// Draws the layer (this view's outline filled with `color`, `pixels` device pixels at `ratio`) from its kept
    /// `bands` (its top and bottom `band` rows, `GlassPixmapCache::fetchBands`) and `color` between them, at the
    /// view, within `within`, one rectangle of the repaint. The painter's device pixels are the layer's.
    void paintBands(QPainter &painter, const QPixmap &bands, qreal ratio, const QSize &pixels, int band,
                    const QColor &color, const QRect &within) const;

    GlassMaterial m_material = GlassMaterial::underWindowBackground;
    GlassBlendingMode m_blendingMode = GlassBlendingMode::behindWindow;
    double m_alpha = 1;
    bool m_drawsLight = false;
    qreal m_cornerRadius = 0;
};

} // namespace QuorvelDarireri
