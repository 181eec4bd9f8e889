/*
 * Watches the whole application through an event filter, from construction to destruction, and
 * keeps the paint events that belong to one window. Region and widget set grow together until
 * `clear()` empties both; neither switch changes what is already recorded.
 */
#include "QuorvelDarireri/Fixtures/WindowRepaintRecorder.h"

#include <QApplication>
#include <QPaintEvent>
#include <QWidget>
#include <algorithm>

namespace QuorvelDarireri {

WindowRepaintRecorder::WindowRepaintRecorder(QWidget *window) : m_window(window)
{
    qApp->installEventFilter(this);
}

WindowRepaintRecorder::~WindowRepaintRecorder()
{
    qApp->removeEventFilter(this);
}

void WindowRepaintRecorder::clear()
{
    m_region = QRegion();
    m_painted.clear();
}

bool WindowRepaintRecorder::paintedWithin(const QWidget *widget) const
{
    // Walked from `widget` down: a painted widget may have been deleted since.
    if (m_painted.contains(widget))
        return true;
    // The search is recursive, so a painted grandchild counts too.
    const QList<QWidget *> inside = widget->findChildren<QWidget *>();
    return std::any_of(inside.begin(), inside.end(),
                       [this](const QWidget *child) { return m_painted.contains(child); });
}

double WindowRepaintRecorder::devicePixels(double ratio) const
{
    double points = 0;
    // The rectangles of a QRegion do not overlap, so an area painted twice counts once. One of 10
    // by 20 at ratio 2 gives 200 * 4 = 800.
    for (const QRect &rect : m_region)
        points += double(rect.width()) * double(rect.height());
    return points * ratio * ratio;
}

bool WindowRepaintRecorder::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_recording || event->type() != QEvent::Paint || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (widget->window() != m_window)
        return false;
    // A widget at (10, 20) in the window that repaints its own (0, 0) is recorded at (10, 20).
    m_region += static_cast<QPaintEvent *>(event)->region().translated(widget->mapTo(m_window, QPoint()));
    m_painted.insert(widget);
    return m_swallowing;
}

} // namespace QuorvelDarireri
