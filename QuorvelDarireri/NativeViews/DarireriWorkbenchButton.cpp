/*
 * Stacks a glass background and the clickable action at the same full size; the action receives
 * the callback and handles the clicks.
 */
#include "QuorvelDarireri/NativeViews/DarireriWorkbenchButton.h"

#include "QuorvelDarireri/NativeViews/DarireriControlGlass.h"
#include "QuorvelDarireri/NativeViews/DarireriWorkbenchAction.h"

namespace QuorvelDarireri {

DarireriWorkbenchButton::DarireriWorkbenchButton(std::function<void()> activate, const QRect &frame, QWidget *parent)
    : FlippedView(frame, parent), m_glass(new DarireriControlGlass(false, QRect(QPoint(0, 0), frame.size()), this)),
      m_action(new DarireriWorkbenchAction(std::move(activate), this))
{
    m_action->setGeometry(rect());
}

void DarireriWorkbenchButton::resizeEvent(QResizeEvent *event)
{
    FlippedView::resizeEvent(event);
    // Both children follow each resize here, since no layout manages them and the glass must keep
    // matching the clickable area.
    m_glass->setGeometry(rect());
    m_action->setGeometry(rect());
}

} // namespace QuorvelDarireri
