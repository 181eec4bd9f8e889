/*
 * Paints a faint black wash and accepts the mouse, wheel and context-menu events that reach it, so
 * that they do not travel on to the parent; of these, only a press also runs the outside-click
 * callback.
 */
#include "QuorvelDarireri/NativeViews/ShadeView.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace QuorvelDarireri {

ShadeView::ShadeView(const QRect &frame, QWidget *parent) : FlippedView(frame, parent) {}

QWidget *ShadeView::card() const
{
    // children() may hold non-widgets such as layouts, which are skipped; its order changes when a
    // child widget is raised or lowered.
    for (QObject *child : children()) {
        if (child->isWidgetType())
            return static_cast<QWidget *>(child);
    }
    return nullptr;
}

void ShadeView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, 0.07f));
}

void ShadeView::mousePressEvent(QMouseEvent *event)
{
    // Accepted, so the press never reaches the views under the shade.
    event->accept();
    if (m_outsideClick) {
        const auto callback = m_outsideClick;
        callback();
    }
}

void ShadeView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void ShadeView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // QWidget's own handler would call mousePressEvent() here and run the callback a second time
    // for one double click.
    event->accept();
}

void ShadeView::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void ShadeView::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

void ShadeView::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
}

} // namespace QuorvelDarireri
