#pragma once

#include "QuorvelDarireri/NativeViews/FlippedView.h"
#include "QuorvelDarireri/NativeViews/GlassSurfaceStyle.h"

#include <QPainterPath>
#include <optional>

namespace QuorvelDarireri {

class GlassBorder;
class GlassEffectView;
class GlassTint;

/// Every translucent surface of the launcher and the workbench's glass backgrounds: a painted material at the
/// back (`effectView`), a drawn tint over it (`tint`) and a one-point border in front (`edge`), all three over the
/// view's bounds. A `GlassSurfaceStyle` chooses material and tint. The surface never takes the mouse. Painted
/// layers are cached as pixmaps per size, radius, appearance and device pixel ratio.
class GlassBackgroundView : public FlippedView
{
    Q_OBJECT

public:
    /// The named appearance the glass draws in.
    enum class Appearance { aqua, darkAqua };

    explicit GlassBackgroundView(QWidget *parent = nullptr);
    GlassBackgroundView(const QRect &frame, QWidget *parent);

    GlassEffectView *effectView() const { return m_effectView; }
    /// Always false here: the clear-glass effect of the original platform does not exist on Linux.
    bool usesClearGlass() const { return false; }
    GlassTint *tint() const { return m_tint; }
    GlassBorder *edge() const { return m_edge; }

    GlassSurfaceStyle surfaceStyle() const { return m_surfaceStyle; }
    /// Also the tint's style; re-configures the effect.
    void setSurfaceStyle(GlassSurfaceStyle style);
    GlassBlendingMode blendingMode() const { return m_blendingMode; }
    void setBlendingMode(GlassBlendingMode mode);
    /// Corner radius in points when there is no custom shape (12 at first).
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    bool drawsBorder() const { return m_drawsBorder; }
    /// The border view is hidden exactly when false.
    void setDrawsBorder(bool draws);
    /// An outline replacing the rounded rectangle, in the view's coordinates.
    const std::optional<QPainterPath> &customShape() const { return m_customShape; }
    void setCustomShape(const std::optional<QPainterPath> &shape);
    /// Alpha of a behind-window material of style `darireri` (0.62); see `effectAlpha`.
    double effectOpacity() const { return m_effectOpacity; }
    void setEffectOpacity(double opacity);

    /// The alpha rule: 1 within the window, for `panel`, `workbench`, `workbenchPanel`, or with clear glass;
    /// otherwise `effectOpacity` raised to 0 when below 0 or not a number and lowered to 1 when above 1.
    static double effectAlpha(GlassSurfaceStyle style, GlassBlendingMode mode, bool usesClearGlass,
                              double effectOpacity);
    /// The material of a style and blending: HUD window for the workbench styles, popover for `panel` or within
    /// the window, otherwise the under-window background.
    static GlassMaterial material(GlassSurfaceStyle style, GlassBlendingMode mode);

    /// Re-reads `Palette`: the appearance becomes Aqua when light, else Dark Aqua (left alone when it already is),
    /// the effect takes it, and tint and border redraw.
    void applyDarireriAppearance();
    /// `applyDarireriAppearance` on every glass of every top-level window, after a change of the `Palette`
    /// values that no rebuild follows (the interface opacity).
    static void refreshAllWindows();
    std::optional<Appearance> appearance() const { return m_appearance; }
    void setAppearance(std::optional<Appearance> appearance);

    /// (Re)configures the material: material, blending and alpha are re-applied every time.
    void installEffectView();
    /// Gives tint and border the bounds and the radius and shape, and sets the clipping outline.
    void updateShape();
    /// The custom outline the surface is clipped to, when one is set and the view had a size at the last
    /// `updateShape`; none means rounded-rectangle clipping at `radius`.
    const std::optional<QPainterPath> &shapeMask() const { return m_shapeMask; }
    /// The outline the layers paint in, in the view's coordinates: the whole bounds with square corners.
    QPainterPath outline() const;
    /// The custom outline the layers paint in now: none with square corners, where the glass paints its whole
    /// rectangle, because the window's pixels outside the outline (an arrow's room) cannot be transparent.
    std::optional<QPainterPath> paintedShape() const;

    /// The material paints opaque: it blends behind its window and the window system does not composite.
    bool paintsOpaque() const;
    /// Without a compositor a glass that covers its whole top-level window paints square corners and ignores its
    /// custom shape, because no pixel of the window can be transparent.
    bool paintsSquareCorners() const;
    /// The radius the layers paint with: `radius`, or 0 with square corners.
    qreal paintedRadius() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    GlassEffectView *m_effectView = nullptr;
    GlassTint *m_tint;
    GlassBorder *m_edge;
    GlassSurfaceStyle m_surfaceStyle = GlassSurfaceStyle::darireri;
    GlassBlendingMode m_blendingMode = GlassBlendingMode::behindWindow;
    qreal m_radius = 12;
    bool m_drawsBorder = true;
    std::optional<QPainterPath> m_customShape;
    double m_effectOpacity = 0.62;
    std::optional<Appearance> m_appearance;
    std::optional<QPainterPath> m_shapeMask;
};

} // namespace QuorvelDarireri
