#pragma once

#include <QMouseEvent>
#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QAbstractButton;

namespace QuorvelDarireri {

/// The one press, drag and release machine of the launcher's clickable cells (key tiles, result tiles, binding list
/// rows). A right press or a control-click is a context request and starts no press; any other press records its
/// window point; a move of more than `kDragThreshold` points becomes a drag where the cell allows one; a release
/// completes only a press this cell began.
class CellPressTracker
{
public:
    /// Points the pointer must travel, strictly more than, before a press becomes a drag.
    static constexpr double kDragThreshold = 6.0;

    /// What a press event asks for.
    enum class PressKind {
        /// Right button, or the left button with Ctrl (or Super, the key Qt maps the platform's control to).
        context,
        /// A press that may activate or drag.
        press,
        /// Any other button: ignored.
        ignored,
    };

    /// What a release completes.
    enum class Release {
        /// No press of this cell was under way (a control-click, a release of another button).
        none,
        /// The drag ended: the caller reports the drop targets `dropTargets` collected.
        drop,
        /// A click released inside the cell.
        activate,
        /// A click released outside the cell: nothing happens.
        outside,
    };

    static PressKind classify(const QMouseEvent &event);

    /// A cell's press event: a context request is taken and runs `context`; another button is passed on; a press
    /// is taken, begins here and holds the cell down. Answers whether a press began.
    bool pressEvent(QAbstractButton &cell, QMouseEvent &event, const std::function<void()> &context);
    /// A cell's release event: a button other than the left is passed on; a release that ends this cell's press
    /// lets the cell up first (what follows may delete it). Answers what the release completed.
    Release releaseEvent(QAbstractButton &cell, QMouseEvent &event);

    /// Starts a press at a point in window coordinates.
    void begin(QPointF windowPoint);
    /// A move during the press; answers whether the press is (now) a drag. Without `dragAllowed` it never becomes one.
    bool move(QPointF windowPoint, bool dragAllowed);
    /// Ends the press: a drag becomes `drop`, a click inside `activate`, outside `outside`; no press gives `none`.
    /// The tracker is idle afterwards.
    Release end(bool releasedInside);

    bool isPressed() const { return m_initialPoint.has_value(); }
    bool isDragging() const { return m_dragging; }
    const std::optional<QPointF> &initialPoint() const { return m_initialPoint; }

private:
    std::optional<QPointF> m_initialPoint;
    bool m_dragging = false;
};

/// The siblings of a dragged cell that can take its drop: shown cells of the same type with the same parent, in
/// child order. The dragged cell itself is never a drop target: dropping a cell on itself changes nothing. A cell
/// hidden on purpose is a spare kept for a later binding, not a place to drop on.
template <typename Cell> std::vector<Cell *> cellSiblings(const Cell &cell)
{
    std::vector<Cell *> cells;
    if (QWidget *parent = cell.parentWidget()) {
        for (QObject *child : parent->children()) {
            if (auto *sibling = qobject_cast<Cell *>(child);
                sibling != nullptr && sibling != &cell &&
                !(sibling->isHidden() && sibling->testAttribute(Qt::WA_WState_ExplicitShowHide)))
                cells.push_back(sibling);
        }
    }
    return cells;
}

/// Marks the sibling under the global point as the drop target and clears the others (`setDropHighlight`).
template <typename Cell> void updateCellDropHighlights(Cell &cell, QPointF globalPoint)
{
    for (Cell *sibling : cellSiblings(cell)) {
        const QPoint local = sibling->mapFromGlobal(globalPoint.toPoint());
        sibling->setDropHighlight(sibling->rect().contains(local));
    }
    if (cell.dropHighlight())
        cell.setDropHighlight(false);
}

/// Clears every sibling's drop highlight and answers the ones that held it, guarded against the callbacks that
/// follow deleting them.
template <typename Cell> std::vector<QPointer<Cell>> takeCellDropTargets(Cell &cell)
{
    std::vector<QPointer<Cell>> targets;
    for (Cell *sibling : cellSiblings(cell)) {
        if (sibling->dropHighlight())
            targets.emplace_back(sibling);
        sibling->setDropHighlight(false);
    }
    cell.setDropHighlight(false);
    return targets;
}

/// A cell's move event during a press: once the press is a drag (only where `dragAllowed`), the sibling under the
/// pointer is marked as the drop target.
template <typename Cell> void moveCellPress(Cell &cell, CellPressTracker &press, QMouseEvent &event, bool dragAllowed)
{
    event.accept();
    if (!press.move(event.scenePosition(), dragAllowed))
        return;
    updateCellDropHighlights(cell, event.globalPosition());
}

/// A drag ended: `dropped` gets (dragged, target identity) for every sibling that held the drop highlight. The
/// callback and the dragged identity are copied first, because the callback may rebuild the cells.
template <typename Cell, typename Identity>
void dropCellOnTargets(Cell &cell, std::string dragged,
                       std::function<void(const std::string &, const std::string &)> dropped, Identity identity)
{
    const auto targets = takeCellDropTargets(cell);
    for (const QPointer<Cell> &target : targets) {
        if (target && dropped)
            dropped(dragged, identity(*target));
    }
}

} // namespace QuorvelDarireri
