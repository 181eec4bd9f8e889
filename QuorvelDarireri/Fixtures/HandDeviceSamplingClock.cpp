#include "QuorvelDarireri/Fixtures/HandDeviceSamplingClock.h"

#include <atomic>

namespace QuorvelDarireri {

struct HandDeviceSamplingClock::Entry final : DeviceSamplingTimer
{
    void cancel() override { cancelled.store(true); }
    std::atomic<bool> cancelled{false};
    std::function<void()> wake;
};

HandDeviceSamplingClock::HandDeviceSamplingClock(double startSeconds, ZazovoruVoda::Date startDate)
    : m_uptime(startSeconds), m_continuous(startSeconds), m_date(startDate)
{
}

double HandDeviceSamplingClock::uptime() const
{
    std::lock_guard lock(m_mutex);
    return m_uptime;
}

double HandDeviceSamplingClock::continuousNow() const
{
    std::lock_guard lock(m_mutex);
    return m_continuous;
}

ZazovoruVoda::Date HandDeviceSamplingClock::now() const
{
    std::lock_guard lock(m_mutex);
    return m_date;
}

std::shared_ptr<DeviceSamplingTimer> HandDeviceSamplingClock::schedule(double deadline, std::function<void()> wake)
{
    auto entry = std::make_shared<Entry>();
    entry->wake = std::move(wake);
    std::lock_guard lock(m_mutex);
    m_pending.emplace(std::pair(deadline, m_order++), entry);
    return entry;
}

void HandDeviceSamplingClock::advance(double seconds)
{
    double target = 0;
    {
        std::lock_guard lock(m_mutex);
        target = m_continuous + seconds;
    }
    for (;;) {
        std::shared_ptr<Entry> due;
        {
            std::lock_guard lock(m_mutex);
            while (!m_pending.empty() && m_pending.begin()->second->cancelled.load())
                m_pending.erase(m_pending.begin());
            if (m_pending.empty() || m_pending.begin()->first.first > target)
                break;
            const double at = std::max(m_pending.begin()->first.first, m_continuous);
            const double step = at - m_continuous;
            m_continuous = at;
            m_uptime += step;
            m_date = m_date.addingSeconds(step);
            due = m_pending.begin()->second;
            m_pending.erase(m_pending.begin());
        }
        due->wake();
    }
    std::lock_guard lock(m_mutex);
    const double step = target - m_continuous;
    m_continuous = target;
    m_uptime += step;
    m_date = m_date.addingSeconds(step);
}

void HandDeviceSamplingClock::sleepFor(double seconds)
{
    std::lock_guard lock(m_mutex);
    m_continuous += seconds;
    m_date = m_date.addingSeconds(seconds);
}

void HandDeviceSamplingClock::setDate(ZazovoruVoda::Date date)
{
    std::lock_guard lock(m_mutex);
    m_date = date;
}

std::size_t HandDeviceSamplingClock::pendingCount() const
{
    std::lock_guard lock(m_mutex);
    std::size_t count = 0;
    for (const auto &[key, entry] : m_pending)
        count += entry->cancelled.load() ? 0 : 1;
    return count;
}

std::optional<double> HandDeviceSamplingClock::nextDeadline() const
{
    std::lock_guard lock(m_mutex);
    for (const auto &[key, entry] : m_pending) {
        if (!entry->cancelled.load())
            return key.first;
    }
    return std::nullopt;
}

} // namespace QuorvelDarireri
