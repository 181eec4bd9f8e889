#include "QuorvelDarireri/NativeViews/CellPressTracker.h"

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

} // namespace QuorvelDarireri
