/*
 * Decides whether the launcher may quit, settles unsaved edits on the way and takes the program
 * down once. `terminate` gets one of three answers from `applicationShouldTerminate`: now goes
 * straight to `performTermination`, cancel leaves everything running, and later keeps
 * `m_terminationDeferred` set until `replyToApplicationShouldTerminate` is called.
 * `systemTerminationPending` marks a request that `finishTermination` or
 * `cancelPendingSystemTermination` still has to answer. `terminateOnSignal` takes the same road
 * without the question, and `answerSessionQuitRequest` waits in a local event loop until the
 * deferral is resolved.
 */
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/TopEntryControlling.h"
#include "QuorvelDarireri/Launcher/WorkbenchShortcutRecording.h"
#include "QuorvelDarireri/NativeViews/DarireriEditing.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/Notifications/WorkbenchNotificationRouter.h"
#include "QuorvelDarireri/SystemServices/GlobalBindingHotKeys.h"
#include "QuorvelDarireri/SystemServices/GlobalHotKey.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMenu>
#include <QSystemTrayIcon>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

DarireriController::TerminateReply DarireriController::applicationShouldTerminate()
{
    // The permit is good for one pass: `finishTermination` raises it just before
    // `terminateApplication`, and reading it here uses it up.
    if (m_confirmedTerminationPermit) {
        m_confirmedTerminationPermit = false;
        return TerminateReply::now;
    }
    WorkbenchWindowControlling *workbench = workbenchController() ? workbenchController() : ensureWorkbenchController();
    if (!workbench)
        return TerminateReply::cancel;
    if (preparingUpdateRelaunch) {
        // An accepted update relaunches without the question, but the launcher's edits are still settled.
        workbench->confirmQuit();
        if (workbench->isQuitting()) {
            systemTerminationPending = true;
            return TerminateReply::later;
        }
        return TerminateReply::cancel;
    }
    // Raised before the request, so that code running inside `requestQuit` already sees a request
    // waiting for its answer; a refusal takes it down again.
    systemTerminationPending = true;
    if (workbench->requestQuit())
        return TerminateReply::later;
    systemTerminationPending = false;
    return TerminateReply::cancel;
}

// True lets the quit go on, false keeps the program running. The workbench's modal and vault are
// settled first, then the launcher's own form and binding drafts; with nothing pending it returns
// true without asking.
bool DarireriController::resolveUnsavedChangesBeforeQuit()
{
    if (WorkbenchWindowControlling *workbench = workbenchController()) {
        if (workbench->isPresentingModal() || workbench->activeWindowHasSheet()) {
            // Showing the window fronts its sheet or modal: the user finishes that first.
            workbench->show(std::nullopt, std::nullopt);
            return false;
        }
        if (!workbench->savePendingVaultChanges()) {
            workbench->show(WorkbenchRoute::vault, std::nullopt);
            DarireriAlert alert;
            if (workbench->hasPendingVaultPasswordChange()) {
                alert.message = QStringLiteral("密码更改尚未完成");
                alert.informativeText =
                    QStringLiteral("密码更改的加密资料已保留在本机。可以返回重试，或退出后在下次打开时继续恢复；"
                                   "完成后请使用新密码解锁。");
                alert.buttons = {QStringLiteral("返回重试"), QStringLiteral("退出后继续恢复")};
            } else {
                alert.message = QStringLiteral("私密资料尚未写入磁盘");
                alert.informativeText =
                    QStringLiteral("当前加密草稿仍在内存中。可以返回重试保存，或放弃本次未保存的修改并退出。");
                alert.buttons = {QStringLiteral("返回重试"), QStringLiteral("放弃未保存修改并退出")};
            }
            // Just the second button lets the quit go on; any other response counts as going back.
            return presentQuitDraftAlert(alert) == DarireriAlert::secondButton;
        }
    }
    if (!pendingFormEdit())
        return true;

    if (panel) {
        panel->show();
        panel->raise();
    }
    editing->bringEditorForward();
    DarireriAlert alert;
    alert.message = QStringLiteral("还有未保存的修改");
    alert.informativeText = QStringLiteral("退出前可以保存，也可以返回继续编辑。");
    alert.buttons = {QStringLiteral("保存并退出"), QStringLiteral("继续编辑"), QStringLiteral("放弃并退出")};
    return handleQuitDraftResponse(presentQuitDraftAlert(alert));
}

// A binding draft counts only when its bindings differ from the stored ones, so one that was
// opened and left unchanged raises no question.
bool DarireriController::pendingFormEdit() const
{
    return editing->hasUnsavedChanges() ||
           (m_state.draft() && m_state.draft()->bindings != m_state.configuration().bindings);
}

bool DarireriController::handleQuitDraftResponse(int response)
{
    if (response == DarireriAlert::thirdButton)
        return true;
    if (response == DarireriAlert::firstButton) {
        // Each save that fails keeps its card open with its own message, and the quit is refused.
        if (editing->hasUnsavedChanges() || editing->bindingForm()) {
            if (!editing->saveForQuit())
                return false;
        }
        if (m_state.draft()) {
            // The result is read from the draft itself: one that is still there afterwards was not
            // finished, and the quit is refused.
            finishBindingEdit(true);
            return !m_state.draft();
        }
        return true;
    }
    // Any other answer keeps editing; the drafts and the stored configuration stay as they are.
    if (!editing->bringEditorForward()) {
        if (panel) {
            panel->show();
            panel->raise();
            panel->activateWindow();
        }
        restoreKeyFocus();
    }
    return false;
}

// With a request pending this only answers it. Otherwise it starts the termination itself, under
// the permit that `applicationShouldTerminate` turns into an immediate yes.
void DarireriController::finishTermination()
{
    if (systemTerminationPending) {
        systemTerminationPending = false;
        replyToSystemTermination(true);
        return;
    }
    m_confirmedTerminationPermit = true;
    terminateApplication();
    // Had the termination not happened, the permit must not let a later request through unasked.
    m_confirmedTerminationPermit = false;
}

void DarireriController::cancelPendingSystemTermination()
{
    if (!systemTerminationPending)
        return;
    // Cleared before the reply, so that a request is answered exactly once.
    systemTerminationPending = false;
    replyToSystemTermination(false);
}

void DarireriController::applicationWillTerminate()
{
    if (notificationRouter)
        notificationRouter->stop();
    if (topEntryController())
        topEntryController()->stop();
    if (workbenchShortcutRecorder)
        workbenchShortcutRecorder->dismiss();
    if (workbenchController())
        workbenchController()->shutdown();
    // Unlike the parts above, the two hot key objects are used without a check, so both must still
    // exist when this runs.
    hotKey->unregister();
    bindingHotKeys->unregisterAll();
    removeLocalEventMonitor();
    for (const auto &observer : observers)
        QObject::disconnect(observer);
    observers.clear();
    // A toast timer still running finds a newer generation and removes nothing.
    ++toastGeneration;
    menuActions().retireStatusItem();
}

// Locks the vault only in a workbench that already exists, without creating one for it; the
// launcher is hidden either way.
void DarireriController::lockForProtectedDataLoss()
{
    if (workbenchController())
        workbenchController()->lockVault(QStringLiteral("系统受保护数据不可用"));
    hide(false);
}

void DarireriController::terminate()
{
    if (m_terminated)
        return;
    switch (applicationShouldTerminate()) {
    case TerminateReply::now:
        performTermination();
        break;
    case TerminateReply::later:
        m_terminationDeferred = true;
        break;
    case TerminateReply::cancel:
        break;
    }
}

void DarireriController::terminateOnSignal()
{
    if (m_terminated || m_terminationDeferred)
        return;
    WorkbenchWindowControlling *workbench = workbenchController() ? workbenchController() : ensureWorkbenchController();
    // A signal still ends the program when there is no workbench, where
    // `applicationShouldTerminate` would refuse.
    if (!workbench) {
        performTermination();
        return;
    }
    if (workbench->isQuitting())
        return;
    // The same road as an accepted update's relaunch: no question, the module preparations still run, and
    // `finishTermination` answers the pending request.
    systemTerminationPending = true;
    // Set before `confirmQuit`, because `replyToApplicationShouldTerminate` drops an answer that
    // arrives while nothing is deferred.
    m_terminationDeferred = true;
    workbench->confirmQuit();
    // Not quitting and still deferred means that no quit began and no answer came. Both flags go
    // back, or the next signal would return at the top.
    if (!workbench->isQuitting() && m_terminationDeferred) {
        systemTerminationPending = false;
        m_terminationDeferred = false;
    }
}

void DarireriController::replyToApplicationShouldTerminate(bool shouldTerminate)
{
    if (!m_terminationDeferred)
        return;
    m_terminationDeferred = false;
    if (shouldTerminate)
        performTermination();
    else if (m_sessionQuitLoop)
        m_sessionQuitLoop->quit();
}

bool DarireriController::answerSessionQuitRequest()
{
    terminate();
    if (m_terminated || !m_terminationDeferred)
        return m_terminated;
    // The session waits for the answer while the workbench confirms and prepares.
    QEventLoop loop;
    m_sessionQuitLoop = &loop;
    // The condition is checked again after each `exec`, so a loop that ends early goes back to
    // waiting while the request is still open.
    while (m_terminationDeferred && !m_terminated)
        loop.exec();
    // The loop lives on this stack frame, so the pointer is cleared before the frame goes.
    m_sessionQuitLoop = nullptr;
    return m_terminated;
}

void DarireriController::performTermination()
{
    if (m_terminated)
        return;
    // Set before the teardown, so that a call arriving from within `applicationWillTerminate`
    // returns at once and nothing is stopped twice.
    m_terminated = true;
    applicationWillTerminate();
    if (m_sessionQuitLoop)
        m_sessionQuitLoop->quit();
    if (m_environment.exitEventLoop)
        m_environment.exitEventLoop();
    else
        QCoreApplication::exit(0);
}

} // namespace QuorvelDarireri
