#pragma once

#include "QuorvelDarireri/Notifications/NotificationRouteWorkbench.h"

#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"
#include "ZazovoruVoda/Workbench/WorkbenchSettingsTab.h"

#include <optional>

class QWidget;

namespace QuorvelDarireri {

/// What the launcher controller uses of the workbench window and its application model. The workbench shell
/// implements it; until then the launcher stands in with its own panel.
class WorkbenchWindowControlling : public NotificationRouteWorkbench
{
public:
    /// Cancels a pending activation and minimise, restores a hidden window and presents it, navigating to the
    /// route and tab when given (with neither, the window keeps its page).
    virtual void show(std::optional<ZazovoruVoda::WorkbenchRoute> route,
                      std::optional<ZazovoruVoda::WorkbenchSettingsTab> settingsTab) = 0;
    /// The top-entry panel while the workbench is shown there, else the ordinary window; may be null.
    virtual QWidget *activeWindow() const = 0;
    virtual void cancelPendingActivation() = 0;
    virtual void toggleFullScreen() = 0;
    virtual void updateActivationPolicy() = 0;
    /// The application model's quitting flag: from an accepted quit confirmation until the end or give-up.
    virtual bool isQuitting() const = 0;
};

} // namespace QuorvelDarireri
