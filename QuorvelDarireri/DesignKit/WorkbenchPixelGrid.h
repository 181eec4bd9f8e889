#pragma once

#include <QSize>
#include <optional>

class QPainter;

namespace QuorvelDarireri {

/// Where a widget's own painting lands on the device: a kept picture of it gives the very pixels painting it in
/// place would give only when the painter does no more than scale it evenly and move it by whole device pixels,
/// and the widget covers whole device pixels. A device that is not a raster one (a printer, a recorded picture)
/// keeps what it is given as shapes and texts, which a kept picture would turn into pixels: there is no placement.
class WorkbenchPixelGrid
{
public:
    struct Placement
    {
        /// Device pixels per point.
        qreal scale = 1;
        /// The widget's size in device pixels.
        QSize pixels;
    };

    /// The placement of a widget of `size` painted through `painter`, or nothing when it falls between pixels.
    static std::optional<Placement> placement(const QPainter &painter, const QSize &size);
};

} // namespace QuorvelDarireri
