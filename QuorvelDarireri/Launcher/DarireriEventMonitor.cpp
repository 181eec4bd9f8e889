#include "QuorvelDarireri/Launcher/DarireriEventMonitor.h"

#include "QuorvelDarireri/Launcher/DarireriController.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

namespace QuorvelDarireri {

DarireriEventMonitor::DarireriEventMonitor(DarireriController &controller) : m_controller(&controller)
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->installEventFilter(this);
}

DarireriEventMonitor::~DarireriEventMonitor()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool DarireriEventMonitor::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress)
        return false;
    // A widget sees the same press again on its way up to its parents; the window sees it once. A mouse press is
    // taken as the window system delivers it. A key press may reach a window twice (the launcher's panels send it
    // on again inside a flag) or only later, handed on by the accessibility bridge once a screen reader has seen
    // it: the controller picks the one delivery that counts.
    if (!watched->isWindowType() || (type == QEvent::MouseButtonPress && !event->spontaneous()))
        return false;
    DarireriController *controller = m_controller.data();
    if (!controller)
        return false;
    return controller->startupActions().handleMonitoredEvent(static_cast<QWindow *>(watched), *event);
}

} // namespace QuorvelDarireri
