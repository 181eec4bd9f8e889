#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>

class QPainter;
class QPen;

namespace QuorvelDarireri {

/// Single drawing operations of the launcher's cells (a face's gradient fill, a rim's stroke, a placeholder's
/// symbol) replayed from pixels painted once. Each operation is painted alone into a transparent layer placed on
/// whole device pixels with the painter's own scale and sub-pixel offset, and the layer is then blended in one copy:
/// for a single source-over operation that yields the very pixels drawing it directly would, while the direct fill
/// of an antialiased path is split by Qt into pieces handed to its thread pool at every paint.
///
/// Where the painter is not a raster painter, rotates or shears, scales by other than a power of two, sits off the
/// rasteriser's 1/64-pixel grid (a tile in the middle of its hover lift), or composes other than source-over, the
/// operation is drawn directly. So is an opaque source (callers check): Qt blends an opaque fill's edges with
/// its own rounding, which a layer cannot repeat. The key names the drawing and every value
/// it depends on (colours, geometry); the painter's scale, sub-pixel offset, opacity and render hints are added here,
/// so a change of appearance, theme or scale simply asks for other layers. Bounded by bytes, least recently used
/// first out. Main thread only.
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

    /// Draws what `paint` draws, which stays inside `bounds` (the painter's logical coordinates), from the layer
    /// of `key`, painting that layer first if none is kept. `paint` must draw one operation and read nothing but
    /// what `key` names and the painter it is given (whose transform and hints are the caller's).
    static void draw(QPainter &painter, const QRectF &bounds, const QString &key,
                     const std::function<void(QPainter &)> &paint);

    /// Whether a stroke of the pen's width (logical) is a single source-over operation under the painter's scale, and
    /// so may come from a layer. Qt draws pens of at most one device pixel with its own line stroker instead, which
    /// blends each pixel of a join more than once, with its own rounding: those are drawn directly.
    /// The pen's colour must not be opaque either (see above).
    static bool layersStroke(const QPainter &painter, const QPen &pen);

    /// Whether a fill of these colours may come from a layer: only where none is opaque (see above).
    static bool layersFill(std::initializer_list<QColor> colours);

    /// A key part for a colour, exact.
    static QString colourKey(const QColor &colour);
    /// A key part for a rectangle, exact.
    static QString rectKey(const QRectF &rect);

    static void clear();
    static Statistics statistics();
    /// Whether drawing goes through layers (on by default; tests and benchmarks compare both).
    static void setEnabled(bool enabled);
    static bool isEnabled();
};

} // namespace QuorvelDarireri
