#pragma once

#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"

namespace QuorvelDarireri {

class NotificationRouteWorkbench;

/// What the notification router needs of the launcher controller. The controller implements it; the router
/// holds it only through a lookup that answers null once the controller is gone.
class NotificationRouteOwner
{
public:
    virtual ~NotificationRouteOwner() = default;

    virtual bool isQuitting() const = 0;
    /// An application picker is open.
    virtual bool pickerActive() const = 0;
    /// The binding editor's panel exists.
    virtual bool hasEditorPanel() const = 0;
    /// The editing shade lies over the launcher panel.
    virtual bool showsOverlay() const = 0;
    /// A launcher form holds unsaved changes.
    virtual bool pendingFormEdit() const = 0;
    /// Presents the launcher panel.
    virtual void show() = 0;
    /// The workbench, created and stored as on first use when none exists yet.
    virtual NotificationRouteWorkbench &workbench() = 0;
    /// Opens the workbench on `route` with no settings tab; the workbench may refuse.
    virtual void openWorkbench(ZazovoruVoda::WorkbenchRoute route) = 0;
};

} // namespace QuorvelDarireri
