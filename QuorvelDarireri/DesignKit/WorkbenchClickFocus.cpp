#include "QuorvelDarireri/DesignKit/WorkbenchClickFocus.h"

#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QWidget>

namespace QuorvelDarireri {

void WorkbenchClickFocus::passToPressedControl(QWidget *surface, const QFocusEvent &event)
{
    if (surface == nullptr || event.reason() != Qt::MouseFocusReason)
        return;
    // The press that gave the focus is still being delivered: the pointer stands where it was pressed.
    QWidget *pressed = QApplication::widgetAt(QCursor::pos());
    if (pressed == nullptr || pressed == surface || !surface->isAncestorOf(pressed))
        return;
    for (QWidget *control = pressed; control != nullptr && control != surface; control = control->parentWidget()) {
        if ((control->focusPolicy() & Qt::TabFocus) && control->isEnabled() && control->isVisible()) {
            control->setFocus(Qt::MouseFocusReason);
            return;
        }
    }
}

} // namespace QuorvelDarireri
