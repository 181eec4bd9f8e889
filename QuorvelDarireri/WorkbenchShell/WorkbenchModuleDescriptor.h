#pragma once

#include "QuorvelDarireri/WorkbenchShell/WorkbenchShellModule.h"

#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"

#include <QString>
#include <functional>
#include <optional>
#include <string>

namespace QuorvelDarireri {

class WorkbenchAppModel;

/// How a page stands in the scene: scrolling pages sit in the scene's page scroll inside a page canvas; full-height
/// pages fill the page area and scroll themselves.
enum class WorkbenchPagePlacement { pageScroll, fullHeight };

/// A place in one of the shell's orders: the shell runs the modules that have one from the lowest up and leaves out
/// those without. The numbers only compare with the other modules' places in the same order.
using WorkbenchOrderPlace = std::optional<int>;

/// The shell's own step in the shutdown order: the modal stack is invalidated after the modules placed at or below
/// this and before those placed above it.
constexpr int kWorkbenchShutdownModalsPlace = 20;

/// What the shell needs to know of one module, in one place: its page, its place in each of the shell's orders and
/// who looks at it. Plain data (and one rule), so tests can register a fake module with the same facts.
struct WorkbenchModuleDescriptor
{
    /// The module's name in the call logs of tests and in messages ("device").
    std::string id;

    // ----- the page -----
    /// The route whose page the registration's page factory builds; none for a module without a page. The
    /// route's title, short title and symbol come from the route's facts (`ZazovoruVoda::facts`).
    std::optional<ZazovoruVoda::WorkbenchRoute> route;
    WorkbenchPagePlacement placement = WorkbenchPagePlacement::pageScroll;
    /// The page that shows the module's state when it has no page of its own (the service-usage models on the AI
    /// page); their open dialogs count as that page's passing state.
    std::optional<ZazovoruVoda::WorkbenchRoute> partOf;

    // ----- the orders -----
    // The places come from the module's row of `WorkbenchModuleOrder`, where all modules' places are read together.
    /// The order in which the application model builds its modules; the modules' audit lines and dialog layers
    /// follow it too.
    WorkbenchOrderPlace construction;
    /// Asked for an open dialog before a header navigation.
    WorkbenchOrderPlace dialogGuard;
    /// Asked for unsaved work when its page (`route`) is shown or chosen.
    WorkbenchOrderPlace unsavedGuard;
    /// Taken back to its root when a header navigation chose `resetOn`.
    std::optional<ZazovoruVoda::WorkbenchRoute> resetOn;
    WorkbenchOrderPlace reset;
    /// Told when `leaveOn` stops being shown: locked with `leaveLockReason` when there is one (through
    /// `WorkbenchLocking`), else through `WorkbenchPageLeaving`.
    std::optional<ZazovoruVoda::WorkbenchRoute> leaveOn;
    std::optional<QString> leaveLockReason;
    /// Asked to step back on Escape while `escapeOn` is shown (through `WorkbenchEscapeHandling`).
    std::optional<ZazovoruVoda::WorkbenchRoute> escapeOn;
    /// One preparation step of the quit.
    WorkbenchOrderPlace quitPreparation;
    /// Resumed after a failed quit.
    WorkbenchOrderPlace quitRecovery;
    /// Stopped at termination: locked with `shutdownLockReason` when there is one (through `WorkbenchLocking`),
    /// else `WorkbenchShellModule::shutdown`.
    WorkbenchOrderPlace shutdown;
    std::optional<QString> shutdownLockReason;

    // ----- visibility -----
    /// Who looks at the module, from the application model; none: the module is never told.
    std::function<WorkbenchModuleVisibility(const WorkbenchAppModel &model)> visibility;
    /// Without background services (the self-checks) the module is not told, so its timers stay off.
    bool visibilityNeedsServices = false;
};

} // namespace QuorvelDarireri
