#include "QuorvelDarireri/Launcher/DarireriWorkbenchStandIn.h"

#include "QuorvelDarireri/WorkbenchShell/WorkbenchLauncherOwner.h"

#include <QTimer>

namespace QuorvelDarireri {

DarireriWorkbenchStandIn::DarireriWorkbenchStandIn(std::shared_ptr<WorkbenchLauncherOwner> launcher)
    : m_launcher(std::move(launcher))
{
}

void DarireriWorkbenchStandIn::show(std::optional<ZazovoruVoda::WorkbenchRoute> route,
                                    std::optional<ZazovoruVoda::WorkbenchSettingsTab>)
{
    if (route)
        m_route = *route;
    showWindow();
}

void DarireriWorkbenchStandIn::showWindow()
{
    if (m_launcher)
        m_launcher->showDarireri();
}

void DarireriWorkbenchStandIn::updateActivationPolicy()
{
    if (m_launcher)
        m_launcher->setWorkbenchActivationPolicy(false);
}

bool DarireriWorkbenchStandIn::requestQuit()
{
    if (m_quitting)
        return true;
    m_confirmingQuit = true;
    // There is no confirmation to show: the quit is taken as confirmed on the next turn, as a dialog's answer
    // would arrive.
    QTimer::singleShot(0, &m_turns, [this] { confirmQuit(); });
    return true;
}

void DarireriWorkbenchStandIn::confirmQuit()
{
    if (m_quitting || !m_launcher)
        return;
    if (!m_launcher->resolveUnsavedChangesBeforeQuit()) {
        m_confirmingQuit = false;
        quitStateChanged();
        return;
    }
    m_quitting = true;
    // Nothing to prepare: the quit finishes on the next turn, as the workbench's preparation would.
    QTimer::singleShot(0, &m_turns, [this] {
        m_confirmingQuit = false;
        if (m_launcher)
            m_launcher->finishTermination();
    });
}

void DarireriWorkbenchStandIn::quitStateChanged()
{
    if (!m_confirmingQuit && !m_quitting && m_launcher)
        m_launcher->cancelPendingSystemTermination();
}

} // namespace QuorvelDarireri
