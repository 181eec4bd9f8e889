#include "QuorvelDarireri/Launcher/DarireriWorkbenchOwner.h"

#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/TopEntryControlling.h"
#include "QuorvelDarireri/Updates/AppUpdateControlling.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

namespace QuorvelDarireri {

DarireriWorkbenchOwner::DarireriWorkbenchOwner(DarireriController &controller) : m_controller(&controller) {}

const ZazovoruVoda::DarireriSettings &DarireriWorkbenchOwner::settings() const
{
    static const ZazovoruVoda::DarireriSettings defaults;
    return m_controller ? m_controller->configuration().settings : defaults;
}

std::filesystem::path DarireriWorkbenchOwner::configurationFolder() const
{
    return m_controller ? m_controller->store().url().parent_path() : std::filesystem::path();
}

bool DarireriWorkbenchOwner::updateSettings(const std::function<void(ZazovoruVoda::DarireriSettings &)> &change)
{
    return m_controller && m_controller->updateSettings(change);
}

bool DarireriWorkbenchOwner::setInterfaceOpacity(double opacity)
{
    return m_controller && m_controller->setInterfaceOpacity(opacity);
}

std::optional<std::string> DarireriWorkbenchOwner::lastSaveError() const
{
    return m_controller ? m_controller->state().lastSaveError() : std::nullopt;
}

std::optional<std::string> DarireriWorkbenchOwner::storageProblem() const
{
    return m_controller ? m_controller->state().storageProblem() : std::nullopt;
}

void DarireriWorkbenchOwner::setStatusItemVisible(bool visible)
{
    if (m_controller)
        m_controller->menuActions().setStatusItemVisible(visible);
}

void DarireriWorkbenchOwner::showDarireri()
{
    if (m_controller)
        m_controller->show();
}

void DarireriWorkbenchOwner::setWorkbenchActivationPolicy(bool regular)
{
    if (m_controller)
        m_controller->setActivationPolicy(regular);
}

bool DarireriWorkbenchOwner::resolveUnsavedChangesBeforeQuit()
{
    return m_controller && m_controller->resolveUnsavedChangesBeforeQuit();
}

void DarireriWorkbenchOwner::cancelPendingSystemTermination()
{
    if (m_controller)
        m_controller->cancelPendingSystemTermination();
}

void DarireriWorkbenchOwner::finishTermination()
{
    if (m_controller)
        m_controller->finishTermination();
}

void DarireriWorkbenchOwner::reportFailedQuitPreparation(const QString &message)
{
    if (m_controller)
        m_controller->quitActions().reportFailedQuitPreparation(message);
}

bool DarireriWorkbenchOwner::preparingUpdateRelaunch() const
{
    return m_controller && m_controller->preparingUpdateRelaunch;
}

void DarireriWorkbenchOwner::prepareUpdateForTermination(std::function<void()> completion)
{
    if (m_controller)
        m_controller->updates().prepareForTermination(std::move(completion));
    else if (completion)
        completion();
}

void DarireriWorkbenchOwner::refreshPanelIfVisible()
{
    if (m_controller)
        m_controller->refreshPanelIfVisible();
}

void DarireriWorkbenchOwner::rebuildContent()
{
    if (m_controller)
        m_controller->rebuildContent();
}

void DarireriWorkbenchOwner::handSiblings(WorkbenchAppModelEnvironment &model, DarireriController &controller)
{
    const QPointer<DarireriController> launcher(&controller);
    model.updates = [launcher]() -> AppUpdateControlling * { return launcher ? &launcher->updates() : nullptr; };
    model.topEntryEnabled = [launcher] {
        const TopEntryControlling *topEntry = launcher ? launcher->topEntryController() : nullptr;
        return topEntry != nullptr && topEntry->isEnabled();
    };
    if (model.notifications == nullptr)
        model.notifications = &controller.pageNotifications();
    if (model.notificationDetails == nullptr)
        model.notificationDetails = controller.notificationDetails();
}

} // namespace QuorvelDarireri
