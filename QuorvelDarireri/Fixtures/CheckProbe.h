#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>
#include <optional>

namespace QuorvelDarireri {

/// The small probe layer the self-check suites share: find a control by its identifier (object name or accessible
/// name, never by position), read its frame, text and state, and drive it with synthetic Qt events delivered
/// inside the process (no real pointer, no window manager).
namespace CheckProbe {

/// The first widget under `root` (root included) whose object name or accessible name equals the identifier; with
/// no root, every top-level widget is searched.
QWidget *find(const QString &identifier, QWidget *root = nullptr);
/// Every matching widget, in tree order.
QList<QWidget *> findAll(const QString &identifier, QWidget *root = nullptr);

/// The widget's frame in global (screen) coordinates.
QRect frame(const QWidget *widget);
/// The frame in the coordinates of another widget (usually its window).
QRect frameIn(const QWidget *widget, const QWidget *reference);
/// The text the control shows: button text, label text, line-edit or text-edit contents, combo current text; else
/// the accessible interface's value or name.
QString text(const QWidget *widget);

struct State
{
    bool enabled = false;
    bool visible = false;
    bool focused = false;
    std::optional<bool> checked;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    bool hasOwnCursor = false;
};
State state(const QWidget *widget);

/// Presses the control: a left press and release at its centre delivered through its window, so the widget under
/// that point receives it. Answers false when the widget is not shown in a window.
bool press(QWidget *widget);
/// The same at a point in the widget's own coordinates.
bool pressAt(QWidget *widget, QPoint localPoint);
/// Focuses the widget and types the text as key events (one press and release per character).
bool typeInto(QWidget *widget, const QString &text);
/// Sends one key (with modifiers) to the widget.
void key(QWidget *widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
/// Moves a synthetic pointer over the widget (enter, hover enter and move at its centre).
void hover(QWidget *widget);
/// Moves a synthetic pointer to a screen point of the window: the widget that takes the pointer there (children
/// transparent for the mouse passed over) gets enter and move events. Answers that widget, or none outside.
QWidget *hoverAt(QWidget *window, QPoint globalPoint);
/// Moves the synthetic pointer away from the widget (leave, hover leave).
void unhover(QWidget *widget);

} // namespace CheckProbe
} // namespace QuorvelDarireri
