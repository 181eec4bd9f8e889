#include "QuorvelDarireri/NativeViews/ApplicationSearchSurface.h"

#include "QuorvelDarireri/NativeViews/GlassBackgroundView.h"

#include <QResizeEvent>

namespace QuorvelDarireri {

ApplicationSearchSurface::ApplicationSearchSurface(const QRect &frame, QWidget *parent) : FlippedView(frame, parent)
{
    // The header controls' unselected glass capsule: the popover material blending within the window.
    m_glass = new GlassBackgroundView(rect(), this);
    m_glass->setSurfaceStyle(GlassSurfaceStyle::panel);
    m_glass->setBlendingMode(GlassBlendingMode::withinWindow);
    m_glass->setRadius(height() / 2.0);
    m_glass->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_glass->lower();
}

void ApplicationSearchSurface::resizeEvent(QResizeEvent *event)
{
    FlippedView::resizeEvent(event);
    m_glass->setGeometry(rect());
    m_glass->setRadius(height() / 2.0);
}

} // namespace QuorvelDarireri
