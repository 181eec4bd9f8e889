#pragma once

#include <QBrush>
#include <QRectF>

class QImage;
class QPainter;

namespace QuorvelDarireri {

/// Fills and copies of a rectangle cut into horizontal bands of fewer than 96 device rows. Qt's raster engine hands
/// any fill of 96 spans or more to its thread pool and waits for it; for the few hundred rows of a field or a list
/// that a keystroke repaints, waking the pool costs several times the fill itself, and on a busy machine the wait
/// for its threads is most of the frame. A band is filled on the painting thread. A rectangle that does not lie on
/// the device pixel grid, or a painter that does more than scale and translate, is painted whole as before, so the
/// bands never change a pixel.
class WorkbenchBandedFill
{
public:
    /// Device rows per band: below Qt's threshold for handing a fill to its thread pool.
    static constexpr int kBandRows = 80;

    static void fillRect(QPainter &painter, const QRectF &rect, const QBrush &brush);
    /// Draws `source` of `image` stretched over `target`, for a source whose rows are all alike (a vertical strip
    /// of a nine-patch): every band takes the same source, so the stretch gives the same pixels.
    static void drawUniformRows(QPainter &painter, const QRectF &target, const QImage &image, const QRectF &source);
    /// Draws `source` of `image` over `target`, band by band, each band taking its share of the source rows: for a
    /// picture drawn one device pixel to one image pixel (a cached surface), the same pixels as one draw.
    static void drawImage(QPainter &painter, const QRectF &target, const QImage &image, const QRectF &source);
};

} // namespace QuorvelDarireri
