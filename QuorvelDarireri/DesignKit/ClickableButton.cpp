#include "QuorvelDarireri/DesignKit/ClickableButton.h"

#include "QuorvelDarireri/DesignKit/ButtonCursorPolicy.h"

#include <QEvent>
#include <QKeyEvent>

namespace QuorvelDarireri {

ClickableButton::ClickableButton(QWidget *parent, ButtonCursorPolicy *policy) : QPushButton(parent), m_policy(policy) {}

ClickableButton::ClickableButton(const QString &text, QWidget *parent, ButtonCursorPolicy *policy)
    : QPushButton(text, parent), m_policy(policy)
{
}

ButtonCursorPolicy &ClickableButton::cursorPolicy() const
{
    return ButtonCursorPolicy::resolve(m_policy.data());
}

void ClickableButton::refreshCursor()
{
    if (const auto rect = ClickableCursor::cursorRect(this->rect(), visibleRect(), isEnabled()))
        addCursorRect(*rect, cursorPolicy().cursorShape());
    else if (testAttribute(Qt::WA_SetCursor))
        unsetCursor();
}

QRect ClickableButton::visibleRect() const
{
    return ClickableCursor::clippedRect(this);
}

void ClickableButton::addCursorRect(const QRect &, Qt::CursorShape shape)
{
    setCursor(shape);
}

void ClickableButton::showEvent(QShowEvent *event)
{
    QPushButton::showEvent(event);
    cursorPolicy().registerView(this);
    refreshCursor();
}

void ClickableButton::keyPressEvent(QKeyEvent *event)
{
    if (ButtonKeys::takeReturn(*this, *event, m_keyKind))
        return;
    QPushButton::keyPressEvent(event);
}

void ClickableButton::timerEvent(QTimerEvent *event)
{
    // A screen reader presses a button through its press action, which holds the button down and clicks it on
    // the toolkit's timer without touching the focus: the keyboard stayed wherever it was, and a dialog this
    // button opens would give the focus back there when it closes instead of to the button that opened it.
    if (isDown() && !autoRepeat() && isEnabled() && isVisible() && (focusPolicy() & Qt::TabFocus) && !hasFocus())
        setFocus(Qt::OtherFocusReason);
    QPushButton::timerEvent(event);
}

void ClickableButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        refreshCursor();
}

void ClickableButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    refreshCursor();
}

void ClickableButton::moveEvent(QMoveEvent *event)
{
    QPushButton::moveEvent(event);
    refreshCursor();
}

} // namespace QuorvelDarireri
