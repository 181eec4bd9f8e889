/*
 * Builds the one-line texts of the binding views and announces an environment change to a widget
 * tree.
 */
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingText.h"

#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include <QCoreApplication>
#include <QEvent>

namespace QuorvelDarireri {

WorkbenchBindingText::WorkbenchBindingText(const QString &text, int pixelSize, Role role, QWidget *parent)
    : WBText(text, pixelSize, role, false, parent)
{
}

void announceWorkbenchBindingLook(QWidget *root)
{
    QList<QWidget *> widgets{root};
    widgets.append(root->findChildren<QWidget *>());
    // The event is sent, not posted, so each handler has run before the repaint is requested on
    // the next line.
    for (QWidget *widget : widgets) {
        QEvent event(WorkbenchEnvironment::changeEventType());
        QCoreApplication::sendEvent(widget, &event);
        widget->update();
    }
}

} // namespace QuorvelDarireri
