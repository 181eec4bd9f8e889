/*
 * Runs two single-shot timers that are armed again at each timeout for the next whole second or
 * minute, and emits the time read at that moment. Connecting or disconnecting a listener queues
 * `updateTimers`, which starts or stops each timer by whether its own signal is connected.
 */
#include "QuorvelDarireri/DesignKit/UsageResetClock.h"

#include <QMetaMethod>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

using ZazovoruVoda::Date;

namespace {

constexpr double kSecond = 1;
constexpr double kMinute = 60;

} // namespace

UsageResetClock::UsageResetClock(const ZazovoruVoda::WallClock *clock, QObject *parent)
    : QObject(parent), m_clock(clock)
{
    for (QTimer *timer : {&m_second, &m_minute}) {
        // Single shot, because each wait is computed anew from the wall clock; a late timeout is
        // thus made up for in the next wait instead of adding up.
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
    }
    connect(&m_second, &QTimer::timeout, this, [this] {
        // Armed before emitting, so slow listeners do not put off the next deadline's calculation.
        const Date time = now();
        arm(m_second, kSecond);
        Q_EMIT secondTicked(time);
    });
    connect(&m_minute, &QTimer::timeout, this, [this] {
        const Date time = now();
        arm(m_minute, kMinute);
        Q_EMIT minuteTicked(time);
    });
}

Date UsageResetClock::now() const
{
    return ZazovoruVoda::nowOn(m_clock);
}

int UsageResetClock::millisecondsUntilNextMultiple(Date now, double intervalSeconds)
{
    if (!now.isFinite() || !(intervalSeconds > 0))
        return int(std::lround(std::max(intervalSeconds, 1.0) * 1000));
    // `fmod` keeps the sign of its first operand, so times before the reference date need the
    // shift: -10 s with a 60 s interval gives -10, then 50 elapsed and 10 remaining, or 10000 ms.
    const double elapsed = std::fmod(now.secondsSinceReferenceDate, intervalSeconds);
    const double remaining = intervalSeconds - (elapsed < 0 ? elapsed + intervalSeconds : elapsed);
    return std::max(1, int(std::ceil(remaining * 1000)));
}

void UsageResetClock::arm(QTimer &timer, double intervalSeconds)
{
    timer.start(millisecondsUntilNextMultiple(now(), intervalSeconds));
}

void UsageResetClock::restart()
{
    // The timers must be stopped first, since `updateTimers` leaves a running one with its old
    // deadline.
    ++m_generation;
    m_second.stop();
    m_minute.stop();
    updateTimers();
    const Date time = now();
    Q_EMIT secondTicked(time);
    Q_EMIT minuteTicked(time);
}

void UsageResetClock::updateTimers()
{
    const bool seconds = isSignalConnected(QMetaMethod::fromSignal(&UsageResetClock::secondTicked));
    const bool minutes = isSignalConnected(QMetaMethod::fromSignal(&UsageResetClock::minuteTicked));
    if (seconds && !m_second.isActive())
        arm(m_second, kSecond);
    else if (!seconds)
        m_second.stop();
    if (minutes && !m_minute.isActive())
        arm(m_minute, kMinute);
    else if (!minutes)
        m_minute.stop();
}

void UsageResetClock::connectNotify(const QMetaMethod &)
{
    // Connections can be made from other threads; the timers belong to this object's thread.
    QMetaObject::invokeMethod(
        this, [this] { updateTimers(); }, Qt::QueuedConnection);
}

void UsageResetClock::disconnectNotify(const QMetaMethod &)
{
    QMetaObject::invokeMethod(
        this, [this] { updateTimers(); }, Qt::QueuedConnection);
}

} // namespace QuorvelDarireri
