/*
 * Lays one glass over the whole surface and resizes it with the surface, so the controls placed
 * above it always have the full capsule behind them.
 */
#include "QuorvelDarireri/NativeViews/ApplicationSearchSurface.h"

#include "QuorvelDarireri/NativeViews/DarireriControlGlass.h"
#include "QuorvelDarireri/NativeViews/DarireriControlRim.h"

#include <QResizeEvent>

namespace QuorvelDarireri {

ApplicationSearchSurface::ApplicationSearchSurface(const QRect &frame, QWidget *parent) : FlippedView(frame, parent)
{
    m_glass = new DarireriControlGlass(false, rect(), this);
    m_glass->rim()->setMarksField(true);
    // Keeps the glass beneath any sibling the surface already has.
    m_glass->lower();
}

void ApplicationSearchSurface::resizeEvent(QResizeEvent *event)
{
    FlippedView::resizeEvent(event);
    m_glass->setGeometry(rect());
}

} // namespace QuorvelDarireri
