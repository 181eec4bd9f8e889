/*
 * Finds widgets by object name, reads back their geometry, text and state, and operates them with
 * synthetic input. Presses travel through the native window, while keys, typing and hovering are
 * sent straight to the target widget. Events go out through sendEvent(), so handlers have run by
 * the time a call returns, though work they post still waits for the event loop. A null widget is
 * accepted by each public helper and gives an empty result, false or no action; for the find
 * functions a null root means all top-level widgets.
 */
#include "QuorvelDarireri/Fixtures/CheckProbe.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWindow>

namespace QuorvelDarireri::CheckProbe {

namespace {

bool matches(const QWidget *widget, const QString &identifier)
{
    // Identifiers are object names only: the accessible name is what a user hears.
    return widget->objectName() == identifier;
}

QList<QWidget *> searchRoots(QWidget *root)
{
    if (root != nullptr)
        return {root};
    return QApplication::topLevelWidgets();
}

// Mouse events go to the native window, which hands them to the widget under the point and keeps the press
// grab between press and release, as it does for events from the display.
bool sendMouse(QWidget *widget, QEvent::Type type, QPoint localPoint, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QWidget *window = widget->window();
    QWindow *handle = window->windowHandle();
    // A window has no handle until its native window is created, and a hidden widget cannot be
    // under the pointer. True means only that the event was sent: a disabled widget, or one
    // covered by another, still gives true.
    if (handle == nullptr || !widget->isVisible())
        return false;
    const QPointF inWindow = widget->mapTo(window, QPointF(localPoint));
    const QPointF global = widget->mapToGlobal(QPointF(localPoint));
    // The receiver is the window, so the local position is in window coordinates too: point (5, 5)
    // of a button at (100, 50) goes out as (105, 55).
    QMouseEvent event(type, inWindow, inWindow, global, button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &event);
    return true;
}

} // namespace

QList<QWidget *> findAll(const QString &identifier, QWidget *root)
{
    QList<QWidget *> found;
    for (QWidget *candidateRoot : searchRoots(root)) {
        if (matches(candidateRoot, identifier))
            found.append(candidateRoot);
        for (QWidget *child : candidateRoot->findChildren<QWidget *>()) {
            if (matches(child, identifier))
                found.append(child);
        }
    }
    return found;
}

QWidget *find(const QString &identifier, QWidget *root)
{
    const QList<QWidget *> found = findAll(identifier, root);
    return found.isEmpty() ? nullptr : found.first();
}

QRect frame(const QWidget *widget)
{
    if (widget == nullptr)
        return {};
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

QRect frameIn(const QWidget *widget, const QWidget *reference)
{
    if (widget == nullptr || reference == nullptr)
        return {};
    // Going through global coordinates lets the two widgets sit in different windows or branches.
    return QRect(reference->mapFromGlobal(widget->mapToGlobal(QPoint(0, 0))), widget->size());
}

QString text(const QWidget *widget)
{
    if (widget == nullptr)
        return {};
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return line->text();
    if (const auto *edit = qobject_cast<const QTextEdit *>(widget))
        return edit->toPlainText();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return plain->toPlainText();
    if (const auto *combo = qobject_cast<const QComboBox *>(widget))
        return combo->currentText();
    // Other widgets are read through their accessible interface; the name stands in when the value
    // is empty.
    if (QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(const_cast<QWidget *>(widget))) {
        const QString value = interface->text(QAccessible::Value);
        return value.isEmpty() ? interface->text(QAccessible::Name) : value;
    }
    return {};
}

State state(const QWidget *widget)
{
    State result;
    if (widget == nullptr)
        return result;
    result.enabled = widget->isEnabled();
    result.visible = widget->isVisible();
    result.focused = widget->hasFocus();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget); button != nullptr && button->isCheckable())
        result.checked = button->isChecked();
    // cursor() also reports a shape inherited from a parent, so this attribute tells whether the
    // widget set one itself.
    result.hasOwnCursor = widget->testAttribute(Qt::WA_SetCursor);
    result.cursor = widget->cursor().shape();
    return result;
}

bool pressAt(QWidget *widget, QPoint localPoint)
{
    if (widget == nullptr)
        return false;
    if (!sendMouse(widget, QEvent::MouseButtonPress, localPoint, Qt::LeftButton, Qt::LeftButton))
        return false;
    // The buttons argument is the state after the event, hence none on release. A press handler
    // that hides the widget makes the release fail and the result false.
    return sendMouse(widget, QEvent::MouseButtonRelease, localPoint, Qt::LeftButton, Qt::NoButton);
}

bool press(QWidget *widget)
{
    return widget != nullptr && pressAt(widget, widget->rect().center());
}

// The events carry no text, so they suit keys such as Return or the arrows; typeInto() is the one
// that enters characters. No focus is set first.
void key(QWidget *widget, int keyCode, Qt::KeyboardModifiers modifiers)
{
    if (widget == nullptr)
        return;
    QKeyEvent down(QEvent::KeyPress, keyCode, modifiers);
    QCoreApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, keyCode, modifiers);
    QCoreApplication::sendEvent(widget, &up);
}

bool typeInto(QWidget *widget, const QString &text)
{
    if (widget == nullptr || !widget->isEnabled())
        return false;
    widget->setFocus(Qt::OtherFocusReason);
    for (const QChar character : text) {
        // Latin letters and digits carry their key code; other characters arrive as text alone, as from an
        // input method.
        const ushort code = character.toUpper().unicode();
        // 'a' is raised to 'A', 0x41, which equals Qt::Key_A; 'é' becomes 0xC9, beyond ASCII, and
        // gets key code 0.
        const int keyCode = code < 0x80 ? int(code) : 0;
        QKeyEvent down(QEvent::KeyPress, keyCode, Qt::NoModifier, QString(character));
        QCoreApplication::sendEvent(widget, &down);
        QKeyEvent up(QEvent::KeyRelease, keyCode, Qt::NoModifier, QString(character));
        QCoreApplication::sendEvent(widget, &up);
    }
    return true;
}

void hover(QWidget *widget)
{
    if (widget == nullptr)
        return;
    const QPointF local = widget->rect().center();
    const QPointF global = widget->mapToGlobal(local);
    QEnterEvent enter(local, local, global);
    QCoreApplication::sendEvent(widget, &enter);
    QHoverEvent hoverEnter(QEvent::HoverEnter, local, global, QPointF(-1, -1));
    QCoreApplication::sendEvent(widget, &hoverEnter);
    QHoverEvent hoverMove(QEvent::HoverMove, local, global, local);
    QCoreApplication::sendEvent(widget, &hoverMove);
    // Qt drops a move without a held button for a widget that has mouse tracking off, so the enter
    // and hover events above must carry the hover there.
    QMouseEvent move(QEvent::MouseMove, local, local, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

QWidget *hoverAt(QWidget *window, QPoint globalPoint)
{
    if (window == nullptr)
        return nullptr;
    const QPoint inWindow = window->mapFromGlobal(globalPoint);
    QWidget *target = window->childAt(inWindow);
    // childAt() gives null both over bare window area and outside it; the rectangle test separates
    // the two.
    if (target == nullptr && window->rect().contains(inWindow))
        target = window;
    if (target == nullptr)
        return nullptr;
    const QPointF local = target->mapFromGlobal(QPointF(globalPoint));
    const QPointF global(globalPoint);
    QEnterEvent enter(local, local, global);
    QCoreApplication::sendEvent(target, &enter);
    QMouseEvent move(QEvent::MouseMove, local, local, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    return target;
}

void unhover(QWidget *widget)
{
    if (widget == nullptr)
        return;
    const QPointF outside(-1, -1);
    // Mirrors hover(): the pointer goes from the centre, where hover() left it, to a point outside
    // the widget.
    QHoverEvent hoverLeave(QEvent::HoverLeave, outside, widget->mapToGlobal(outside), widget->rect().center());
    QCoreApplication::sendEvent(widget, &hoverLeave);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &leave);
}

} // namespace QuorvelDarireri::CheckProbe
