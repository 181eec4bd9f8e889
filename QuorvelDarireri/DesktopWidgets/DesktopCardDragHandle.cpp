/*
 * Turns a left press on a strip of the card into a system move of the whole window, and announces
 * the drag only once that move has started.
 */
#include "QuorvelDarireri/DesktopWidgets/DesktopCardDragHandle.h"

#include <QMouseEvent>
#include <QWindow>

namespace QuorvelDarireri {

DesktopCardDragHandle::DesktopCardDragHandle(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("desktop-card-drag-handle"));
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(Qt::OpenHandCursor);
}

void DesktopCardDragHandle::setMovable(bool movable)
{
    m_movable = movable;
    if (movable)
        setCursor(Qt::OpenHandCursor);
    else
        unsetCursor();
}

void DesktopCardDragHandle::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_movable || event->button() != Qt::LeftButton)
        return;
    // The handle is null until the window is native, and startSystemMove() is false where the
    // platform refuses; either way no drag is announced.
    QWindow *handle = window()->windowHandle();
    if (handle != nullptr && handle->startSystemMove())
        Q_EMIT dragStarted();
}

void DesktopCardDragHandle::mouseReleaseEvent(QMouseEvent *event)
{
    // The release ends the press here; it never reaches the card as a click.
    event->accept();
}

} // namespace QuorvelDarireri
