/*
 * Keeps the native bars of a QScrollArea as a hidden record of range and value, while overlay
 * widgets parented to the scroll area itself show the position. Construction turns the native bars
 * off, watches them through the event filter, then creates an overlay for each requested axis.
 * Resizes, indicator changes and a native bar that shows itself lead to placeScrollers, and
 * scrollContentsBy wakes the overlay of the axis that moved. The static helpers climb the parent
 * chain from a descendant and defer their scrolling by one turn of the event loop.
 */
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include "QuorvelDarireri/WorkbenchModal/WorkbenchOverlayScrollbars.h"

#include <QEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

namespace QuorvelDarireri {

WorkbenchScrollView::WorkbenchScrollView(QWidget *content, Qt::Orientations axes, bool showsIndicators, QWidget *parent)
    : QScrollArea(parent), m_axes(axes), m_showsIndicators(showsIndicators)
{
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setWidgetResizable(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    keepScrollersOverlaid();
    verticalScrollBar()->installEventFilter(this);
    horizontalScrollBar()->installEventFilter(this);
    // An axis left out keeps a null overlay, which placeScrollers and scrollContentsBy test for.
    if (m_axes & Qt::Vertical)
        m_vertical = new WorkbenchOverlayScrollbars(Qt::Vertical, verticalScrollBar(), this);
    if (m_axes & Qt::Horizontal)
        m_horizontal = new WorkbenchOverlayScrollbars(Qt::Horizontal, horizontalScrollBar(), this);
    if (content != nullptr) {
        // setWidget takes ownership of the content and switches its autoFillBackground on, so the
        // reset has to come after it.
        setWidget(content);
        // The scroll area fills its widget with the window colour; the workbench's surfaces lie beneath instead.
        content->setAutoFillBackground(false);
    }
    placeScrollers();
}

void WorkbenchScrollView::keepScrollersOverlaid()
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setViewportMargins(0, 0, 0, 0);
}

bool WorkbenchScrollView::eventFilter(QObject *watched, QEvent *event)
{
    // A shown bar would take a track beside the content and narrow the viewport. Not from inside its own show:
    // the scroll area is still laying out its children.
    if (event->type() == QEvent::Show && (watched == verticalScrollBar() || watched == horizontalScrollBar()))
        QMetaObject::invokeMethod(
            this,
            [this] {
                keepScrollersOverlaid();
                placeScrollers();
            },
            Qt::QueuedConnection);
    return QScrollArea::eventFilter(watched, event);
}

// Switching indicators on only enables the overlays; the next scroll flashes them.
void WorkbenchScrollView::setShowsIndicators(bool showsIndicators)
{
    m_showsIndicators = showsIndicators;
    placeScrollers();
}

WorkbenchOverlayScrollbars *WorkbenchScrollView::overlayScroller(Qt::Orientation orientation) const
{
    return orientation == Qt::Vertical ? m_vertical : m_horizontal;
}

void WorkbenchScrollView::scrollEnclosingToTop(QWidget *inside)
{
    // The search starts at the parent, so a scroll view passed in looks for the one around it.
    QWidget *around = inside != nullptr ? inside->parentWidget() : nullptr;
    while (around != nullptr && qobject_cast<WorkbenchScrollView *>(around) == nullptr)
        around = around->parentWidget();
    if (around == nullptr)
        return;
    QPointer<WorkbenchScrollView> scroll = static_cast<WorkbenchScrollView *>(around);
    QTimer::singleShot(0, scroll, [scroll] {
        if (scroll)
            scroll->verticalScrollBar()->setValue(0);
    });
}

void WorkbenchScrollView::revealInEnclosingSoon(QWidget *widget, int margin)
{
    if (widget == nullptr)
        return;
    // With the widget as context, the timer is dropped if the widget dies first, so the raw
    // pointer is not used afterwards.
    QTimer::singleShot(0, widget, [widget, margin] {
        if (!widget->isVisible())
            return;
        for (QWidget *up = widget->parentWidget(); up != nullptr; up = up->parentWidget())
            if (auto *scroller = qobject_cast<QScrollArea *>(up)) {
                scroller->ensureWidgetVisible(widget, 0, margin);
                return;
            }
    });
}

void WorkbenchScrollView::placeScrollers()
{
    const QRect area = viewport()->geometry();
    if (m_vertical) {
        // QRect::right() is the last pixel inside, hence the + 1: an area from 0 with width 300
        // has right() 299, so the strip starts at 289 and covers 289 to 299.
        m_vertical->setGeometry(area.right() + 1 - WorkbenchOverlayScrollbars::kThickness, area.top(),
                                WorkbenchOverlayScrollbars::kThickness, area.height());
        if (!m_showsIndicators)
            m_vertical->hide();
        m_vertical->setEnabled(m_showsIndicators);
        m_vertical->raise();
    }
    if (m_horizontal) {
        // The vertical strip owns the shared corner; the horizontal one stops short of it, 289
        // wide in a 300 wide area.
        const int room = m_vertical ? WorkbenchOverlayScrollbars::kThickness : 0;
        m_horizontal->setGeometry(area.left(), area.bottom() + 1 - WorkbenchOverlayScrollbars::kThickness,
                                  std::max(0, area.width() - room), WorkbenchOverlayScrollbars::kThickness);
        if (!m_showsIndicators)
            m_horizontal->hide();
        m_horizontal->setEnabled(m_showsIndicators);
        m_horizontal->raise();
    }
}

void WorkbenchScrollView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    placeScrollers();
}

void WorkbenchScrollView::scrollContentsBy(int dx, int dy)
{
    // The base class moves the content; value changes made in code arrive here too and flash the
    // overlay.
    QScrollArea::scrollContentsBy(dx, dy);
    if (!m_showsIndicators)
        return;
    if (dy != 0 && m_vertical)
        m_vertical->flash();
    if (dx != 0 && m_horizontal)
        m_horizontal->flash();
}

} // namespace QuorvelDarireri
