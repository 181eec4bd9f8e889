#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace QuorvelDarireri {

class CardView;

/// How a card is placed: next to its anchor with an arrow, centred on the screen, or chosen by the card
/// (`automatic`: centred for a binding form whose kind is neither app nor web and for the web-variable form,
/// anchored for every other card).
enum class EditorPlacement { anchored = 0, centered = 1, automatic = 2 };

/// Where a popover surface goes, in Qt's screen coordinates (y grows downwards).
struct EditorPlacementResult
{
    /// Top-left corner of the surface.
    QPointF origin;
    /// Arrow on the surface's top edge (card below the anchor); false: on its bottom edge (card above).
    bool pointsUp = true;
    /// The anchor's centre in the surface's coordinates, before the surface clamps it away from its corners.
    double arrowX = 0;

    friend bool operator==(const EditorPlacementResult &, const EditorPlacementResult &) = default;
};

/// The placement arithmetic of a card of `size` for `anchor` (both in screen coordinates) inside the visible frame
/// of the screen. Centred: the middle of the visible frame. Anchored: horizontally centred on the anchor, 12 points
/// inside the visible frame; 6 points below the anchor when it fits 12 points above the frame's bottom, else 6
/// points above it when that fits, else below after all; then clamped 12 points inside the frame, the top margin
/// winning when the card is taller than the frame.
EditorPlacementResult placeEditor(const QRectF &anchor, const QRectF &visibleFrame, const QSizeF &size, bool centred);

/// Where the arrow's tip may lie on a surface of `width` with corner radius `radius`: never inside a rounded
/// corner (the upper bound wins when the bounds cross).
double clampedArrowX(double x, double width, double radius);

} // namespace QuorvelDarireri
