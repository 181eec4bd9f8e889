/*
 * Reads the system clocks and runs one-shot wake-ups as Qt timers on the application object's
 * thread. A deadline is a value of continuousNow(), not of uptime(), and the handle schedule()
 * returns shares one atomic flag with the queued timer, so a wake can be cancelled from another
 * thread.
 */
#include "QuorvelDarireri/DeviceStatus/SystemDeviceSamplingClock.h"

#include <time.h>

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <cmath>

namespace QuorvelDarireri {

namespace {

double samplingClockSecondsOf(clockid_t clock)
{
    timespec value{};
    ::clock_gettime(clock, &value);
    return static_cast<double>(value.tv_sec) + static_cast<double>(value.tv_nsec) / 1e9;
}

class SamplingClockFlagTimer final : public DeviceSamplingTimer
{
public:
    void cancel() override { cancelled.store(true); }
    std::atomic<bool> cancelled{false};
};

} // namespace

double SystemDeviceSamplingClock::uptime() const
{
    return samplingClockSecondsOf(CLOCK_MONOTONIC);
}

double SystemDeviceSamplingClock::continuousNow() const
{
    // Unlike CLOCK_MONOTONIC, this clock also counts the time the machine spends suspended.
    return samplingClockSecondsOf(CLOCK_BOOTTIME);
}

ZazovoruVoda::Date SystemDeviceSamplingClock::now() const
{
    return ZazovoruVoda::Date::now();
}

std::shared_ptr<DeviceSamplingTimer> SystemDeviceSamplingClock::schedule(double deadline, std::function<void()> wake)
{
    auto timer = std::make_shared<SamplingClockFlagTimer>();
    QObject *context = QCoreApplication::instance();
    // Without an application object nothing is queued: the caller still gets a handle, but its
    // wake does not run.
    if (!context)
        return timer;
    const double delaySeconds = std::max(0.0, deadline - continuousNow());
    // Rounding up keeps the delay from falling short: 0.0004 s becomes 1 ms, not 0. The cap of one
    // day keeps the number within int.
    const int delayMs = static_cast<int>(std::min(std::ceil(delaySeconds * 1000), 24.0 * 3600 * 1000));
    // Timers belong to the main thread; a request from an actor's thread is handed over first.
    QMetaObject::invokeMethod(
        context,
        [context, delayMs, timer, wake = std::move(wake)]() mutable {
            QTimer::singleShot(delayMs, Qt::PreciseTimer, context, [timer, wake = std::move(wake)] {
                if (!timer->cancelled.load())
                    wake();
            });
        },
        Qt::QueuedConnection);
    return timer;
}

} // namespace QuorvelDarireri
