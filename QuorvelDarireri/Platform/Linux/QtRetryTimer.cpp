#include "QuorvelDarireri/Platform/Linux/QtRetryTimer.h"

namespace QuorvelDarireri {

QtRetryTimer::QtRetryTimer(std::chrono::milliseconds interval)
{
    m_timer.setInterval(interval);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        // A copy: the tick may stop or restart this timer.
        const auto tick = m_tick;
        if (tick)
            tick();
    });
}

void QtRetryTimer::start(std::function<void()> tick)
{
    m_tick = std::move(tick);
    m_timer.start();
}

void QtRetryTimer::stop()
{
    m_timer.stop();
    m_tick = nullptr;
}

} // namespace QuorvelDarireri
