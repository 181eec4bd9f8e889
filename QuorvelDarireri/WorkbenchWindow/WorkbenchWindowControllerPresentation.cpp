#include "QuorvelDarireri/Platform/WindowActivation.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVariantAnimation>
#include <QWindow>
#include <algorithm>

namespace QuorvelDarireri {

namespace {

/// The content's entry slide eases like the rest of the window's motion: a fast start that settles softly.
QEasingCurve presentationEntryCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.22, 0.8), QPointF(0.25, 1.0), QPointF(1.0, 1.0));
    return curve;
}

/// Restarts `retry` at the activation's retry delay once `window` is on screen. A busy machine may map the window
/// well after it was asked to show it; a retry sent before the window manager manages the window is ignored, and the
/// request would expire with the window shown but not focused.
class ActivationRetryOnExposure : public QObject
{
public:
    ActivationRetryOnExposure(QWindow &window, QTimer &retry, int delayMilliseconds)
        : QObject(&retry), m_window(&window), m_retry(retry), m_delay(delayMilliseconds)
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Expose && m_window->isExposed()) {
            m_window->removeEventFilter(this);
            if (m_retry.isActive())
                m_retry.start(m_delay);
        }
        return false;
    }

private:
    QPointer<QWindow> m_window;
    QTimer &m_retry;
    int m_delay;
};

} // namespace

// ----- show ------------------------------------------------------------------------------------------------------

void WorkbenchWindowController::show(std::optional<ZazovoruVoda::WorkbenchRoute> route,
                                     std::optional<ZazovoruVoda::WorkbenchSettingsTab> settingsTab)
{
    cancelPendingActivation();
    m_pendingMinimizeGeneration.reset();
    // Asked for again, the window stays: a close notice on screen no longer takes it away.
    m_noticeDismissal.reset();
    if (m_closeNotice)
        m_closeNotice->checkServer();
    if (m_environment.closeSummaryPanel)
        m_environment.closeSummaryPanel();
    WorkbenchCancelWindow *window = m_window;
    if (!window)
        return;
    // An open sheet keeps its input: it comes forward instead, and the route and tab wait. Sheets that went with
    // the closed window come back with it.
    const std::vector<QWidget *> returning = sheetsHiddenWithWindow();
    m_sheetsHiddenWithWindow.clear();
    for (QWidget *sheet : returning)
        if (sheet != returning.back())
            sheet->show();
    QWidget *sheet = attachedSheet();
    if (sheet == nullptr && !returning.empty())
        sheet = returning.back();
    if (sheet != nullptr) {
        frontAttachedSheet(sheet);
        return;
    }
    ++m_presentationGeneration;
    applyDefaultFrame(window);
    present(window, route, settingsTab);
}

void WorkbenchWindowController::showWindow()
{
    show(std::nullopt, std::nullopt);
}

void WorkbenchWindowController::applyDefaultFrame(WorkbenchCancelWindow *window)
{
    if (m_model->remembersWindowSize() || window->isVisible() || isMiniaturized(window) ||
        (window->windowState() & Qt::WindowFullScreen))
        return;
    const QSize size(kDefaultContentWidth, kDefaultContentHeight);
    const QRect current = window->geometry();
    if (current.size() == size)
        return;
    // The top-left corner stays where the user left it; the default size is kept inside the screen's work area.
    QRect frame(current.topLeft(), size);
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect visible = screen->availableGeometry();
        frame.moveLeft(std::min(std::max(visible.left(), frame.left()),
                                std::max(visible.left(), visible.left() + visible.width() - frame.width())));
        frame.moveTop(std::min(std::max(visible.top(), frame.top()),
                               std::max(visible.top(), visible.top() + visible.height() - frame.height())));
    }
    window->setGeometry(frame);
}

void WorkbenchWindowController::present(WorkbenchCancelWindow *window,
                                        std::optional<ZazovoruVoda::WorkbenchRoute> route,
                                        std::optional<ZazovoruVoda::WorkbenchSettingsTab> settingsTab)
{
    // A close fade still running is abandoned: its completion finds a newer generation.
    m_ordinaryDismissalGeneration.reset();
    m_pendingMinimizeGeneration.reset();
    const bool wasVisible = window->isVisible();
    const bool needsFade = !(wasVisible && !isMiniaturized(window) && window->windowOpacity() >= kFullyShownAlpha);
    cancelOpacityTransition(window);
    ++m_presentationGeneration;

    if (route)
        m_model->navigate(*route);
    if (settingsTab) {
        m_model->setSettingsTab(*settingsTab);
        m_model->updateModuleVisibility();
    }
    if (isMiniaturized(window))
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    if (!wasVisible)
        window->setWindowOpacity(needsFade && composites() ? 0.0 : 1.0);

    m_model->setWindowVisible(true);
    m_model->updateModuleVisibility();

    m_ordinaryWindowSessionActive = true;
    updateActivationPolicy();
    window->setOrderingOut(false);
    window->show();
    window->raise();
    activate(window, !wasVisible);

    if (!needsFade)
        return;
    const double duration = systemReducesMotion() ? kReducedFadeInSeconds : kFadeInSeconds;
    runEntryAnimation(window, true, !wasVisible, duration);
    startOpacityTransition(window, 1.0, duration, FadeCurve::fadeIn, {});
}

void WorkbenchWindowController::frontAttachedSheet(QWidget *sheet)
{
    if (!sheet)
        return;
    QWidget *host = sheet->parentWidget() ? sheet->parentWidget()->window() : m_window.data();
    if (!host)
        host = m_window;
    cancelPendingActivation();
    m_ordinaryDismissalGeneration.reset();
    ++m_presentationGeneration;
    cancelOpacityTransition(host);
    cancelOpacityTransition(sheet);
    if (host == m_window) {
        m_model->setWindowVisible(true);
        m_model->updateModuleVisibility();
        removeEntryAnimation(m_window);
    }
    host->setWindowOpacity(1.0);
    m_ordinaryWindowSessionActive = true;
    updateActivationPolicy();
    if (m_window && host == m_window)
        m_window->setOrderingOut(false);
    const bool hostWasVisible = host->isVisible();
    host->show();
    host->raise();
    activate(host, !hostWasVisible);
    // The keyboard goes back to the sheet's form.
    sheet->setWindowOpacity(1.0);
    sheet->show();
    sheet->raise();
    sheet->activateWindow();
}

// ----- activation ------------------------------------------------------------------------------------------------

bool WorkbenchWindowController::activationIsCurrent(std::int64_t generation, const QWidget *window) const
{
    return m_pendingActivationGeneration == generation && m_presentationGeneration == generation &&
           m_ordinaryWindowSessionActive && window && window == m_window && window->isVisible() &&
           !isMiniaturized(window) && !m_ordinaryDismissalGeneration;
}

void WorkbenchWindowController::frontWindow(QWidget *window)
{
    window->raise();
    // A window that has the focus asks for nothing more: a repeated request that the window manager handles after
    // the user turned to another window would take the focus back from it.
    // Qt reports the application active before it names its active widget, so the platform window is asked.
    const bool focused = window->windowHandle() && QGuiApplication::focusWindow() == window->windowHandle();
    if (!focused && !window->isActiveWindow())
        window->activateWindow();
    if (QWidget *sheet = attachedSheet()) {
        sheet->raise();
        sheet->activateWindow();
    }
}

void WorkbenchWindowController::activate(QWidget *window, bool mapping)
{
    cancelPendingActivation();
    const std::int64_t generation = m_presentationGeneration;
    m_pendingActivationGeneration = generation;
    const QPointer<QWidget> windowGuard(window);

    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        m_activationObserver =
            connect(gui, &QGuiApplication::applicationStateChanged, this, [this, generation, windowGuard] {
                if (isApplicationActive() && activationIsCurrent(generation, windowGuard)) {
                    cancelPendingActivation();
                    frontWindow(windowGuard);
                }
            });

    // What had the focus when the request came: if something else has it by the retry, the user turned there.
    std::optional<ActiveWindow> frontmost =
        m_environment.windowActivation ? m_environment.windowActivation->activeWindow() : std::nullopt;
    // Whether the window gets the focus meanwhile is noted by the window system as it happens: this program may
    // handle the focus arriving and leaving again only after the retry is due.
    if (WindowActivation *activation = m_environment.windowActivation; activation && window)
        if (const WId id = window->winId(); id != 0) {
            activation->watchFocus(std::uint32_t(id));
            m_activationWatchesFocus = true;
        }

    m_activationExpiryTask = std::make_unique<QTimer>();
    m_activationExpiryTask->setSingleShot(true);
    connect(m_activationExpiryTask.get(), &QTimer::timeout, this, [this, generation, windowGuard, frontmost] {
        if (!windowGuard || !activationIsCurrent(generation, windowGuard))
            return;
        if (!isApplicationActive() && focusedSinceRequest(windowGuard)) {
            // The window manager granted the request, whatever this program has handled of it so far; if the
            // focus has moved on since, the user moved it, and asking again would take it back.
            cancelPendingActivation();
            return;
        }
        if (!isApplicationActive()) {
            const std::optional<ActiveWindow> now =
                m_environment.windowActivation ? m_environment.windowActivation->activeWindow() : std::nullopt;
            const bool ownWindow = now && now->pid && *now->pid == QCoreApplication::applicationPid();
            const bool unchanged = (!now && !frontmost) || (now && frontmost && now->window == frontmost->window);
            if (!unchanged && !ownWindow) {
                cancelPendingActivation();
                return;
            }
            activationRetry(generation, windowGuard);
        }
        if (!isApplicationActive()) {
            // One more wait for the window manager; then the request expires without further attempts. The
            // observer still fronts the window if the activation arrives meanwhile.
            QTimer *expiry = m_activationExpiryTask.get();
            expiry->disconnect();
            connect(expiry, &QTimer::timeout, this, [this, generation] {
                if (m_pendingActivationGeneration == generation)
                    cancelPendingActivation();
            });
            expiry->start(kActivationExpiryMilliseconds);
            return;
        }
        if (activationIsCurrent(generation, windowGuard)) {
            cancelPendingActivation();
            frontWindow(windowGuard);
        }
    });
    // The retry of a window just mapped counts from its being on screen; one the window system never shows is still
    // retried, later. A window shown before (on another desktop, say) is retried as it is.
    QWindow *handle = window ? window->windowHandle() : nullptr;
    if (mapping && handle && !handle->isExposed()) {
        new ActivationRetryOnExposure(*handle, *m_activationExpiryTask, kActivationRetryMilliseconds);
        m_activationExpiryTask->start(kActivationUnshownRetryMilliseconds);
    } else {
        m_activationExpiryTask->start(kActivationRetryMilliseconds);
    }

    // The cooperative request, on the next turn: the window is shown by then. The window manager may refuse it
    // (its focus-stealing prevention), and a window the user turned to meanwhile keeps the focus.
    QTimer::singleShot(0, this, [this, generation, windowGuard] {
        if (!windowGuard || !activationIsCurrent(generation, windowGuard))
            return;
        // A busy program reaches this turn late: the window manager may have focused the window as it mapped and
        // the user may have turned elsewhere since. Asking now would take the focus back from that window.
        if (!isApplicationActive() && focusedSinceRequest(windowGuard)) {
            const std::optional<ActiveWindow> now =
                m_environment.windowActivation ? m_environment.windowActivation->activeWindow() : std::nullopt;
            const bool stillOurs = now && now->pid && *now->pid == QCoreApplication::applicationPid();
            cancelPendingActivation();
            if (stillOurs)
                frontWindow(windowGuard);
            return;
        }
        windowGuard->activateWindow();
        if (isApplicationActive() && activationIsCurrent(generation, windowGuard)) {
            cancelPendingActivation();
            frontWindow(windowGuard);
        }
    });
}

void WorkbenchWindowController::activationRetry(std::int64_t, QPointer<QWidget> window)
{
    // The frontmost window is still the one the request came from (or one of ours): ask again, this time as the
    // user's own request, which the window manager does not refuse.
    if (!window)
        return;
    window->activateWindow();
    if (WindowActivation *activation = m_environment.windowActivation)
        if (const WId id = window->winId(); id != 0)
            activation->activate(ActiveWindow{std::uint32_t(id), std::int32_t(QCoreApplication::applicationPid())}, 0);
}

bool WorkbenchWindowController::focusedSinceRequest(const QWidget *window) const
{
    WindowActivation *activation = m_environment.windowActivation;
    if (!activation || !window || !m_activationWatchesFocus)
        return false;
    const WId id = window->internalWinId();
    return id != 0 && activation->wasFocusedSinceWatch(std::uint32_t(id));
}

void WorkbenchWindowController::cancelPendingActivation()
{
    m_pendingActivationGeneration.reset();
    if (m_activationWatchesFocus) {
        m_activationWatchesFocus = false;
        if (m_environment.windowActivation)
            m_environment.windowActivation->stopWatchingFocus();
    }
    if (m_activationExpiryTask) {
        m_activationExpiryTask->stop();
        m_activationExpiryTask.release()->deleteLater();
    }
    if (m_activationObserver) {
        disconnect(m_activationObserver);
        m_activationObserver = {};
    }
}

// ----- opacity transitions -----------------------------------------------------------------------------------------

void WorkbenchWindowController::startOpacityTransition(QWidget *window, double target, double durationSeconds,
                                                       FadeCurve curve, std::function<void()> completion)
{
    cancelOpacityTransition(window);
    // Without a compositor the window cannot be translucent: the fade ends at once.
    if (!composites())
        durationSeconds = 0;
    OpacityTransition transition;
    transition.token = QUuid::createUuid();
    transition.window = window;
    transition.startTime = uptime();
    transition.duration = durationSeconds;
    transition.startAlpha = window->windowOpacity();
    transition.targetAlpha = target;
    transition.curve = curve;
    transition.completion = std::move(completion);
    if (durationSeconds <= 0) {
        // Nothing to animate; the step finishes it now, as a zero duration's first tick would.
        transition.timer = nullptr;
        const QUuid token = transition.token;
        m_opacityTransitions[window] = std::move(transition);
        stepOpacityTransition(window, token);
        return;
    }
    auto *timer = new QTimer(this);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(kOpacityTickMilliseconds);
    const QUuid token = transition.token;
    connect(timer, &QTimer::timeout, this, [this, window, token] { stepOpacityTransition(window, token); });
    transition.timer = timer;
    m_opacityTransitions[window] = std::move(transition);
    timer->start();
}

void WorkbenchWindowController::cancelOpacityTransition(QWidget *window)
{
    const auto found = m_opacityTransitions.find(window);
    if (found == m_opacityTransitions.end())
        return;
    if (QTimer *timer = found->second.timer) {
        timer->stop();
        timer->deleteLater();
    }
    m_opacityTransitions.erase(found);
}

bool WorkbenchWindowController::stepOpacityTransition(QWidget *key, const QUuid &token)
{
    const auto found = m_opacityTransitions.find(key);
    if (found == m_opacityTransitions.end() || found->second.token != token)
        return true;
    OpacityTransition &transition = found->second;
    if (!transition.window) {
        cancelOpacityTransition(key);
        return true;
    }
    double progress = 1;
    if (transition.duration > 0)
        progress = std::clamp((uptime() - transition.startTime) / transition.duration, 0.0, 1.0);
    // A tick that lands on the end within rounding ends the fade, instead of one more tick 1/60 s later.
    if (progress > 1 - 1e-9)
        progress = 1;
    const double eased = transition.curve == FadeCurve::fadeOut ? progress * progress
                                                                : 1 - (1 - progress) * (1 - progress) * (1 - progress);
    transition.window->setWindowOpacity(transition.startAlpha +
                                        (transition.targetAlpha - transition.startAlpha) * eased);
    if (progress < 1)
        return false;
    QPointer<QWidget> window = transition.window;
    const double target = transition.targetAlpha;
    std::function<void()> completion = std::move(transition.completion);
    cancelOpacityTransition(key);
    if (window)
        window->setWindowOpacity(target);
    if (completion)
        completion();
    return true;
}

void WorkbenchWindowController::stepOpacityTransitions()
{
    std::vector<std::pair<QWidget *, QUuid>> running;
    for (const auto &[key, transition] : m_opacityTransitions)
        running.emplace_back(key, transition.token);
    for (const auto &[key, token] : running)
        stepOpacityTransition(key, token);
}

int WorkbenchWindowController::activeOpacityTimers() const
{
    int count = 0;
    for (const QTimer *timer : findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly))
        if (timer->isActive() && timer->interval() == kOpacityTickMilliseconds)
            ++count;
    return count;
}

// ----- entry slide -------------------------------------------------------------------------------------------------

namespace {

QVariantAnimation *keyedEntryAnimation(const WorkbenchCancelWindow *window)
{
    if (!window || !window->contentView())
        return nullptr;
    return window->contentView()->findChild<QVariantAnimation *>(
        QString::fromLatin1(WorkbenchWindowController::kEntryAnimationKey), Qt::FindDirectChildrenOnly);
}

/// Takes the slide off the content view at once: it stops, loses its name, and goes at the next turn of the event
/// loop (it may be the sender of the change being handled).
void removeKeyedEntryAnimation(const WorkbenchCancelWindow *window)
{
    while (QVariantAnimation *animation = keyedEntryAnimation(window)) {
        animation->stop();
        animation->setObjectName(QString());
        animation->deleteLater();
    }
}

} // namespace

QVariantAnimation *WorkbenchWindowController::entryAnimation() const
{
    return keyedEntryAnimation(m_window);
}

bool WorkbenchWindowController::entryAnimationRunning() const
{
    const QVariantAnimation *animation = entryAnimation();
    return animation && animation->state() == QAbstractAnimation::Running;
}

void WorkbenchWindowController::runEntryAnimation(WorkbenchCancelWindow *window, bool entering, bool newlyShown,
                                                  double durationSeconds)
{
    if (!window || !window->contentView())
        return;
    const double current = window->contentOffset();
    removeKeyedEntryAnimation(window);
    if (systemReducesMotion() || m_model->reduceMotion() || m_model->isFullScreen()) {
        window->setContentOffset(0);
        return;
    }
    // The content rests 8 points above its place and drops into it; leaving, it rises there and stays until the
    // window is ordered out.
    const double offset = -kEntrySlidePoints;
    auto *animation = new QVariantAnimation(window->contentView());
    animation->setObjectName(QString::fromLatin1(kEntryAnimationKey));
    animation->setStartValue(entering && newlyShown ? offset : current);
    animation->setEndValue(entering ? 0.0 : offset);
    animation->setDuration(int(durationSeconds * 1000));
    animation->setEasingCurve(presentationEntryCurve());
    const QPointer<WorkbenchCancelWindow> windowGuard(window);
    connect(animation, &QVariantAnimation::valueChanged, this, [windowGuard](const QVariant &value) {
        if (windowGuard)
            windowGuard->setContentOffset(value.toDouble());
    });
    window->setContentOffset(animation->startValue().toDouble());
    animation->start();
}

void WorkbenchWindowController::removeEntryAnimation(WorkbenchCancelWindow *window)
{
    removeKeyedEntryAnimation(window);
    if (window)
        window->setContentOffset(0);
}

} // namespace QuorvelDarireri
