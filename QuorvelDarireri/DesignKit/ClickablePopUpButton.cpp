#include "QuorvelDarireri/DesignKit/ClickablePopUpButton.h"

#include "QuorvelDarireri/DesignKit/ButtonCursorPolicy.h"

#include <QEvent>

namespace QuorvelDarireri {

ClickablePopUpButton::ClickablePopUpButton(QWidget *parent, ButtonCursorPolicy *policy)
    : QComboBox(parent), m_policy(policy)
{
}

ButtonCursorPolicy &ClickablePopUpButton::cursorPolicy() const
{
    return ButtonCursorPolicy::resolve(m_policy.data());
}

void ClickablePopUpButton::refreshCursor()
{
    if (const auto rect = ClickableCursor::cursorRect(this->rect(), visibleRect(), isEnabled()))
        addCursorRect(*rect, cursorPolicy().cursorShape());
    else if (testAttribute(Qt::WA_SetCursor))
        unsetCursor();
}

QRect ClickablePopUpButton::visibleRect() const
{
    return ClickableCursor::clippedRect(this);
}

void ClickablePopUpButton::addCursorRect(const QRect &, Qt::CursorShape shape)
{
    setCursor(shape);
}

void ClickablePopUpButton::showEvent(QShowEvent *event)
{
    QComboBox::showEvent(event);
    cursorPolicy().registerView(this);
    refreshCursor();
}

void ClickablePopUpButton::changeEvent(QEvent *event)
{
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        refreshCursor();
}

void ClickablePopUpButton::resizeEvent(QResizeEvent *event)
{
    QComboBox::resizeEvent(event);
    refreshCursor();
}

void ClickablePopUpButton::moveEvent(QMoveEvent *event)
{
    QComboBox::moveEvent(event);
    refreshCursor();
}

} // namespace QuorvelDarireri
