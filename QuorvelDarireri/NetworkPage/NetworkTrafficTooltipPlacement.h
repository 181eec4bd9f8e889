#pragma once

#include <QRectF>
#include <QSizeF>

namespace QuorvelDarireri {

/// Where the day tooltip of the daily bars goes: centred above its bar, pushed inwards at either edge of the
/// container, never narrower than it must be nor shortened, and free to stand above the container's top.
struct NetworkTrafficTooltipPlacement
{
    /// Between the tooltip's bottom edge and the anchor's top edge.
    static constexpr double gap = 6;

    /// The anchor in the container's coordinates (y grows downwards).
    QRectF anchor;

    /// The container claims the whole proposal; an unspecified (negative) dimension counts as 10.
    static QSizeF sizeThatFits(QSizeF proposal);
    /// The tooltip's rectangle relative to the container's origin; only the container's width is used.
    static QRectF tooltipFrame(const QRectF &anchor, QSizeF containerSize, QSizeF tooltipSize);
    QRectF place(QSizeF containerSize, QSizeF tooltipSize) const
    {
        return tooltipFrame(anchor, containerSize, tooltipSize);
    }
};

} // namespace QuorvelDarireri
