/*
 * Chooses the window type of pop-ups by platform and handles focus and mouse presses around them.
 * On Wayland they are Qt::Popup windows, elsewhere Qt::Tool windows. A press is first noted with
 * the window it reached; if it proves to lie outside the popup, that window can be given a copy of
 * it.
 */
#include "QuorvelDarireri/DesignKit/WorkbenchPopupWindow.h"

#include "QuorvelDarireri/DesignKit/WorkbenchPopupPlacement.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>

namespace QuorvelDarireri::WorkbenchPopupWindow {

namespace {

bool isPress(QEvent::Type type)
{
    // Qt reports the second press of a quick pair as a double click, so both types count.
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
}

} // namespace

bool usesPlatformPopups()
{
    return QGuiApplication::platformName() == QLatin1String("wayland");
}

Qt::WindowFlags flags()
{
    return (usesPlatformPopups() ? Qt::Popup : Qt::Tool) | Qt::FramelessWindowHint;
}

void restoreActiveWindow(QWidget *window)
{
    if (window == nullptr || QApplication::activePopupWidget() != nullptr)
        return;
    QWidget *top = window->window();
    if (QApplication::activeWindow() == top || top->windowHandle() == nullptr)
        return;
    // Acts only when the window system's focus is already on this window and Qt's active window
    // differs, so focus is not taken from another window.
    if (QGuiApplication::focusWindow() == top->windowHandle())
        QApplication::setActiveWindow(top);
}

bool keyboardWentToAnchor(const QWidget *anchor)
{
    if (anchor == nullptr || !anchor->isVisible())
        return false;
    const QWindow *window = anchor->window()->windowHandle();
    if (window == nullptr || QGuiApplication::focusWindow() != window)
        return false;
    // The place of the pointer now, as the window system has it: the press itself has not arrived yet.
    return WorkbenchPopupPlacement::globalRectOf(anchor).contains(QPointF(QCursor::pos()));
}

void OutsidePress::note(QObject *watched, const QEvent *event)
{
    // The type check makes the cast valid and passes over widgets that receive the same press.
    if (isPress(event->type()) && watched->isWindowType())
        m_window = static_cast<QWindow *>(watched);
}

bool OutsidePress::isOutside(const QWidget &popup, const QWidget &widget, const QEvent &event)
{
    if (!isPress(event.type()) || widget.window() != &popup || popup.windowType() != Qt::Popup)
        return false;
    const auto &mouse = static_cast<const QMouseEvent &>(event);
    // Compared in global coordinates, since the receiving widget may be a child with its own
    // origin.
    return !popup.rect().contains(popup.mapFromGlobal(mouse.globalPosition().toPoint()));
}

QWindow *OutsidePress::target(const QWidget &popup) const
{
    QWindow *window = m_window.data();
    return window != nullptr && window != popup.windowHandle() ? window : nullptr;
}

void OutsidePress::handOn(QWindow *target, const QMouseEvent &event)
{
    if (target == nullptr)
        return;
    const QPointF global = event.globalPosition();
    const QPointF local = target->mapFromGlobal(global);
    // A double click is handed on as a plain press too.
    auto *press = new QMouseEvent(QEvent::MouseButtonPress, local, local, global, event.button(), event.buttons(),
                                  event.modifiers(), event.pointingDevice());
    press->setTimestamp(event.timestamp());
    // The event queue takes ownership of the event, so it must be on the heap and not be deleted
    // here.
    QCoreApplication::postEvent(target, press);
}

} // namespace QuorvelDarireri::WorkbenchPopupWindow
