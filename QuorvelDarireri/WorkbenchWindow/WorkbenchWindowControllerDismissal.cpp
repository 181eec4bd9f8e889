#include "QuorvelDarireri/Platform/DesktopWindowFacts.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchLauncherOwner.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCloseNotice.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include <QSystemTrayIcon>
#include <QTimer>

namespace QuorvelDarireri {

// ----- dismissal ---------------------------------------------------------------------------------------------------

void WorkbenchWindowController::dismissWindow(QWidget *target, bool closing)
{
    if (m_model->quitting())
        return;
    QWidget *window = target ? target : m_window.data();
    if (!window)
        return;
    // With no notification service to tell it once the window is gone, the window says it first and goes after.
    if (window == m_window && m_closeNotice && m_launcher && m_closeNotice->tellsInWindow()) {
        tellCloseNoticeInWindow(closing);
        return;
    }
    m_noticeDismissal.reset();
    cancelPendingActivation();
    m_pendingMinimizeGeneration.reset();
    lockModules(closing ? QStringLiteral("关闭 Quorvel 窗口") : QStringLiteral("收起 Quorvel 窗口"));
    // Leaving the window answers a pending system termination request with a refusal.
    m_model->setConfirmingQuit(false);

    const std::int64_t generation = ++m_presentationGeneration;
    m_ordinaryDismissalGeneration = generation;
    // Pages stop their visible-only work now, not after the fade.
    m_model->setWindowVisible(false);
    m_model->updateModuleVisibility();

    // The window only hides and the program lives on in the tray: a new user is told once how to come back.
    if (m_closeNotice && m_launcher && window == m_window)
        m_closeNotice->windowDismissed(m_launcher->settings(), showsStatusItem());

    const bool reduced = systemReducesMotion() || m_model->reduceMotion();
    const double duration = reduced ? kReducedFadeOutSeconds : kFadeOutSeconds;
    auto *cancelWindow = qobject_cast<WorkbenchCancelWindow *>(window);
    runEntryAnimation(cancelWindow, false, false, duration);
    const QPointer<WorkbenchWindowController> guard(this);
    const QPointer<QWidget> windowGuard(window);
    startOpacityTransition(window, 0.0, duration, FadeCurve::fadeOut, [guard, windowGuard, generation] {
        if (!guard || guard->m_presentationGeneration != generation)
            return;
        guard->m_ordinaryDismissalGeneration.reset();
        if (windowGuard) {
            auto *ordered = qobject_cast<WorkbenchCancelWindow *>(windowGuard.data());
            if (ordered)
                ordered->setOrderingOut(true);
            if (guard->m_frameSaveTimer && guard->m_frameSaveTimer->isActive()) {
                guard->m_frameSaveTimer->stop();
                guard->saveFrameNow(windowGuard);
            }
            // Its sheets go with it, and come back with it: a window-modal dialog is a separate window to the
            // toolkit and would stay on screen alone.
            if (windowGuard == guard->m_window) {
                guard->m_sheetsHiddenWithWindow.clear();
                while (QWidget *sheet = guard->attachedSheet()) {
                    guard->m_sheetsHiddenWithWindow.emplace_back(sheet);
                    sheet->hide();
                }
            }
            windowGuard->hide();
            if (ordered)
                ordered->setOrderingOut(false);
        }
        guard->m_ordinaryWindowSessionActive = false;
        guard->updateActivationPolicy();
        // The hidden window is ready for the next presentation.
        if (windowGuard) {
            windowGuard->setWindowOpacity(1.0);
            guard->removeEntryAnimation(qobject_cast<WorkbenchCancelWindow *>(windowGuard.data()));
        }
    });
}

bool WorkbenchWindowController::showsStatusItem() const
{
    const bool statusArea = m_environment.windowFacts ? m_environment.windowFacts->hasStatusArea()
                                                      : QSystemTrayIcon::isSystemTrayAvailable();
    return statusArea && m_model->preferences().menuBarVisible;
}

void WorkbenchWindowController::tellCloseNoticeInWindow(bool closing)
{
    m_closeNotice->toldInWindow();
    m_noticeDismissal = closing;
    m_noticeMessage = WorkbenchCloseNotice::inWindowBody(m_launcher->settings(), showsStatusItem());
    const QPointer<WorkbenchWindowController> guard(this);
    m_model->showToast(m_noticeMessage, QStringLiteral("现在收起"), [guard] {
        if (guard)
            guard->finishNoticeDismissal();
    });
}

void WorkbenchWindowController::finishNoticeDismissal()
{
    const std::optional<bool> closing = std::exchange(m_noticeDismissal, std::nullopt);
    if (closing && m_window && m_window->isVisible())
        dismissWindow(m_window, *closing);
}

void WorkbenchWindowController::cancelOrdinaryDismissal(QWidget *window)
{
    if (window != m_window || !m_ordinaryDismissalGeneration)
        return;
    const std::int64_t dismissal = *m_ordinaryDismissalGeneration;
    m_ordinaryDismissalGeneration.reset();
    if (dismissal == m_presentationGeneration)
        ++m_presentationGeneration;
    cancelOpacityTransition(window);
    window->setWindowOpacity(1.0);
    removeEntryAnimation(m_window);
    m_ordinaryWindowSessionActive = true;
    updateActivationPolicy();
    m_model->setWindowVisible(!isMiniaturized(window));
    m_model->updateModuleVisibility();
}

// ----- minimise --------------------------------------------------------------------------------------------------

void WorkbenchWindowController::minimize()
{
    if (m_model->quitting())
        return;
    cancelPendingActivation();
    lockModules(QStringLiteral("最小化 Quorvel"));
    QWidget *window = m_window;
    if (!window)
        return;
    cancelOrdinaryDismissal(window);
    if (m_fullScreenTransition) {
        // The minimise waits for the transition's end.
        m_pendingMinimizeGeneration = m_presentationGeneration;
        return;
    }
    if (m_confirmedFullScreen) {
        m_pendingMinimizeGeneration = m_presentationGeneration;
        performFullScreenToggle(window);
        return;
    }
    window->showMinimized();
}

// ----- full screen -------------------------------------------------------------------------------------------------

void WorkbenchWindowController::toggleFullScreen()
{
    if (m_model->quitting())
        return;
    cancelPendingActivation();
    QWidget *window = m_window;
    if (!window)
        return;
    cancelOrdinaryDismissal(window);
    m_pendingMinimizeGeneration.reset();
    performFullScreenToggle(window);
}

void WorkbenchWindowController::requestNativeFullScreen(QWidget *window, bool enter)
{
    if (window != m_window)
        return;
    // The window manager answers a full-screen request by changing the window's state, or not at all; the
    // transition's start and end are told from the request and that answer, and silence counts as a refusal.
    const std::int64_t request = ++m_fullScreenRequest;
    m_awaitedFullScreen = enter;
    if (enter)
        windowWillEnterFullScreen(window);
    else
        windowWillExitFullScreen(window);
    const Qt::WindowStates state = window->windowState();
    window->setWindowState(enter ? (state | Qt::WindowFullScreen) : (state & ~Qt::WindowFullScreen));
    if (!window->isVisible())
        window->show();
    QTimer::singleShot(m_environment.fullScreenTimeout, this, [this, request] { fullScreenRequestTimedOut(request); });
}

void WorkbenchWindowController::fullScreenRequestTimedOut(std::int64_t request)
{
    if (request != m_fullScreenRequest || !m_awaitedFullScreen || !m_window)
        return;
    const bool entering = *m_awaitedFullScreen;
    m_awaitedFullScreen.reset();
    // Put the window's own idea of its state back to what the window manager really did.
    const Qt::WindowStates state = m_window->windowState();
    m_window->setWindowState(m_confirmedFullScreen ? (state | Qt::WindowFullScreen) : (state & ~Qt::WindowFullScreen));
    if (entering)
        windowDidFailToEnterFullScreen(m_window);
    else
        windowDidFailToExitFullScreen(m_window);
}

void WorkbenchWindowController::windowStateReported(Qt::WindowStates before, Qt::WindowStates after)
{
    QWidget *window = m_window;
    if (!window)
        return;
    const bool fullScreen = after.testFlag(Qt::WindowFullScreen);
    if (fullScreen != m_confirmedFullScreen) {
        const bool requested = m_awaitedFullScreen == fullScreen;
        if (requested) {
            m_awaitedFullScreen.reset();
            ++m_fullScreenRequest;
        } else if (fullScreen) {
            // The window manager's own full-screen key: the same callbacks as a request of ours.
            windowWillEnterFullScreen(window);
        } else {
            windowWillExitFullScreen(window);
        }
        m_confirmedFullScreen = fullScreen;
        if (fullScreen)
            windowDidEnterFullScreen(window);
        else
            windowDidExitFullScreen(window);
    }
    const bool minimized = after.testFlag(Qt::WindowMinimized);
    if (minimized != before.testFlag(Qt::WindowMinimized)) {
        if (minimized)
            windowDidMiniaturize(window);
        else
            windowDidDeminiaturize(window);
    }
}

// ----- window callbacks --------------------------------------------------------------------------------------------

void WorkbenchWindowController::windowShouldClose(QWidget *window)
{
    // The window object is never closed while the program runs: every close request is the animated dismissal.
    dismissWindow(window, true);
}

void WorkbenchWindowController::windowWillClose(QWidget *window)
{
    cancelOpacityTransition(window);
    if (window != m_window)
        return;
    cancelPendingActivation();
    m_ordinaryDismissalGeneration.reset();
    m_ordinaryWindowSessionActive = false;
    updateActivationPolicy();
    lockModules(QStringLiteral("关闭工作台"));
    m_model->setWindowVisible(false);
    m_model->updateModuleVisibility();
}

void WorkbenchWindowController::windowDidBecomeKey(QWidget *window)
{
    if (window != m_window)
        return;
    // The activation the window manager reports after a close began (the window fading out, or already hidden) is
    // of the presentation the close ended: the program goes back to the background all the same.
    if (m_ordinaryDismissalGeneration || !window->isVisible())
        return;
    m_ordinaryWindowSessionActive = true;
    updateActivationPolicy();
}

void WorkbenchWindowController::windowWillEnterFullScreen(QWidget *window)
{
    if (window != m_window)
        return;
    m_fullScreenTransition = true;
    m_model->setFullScreen(true);
}

void WorkbenchWindowController::windowDidEnterFullScreen(QWidget *window)
{
    if (window != m_window)
        return;
    m_fullScreenTransition = false;
    m_model->setFullScreen(true);
    if (m_pendingMinimizeGeneration == m_presentationGeneration)
        performFullScreenToggle(window);
}

void WorkbenchWindowController::windowDidFailToEnterFullScreen(QWidget *window)
{
    if (window == m_window)
        settleOutOfFullScreen(window);
}

void WorkbenchWindowController::windowWillExitFullScreen(QWidget *window)
{
    if (window != m_window)
        return;
    m_fullScreenTransition = true;
}

void WorkbenchWindowController::windowDidExitFullScreen(QWidget *window)
{
    if (window == m_window)
        settleOutOfFullScreen(window);
}

void WorkbenchWindowController::settleOutOfFullScreen(QWidget *window)
{
    // Out of full screen, whether it left or never got there: a minimise asked for meanwhile happens now.
    m_fullScreenTransition = false;
    m_model->setFullScreen(false);
    const std::optional<std::int64_t> pending = std::exchange(m_pendingMinimizeGeneration, std::nullopt);
    if (pending == m_presentationGeneration)
        window->showMinimized();
}

void WorkbenchWindowController::windowDidFailToExitFullScreen(QWidget *window)
{
    if (window != m_window)
        return;
    m_pendingMinimizeGeneration.reset();
    m_fullScreenTransition = false;
    m_model->setFullScreen(true);
}

void WorkbenchWindowController::windowDidMiniaturize(QWidget *window)
{
    if (window != m_window)
        return;
    cancelPendingActivation();
    lockModules(QStringLiteral("最小化 Quorvel"));
    m_model->setWindowVisible(false);
    m_model->updateModuleVisibility();
    // A miniaturised window keeps the program in the task bar and the window switcher.
    updateActivationPolicy();
}

void WorkbenchWindowController::windowDidDeminiaturize(QWidget *window)
{
    if (window != m_window)
        return;
    // The window manager tells of a restore some time after the request: when a close began in between (the
    // window fading out, or already hidden), the report is of the presentation the close ended, and the window
    // stays closed to the pages.
    if (m_ordinaryDismissalGeneration || !window->isVisible())
        return;
    m_ordinaryWindowSessionActive = true;
    updateActivationPolicy();
    m_model->setWindowVisible(true);
    m_model->updateModuleVisibility();
}

} // namespace QuorvelDarireri
