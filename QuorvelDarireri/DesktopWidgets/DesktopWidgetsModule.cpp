/*
 * Wraps the desktop card controller as a workbench module. Cards and handlers from the workbench
 * go straight on to the controller, and the registration pairs the shared module with a static
 * descriptor that needs no instance.
 */
#include "QuorvelDarireri/DesktopWidgets/DesktopWidgetsModule.h"

#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleOrder.h"

namespace QuorvelDarireri {

WorkbenchModuleDescriptor DesktopWidgetsModule::descriptor()
{
    WorkbenchModuleDescriptor made;
    made.id = "widgets";
    WorkbenchModuleOrder::widgets.applyTo(made);
    return made;
}

WorkbenchModuleRegistration desktopWidgetsRegistration(std::shared_ptr<DesktopWidgetsModule> widgets)
{
    return WorkbenchModuleRegistration::of(DesktopWidgetsModule::descriptor(), std::move(widgets));
}

DesktopWidgetsModule::DesktopWidgetsModule(DesktopWidgetsController::Environment environment)
    : m_controller(std::make_unique<DesktopWidgetsController>(std::move(environment)))
{
}

DesktopWidgetsModule::~DesktopWidgetsModule() = default;

void DesktopWidgetsModule::applyDesktopCards(const std::vector<ZazovoruVoda::DesktopCardPreference> &cards,
                                             const WorkbenchLook &)
{
    m_controller->apply(cards);
}

void DesktopWidgetsModule::setDesktopCardHandlers(DesktopCardHandlers handlers)
{
    // Both callbacks are overwritten, so an earlier pair does not survive a second call.
    m_controller->onChange = std::move(handlers.changed);
    m_controller->onOpen = std::move(handlers.open);
}

void DesktopWidgetsModule::shutdown()
{
    // The controller itself lives until the destructor, so controller() still works afterwards.
    m_controller->closeAll();
}

} // namespace QuorvelDarireri
