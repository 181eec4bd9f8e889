/*
 * Runs a repeating timer through a timerfd that a socket notifier watches. `start` creates both on
 * first use and later calls only re-arm them; `stop` disarms but keeps them for the next start.
 * Each expiry reaches `onReadable`, which calls the stored tick from the event loop.
 */
#include "QuorvelDarireri/Platform/Linux/BoottimeRetryTimer.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cstdint>
#include <ctime>

namespace QuorvelDarireri {

BoottimeRetryTimer::BoottimeRetryTimer(std::chrono::seconds interval) : m_interval(interval) {}

BoottimeRetryTimer::~BoottimeRetryTimer()
{
    m_notifier.reset();
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

void BoottimeRetryTimer::setInterval(std::chrono::seconds interval)
{
    m_interval = interval;
}

void BoottimeRetryTimer::start(std::function<void()> tick)
{
    m_tick = std::move(tick);
    if (m_descriptor < 0) {
        m_descriptor = ::timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
        if (m_descriptor < 0)
            m_descriptor = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (m_descriptor < 0)
            return;
        m_notifier = std::make_unique<QSocketNotifier>(m_descriptor, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { onReadable(); });
    }
    // A zero `it_value` would disarm the timer, so anything below one second runs as one: 500 ms
    // given to `makeTimer` truncates to 0 s and becomes 1 s here.
    const std::chrono::seconds period = m_interval.count() > 0 ? m_interval : std::chrono::seconds(1);
    itimerspec schedule{};
    schedule.it_value.tv_sec = period.count();
    schedule.it_interval.tv_sec = period.count();
    m_active = ::timerfd_settime(m_descriptor, 0, &schedule, nullptr) == 0;
}

void BoottimeRetryTimer::stop()
{
    if (m_descriptor >= 0) {
        // An all-zero schedule disarms the timer.
        itimerspec disarmed{};
        ::timerfd_settime(m_descriptor, 0, &disarmed, nullptr);
        std::uint64_t expirations = 0;
        (void)!::read(m_descriptor, &expirations, sizeof expirations); // drop an expiry not yet read
    }
    m_active = false;
    m_tick = nullptr;
}

void BoottimeRetryTimer::onReadable()
{
    // Reading resets the expiry count and so the descriptor's readiness; without it the notifier
    // would fire again at once.
    std::uint64_t expirations = 0;
    if (::read(m_descriptor, &expirations, sizeof expirations) != sizeof expirations || expirations == 0)
        return;
    // A copy: the tick may stop or restart this timer.
    const auto tick = m_tick;
    if (m_active && tick)
        tick();
}

} // namespace QuorvelDarireri
