#pragma once

#include <QPixmap>
#include <QSize>
#include <cstdint>
#include <functional>
#include <optional>

class QPainter;

namespace QuorvelDarireri {

/// What a painted glass layer depends on; two layers with equal keys paint the same pixels.
struct GlassPixmapKey
{
    /// Which layer (effect, tint, border) and its own variant bits.
    int layer = 0;
    QSize size;
    /// Radius in 1/1000 points.
    std::int64_t radiusMilli = 0;
    int style = 0;
    int appearance = 0;
    bool light = false;
    /// Device pixel ratio in 1/1000.
    std::int64_t dprMilli = 1000;
    /// Layer-specific value (the effect's alpha in 1/1000, its material).
    std::int64_t detail = 0;
    /// The device pixel rows kept of the layer's top and of its bottom alone (`fetchBands`), 0 for the whole layer.
    int bandRows = 0;
    /// The device pixel columns kept of the layer's left and of its right edge alone (`fetchSideBands`).
    int bandColumns = 0;

    friend bool operator==(const GlassPixmapKey &, const GlassPixmapKey &) = default;
};

/// Painted glass layers as pixmaps, so that a repaint of the launcher's glass copies pixels instead of scaling the
/// artwork and filling gradients again. Bounded by bytes, least recently used first out; the layers last drawn in a
/// look `PaintedLooks` gives up go with it. Main thread only.
class GlassPixmapCache
{
public:
    struct Statistics
    {
        std::uint64_t hits = 0;
        std::uint64_t misses = 0;
    };

    /// The cached pixmap of `key`, or a new transparent one of the key's size at its ratio, painted by `paint` in
    /// device-independent coordinates and then kept.
    static QPixmap fetch(const GlassPixmapKey &key, const std::function<void(QPainter &)> &paint);
    /// Of the layer `key` names (its `bandRows` 0), only the top and the bottom `rows` device pixel rows, painted by
    /// `paint` as for the whole layer and kept one band above the other: a pixmap of the layer's width and `2 × rows`
    /// high at its ratio. For a layer whose middle rows are one colour that its view fills itself: at a panel's size
    /// the whole layer is some megabytes of which a repaint reads a few dozen rows.
    static QPixmap fetchBands(const GlassPixmapKey &key, int rows, const std::function<void(QPainter &)> &paint);
    /// The same for the left and the right `columns` device pixel columns, side by side: a pixmap `2 × columns` wide
    /// and of the layer's height.
    static QPixmap fetchSideBands(const GlassPixmapKey &key, int columns, const std::function<void(QPainter &)> &paint);
    /// The cached pixmap of `key` if there is one, painting nothing and counting neither a hit nor a miss.
    static std::optional<QPixmap> peek(const GlassPixmapKey &key);
    static void clear();
    static Statistics statistics();
    /// Whether painting goes through the cache (on by default; the benchmark compares both).
    static void setEnabled(bool enabled);
    static bool isEnabled();
};

} // namespace QuorvelDarireri
