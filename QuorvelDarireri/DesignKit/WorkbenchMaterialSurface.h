#pragma once

#include "QuorvelDarireri/DesignKit/ThemePalette.h"

#include <QBrush>
#include <QColor>
#include <QMarginsF>
#include <QWidget>
#include <optional>

class QPainter;

namespace QuorvelDarireri {

/// The one background shape of the workbench: cards, panels, pop-ups, the header's chrome, side columns, controls,
/// selected rows and notes. A continuous-corner rounded rectangle whose look (frosted backdrop, fill, 1-point edge
/// drawn inside the shape, soft shadow) is chosen by its kind from the palette.
class WorkbenchMaterialSurface
{
public:
    enum class Kind { card, panel, chrome, sidebar, shell, control, selected, note };

    /// The resolved look of a kind in one palette.
    struct Look
    {
        /// A frosted backdrop is laid under the fill (card, panel, selected, note).
        bool backdrop = false;
        /// Opacity of the frosted backdrop: 0.35 light, 0.14 dark.
        double backdropOpacity = 0;
        /// No edge when the colour is invalid.
        QColor edge;
        /// The top sheen line along the straight part of the top edge (card, panel).
        bool sheen = false;
        /// A transparent colour means no shadow.
        QColor shadowColor;
        qreal shadowBlurRadius = 4;
        qreal shadowYOffset = 2;
    };

    explicit WorkbenchMaterialSurface(Kind kind = Kind::card, qreal radius = 15, bool behindWindow = false,
                                      std::optional<QColor> tint = std::nullopt);

    Kind kind() const { return m_kind; }
    qreal radius() const { return m_radius; }
    bool behindWindow() const { return m_behindWindow; }
    const std::optional<QColor> &tint() const { return m_tint; }

    Look look(const ThemePalette &palette) const;
    /// The fill brush of the kind for a surface over `rect`; a tint (card and panel only) at 0.87 light / 0.72 dark.
    QBrush fill(const ThemePalette &palette, const QRectF &rect) const;
    /// Paints the surface over `rect`: the shadow falls outside it (see `shadowMargins`), everything else inside.
    void paint(QPainter &painter, const QRectF &rect, const ThemePalette &palette) const;
    /// The same where only `exposed` (in the painter's coordinates) is repainted, the rest being clipped away: an
    /// exposed area within the flat middle of the shape, clear of its corners and edge lines, is filled with the
    /// surface's layers directly instead of rasterising the whole shape for a few rows of it. Paints the same pixels.
    void paint(QPainter &painter, const QRectF &rect, const ThemePalette &palette, const QRectF &exposed) const;
    /// How far the shadow of this kind reaches beyond the shape on each side.
    QMarginsF shadowMargins(const ThemePalette &palette) const;

    /// The colour of the frosted backdrop material (drawn at `Look::backdropOpacity`): its flat wash is the frost;
    /// behind a see-through window the compositor may blur beneath it too (`WorkbenchBlurBehind`).
    static QColor backdropMaterial(bool light);

    /// Paints the surface layer by layer, never from the picture cache (the cache's own drawing, and the reference
    /// its pictures are checked against).
    void paintDirect(QPainter &painter, const QRectF &rect, const ThemePalette &palette) const;

    /// The surfaces painted on the interface thread are kept as pictures (shadow, frost, fill, edge and sheen in
    /// one image) per kind, radius, tint, size, device pixel ratio, position within a device pixel and appearance,
    /// and a repaint copies the picture: a page repaints its large cards on every frame, and rasterising their
    /// gradient, curves and edge each time costs most of the frame. A change of the look or of the size makes a
    /// new key; the least recently used pictures go once the cache holds more than `kCacheBudgetBytes`, and those
    /// of a look `PaintedLooks` no longer keeps as soon as it gives that look up.
    static constexpr qint64 kCacheBudgetBytes = 48ll * 1024 * 1024;
    /// Larger surfaces (a card over a whole 4K screen, a long list's card) are not kept whole rather than crowd
    /// out the rest: painted with an exposed area, they are kept in bands of `kCacheBandRows` picture rows, only
    /// the bands a repaint touches; painted whole, directly.
    static constexpr qint64 kCacheLargestBytes = 16ll * 1024 * 1024;
    static constexpr int kCacheBandRows = 256;
    static int cachedPictureCount();
    static qint64 cachedPictureBytes();
    static void clearCache();
    /// The cache's clock: a picture painted after this reading is newer than it.
    static quint64 cacheClock();
    /// Lets go of the pictures not painted since `clock` (an earlier `cacheClock()`): those of a page left before
    /// it are never copied again unless the page comes back, and a tour of the pages would otherwise keep the whole
    /// budget of them.
    static void forgetPicturesUnusedSince(quint64 clock);

private:
    bool paintCached(QPainter &painter, const QRectF &rect, const ThemePalette &palette, const QRectF *exposed) const;

    Kind m_kind;
    qreal m_radius;
    bool m_behindWindow;
    std::optional<QColor> m_tint;
};

/// A widget that paints a material surface over its whole rectangle, reading the palette of its environment. It
/// lets mouse events through (clicks reach what lies behind) and is hidden from accessibility. Put it at the
/// bottom of a stack or behind content; it does not draw its shadow outside its own rectangle, so give it the
/// room of `WorkbenchMaterialSurface::shadowMargins` with `setShadowRoom(true)` when the shadow must show.
class WorkbenchMaterialSurfaceWidget : public QWidget
{
    Q_OBJECT

public:
    explicit WorkbenchMaterialSurfaceWidget(WorkbenchMaterialSurface surface = WorkbenchMaterialSurface(),
                                            QWidget *parent = nullptr);

    const WorkbenchMaterialSurface &surface() const { return m_surface; }
    void setSurface(const WorkbenchMaterialSurface &surface);
    /// When set, the shape is inset by the shadow margins so the shadow is painted within the widget.
    void setShadowRoom(bool shadowRoom);
    /// The rectangle the shape takes inside the widget.
    QRectF shapeRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    WorkbenchMaterialSurface m_surface;
    bool m_shadowRoom = false;
};

} // namespace QuorvelDarireri
