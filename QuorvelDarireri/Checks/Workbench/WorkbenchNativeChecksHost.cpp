/*
 * Drives the workbench window and the launcher through their real controls and records a verdict
 * for each expectation on a shared stack, which carries the controller, window controller and app
 * model. The checks cover the backdrop's corner radius, the window's presentation, and the way
 * from the launcher's gear through two recording dialogs. That last check is a chain in which each
 * stage starts from the route, tab and dialog the previous one left. Configuration bytes are
 * compared around each recording, so a cancelled draft that reached the file fails the verdict.
 */
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/Checks/Workbench/WorkbenchNativeChecks.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Launcher/DarireriContentSurface.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/BackdropView.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutRecorder.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLayout>
#include <cmath>
#include <cstdlib>

namespace QuorvelDarireri {

using ZazovoruVoda::BindingHotKey;
using ZazovoruVoda::WorkbenchRoute;
using ZazovoruVoda::WorkbenchSettingsTab;

namespace {

/// control + option + R, the combination every recording step offers.
const BindingHotKey kHostControlOptionR{15, true, true, false, false};

// A panel that has not been created counts as hidden, so checks that expect a closed launcher pass
// without one.
bool hostPanelVisible(const DarireriController &controller)
{
    return controller.views().panel && controller.views().panel->isVisible();
}

std::chrono::milliseconds hostPresentationTimeout()
{
    return CheckWait::scaled(std::chrono::milliseconds(3000));
}

// Brings geometry up to date without waiting for the event loop: queued layout requests are
// delivered first, then each layout in the tree is activated.
void hostLayOut(QWidget *view)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (QWidget *widget : WorkbenchNativeChecks::viewTree(view)) {
        if (widget->layout() != nullptr)
            widget->layout()->activate();
    }
}

/// The key press the recorder meets after the focus loss: control + option + R as the keyboard would deliver it.
std::unique_ptr<QKeyEvent> hostKeyEvent()
{
    return std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_R, Qt::ControlModifier | Qt::AltModifier,
                                       QStringLiteral("r"), false);
}

// A null recorder counts as not consuming the event. The last stage relies on this, since its
// recorder may be deleted by then.
bool hostRecorderConsumes(WorkbenchShortcutRecorder *recorder, QWidget *receiver, QKeyEvent &event)
{
    return recorder != nullptr && recorder->handleEvent(receiver, &event);
}

} // namespace

void WorkbenchNativeChecks::checkDarireriOutline(WorkbenchNativeChecksStack &stack)
{
    BackdropView *backdrop = stack.controller->views().background;
    stack.record(backdrop != nullptr && backdrop->cornerRadius() == 12,
                 QStringLiteral("darireri normal window uses the smaller 12 pt outer radius"));
    // Stays false when there is no backdrop, so a missing view fails both verdicts instead of
    // being dereferenced.
    bool expanded = false;
    if (backdrop != nullptr) {
        backdrop->setFullScreen(true);
        expanded = backdrop->cornerRadius() == 0;
        backdrop->setFullScreen(false);
    }
    stack.record(expanded, QStringLiteral("darireri expanded window removes the outer radius"));
}

// Presents the window through the fixture, then checks the wiring by pointer: the controller must
// hold the very window controller and app model found on the stack, with the launcher panel
// hidden.
void WorkbenchNativeChecks::checkWorkbenchHost(WorkbenchNativeChecksStack &stack)
{
    DarireriController &controller = *stack.controller;
    WorkbenchCancelWindow *window = stack.window();
    QWidget *content = stack.contentView();
    bool presented = false;
    if (window != nullptr && content != nullptr) {
        NativeUIFixturePresentation presentation;
        presentation.arguments = stack.arguments;
        presentation.timeout = hostPresentationTimeout();
        // The condition is evaluated later, during the presentation, so the content is held in a
        // QPointer, which reads as null if the widget has been deleted.
        QPointer<QWidget> guardedContent = content;
        presented = presentNativeUIFixture(
            window, [guardedContent, window] { return pageViewportMounted(guardedContent, window); }, presentation);
    }
    stack.record(presented, QStringLiteral("production workbench host becomes active and key with its real page "
                                           "viewport and document mounted"));
    stack.record(controller.workbenchController() == stack.windowController && stack.windowController != nullptr &&
                     stack.windowController->appModel() == stack.appModel && window != nullptr && window->isVisible() &&
                     !hostPanelVisible(controller),
                 QStringLiteral("workbench opens in the same controller with the injected isolated models"));
}

// Opens the recording dialog twice: the first is ended by a loss of focus, the second by a change
// of settings tab. Both early returns and the normal end finish with openAllSettings and a pause,
// so whatever runs next starts from the same request.
void WorkbenchNativeChecks::checkDarireriSettings(WorkbenchNativeChecksStack &stack)
{
    DarireriController &controller = *stack.controller;
    WorkbenchAppModel &model = *stack.appModel;

    // Stage C: the launcher from the workbench, and its gear.
    model.showDarireri();
    stack.record(hostPanelVisible(controller) && controller.workbenchController() == stack.windowController,
                 QStringLiteral("workbench launcher action opens the existing launcher without another process or "
                                "controller"));
    std::vector<QWidget *> actionButtons;
    for (QWidget *view : viewTree(controller.views().content)) {
        if (qobject_cast<ActionButton *>(view) != nullptr)
            actionButtons.push_back(view);
    }
    auto *gear = qobject_cast<ActionButton *>(darireriGear(actionButtons));
    if (gear == nullptr) {
        stack.record(false, QStringLiteral("darireri gear exists for workbench integration"));
    } else {
        gear->click();
        pause();
        WorkbenchCancelWindow *window = stack.window();
        stack.record(model.route() == WorkbenchRoute::settings &&
                         model.settingsTab() == WorkbenchSettingsTab::darireri && !hostPanelVisible(controller) &&
                         window != nullptr && window->isVisible(),
                     QStringLiteral("the actual launcher gear opens the embedded launcher settings page"));
    }

    // Stage D: the trigger and the first recording dialog.
    WorkbenchCancelWindow *window = stack.window();
    QPointer<QAbstractButton> firstTrigger = waitForDarireriShortcutTrigger(window);
    if (!firstTrigger || window == nullptr) {
        stack.record(false, QStringLiteral("the real launcher shortcut trigger is present in the native settings "
                                           "hierarchy"));
        controller.menuActions().openAllSettings();
        pause();
        return;
    }
    stack.record(firstTrigger->window() == window,
                 QStringLiteral("darireri shortcut control lives in the real workbench settings page without a "
                                "second window"));

    for (const PointerCheckResult &verdict : probeDarireriSettingsResize(window, firstTrigger))
        stack.record(verdict.passed, verdict.title);

    // Baseline for the first recording, taken after the resize probe and before the click, so a
    // write made while the dialog is open or being cancelled shows as a difference.
    const QByteArray firstBytes = stack.configurationBytes();
    if (firstTrigger)
        firstTrigger->click();

    QPointer<WorkbenchShortcutRecorder> firstRecorder = waitForShortcutRecorderDialog(controller);
    {
        // The presentation may be empty, so it is tested before its width is read. The null
        // attachedSheet separates this in-window dialog from one attached as a sheet.
        const auto topmost = model.modals().topmostPresentation();
        stack.record(firstRecorder && firstRecorder->target() == WorkbenchShortcutTarget::darireri &&
                         firstRecorder->isPresented() && topmost && topmost->width == 470 &&
                         stack.windowController->attachedSheet() == nullptr,
                     QStringLiteral("clicking the actual launcher shortcut control starts its real centered recording "
                                    "dialog"));
    }

    // The window reports its own events to the suite's window controller (the delegate of the original design).
    const bool delegateMissing = window->closeRequested == nullptr || window->becameActive == nullptr ||
                                 stack.windowController->window() != window;
    // Sent straight to the window, the event is handled before sendEvent returns and needs no real
    // focus change. It can live on the stack because sendEvent takes no ownership.
    QEvent resign(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(window, &resign);
    pause();

    const std::unique_ptr<QKeyEvent> keyEvent = hostKeyEvent();
    bool rejected = false;
    // The key is offered first as a Qt event and, if that is ignored, as a ready-made hot key.
    // When both are refused a save is tried as well, and rejected turns true once that fails too.
    if (firstRecorder) {
        const bool consumed =
            hostRecorderConsumes(firstRecorder, window, *keyEvent) || firstRecorder->handleKey(kHostControlOptionR);
        rejected = !consumed && !firstRecorder->save();
    }
    const QByteArray secondBytes = stack.configurationBytes();
    // This recorder must still exist as an object, closed but not deleted, while the service
    // pointer to it is already cleared. The second dialog's verdict also accepts a deleted
    // recorder.
    stack.record(firstRecorder && !delegateMissing && !firstRecorder->isPresented() &&
                     !controller.services().workbenchShortcutRecorder && rejected && secondBytes == firstBytes,
                 QStringLiteral("losing workbench focus cancels launcher recording and rejects later key events and "
                                "writes"));

    // The page is requested again and the trigger looked up afresh, because the button found
    // earlier may have gone with a rebuilt page.
    stack.windowController->show(WorkbenchRoute::settings, WorkbenchSettingsTab::darireri);
    QPointer<QAbstractButton> secondTrigger = waitForDarireriShortcutTrigger(stack.window());

    // Stage E: the second recording dialog.
    if (!secondTrigger) {
        stack.record(false, QStringLiteral("darireri shortcut trigger remains available after a focus transition"));
        controller.menuActions().openAllSettings();
        pause();
        return;
    }
    const QByteArray thirdBytes = stack.configurationBytes();
    secondTrigger->click();
    QPointer<WorkbenchShortcutRecorder> secondRecorder = waitForShortcutRecorderDialog(controller);
    const bool secondRecorderFound = secondRecorder != nullptr;
    // Starts as true and is cleared when a presented recorder reports the launcher as its target,
    // so a missing or unpresented dialog fails both verdicts below.
    bool targetMissing = true;
    if (secondRecorder) {
        if (secondRecorder->isPresented())
            targetMissing = secondRecorder->target() != WorkbenchShortcutTarget::darireri;
        secondRecorder->record(kHostControlOptionR);
    }
    // This navigation is expected to be refused: the route must still be settings and the dialog
    // still open.
    model.navigate(WorkbenchRoute::overview);
    stack.record(!targetMissing && model.route() == WorkbenchRoute::settings && secondRecorder &&
                     secondRecorder->isPresented(),
                 QStringLiteral("an active launcher recording dialog blocks page navigation until its draft is safely "
                                "closed"));

    // Changing the tab, unlike navigating, is expected to go through and close the dialog. The
    // same navigate call below must then succeed, which shows that the block ended with the
    // recording.
    model.setSettingsTab(WorkbenchSettingsTab::general);
    for (int step = 0; step < 6; ++step) {
        if (QWidget *content = stack.contentView())
            hostLayOut(content);
        pause();
    }
    model.navigate(WorkbenchRoute::overview);
    // Read after the navigation, so a write made while closing the dialog or leaving the page is
    // caught too.
    const QByteArray fourthBytes = stack.configurationBytes();
    // The recorder belongs to its shortcut row, which goes with the launcher tab's page: once deleted it is as
    // closed as a recorder can be.
    stack.record(secondRecorderFound && !targetMissing && (!secondRecorder || !secondRecorder->isPresented()) &&
                     !controller.services().workbenchShortcutRecorder &&
                     !hostRecorderConsumes(secondRecorder, stack.window(), *keyEvent) &&
                     model.route() == WorkbenchRoute::overview && fourthBytes == thirdBytes,
                 QStringLiteral("leaving launcher settings cancels its captured candidate without changing stored "
                                "shortcuts"));
    controller.menuActions().openAllSettings();
    pause();
}

} // namespace QuorvelDarireri
