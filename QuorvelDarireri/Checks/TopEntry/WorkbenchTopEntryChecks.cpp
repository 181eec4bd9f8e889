/*
 * Drives the top-edge entry of the workbench through scripted pointer positions and times on one
 * fixture stack, and records what the window, the summary and the launcher then show as counted
 * checks. The stretches share that stack and run in a fixed order, because each starts from the
 * state the one before it left: the canonical-window stretch, for instance, stores the moved frame
 * that later ones compare against. Most stretches write the pointer's clock by hand through poll,
 * while the automatic-polling stretch switches to the real clock and back again. A stretch that
 * returns false ends the chain, but the stack is still torn down and its counts still reach the
 * caller.
 */
#include "QuorvelDarireri/Checks/TopEntry/WorkbenchTopEntryChecks.h"

#include "QuorvelDarireri/Checks/TopEntry/WorkbenchTopEntryStack.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Platform/Linux/XcbWindowStacking.h"
#include "QuorvelDarireri/TopEntry/WorkbenchTopEntryController.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchRootView.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace QuorvelDarireri {
namespace WorkbenchTopEntryChecksDetail {

/// Whether the window manager lists `window` among its clients, on the desktop shown now or on every desktop.
/// Without a window manager to ask (the offscreen platform) the toolkit's own visible top-level windows stand in.
bool listedOnCurrentDesktop(const QWidget *window)
{
    // Being on xcb is not enough: when the stacking query is unavailable, control falls through to
    // the toolkit's own list below, as on any other platform.
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
        const XcbWindowStacking stacking;
        if (stacking.isAvailable()) {
            // The first entry with this window id decides, so a window that is listed but sits on
            // another desktop gives false at once.
            for (const StackedWindow &entry : stacking.frontToBack())
                if (entry.window == static_cast<std::uint32_t>(window->winId()))
                    return entry.onCurrentDesktop;
            // The window manager's answer is final here. A widget that Qt believes visible but
            // that is not in the list counts as not listed, with no second try through the
            // toolkit.
            return false;
        }
    }
    const QWidgetList tops = QApplication::topLevelWidgets();
    return window->isVisible() && std::find(tops.begin(), tops.end(), window) != tops.end();
}

/// Shown and not covered entirely: the toolkit's exposure of the window.
bool exposed(const QWidget *window)
{
    // A widget has no window handle until its native window exists, so one that was never shown
    // yields null and counts as not exposed.
    const QWindow *handle = window->windowHandle();
    return handle != nullptr && handle->isExposed();
}

/// The suite's result line over everything it recorded.
void printResult(const CheckCounts &suite)
{
    // Only checks and failures are counted, so passes are derived: 40 checks with 3 failures print
    // as 37/40.
    const std::int64_t passed = suite.checks - suite.failures;
    // std::int64_t may be long or long long depending on the platform, so the casts make the
    // arguments match %lld on each.
    std::printf("Top entry native checks: %lld/%lld passed\n", static_cast<long long>(passed),
                static_cast<long long>(suite.checks));
    // Standard output is buffered when it goes to a pipe, so the flush makes the line reach a
    // reader now and not at exit.
    std::fflush(stdout);
}

/// How the isolated program's part of the lifecycle checks ended.
enum class IsolatedEnd { noScreen, setupFailed, earlyEnd, complete };

/// The isolated program's part of the lifecycle checks: the fixture, then the dwell and the canonical window.
IsolatedEnd runIsolatedProgramChecks(CheckCounts &segment)
{
    WorkbenchTopEntryStack stack;
    // A failed build leaves by this return, before any stretch and without the tearDown below. The
    // flag tells a fixture that failed to set up from one that had no screen; checks recorded
    // while building stay in segment either way.
    if (!stack.build(segment))
        return stack.fixtureSetupFailed ? IsolatedEnd::setupFailed : IsolatedEnd::noScreen;
    // This has to come first: it proves there is a window and fills stack.movedFrame, which the
    // switches and ordinary-entry stretches read as their expected geometry.
    bool complete = WorkbenchTopEntryChecks::runCanonicalWindow(stack, segment);
    if (complete) {
        WorkbenchTopEntryChecks::runNativeSheetAndModal(stack, segment);
        // Filled by runMiniApproach and read by runIslandAndHeader, so the two must run in this
        // order and share this one object.
        TopEntrySummaryPanelRecord record;
        complete = WorkbenchTopEntryChecks::runMiniApproach(stack, segment, record);
        if (complete) {
            WorkbenchTopEntryChecks::runIslandAndHeader(stack, segment, record);
            WorkbenchTopEntryChecks::runSwitchesAndAutomaticPolling(stack, segment);
            WorkbenchTopEntryChecks::runOrdinaryEntry(stack, segment);
            WorkbenchTopEntryChecks::runFullScreenMinimizeAndReopen(stack, segment);
        }
    }
    // Reached after an early end too, so a stretch that returns false needs no clean-up of its own
    // for the stack.
    stack.tearDown();
    return complete ? IsolatedEnd::complete : IsolatedEnd::earlyEnd;
}

} // namespace WorkbenchTopEntryChecksDetail

using namespace WorkbenchTopEntryChecksDetail;

/// The dwell and the one ordinary workbench window, on the isolated program: the entry in workbench mode opens
/// the same window, at the same place, over the same content, however it is approached, and nothing outside the
/// program's own commands hides it. False when the suite has to end (no window to check).
bool WorkbenchTopEntryChecks::runCanonicalWindow(WorkbenchTopEntryStack &stack, CheckCounts &counts)
{
    WorkbenchTopEntryController &entry = *stack.controller;
    WorkbenchAppModel &model = stack.workbench->model();
    // C is the resting point away from the edge and T the point at the top edge. A visit to C
    // before T is what makes the next T count as a new approach.
    const auto C = stack.centre;
    const auto T = stack.top;
    const auto onSettings = [&model] { return model.route() == ZazovoruVoda::WorkbenchRoute::settings; };

    counts.record(entry.isRunning() && entry.preferences().enabled &&
                      entry.preferences().mode == ZazovoruVoda::WorkbenchTopEntryMode::summary,
                  QStringLiteral("top entry starts enabled with the compact island as its new default"));
    // Must follow the check of the summary default above. From here on a completed dwell is
    // expected to open the workbench itself and not the summary.
    entry.setMode(ZazovoruVoda::WorkbenchTopEntryMode::workbench);

    // The button is held at 1.0 and released by 1.4 while the pointer stays at the edge. Those 0.4
    // s are well past the 0.12 s dwell, so only the earlier press can be what keeps the workbench
    // shut.
    stack.poll(C, 0.0);
    stack.poll(T, 1.0, 1);
    stack.poll(T, 1.4);
    counts.record(onSettings() && !stack.workbenchOpen(),
                  QStringLiteral("a pressed mouse button suppresses top entry until the pointer leaves"));
    // Going back to C ends the suppression. The dwell then counts from 3.0, so the polls at 3.1
    // and 3.11 stand at 0.10 s and 0.11 s, both short of 0.12 s.
    stack.poll(C, 2.0);
    stack.poll(T, 3.0);
    counts.record(entry.isEntryPending() && !entry.isSummaryVisible() && !stack.workbenchOpen(),
                  QStringLiteral("entering the top edge has invisible intent confirmation without an intermediate "
                                 "surface"));
    stack.poll(T, 3.1);
    counts.record(!stack.workbenchOpen(), QStringLiteral("top entry does not open before its hover dwell"));
    stack.poll(T, 3.11);
    counts.record(!stack.workbenchOpen(), QStringLiteral("a 110 ms pass cannot bypass the 120 ms intent confirmation"));
    // The pointer leaves 0.115 s into the dwell, still under the limit. The pause before the check
    // gives a reveal that was wrongly started time to show itself.
    stack.poll(C, 3.115);
    stack.pause();
    counts.record(!entry.isSummaryVisible() && !stack.workbenchOpen(),
                  QStringLiteral("leaving before dwell cancels the pending reveal"));

    // A fresh approach whose second poll comes 0.36 s after the first, three times the dwell, so
    // this one must open.
    stack.poll(T, 3.4);
    stack.poll(T, 3.76);
    // The window is fetched after the dwell and may still be null. The wait's condition tests for
    // that, so a null pointer is not dereferenced and ends up as the failed check below.
    QWidget *W = stack.workbench->window();
    WorkbenchTopEntryStack::waitUntil([W] { return W != nullptr && W->isVisible() && W->windowOpacity() == 1.0; });
    if (W == nullptr) {
        counts.record(false, QStringLiteral("canonical top entry has its ordinary native window"));
        // Everything after this point dereferences W, so there is nothing left to check without
        // it, and the caller skips the remaining stretches as well.
        return false;
    }
    const auto *const setupContent = stack.setupContentView;
    counts.record(onSettings() && W->isVisible() && stack.workbench->activeWindow() == W,
                  QStringLiteral("top-edge dwell reveals the same ordinary workbench and preserves its selected page"));
    counts.record(stack.launcher->startupActions().isRegularActivationPolicy() && !stack.modelTopEntryPresentation() &&
                      !stack.workbench->isTopEntryPresented(),
                  QStringLiteral("every complete-workbench top entry participates in Dock and Command-Tab"));
    counts.record(!entry.isSummaryVisible() && W->windowOpacity() == 1.0,
                  QStringLiteral("direct top entry finishes at full opacity without a temporary full-panel handoff"));
    counts.record(!W->windowFlags().testFlag(Qt::Tool) && !W->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus) &&
                      !W->windowFlags().testFlag(Qt::WindowStaysOnTopHint),
                  QStringLiteral("complete top entry uses the ordinary activatable window rather than another panel"));
    // The frame the window had when the fixture was built: the one ordinary window keeps it however it is revealed.
    const QRect setupFrame = stack.setupFrame;
    // Exposure and the window manager's list are updated by events after the window is shown, so
    // the state is awaited first. The same condition is then recorded, which turns a wait that ran
    // out into a failed check.
    WorkbenchTopEntryStack::waitUntil([W] { return exposed(W) && listedOnCurrentDesktop(W); });
    counts.record(exposed(W) && listedOnCurrentDesktop(W),
                  QStringLiteral("canonical top entry is actually visible on the active Space and listed by "
                                 "WindowServer"));
    const Qt::WindowFlags shownFlags = W->windowFlags();
    // QWIDGETSIZE_MAX is Qt's default maximum size, so reaching it means that no size limit was
    // set and the window may fill a screen.
    counts.record(!shownFlags.testFlag(Qt::WindowStaysOnTopHint) && !shownFlags.testFlag(Qt::WindowStaysOnBottomHint) &&
                      W->maximumWidth() >= QWIDGETSIZE_MAX && W->maximumHeight() >= QWIDGETSIZE_MAX,
                  QStringLiteral("canonical top entry keeps normal window level and native full-screen support"));
    counts.record(model.hostWindow() == W && stack.privateSpaceHost() == W && model.modals().hostWindow() == W &&
                      stack.workbench->rootView() == setupContent && W->geometry() == setupFrame,
                  QStringLiteral("top entry preserves one content tree, model, sheet hosts and saved ordinary "
                                 "geometry"));

    // The first poll still rests at the edge, the second leaves it, and 4.2 to 4.56 is a second
    // full dwell of 0.36 s with the workbench already open.
    stack.poll(T, 4.0);
    stack.poll(C, 4.1);
    stack.poll(T, 4.2);
    stack.poll(T, 4.56);
    // The launcher hands out the interface type. Casting the concrete controller to that type
    // first compares the two addresses as the same base pointer.
    counts.record(onSettings() &&
                      stack.launcher->workbenchController() ==
                          static_cast<WorkbenchWindowControlling *>(stack.workbench) &&
                      stack.workbench->activeWindow() == W && stack.workbench->rootView() == setupContent,
                  QStringLiteral("repeated top approaches never create a second window, controller or content tree"));

    const QRect beforeMove = W->geometry();
    W->move(W->pos() + QPoint(12, 8));
    WorkbenchTopEntryStack::waitUntil([W, beforeMove] { return W->geometry() != beforeMove; });
    // The frame is read back from the window and not computed from the offset, so the later
    // comparisons hold even if the window manager adjusted the requested position.
    const QRect M = W->geometry();
    stack.movedFrame = M;
    stack.launcher->menuActions().openWorkbench();
    stack.launcher->menuActions().requestWorkbench();
    stack.pause();
    counts.record(stack.workbench->activeWindow() == W && W->geometry() == M && onSettings(),
                  QStringLiteral("moving the workbench then reopening from menu or top preserves its one window "
                                 "position"));

    const QRect frame = W->geometry();
    // Qt's y grows downwards while ScreenPoint's grows upwards, so y is subtracted from the
    // screen's maxY. With minX 0 and maxY 1080, the global point (100, 200) becomes (100, 880).
    const auto yUp = [&stack](QPoint global) {
        return ZazovoruVoda::ScreenPoint{stack.screen.minX() + global.x(), stack.screen.maxY() - global.y()};
    };
    // The point lies inside W's own frame, so the handler has to recognise it as a click that is
    // not outside at all.
    entry.handleOutsideClick(yUp(frame.center()));
    // An owned child: a tool window of W's that never takes the focus, beside W.
    auto child = std::make_unique<QWidget>(W, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    child->setAttribute(Qt::WA_ShowWithoutActivating);
    child->setObjectName(QStringLiteral("top-entry-owned-child"));
    // The child starts 8 units beyond W's right edge, so its centre is outside W's frame. The
    // click sent there passes as internal only if owned windows are considered too.
    child->setGeometry(frame.right() + 8, frame.center().y(), 100, 80);
    child->show();
    entry.handleOutsideClick(yUp(child->geometry().center()));
    stack.pause();
    counts.record(W->isVisible() && child->isVisible(),
                  QStringLiteral("ordinary workbench and its owned child survive internal interactions"));
    child->hide();
    // W is the child's Qt parent as well. Deleting the child here detaches it from W, so W will
    // not delete it a second time.
    child.reset();

    const auto ownPid = static_cast<std::int32_t>(QCoreApplication::applicationPid());
    stack.workspace.simulateActivation(ActiveWindow{static_cast<std::uint32_t>(W->winId()), ownPid});
    stack.pause();
    counts.record(W->isVisible(), QStringLiteral("activation of this app preserves its canonical workbench"));
    // The offset only has to give a process id different from this program's own, so that the
    // activation counts as another program's.
    stack.workspace.simulateActivation(ActiveWindow{0x5a5a01, ownPid + 100000});
    stack.pause();
    counts.record(
        W->isVisible() && stack.launcher->startupActions().isRegularActivationPolicy() && !entry.isSummaryVisible(),
        QStringLiteral("another-app activation leaves the complete workbench available in the application switcher"));
    // In these upward coordinates minY is the bottom edge, so this click falls 2 units in from the
    // lower left corner of the screen.
    entry.handleOutsideClick({stack.screen.minX() + 2, stack.screen.minY() + 2});
    stack.workspace.simulateDesktopSwitch();
    stack.pause();
    counts.record(W->isVisible() && model.windowVisible() && W->geometry() == M,
                  QStringLiteral("outside clicks and Space changes do not auto-hide an ordinary top-opened workbench"));

    // closeWindow is a callback that may be unset. The window then stays up and the check after
    // the wait fails, instead of an empty callback being called.
    if (model.closeWindow)
        model.closeWindow();
    WorkbenchTopEntryStack::waitUntil([W] { return !W->isVisible(); });
    counts.record(!W->isVisible() && !stack.launcher->startupActions().isRegularActivationPolicy(),
                  QStringLiteral("explicit close alone returns the canonical workbench to background mode"));

    stack.poll(C, 6.0);
    stack.poll(T, 7.0);
    stack.poll(T, 7.36);
    WorkbenchTopEntryStack::waitUntil([W] { return W->isVisible() && W->windowOpacity() == 1.0; });
    counts.record(W->isVisible() && stack.workbench->activeWindow() == W && W->geometry() == M &&
                      stack.launcher->startupActions().isRegularActivationPolicy() &&
                      stack.workbench->rootView() == setupContent,
                  QStringLiteral("close followed by top expansion restores the same positioned window and Dock "
                                 "participation"));

    // After this first full close, the sequence below opens, closes and opens again with no wait
    // in between. The last request therefore arrives while the exit may still be fading, and a
    // late end of that exit would show as a hidden or half-transparent window after the pause.
    if (model.closeWindow)
        model.closeWindow();
    WorkbenchTopEntryStack::waitUntil([W] { return !W->isVisible(); });
    stack.launcher->menuActions().requestWorkbench();
    if (model.closeWindow)
        model.closeWindow();
    stack.launcher->menuActions().requestWorkbench();
    stack.pause();
    counts.record(W->isVisible() && W->windowOpacity() == 1.0 && model.windowVisible() &&
                      stack.workbench->activeWindow() == W,
                  QStringLiteral("top reopen during a close fade cancels the stale exit on the same ordinary host"));

    if (model.closeWindow)
        model.closeWindow();
    WorkbenchTopEntryStack::waitUntil([W] { return !W->isVisible(); });
    stack.poll(C, 10.0);
    stack.poll(T, 11.0);
    counts.record(entry.isEntryPending() && !entry.isSummaryVisible(),
                  QStringLiteral("a new approach begins invisible intent confirmation"));
    // The dwell began at 11.0 and the next poll is at 11.5, far past 0.12 s, with the pointer
    // still at the edge. Nothing may open, so the dismissal must both drop the pending dwell and
    // not start a new one without a departure first.
    entry.dismissPresentation(false);
    stack.poll(T, 11.5);
    counts.record(!entry.isSummaryVisible() && !W->isVisible(),
                  QStringLiteral("context changes cancel a pending dwell without reopening the hidden ordinary "
                                 "window"));
    // True means that the window exists, not that the checks passed; failures are carried by the
    // counts alone.
    return true;
}

void WorkbenchTopEntryChecks::runSwitchesAndAutomaticPolling(WorkbenchTopEntryStack &stack, CheckCounts &counts)
{
    WorkbenchTopEntryController &entry = *stack.controller;
    WorkbenchAppModel &model = stack.workbench->model();
    QWidget *W = stack.workbench->window();
    // Without a window this stretch records nothing at all and the caller goes on to the next one.
    if (W == nullptr)
        return;
    // The frame the window was moved to in the canonical-window stretch, not whatever it has now.
    const QRect M = stack.movedFrame;
    const auto C = stack.centre;
    const auto T = stack.top;
    const auto noWorkbench = [&stack] { return !stack.workbenchOpen(); };
    // Going to the settings page before closing gives the next opening a known page. The wait
    // makes sure that the opening starts from a hidden window and not from one still fading out.
    const auto closeWorkbench = [&model, W] {
        model.navigate(ZazovoruVoda::WorkbenchRoute::settings);
        if (model.closeWindow)
            model.closeWindow();
        WorkbenchTopEntryStack::waitUntil([W] { return !W->isVisible(); });
    };

    // The rest from 20.0 to 20.4 would open the workbench if the entry were enabled, so the
    // silence is owed to the switch.
    entry.setEnabled(false);
    stack.poll(C, 19.8);
    stack.poll(T, 20.0);
    stack.poll(T, 20.4);
    counts.record(!entry.isSummaryVisible() && noWorkbench(),
                  QStringLiteral("disabled top entry does not reveal either native surface"));

    // Enabled again before the stop, so that the ignored polls that follow are due to stopping and
    // not to the switch tested above.
    entry.setEnabled(true);
    entry.stop();
    stack.poll(C, 21.0);
    stack.poll(T, 22.0);
    stack.poll(T, 22.4);
    counts.record(!entry.isRunning() && !entry.isSummaryVisible() && noWorkbench(),
                  QStringLiteral("stopping the controller prevents later injected polls"));
    closeWorkbench();

    // From here the entry's own timer polls; the pointer's clock is the real one, so the rests take real time.
    entry.setMode(ZazovoruVoda::WorkbenchTopEntryMode::workbench);
    stack.pointer.location = C;
    stack.pointer.pressedButtons = 0;
    // The timer-driven dwell needs a clock that advances by itself; the frozenLiveClock fault of
    // the fixture withholds it.
    stack.pointer.liveUptime = !stack.faults.frozenLiveClock;
    // The count is taken before the start, and three further reads are required, so a single read
    // made on starting does not pass for a repeating timer.
    const int R0 = stack.pointer.samples;
    entry.start(false);
    WorkbenchTopEntryStack::waitUntil([&stack, R0] { return stack.pointer.samples >= R0 + 3; });
    const bool polled = stack.pointer.samples >= R0 + 3;
    counts.record(polled, QStringLiteral("automaticPolling default starts a real common-mode timer that reads the "
                                         "pointer provider"));
    // A failure prints the number of reads and the running state for diagnosis, and the stretch
    // still goes on.
    if (!polled) {
        std::printf("DETAIL top-entry automatic providerReads=%d, isRunning=%s\n", stack.pointer.samples - R0,
                    entry.isRunning() ? "true" : "false");
        std::fflush(stdout);
    }

    // Only the pointer's position changes here. No poll is called, so the timer has to notice the
    // approach and time the dwell itself.
    stack.pointer.location = T;
    WorkbenchTopEntryStack::waitUntil([&stack] { return stack.workbenchOpen(); });
    counts.record(W->isVisible() && stack.workbench->activeWindow() == W && !stack.workbench->isTopEntryPresented() &&
                      stack.launcher->startupActions().isRegularActivationPolicy() && W->geometry() == M,
                  QStringLiteral("automatic timer alone opens the canonical ordinary workbench with Dock "
                                 "participation"));
    // Lets the reveal finish before the close, so that the close does not start in the middle of
    // the fade.
    WorkbenchTopEntryStack::waitUntil([W] { return W->windowOpacity() >= 0.999; });
    closeWorkbench();

    entry.setMode(ZazovoruVoda::WorkbenchTopEntryMode::summary);
    stack.pointer.location = C;
    // The pointer was last at T. Waiting for three reads at C makes sure the timer has seen it
    // away from the edge before it returns, as otherwise the return might not count as a new
    // approach.
    const int R1 = stack.pointer.samples;
    WorkbenchTopEntryStack::waitUntil([&stack, R1] { return stack.pointer.samples >= R1 + 3; });
    stack.pointer.location = T;
    WorkbenchTopEntryStack::waitUntil([&entry] { return entry.isSummaryVisible(); });
    counts.record(entry.isSummaryVisible() && noWorkbench(),
                  QStringLiteral("automatic timer alone opens the quick summary without direct poll calls"));
    stack.pointer.location = C;
    WorkbenchTopEntryStack::waitUntil([&entry] { return !entry.isSummaryVisible(); });
    counts.record(!entry.isSummaryVisible(),
                  QStringLiteral("automatic timer alone dismisses the quick summary after pointer exit"));

    entry.stop();
    // The count is taken after the stop, then compared exactly. At the entry's 0.05 s period, 200
    // ms would hold about four reads, so a timer still alive would change it.
    const int R2 = stack.pointer.samples;
    CheckWait::settle(std::chrono::milliseconds(200));
    counts.record(stack.pointer.samples == R2,
                  QStringLiteral("stopping automatic polling invalidates the production timer"));
    // The later segments step the pointer's clock by hand again: the uptimes they write must be the ones read.
    stack.pointer.liveUptime = false;
    stack.pointer.location = C;
    // Leaves the window open on a known page for the stretch that follows.
    stack.workbench->show(ZazovoruVoda::WorkbenchRoute::settings, std::nullopt);
    stack.pause();
}

void WorkbenchTopEntryChecks::runOrdinaryEntry(WorkbenchTopEntryStack &stack, CheckCounts &counts)
{
    WorkbenchTopEntryController &entry = *stack.controller;
    WorkbenchWindowController &windows = *stack.workbench;
    WorkbenchAppModel &model = windows.model();
    QWidget *W = windows.window();
    if (W == nullptr)
        return;
    // The moved frame and the fixture's own content view, not what the window has after the stretches before.
    const QRect M = stack.movedFrame;
    const auto *const content = stack.setupContentView;
    const auto C = stack.centre;
    const auto T = stack.top;

    windows.show(ZazovoruVoda::WorkbenchRoute::settings, std::nullopt);
    stack.pause();
    counts.record(windows.activeWindow() == W && windows.rootView() == content && model.hostWindow() == W &&
                      stack.privateSpaceHost() == W,
                  QStringLiteral("ordinary entry restores the original hosting view and sheet hosts after top entry"));
    // Full screen on Linux: an ordinary activatable top-level window that may grow to a whole screen; the normal
    // level: kept neither above nor below the other windows.
    const Qt::WindowFlags flags = W->windowFlags();
    const bool fullScreenCapable = !flags.testFlag(Qt::Tool) && !flags.testFlag(Qt::WindowDoesNotAcceptFocus) &&
                                   W->maximumWidth() >= QWIDGETSIZE_MAX && W->maximumHeight() >= QWIDGETSIZE_MAX;
    const bool normalLevel = !flags.testFlag(Qt::WindowStaysOnTopHint) && !flags.testFlag(Qt::WindowStaysOnBottomHint);
    counts.record(fullScreenCapable && normalLevel && W->geometry() == M,
                  QStringLiteral("ordinary entry retains native full-screen support, normal window level and saved "
                                 "geometry"));
    counts.record(stack.launcher->startupActions().isRegularActivationPolicy(),
                  QStringLiteral("ordinary workbench participates in the Dock and Command-Tab application switcher"));
    // The window was opened by an explicit request and not by a hover, so dismissing the entry's
    // presentation must leave it alone.
    entry.dismissPresentation(false);
    counts.record(W->isVisible() && !stack.modelTopEntryPresentation(),
                  QStringLiteral("context dismissal never closes an explicitly opened ordinary workbench window"));

    // The pointer's clock is the written one again: the last poll below lies past the dwell, so only the explicit
    // entry's cancelling of the pending hover keeps the page.
    entry.startWithoutTimer(false);
    // The automatic-polling stretch left the entry in summary mode, where this dwell would open
    // the summary instead.
    entry.setMode(ZazovoruVoda::WorkbenchTopEntryMode::workbench);
    stack.poll(C, 30.0);
    stack.poll(T, 31.0);
    counts.record(entry.isEntryPending() && !entry.isSummaryVisible(),
                  QStringLiteral("ordinary-entry race starts with pending intent and no intermediate panel"));
    // The device page differs from the settings page shown before, so the route also reveals a
    // late hover that took the window back. The next poll is 0.5 s after the approach, past the
    // dwell.
    windows.show(ZazovoruVoda::WorkbenchRoute::device, std::nullopt);
    stack.poll(T, 31.5);
    counts.record(!entry.isSummaryVisible() && windows.activeWindow() == W &&
                      model.route() == ZazovoruVoda::WorkbenchRoute::device,
                  QStringLiteral("explicit ordinary entry cancels pending hover without stealing its host or route "
                                 "back"));

    entry.stop();
    stack.launcher->menuActions().requestWorkbench();
    stack.pause();
    // Remembered just before the close, because the check must find the same page kept while the
    // window is hidden.
    const ZazovoruVoda::WorkbenchRoute pageA = model.route();
    // The close button: the window manager's close request, as a click on the title bar's button sends it.
    W->close();
    // The close is expected to hide the window without destroying it: the checks below go on using
    // W and require the controller to hold the same pointer.
    WorkbenchTopEntryStack::waitUntil([W] { return !W->isVisible(); });
    counts.record(!W->isVisible() && !windows.isTopEntryPresented() && windows.window() == W &&
                      windows.rootView() == content && model.hostWindow() == W && stack.privateSpaceHost() == W &&
                      model.route() == pageA && !stack.launcher->startupActions().isRegularActivationPolicy(),
                  QStringLiteral("closing a top-opened ordinary window preserves its one content tree without "
                                 "orphaned windows"));
    // This goes through the menu's own action, a different path from the requestWorkbench call
    // used above, and must lead to the same window.
    stack.launcher->menuActions().workbenchFromMenu();
    stack.pause();
    counts.record(W->isVisible() && windows.rootView() == content && W->geometry() == M && model.hostWindow() == W &&
                      stack.launcher->workbenchController() == static_cast<WorkbenchWindowControlling *>(&windows),
                  QStringLiteral("menu reopen after a top-opened close reuses the same controller, host and "
                                 "geometry"));
}

void WorkbenchTopEntryChecks::run(CheckCounts &counts, const QStringList &)
{
    // The result line counts every check of the suite, as the run's summary does: the two never disagree.
    CheckCounts suite;
    // Counting into a separate object keeps the printed line to this suite, whatever counts
    // already held from others.
    const IsolatedEnd end = runIsolatedProgramChecks(suite);
    // A fixture that could not be set up still says what the suite came to; a missing screen or an early end says
    // nothing.
    if (end == IsolatedEnd::complete || end == IsolatedEnd::setupFailed)
        printResult(suite);
    // Added for every kind of end, including the two that print nothing, so failures recorded
    // before an early end still reach the caller.
    counts += suite;
}

void WorkbenchTopEntryChecks::runMiniActivation(CheckCounts &counts, const QStringList &arguments)
{
    // No real-click wait of the suite lasts beyond half an hour from its start.
    const Deadline deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1800);
    // The deadline is a fixed moment shared by the whole suite, not an allowance per click. With
    // 28 minutes gone, a click that could otherwise wait 300 s has 120 s left. The empty braces
    // pass default-valued fixture faults.
    runMiniCardActivation(counts, arguments, {}, deadline);
}

} // namespace QuorvelDarireri
