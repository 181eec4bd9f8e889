/*
 * Walks a mounted workbench window through a table of sizes and tallies layout checks in one
 * shared run state. The entry point first makes sure the window has a content view and is idle,
 * then remembers geometry, route and AI usage destination. At each size it sets the boundary and
 * label in the state before the stages read them, starting with the usage page width check. Checks
 * that need the whole walk come after the loop, and the remembered view is put back last. The
 * remaining functions choose between this walk and the fixed checks, and supply a fixture for it.
 */
#include "QuorvelDarireri/Checks/Home/WorkbenchHomeNativeChecks.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/AIUsageModule.h"
#include "QuorvelDarireri/Checks/Harness/CheckWorkbenchModules.h"
#include "QuorvelDarireri/Checks/Home/HomeResizeFixture.h"
#include "QuorvelDarireri/Checks/Home/WorkbenchResponsiveLayoutChecks.h"
#include "QuorvelDarireri/Checks/Home/WorkbenchResponsiveLayoutProbes.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"

#include <cmath>
#include <cstdio>

namespace QuorvelDarireri {

using namespace std::chrono_literals;
using ZazovoruVoda::WorkbenchRoute;

namespace {

// A model without a device module counts as not sampling, so a fixture that mounts none still
// passes the idle guard.
bool homeNativeDeviceSampling(const WorkbenchAppModel &model)
{
    const DeviceStatusModel *device = WorkbenchHomeNativeChecks::deviceOf(model);
    return device != nullptr && device->isSampling();
}

/// The usage overview, mounted in the window's page scroll, takes the page width the shell gives this size.
void runUsageBoundaryStage(WorkbenchHomeNativeChecks::NativeRunState &state)
{
    namespace Probes = WorkbenchResponsiveLayoutProbes;
    const auto follows = [&state] {
        const std::optional<QRectF> page =
            Probes::largestAccessibilityFrame(QStringLiteral("qz.page.usage"), state.root);
        // A missing page counts as not following. The tolerance is exclusive: for a boundary of
        // 1070 the page must be wider than 1068 and narrower than 1072.
        return page.has_value() && std::abs(page->width() - state.contentBoundary) < 2;
    };
    WorkbenchHomeNativeChecks::waitForLayoutCondition(state.window, follows);
    // The wait returns nothing, whether it succeeded or timed out, so the verdict comes from a
    // fresh measurement after its last layout pass.
    const bool held = follows();
    if (!held) {
        const std::optional<QRectF> page =
            Probes::largestAccessibilityFrame(QStringLiteral("qz.page.usage"), state.root);
        WorkbenchHomeNativeChecks::printLine(QStringLiteral("DETAIL usage boundary ") + state.sizeLabel +
                                             QStringLiteral(" page=") +
                                             WorkbenchHomeNativeChecks::optionalFrameText(page));
    }
    state.counts.record(held, QStringLiteral("mounted usage overview follows the shared %1 pt content boundary in ")
                                      .arg(qRound(state.contentBoundary)) +
                                  state.sizeLabel);
}

} // namespace

CheckCounts WorkbenchResponsiveLayoutChecks::runNative(WorkbenchAppModel &model, QWidget *window)
{
    namespace Native = WorkbenchHomeNativeChecks;
    CheckCounts guard;
    auto *host = qobject_cast<WorkbenchCancelWindow *>(window);
    QWidget *root = host != nullptr ? host->contentView() : nullptr;
    if (root == nullptr) {
        guard.record(false, QStringLiteral("responsive layout fixture has a mounted workbench"));
        return guard;
    }
    // Both guards return before anything is saved or moved, so a rejected window keeps its size
    // and route. The tally then holds just the one failed precondition.
    if (model.modals().isPresenting() || homeNativeDeviceSampling(model)) {
        guard.record(false,
                     QStringLiteral("responsive layout fixture is idle with services disabled and no open modal"));
        return guard;
    }
    const QRect savedFrame = window->geometry();
    const WorkbenchRoute savedRoute = model.route();
    // Every size opens the usage overview: the AI page's own place is given back at the end.
    const std::shared_ptr<AIUsageModule> usage = checkWorkbenchModule<AIUsageModule>(model);
    const std::optional<ZazovoruVoda::AIUsageDestination> savedDestination =
        usage ? std::optional(usage->model().navigation().destination()) : std::nullopt;

    Native::NativeRunState state(model, window, root);
    // This assigns the tally instead of adding to it, so it has to stay ahead of every stage;
    // placed later it would wipe the results recorded so far.
    state.counts = runPersistentHomeResize(model, window, root);
    for (const Native::ResponsiveSize &entry : Native::responsiveSizes()) {
        state.contentBoundary = entry.contentBoundary;
        state.sizeLabel = Native::sizeLabel(entry.size);
        WorkbenchHomeNativeChecks::setContentSize(window, entry.size);
        model.openAIUsageOverview();
        runUsageBoundaryStage(state);
        Native::runRouteStage(state);
        Native::runHomeStage(state);
        Native::runCalendarStage(state);
        Native::runNetworkStage(state);
    }
    // Runs after the loop because the calendar proportions gather in the state size by size, and
    // comparing widths needs entries from more than one boundary.
    Native::runWidthVerification(state);
    state.counts += Native::runFullPageScroll(model, window, root);

    // The lookup must come back empty. It is recorded before the summary line so that the printed
    // totals include it.
    state.counts.record(!ZazovoruVoda::enumFromRawValue<WorkbenchRoute>("health").has_value(),
                        QStringLiteral("the obsolete health route is removed from the navigation model"));
    WorkbenchHomeNativeChecks::printLine(QStringLiteral("Responsive layout checks: %1/%2 passed")
                                             .arg(state.counts.checks - state.counts.failures)
                                             .arg(state.counts.checks));
    // Skipped when the model has no AI usage module, as no destination was saved then. The route
    // is restored afterwards, so the saved route is the last navigation made.
    if (usage && savedDestination)
        usage->model().navigation().navigate(*savedDestination);
    model.navigate(savedRoute);
    // The window leaves the maximized or full-screen state first, so that the saved geometry lands
    // on an ordinary window. Both geometry calls exclude the window frame, so the values match.
    if (window->isMaximized() || window->isFullScreen())
        window->showNormal();
    window->setGeometry(savedFrame);
    return state.counts;
}

namespace WorkbenchHomeNativeChecks {

void runOnHomeFixture(CheckCounts &counts, const QStringList &)
{
    // The walk visits the device page and its storage details, the cleaning page and the private space, so the
    // fixture mounts a device module that never samples, a cleaning module that never scans and a private space.
    HomeResizeScenario scenario;
    scenario.withDevice = true;
    scenario.withCleaning = true;
    scenario.withVault = true;
    // The root handed over by the fixture is ignored because runNative takes the content view from
    // the window itself, and records a failure if there is none.
    scenario.run = [](WorkbenchAppModel &model, QWidget *window, QWidget *) {
        return WorkbenchResponsiveLayoutChecks::runNative(model, window);
    };
    runHomeResizeFixture(counts, scenario);
}

void runHomeResizeSwitch(CheckCounts &counts, const QStringList &arguments)
{
    // The list lookup matches a whole argument, case included; without that exact switch the fixed
    // checks run and no native walk takes place.
    if (arguments.contains(QStringLiteral("--responsive-native")))
        runOnHomeFixture(counts, arguments);
    else
        WorkbenchResponsiveLayoutChecks::runFixed(counts, arguments);
}

} // namespace WorkbenchHomeNativeChecks

} // namespace QuorvelDarireri
