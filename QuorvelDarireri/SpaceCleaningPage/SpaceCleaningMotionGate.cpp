/*
 * Drives a frame callback from a timer that ticks only while motion is permitted. Application
 * state changes, and the owner's show, hide and environment events seen through the event filter,
 * lead to reevaluate(), which starts or stops the timer. A change in the caller's own condition
 * raises none of these, so the caller then has to call reevaluate() itself.
 */
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningMotionGate.h"

#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

namespace QuorvelDarireri {

SpaceCleaningMotionGate::SpaceCleaningMotionGate(QWidget *owner, std::function<bool()> wantsMotion,
                                                 std::function<void()> frame, int framesPerSecond)
    : QObject(owner), m_owner(owner), m_wantsMotion(std::move(wantsMotion)), m_frame(std::move(frame)),
      m_applicationActive(QGuiApplication::applicationState() == Qt::ApplicationActive)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    // Rounds the interval up so the rate stays within the request: 30 gives 33 + 1 = 34 ms, 50
    // gives exactly 20 ms. A rate of zero or below counts as 1, which avoids a division by zero.
    m_timer.setInterval(1000 / std::max(1, framesPerSecond) + (1000 % std::max(1, framesPerSecond) ? 1 : 0));
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_frame)
            m_frame();
    });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        const bool active = state == Qt::ApplicationActive;
        if (active == m_applicationActive)
            return;
        // Stored before reevaluate(), because motionAllowed() reads it.
        m_applicationActive = active;
        reevaluate();
        // The still frame replaces the moving one at once.
        if (m_frame)
            m_frame();
    });
    owner->installEventFilter(this);
}

bool SpaceCleaningMotionGate::motionAllowed() const
{
    const WorkbenchEnvironmentValues environment = WorkbenchEnvironment::of(m_owner);
    return m_applicationActive && !environment.reducesMotion() && (!m_wantsMotion || m_wantsMotion());
}

void SpaceCleaningMotionGate::reevaluate()
{
    const bool run = m_owner->isVisible() && motionAllowed();
    // Started only when idle, since QTimer::start() on a running timer would begin its interval
    // again.
    if (run && !m_timer.isActive())
        m_timer.start();
    else if (!run && m_timer.isActive())
        m_timer.stop();
}

bool SpaceCleaningMotionGate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_owner) {
        const QEvent::Type type = event->type();
        if (type == QEvent::Show || type == QEvent::Hide || type == WorkbenchEnvironment::changeEventType())
            reevaluate();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace QuorvelDarireri
