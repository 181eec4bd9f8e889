#include "QuorvelDarireri/Launcher/DarireriWorkbenchStandIn.h"

#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"

#include <QTimer>

namespace QuorvelDarireri {

DarireriWorkbenchStandIn::DarireriWorkbenchStandIn(DarireriController &controller) : m_controller(&controller) {}

void DarireriWorkbenchStandIn::show(std::optional<ZazovoruVoda::WorkbenchRoute> route,
                                    std::optional<ZazovoruVoda::WorkbenchSettingsTab>)
{
    if (route)
        m_route = *route;
    showWindow();
}

void DarireriWorkbenchStandIn::showWindow()
{
    if (DarireriController *controller = m_controller.data())
        controller->show();
}

void DarireriWorkbenchStandIn::updateActivationPolicy()
{
    if (DarireriController *controller = m_controller.data())
        controller->setActivationPolicy(false);
}

bool DarireriWorkbenchStandIn::requestQuit()
{
    if (m_quitting)
        return true;
    m_confirmingQuit = true;
    // There is no confirmation to show: the quit is taken as confirmed on the next turn, as a dialog's answer
    // would arrive.
    QTimer::singleShot(0, m_controller.data(), [this] { confirmQuit(); });
    return true;
}

void DarireriWorkbenchStandIn::confirmQuit()
{
    DarireriController *controller = m_controller.data();
    if (m_quitting || !controller)
        return;
    if (!controller->resolveUnsavedChangesBeforeQuit()) {
        m_confirmingQuit = false;
        quitStateChanged();
        return;
    }
    m_quitting = true;
    // Nothing to prepare: the quit finishes on the next turn, as the workbench's preparation would.
    QTimer::singleShot(0, controller, [this] {
        m_confirmingQuit = false;
        if (DarireriController *owner = m_controller.data())
            owner->finishTermination();
    });
}

void DarireriWorkbenchStandIn::quitStateChanged()
{
    if (!m_confirmingQuit && !m_quitting)
        if (DarireriController *controller = m_controller.data())
            controller->cancelPendingSystemTermination();
}

} // namespace QuorvelDarireri
