#include "QuorvelDarireri/DesignKit/ButtonKeys.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QWidget>

namespace QuorvelDarireri::ButtonKeys {

bool isReturn(const QKeyEvent &event)
{
    const bool key = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    return key && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !event.isAutoRepeat();
}

namespace {

/// A control the switch stands on that is pressed as a whole (a card that opens its detail): a button, or a control
/// of its own kind that Tab reaches, though not a scroller around a part of a page or dialog.
bool pressesAsAWhole(const QWidget &holder)
{
    if (qobject_cast<const QAbstractButton *>(&holder) != nullptr)
        return true;
    return (holder.focusPolicy() & Qt::TabFocus) && qobject_cast<const QAbstractScrollArea *>(&holder) == nullptr &&
           holder.metaObject() != &QWidget::staticMetaObject;
}

} // namespace

bool takeReturn(QAbstractButton &button, QKeyEvent &event, Kind kind)
{
    if (!isReturn(event))
        return false;
    if (kind == Kind::toggle) {
        // A switch on a card that is itself a button keeps the key: going on, it would open the card beneath.
        for (const QWidget *holder = button.parentWidget(); holder != nullptr && !holder->isWindow();
             holder = holder->parentWidget())
            if (pressesAsAWhole(*holder)) {
                event.accept();
                return true;
            }
        // Not the switch's key: the dialog around it hears it and runs its default action.
        event.ignore();
        return true;
    }
    if (!button.isEnabled())
        return false;
    event.accept();
    button.click();
    return true;
}

} // namespace QuorvelDarireri::ButtonKeys
