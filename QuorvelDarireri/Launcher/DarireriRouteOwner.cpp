/*
 * Forwards each question and request of the notification router to the launcher controller or one
 * of its parts. It stores nothing but the controller reference, so answers reflect the moment of
 * the call and the controller must outlive this object.
 */
#include "QuorvelDarireri/Launcher/DarireriRouteOwner.h"

#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/NativeViews/DarireriEditing.h"

namespace QuorvelDarireri {

bool DarireriRouteOwner::isQuitting() const
{
    return m_controller.isQuitting();
}

bool DarireriRouteOwner::pickerActive() const
{
    return m_controller.state().pickerActive();
}

bool DarireriRouteOwner::hasEditorPanel() const
{
    // Without an editing view there can be no panel, so the answer is false; showsOverlay()
    // follows the same rule.
    return m_controller.views().editing && m_controller.views().editing->hasEditorPanel();
}

bool DarireriRouteOwner::showsOverlay() const
{
    return m_controller.views().editing && m_controller.views().editing->showsOverlay();
}

bool DarireriRouteOwner::pendingFormEdit() const
{
    return m_controller.quitActions().pendingFormEdit();
}

void DarireriRouteOwner::show()
{
    m_controller.show();
}

NotificationRouteWorkbench &DarireriRouteOwner::workbench()
{
    // The router asks only while not quitting; a workbench that exists is answered even then.
    if (!m_controller.workbenchController())
        m_controller.ensureWorkbenchController();
    // The dereference relies on the step above having made a workbench controller.
    return *m_controller.workbenchController();
}

void DarireriRouteOwner::openWorkbench(ZazovoruVoda::WorkbenchRoute route)
{
    m_controller.menuActions().openWorkbench(route, std::nullopt);
}

} // namespace QuorvelDarireri
