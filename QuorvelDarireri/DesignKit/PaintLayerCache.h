#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <functional>

class QPainter;
class QPen;

namespace QuorvelDarireri {

/// Single drawing operations of the launcher's cells and of the kit's small controls (a face's gradient fill, a
/// rim's stroke, a placeholder's symbol, an icon's smooth draw, a button's or a switch's shape) replayed from pixels
/// painted once. Each operation is painted alone into a
/// transparent layer placed on whole device pixels with the painter's own scale and sub-pixel offset, and the layer is
/// then blended in one plain copy: drawn directly, an antialiased fill, a stroke or a smoothly scaled image is split
/// by Qt into pieces handed to its thread pool at every paint, which costs more than the drawing itself.
///
/// For a translucent fill and a stroke wider than one device pixel the layer gives the very pixels the direct draw
/// would. Opaque sources (Qt blends their antialiased edges with its own rounding), dashed strokes and the smooth
/// draw of an image through an opacity round differently: there a layer may differ from the direct draw by one level
/// of a channel in a few edge pixels, which no eye sees. Strokes of at most one device pixel are drawn directly (see
/// `layersStroke`).
///
/// Where the painter is not a raster painter, rotates or shears, scales by other than a power of two, sits off the
/// rasteriser's 1/64-pixel grid (a tile in the middle of its hover lift), or composes other than source-over, the
/// operation is drawn directly. The key names the drawing and every value it depends on (colours, geometry, an
/// image's cache key); the painter's scale, sub-pixel offset, opacity and render hints are added here, so a change of
/// appearance, theme or scale simply asks for other layers. Bounded by bytes, least recently used first out, and the
/// layers last drawn in a look `PaintedLooks` gives up go with it. The layers are kept for the interface thread
/// only: a paint on any other thread is drawn directly.
class PaintLayerCache
{
public:
    struct Statistics
    {
        std::uint64_t hits = 0;
        std::uint64_t misses = 0;
        /// Operations drawn directly, since the painter's state allowed no layer.
        std::uint64_t direct = 0;
    };

    /// While one lives (and is active), what the interface thread draws through `draw` is drawn directly and nothing
    /// is kept. A view takes one for a frame of a running animation: every frame brings a colour, an opacity or a
    /// place of its own that no later paint asks for again, so keeping it would only fill the cache with pictures of
    /// frames gone by (a navigation button's highlight fading in made a few dozen at every change of page). Once the
    /// animation rests, its still frame is kept as any other.
    class DirectScope
    {
    public:
        explicit DirectScope(bool active = true);
        ~DirectScope();
        DirectScope(const DirectScope &) = delete;
        DirectScope &operator=(const DirectScope &) = delete;

    private:
        bool m_active;
    };

    /// Draws what `paint` draws, which stays inside `bounds` (the painter's logical coordinates), from the layer
    /// of `key`, painting that layer first if none is kept. `paint` must draw one operation and read nothing but
    /// what `key` names and the painter it is given (whose transform and hints are the caller's).
    static void draw(QPainter &painter, const QRectF &bounds, const QString &key,
                     const std::function<void(QPainter &)> &paint);

    /// Draws `paint`, one fill of `colour` that stays inside `bounds`, without Qt's thread pool either way: a
    /// translucent fill from the layer of `key` with the bounds and the colour added to it, an opaque one in bands of
    /// rows (`PaintBands`), where a layer would round its edge otherwise. Both give the very pixels of the direct draw.
    static void drawFill(QPainter &painter, const QRectF &bounds, const QString &key, const QColor &colour,
                         const std::function<void(QPainter &)> &paint);
    /// Whether a stroke of the pen may come from a layer: not where it is at most one device pixel wide. Qt draws
    /// those with its own line stroker, which blends a pixel of a join more than once; alone in a layer such a
    /// pixel may come out two levels apart, so they are drawn directly (they are cheap: a one-pixel line).
    static bool layersStroke(const QPainter &painter, const QPen &pen);

    /// A key part for a colour, exact.
    static QString colourKey(const QColor &colour);
    /// A key part for a rectangle, exact.
    static QString rectKey(const QRectF &rect);

    /// The layers kept, and their size in kilobytes (each rounded up).
    static int keptLayerCount();
    static qsizetype keptKilobytes();

    static void clear();
    static Statistics statistics();
    /// Whether drawing goes through layers (on by default; tests and benchmarks compare both).
    static void setEnabled(bool enabled);
    static bool isEnabled();
};

} // namespace QuorvelDarireri
