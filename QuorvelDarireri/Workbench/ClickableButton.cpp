/*
 * Syncs the pointer cursor with a cursor policy again whenever the button is shown, moved,
 * resized, enabled or disabled. Each handler lets QPushButton act first, so the sync reads the
 * settled state.
 */
#include "QuorvelDarireri/Workbench/ClickableButton.h"

#include "QuorvelDarireri/Workbench/ButtonCursorPolicy.h"

#include <QEvent>

namespace QuorvelDarireri {

ClickableButton::ClickableButton(QWidget *parent, ButtonCursorPolicy *policy) : QPushButton(parent), m_policy(policy)
{
}

ClickableButton::ClickableButton(const QString &text, QWidget *parent, ButtonCursorPolicy *policy)
    : QPushButton(text, parent), m_policy(policy)
{
}

ButtonCursorPolicy &ClickableButton::cursorPolicy() const
{
    // Resolved on each call rather than once in the constructor, so the answer follows what
    // m_policy holds at that moment.
    return ButtonCursorPolicy::resolve(m_policy.data());
}

void ClickableButton::refreshCursor()
{
    ClickableCursor::sync(this, cursorPolicy());
}

void ClickableButton::showEvent(QShowEvent *event)
{
    QPushButton::showEvent(event);
    cursorPolicy().registerView(this);
    refreshCursor();
}

void ClickableButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    // Other change events, such as a new font, leave the cursor alone.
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
