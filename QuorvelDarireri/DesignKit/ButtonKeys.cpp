#include "QuorvelDarireri/DesignKit/ButtonKeys.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace QuorvelDarireri::ButtonKeys {

bool isReturn(const QKeyEvent &event)
{
    const bool key = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    return key && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !event.isAutoRepeat();
}

bool takeReturn(QAbstractButton &button, QKeyEvent &event, Kind kind)
{
    if (!isReturn(event))
        return false;
    if (kind == Kind::toggle) {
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
