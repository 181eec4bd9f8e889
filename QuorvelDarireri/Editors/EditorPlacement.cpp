#include "QuorvelDarireri/Editors/EditorPlacement.h"

#include <algorithm>

namespace QuorvelDarireri {

namespace {

constexpr double editorPlacementScreenMargin = 12;
constexpr double editorPlacementAnchorGap = 6;
constexpr double editorPlacementArrowHalfBase = 14;

} // namespace

EditorPlacementResult placeEditor(const QRectF &anchor, const QRectF &visibleFrame, const QSizeF &size, bool centred)
{
    const double w = size.width();
    const double h = size.height();
    EditorPlacementResult result;
    if (centred) {
        result.origin = QPointF(visibleFrame.center().x() - w / 2, visibleFrame.center().y() - h / 2);
        result.arrowX = anchor.center().x() - result.origin.x();
        return result;
    }
    const double m = editorPlacementScreenMargin;
    // The upper bound is applied last so that it wins when the card is wider than the frame.
    const double x =
        std::min(visibleFrame.right() - w - m, std::max(visibleFrame.left() + m, anchor.center().x() - w / 2));
    const double below = anchor.bottom() + editorPlacementAnchorGap;
    const double above = anchor.top() - editorPlacementAnchorGap - h;
    double candidate = below;
    result.pointsUp = true;
    if (below + h <= visibleFrame.bottom() - m) {
        candidate = below;
    } else if (above >= visibleFrame.top() + m) {
        candidate = above;
        result.pointsUp = false;
    }
    // Qt's y grows downwards: the frame's top margin is the bound that wins when the card is taller than the frame.
    const double y = std::max(visibleFrame.top() + m, std::min(visibleFrame.bottom() - h - m, candidate));
    result.origin = QPointF(x, y);
    result.arrowX = anchor.center().x() - x;
    return result;
}

double clampedArrowX(double x, double width, double radius)
{
    return std::min(width - radius - editorPlacementArrowHalfBase, std::max(x, editorPlacementArrowHalfBase + radius));
}

} // namespace QuorvelDarireri
