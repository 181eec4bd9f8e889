#pragma once

#include "QuorvelDarireri/Notifications/NotificationRouteOwner.h"

namespace QuorvelDarireri {

class DarireriController;

/// The launcher controller as the notification router sees it. A separate object because the router's names
/// (`pickerActive`, `show`) are fields and operations of the controller with other shapes.
class DarireriRouteOwner final : public NotificationRouteOwner
{
public:
    explicit DarireriRouteOwner(DarireriController &controller) : m_controller(controller) {}

    bool isQuitting() const override;
    bool pickerActive() const override;
    bool hasEditorPanel() const override;
    bool showsOverlay() const override;
    bool pendingFormEdit() const override;
    void show() override;
    NotificationRouteWorkbench &workbench() override;
    void openWorkbench(ZazovoruVoda::WorkbenchRoute route) override;

private:
    DarireriController &m_controller;
};

} // namespace QuorvelDarireri
