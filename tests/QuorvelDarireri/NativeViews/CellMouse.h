#pragma once

// Synthetic pointer events for the launcher's cells, delivered straight to the widget the way Qt delivers them
// during a press (the pressed widget keeps getting moves and the release, wherever the pointer is).

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

namespace QuorvelDarireriTests::CellMouse {

inline void send(QWidget &widget, QEvent::Type type, QPointF local, Qt::MouseButton button, Qt::MouseButtons buttons,
                 Qt::KeyboardModifiers modifiers)
{
    const QPointF scene = widget.mapTo(widget.window(), local.toPoint());
    const QPointF global = widget.mapToGlobal(local.toPoint());
    QMouseEvent event(type, local, scene, global, button, buttons, modifiers);
    QCoreApplication::sendEvent(&widget, &event);
}

inline void press(QWidget &widget, QPointF local, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    send(widget, QEvent::MouseButtonPress, local, button, button, modifiers);
}

inline void move(QWidget &widget, QPointF local)
{
    send(widget, QEvent::MouseMove, local, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
}

inline void release(QWidget &widget, QPointF local, Qt::MouseButton button = Qt::LeftButton)
{
    send(widget, QEvent::MouseButtonRelease, local, button, Qt::NoButton, Qt::NoModifier);
}

} // namespace QuorvelDarireriTests::CellMouse
