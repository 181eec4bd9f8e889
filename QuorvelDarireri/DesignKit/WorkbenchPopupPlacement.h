#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

class QWidget;

namespace QuorvelDarireri {

/// Where the kit's pop-up windows (the choice list and the content popup) go. Everything is in Qt's global
/// coordinates, y downwards: "below the anchor" means a larger y.
namespace WorkbenchPopupPlacement {

/// Gap between the anchor and the pop-up.
inline constexpr double kAnchorGap = 5;
/// Margin the pop-up keeps from the edges of the visible screen area.
inline constexpr double kScreenMargin = 6;

enum class HorizontalEdge {
    /// The pop-up's left edge lines up with the anchor's left edge.
    leading,
    /// The pop-up's right edge lines up with the anchor's right edge.
    trailing,
};

/// The top-left corner of a pop-up of `size` next to `anchor` inside `visible`: below the anchor when it fits above
/// the bottom margin, otherwise above it (never past the top margin); the bottom margin is kept in every case, so
/// when neither side has room the pop-up sits 6 px above the bottom edge. Horizontally the chosen edge lines up
/// with the anchor's, then the pop-up is pushed inside the side margins, the right margin winning when both
/// cannot hold.
QPointF topLeft(const QRectF &anchor, const QRectF &visible, const QSizeF &size, HorizontalEdge edge);

/// The available area of the screen the anchor's window is on, else of the primary screen, else the window's own
/// frame; an empty rect without an anchor.
QRectF visibleFrameFor(const QWidget *anchor);

/// The anchor's rect in global coordinates.
QRectF globalRectOf(const QWidget *anchor);

} // namespace WorkbenchPopupPlacement

} // namespace QuorvelDarireri
