/*
 * Works out where a pop-up goes in two steps: the widget helpers read the anchor's rectangle and
 * the usable screen area, and the corner is then found from such rectangles by arithmetic alone.
 */
#include "QuorvelDarireri/DesignKit/WorkbenchPopupPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace QuorvelDarireri::WorkbenchPopupPlacement {

QPointF topLeft(const QRectF &anchor, const QRectF &visible, const QSizeF &size, HorizontalEdge edge)
{
    const double width = size.width();
    const double height = size.height();
    const double visibleBottom = visible.y() + visible.height();
    const double visibleRight = visible.x() + visible.width();
    const double anchorBottom = anchor.y() + anchor.height();

    // For an anchor from y 700 to 730, a visible area from 0 to 800 and a height of 200, y starts
    // at 735; 935 passes 794, so y becomes 495.
    double y = anchorBottom + kAnchorGap;
    if (y + height > visibleBottom - kScreenMargin) {
        // No room below: above the anchor, but never past the top margin.
        y = std::max(anchor.y() - kAnchorGap - height, visible.y() + kScreenMargin);
    }
    // The bottom margin holds in every case, even when that covers the anchor.
    y = std::min(y, visibleBottom - kScreenMargin - height);

    double x = edge == HorizontalEdge::trailing ? anchor.x() + anchor.width() - width : anchor.x();
    x = std::max(x, visible.x() + kScreenMargin);
    // A pop-up 300 wide in an area 280 wide from 0 ends at x = -26, its left part outside the
    // area.
    x = std::min(x, visibleRight - width - kScreenMargin);
    return {x, y};
}

QRectF visibleFrameFor(const QWidget *anchor)
{
    if (anchor == nullptr) {
        return {};
    }
    const QWidget *window = anchor->window();
    if (const QScreen *screen = window->screen()) {
        return screen->availableGeometry();
    }
    if (const QScreen *primary = QGuiApplication::primaryScreen()) {
        return primary->availableGeometry();
    }
    return window->frameGeometry();
}

QRectF globalRectOf(const QWidget *anchor)
{
    if (anchor == nullptr) {
        return {};
    }
    return QRectF(anchor->mapToGlobal(QPoint(0, 0)), QSizeF(anchor->size()));
}

} // namespace QuorvelDarireri::WorkbenchPopupPlacement
