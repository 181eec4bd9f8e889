#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace QuorvelDarireri {

/// The soft shadow of a continuous-corner rounded rectangle, painted from a nine-patch image cached per look (corner
/// radius, colour, blur radius) and device pixel ratio: the corners are copied, the edges and the middle stretched.
/// A surface's look is a function of its kind and the appearance, so a window of cards shares one small image per
/// kind instead of filling dozens of antialiased rings per card on every paint. Main thread only.
class WorkbenchShadowNinePatch
{
public:
    /// Paints the shadow of the shape over `rect` moved down by `yOffset`, reaching `blur` / 2 beyond it. Takes the
    /// cached nine-patch when the painter maps to device pixels by a plain scale and the shape is large enough for
    /// its corners not to meet, a cached picture of the whole shadow at that size when they meet, and the rings
    /// directly under any other transform. All draw the same picture.
    static void paint(QPainter &painter, const QRectF &rect, qreal radius, const QColor &color, qreal blur,
                      qreal yOffset);
    /// The shadow without an image: the shape drawn in rings growing out to the blur radius, each carrying an equal
    /// share of the shadow's alpha, so the shade is darkest under the shape and fades to nothing at its reach.
    static void paintRings(QPainter &painter, const QRectF &rect, qreal radius, const QColor &color, qreal blur,
                           qreal yOffset);

    /// How many nine-patch images the cache holds now.
    static int cachedImageCount();
    static void clearCache();
};

} // namespace QuorvelDarireri
