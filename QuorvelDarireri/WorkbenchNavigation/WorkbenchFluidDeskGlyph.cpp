/*
 * Draws the monitor and desk in fixed design units, then scales and moves the outline into the
 * rectangle.
 */
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidDeskGlyph.h"

#include "QuorvelDarireri/DesignKit/WorkbenchShapes.h"

#include <QTransform>
#include <algorithm>

namespace QuorvelDarireri {

QPainterPath WorkbenchFluidDeskGlyph::path(const QRectF &rect)
{
    // Drawn in a 20-unit design space, then fitted.
    QPainterPath outline = WorkbenchShapes::continuousRoundedRect(QRectF(3.7, 2.8, 12.6, 6.5), 1.4);
    outline.moveTo(2.3, 12.5);
    outline.lineTo(17.7, 12.5);
    outline.moveTo(3.7, 12.5);
    outline.lineTo(3.7, 16.8);
    outline.moveTo(16.3, 12.5);
    outline.lineTo(16.3, 16.8);

    const QRectF bounds = outline.boundingRect();
    if (bounds.width() <= 0 || bounds.height() <= 0)
        return {};
    // The tighter side decides: in a 20 by 20 rectangle the width gives 18.8 / 15.4, about 1.22.
    // Below 1.2 points the scale stops at 0 instead of mirroring the outline.
    const double scale =
        std::max(0.0, std::min((rect.height() - 1.2) / bounds.height(), (rect.width() - 1.2) / bounds.width()));
    QTransform fit;
    // QTransform applies the later scale to the points first, so these offsets use scaled bounds.
    fit.translate(rect.left() + 0.6 - bounds.left() * scale, rect.center().y() - bounds.center().y() * scale);
    fit.scale(scale, scale);
    return fit.map(outline);
}

} // namespace QuorvelDarireri
