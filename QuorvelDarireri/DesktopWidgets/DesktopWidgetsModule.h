#pragma once

#include "QuorvelDarireri/DesktopWidgets/DesktopWidgetsController.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleCapabilities.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleRegistration.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchShellModule.h"

#include <memory>

namespace QuorvelDarireri {

/// The desktop cards as a workbench module: the workbench hands it the stored cards after every change and the
/// handlers that store a changed card and open a card's page; it owns the panels' controller.
class DesktopWidgetsModule final : public WorkbenchShellModule, public WorkbenchDesktopCards
{
public:
    explicit DesktopWidgetsModule(DesktopWidgetsController::Environment environment);
    ~DesktopWidgetsModule() override;

    void applyDesktopCards(const std::vector<ZazovoruVoda::DesktopCardPreference> &cards,
                           const WorkbenchLook &look) override;
    void setDesktopCardHandlers(DesktopCardHandlers handlers) override;
    void shutdown() override;

    static WorkbenchModuleDescriptor descriptor();
    DesktopWidgetsController &controller() { return *m_controller; }

private:
    std::unique_ptr<DesktopWidgetsController> m_controller;
};

/// The desktop cards' registration: a module without a page of its own (its settings live on the settings page).
WorkbenchModuleRegistration desktopWidgetsRegistration(std::shared_ptr<DesktopWidgetsModule> widgets);

} // namespace QuorvelDarireri
