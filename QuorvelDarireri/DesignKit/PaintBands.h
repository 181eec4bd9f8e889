#pragma once

#include <QRectF>
#include <functional>
#include <optional>

class QPainter;

namespace QuorvelDarireri {

/// Draws one operation in horizontal bands of whole device rows, each clipped to its band, so that no single blend
/// of Qt's raster engine gets 96 spans or more: from there it splits the blend into pieces for its thread pool and
/// waits for them, and on a loaded or single core that hand-off costs more than the blend (a key tile's hairline,
/// 130 rows of it, spent three quarters of its time there). A band holds whole rows and rows never split, so every
/// pixel is blended exactly as the direct draw blends it, in the same order.
class PaintBands
{
public:
    /// The spans Qt blends at once below which it keeps the blend on the calling thread.
    static constexpr int kSpansPerBlend = 95;

    /// Draws what `paint` draws, which stays inside `bounds` (the painter's logical coordinates), in bands of at most
    /// `kSpansPerBlend / spansPerRow` device rows; `spansPerRow` is the most spans the operation makes on one row
    /// (an antialiased shape's left edge, inside and right edge are three). Drawn directly where the painter is not a
    /// raster painter or rotates, or where the operation needs one band at most.
    ///
    /// A band's edge falls only between `cutsFrom` and `cutsTo` (logical y; none: anywhere): a line of at most one
    /// device pixel that a band cuts is shortened to the band by Qt before it is drawn, which moves a slanted or
    /// curved line's pixels by a rounding, so such a stroke is cut only where its lines run straight down. A wider
    /// stroke is an outline Qt fills as a shape, and may be cut anywhere.
    static void draw(QPainter &painter, const QRectF &bounds, int spansPerRow,
                     const std::function<void(QPainter &)> &paint, std::optional<double> cutsFrom = std::nullopt,
                     std::optional<double> cutsTo = std::nullopt);

    /// Clears what lies outside a rounded rectangle of `radius` within `bounds` (a window's cut corners), with the
    /// very pixels of one clear of that shape. Only the rows of the corners hold any of it, and they are cleared in
    /// bands: whole, the shape spans every row of a window and Qt hands its clear to its thread pool at every frame.
    static void clearOutsideRoundedRect(QPainter &painter, const QRectF &bounds, double radius);
};

} // namespace QuorvelDarireri
