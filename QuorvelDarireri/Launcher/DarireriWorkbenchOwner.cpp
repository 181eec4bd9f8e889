/*
 * Forwards the workbench's reads and requests to the launcher controller, or through it to its
 * state, store, updates and action groups. The controller is held through a QPointer, which turns
 * null when the controller is destroyed, so the pointer is tested on each call and not just at
 * construction. Without a controller, reads fall back to a default, an empty path, false or
 * nothing, and requests are dropped. The update preparation is the exception: its completion still
 * runs, because its caller waits for it.
 */
#include "QuorvelDarireri/Launcher/DarireriWorkbenchOwner.h"

#include "QuorvelDarireri/Launcher/DarireriController.h"

namespace QuorvelDarireri {

DarireriWorkbenchOwner::DarireriWorkbenchOwner(DarireriController &controller) : m_controller(&controller) {}

const ZazovoruVoda::DarireriSettings &DarireriWorkbenchOwner::settings() const
{
    // Static because the method returns a reference: a fallback made inside the call would be gone
    // before the caller could read it.
    static const ZazovoruVoda::DarireriSettings defaults;
    return m_controller ? m_controller->configuration().settings : defaults;
}

std::filesystem::path DarireriWorkbenchOwner::configurationFolder() const
{
    return m_controller ? m_controller->store().url().parent_path() : std::filesystem::path();
}

bool DarireriWorkbenchOwner::updateSettings(const std::function<void(ZazovoruVoda::DarireriSettings &)> &change)
{
    // False covers both a missing controller and a refused change; after a missing controller,
    // `lastSaveError` has no text to tell the two apart.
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

void DarireriWorkbenchOwner::showAbout()
{
    if (m_controller)
        m_controller->menuActions().showAbout();
}

void DarireriWorkbenchOwner::hidePanel()
{
    if (m_controller)
        m_controller->presentationActions().hide(false);
}

void DarireriWorkbenchOwner::setWorkbenchActivationPolicy(bool regular)
{
    if (m_controller)
        m_controller->startupActions().setActivationPolicy(regular);
}

bool DarireriWorkbenchOwner::resolveUnsavedChangesBeforeQuit()
{
    // DarireriWorkbenchStandIn takes false as a refused quit and drops its confirmation, so a
    // missing controller stops the quit here.
    return m_controller && m_controller->quitActions().resolveUnsavedChangesBeforeQuit();
}

void DarireriWorkbenchOwner::cancelPendingSystemTermination()
{
    if (m_controller)
        m_controller->quitActions().cancelPendingSystemTermination();
}

void DarireriWorkbenchOwner::finishTermination()
{
    if (m_controller)
        m_controller->quitActions().finishTermination();
}

void DarireriWorkbenchOwner::reportFailedQuitPreparation(const QString &message)
{
    if (m_controller)
        m_controller->quitActions().reportFailedQuitPreparation(message);
}

bool DarireriWorkbenchOwner::preparingUpdateRelaunch() const
{
    return m_controller && m_controller->state().preparingUpdateRelaunch();
}

void DarireriWorkbenchOwner::prepareUpdateForTermination(std::function<void()> completion)
{
    // The completion is moved into the updates, so it must not be read afterwards in this branch.
    // Without a controller it runs at once, inside this call. An empty function is skipped there,
    // since calling one throws.
    if (m_controller)
        m_controller->updates().prepareForTermination(std::move(completion));
    else if (completion)
        completion();
}

void DarireriWorkbenchOwner::refreshPanelIfVisible()
{
    if (m_controller)
        m_controller->presentationActions().refreshPanelIfVisible();
}

void DarireriWorkbenchOwner::rebuildContent()
{
    if (m_controller)
        m_controller->rebuildContent();
}

void DarireriWorkbenchOwner::openWorkbench(std::optional<ZazovoruVoda::WorkbenchRoute> route)
{
    if (m_controller)
        m_controller->menuActions().openWorkbench(route);
}

bool DarireriWorkbenchOwner::holdsInput() const
{
    return m_controller && m_controller->holdsInput();
}

void DarireriWorkbenchOwner::setPreparingUpdateRelaunch(bool preparing)
{
    if (m_controller)
        m_controller->state().setPreparingUpdateRelaunch(preparing);
}

void DarireriWorkbenchOwner::terminate()
{
    if (m_controller)
        m_controller->quitActions().terminate();
}

} // namespace QuorvelDarireri
