/*
 * Reduces a cell's mouse events to one outcome per release, with an optional start point as the
 * record that a press is under way. Presses pass through classification before the start point is
 * stored, moves can only raise the drag flag, and a release reads both and then clears them. The
 * cell's down state is set and cleared by hand alongside.
 */
#include "QuorvelDarireri/NativeViews/CellPressTracker.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <cmath>

namespace QuorvelDarireri {

CellPressTracker::PressKind CellPressTracker::classify(const QMouseEvent &event)
{
    if (event.button() == Qt::RightButton)
        return PressKind::context;
    if (event.button() != Qt::LeftButton)
        return PressKind::ignored;
    // The design's control-click is the secondary click of a one-button pointer. Qt names the Ctrl key Control and
    // the key the platform's "control" maps to in-window Meta; either held with the left button asks for the menu.
    if (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return PressKind::context;
    return PressKind::press;
}

void CellPressTracker::begin(QPointF windowPoint)
{
    m_initialPoint = windowPoint;
    m_dragging = false;
}

bool CellPressTracker::move(QPointF windowPoint, bool dragAllowed)
{
    if (!dragAllowed || !m_initialPoint)
        return false;
    const QPointF delta = windowPoint - *m_initialPoint;
    // A move of (6, 0) is still a click, while (5, 4), about 6.4 long, is a drag. The flag is not
    // lowered here, so a drag brought back to its start stays a drag.
    if (std::hypot(delta.x(), delta.y()) > kDragThreshold)
        m_dragging = true;
    return m_dragging;
}

CellPressTracker::Release CellPressTracker::end(bool releasedInside)
{
    if (!m_initialPoint)
        return Release::none;
    const bool dragged = m_dragging;
    m_initialPoint.reset();
    m_dragging = false;
    if (dragged)
        return Release::drop;
    return releasedInside ? Release::activate : Release::outside;
}

bool CellPressTracker::pressEvent(QAbstractButton &cell, QMouseEvent &event, const std::function<void()> &context)
{
    switch (classify(event)) {
    case PressKind::context:
        event.accept();
        if (context)
            context();
        return false;
    case PressKind::ignored:
        event.ignore();
        return false;
    case PressKind::press:
        break;
    }
    event.accept();
    begin(event.scenePosition());
    cell.setDown(true);
    cell.update();
    return true;
}

CellPressTracker::Release CellPressTracker::releaseEvent(QAbstractButton &cell, QMouseEvent &event)
{
    if (event.button() != Qt::LeftButton) {
        event.ignore();
        return Release::none;
    }
    event.accept();
    // The position is rounded first: in a cell 100 wide, x = 99.6 becomes 100 and counts as
    // outside, since the last column is 99.
    const Release release = end(cell.rect().contains(event.position().toPoint()));
    if (release == Release::none)
        return release;
    cell.setDown(false);
    cell.update();
    return release;
}

} // namespace QuorvelDarireri
