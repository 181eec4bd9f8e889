#pragma once

#include "QuorvelDarireri/Platform/ContextSystemClock.h"

#include <optional>

namespace QuorvelDarireri {

/// A context clock the test drives by hand: it records the refresh it was asked for and fires on request.
class FakeContextSystemClock final : public ContextSystemClock
{
public:
    void startRefresh(std::chrono::seconds interval) override
    {
        m_interval = interval;
        ++m_starts;
    }
    void stopRefresh() override { m_interval.reset(); }
    bool isRefreshing() const override { return m_interval.has_value(); }

    /// The running refresh's interval; none when stopped.
    std::optional<std::chrono::seconds> interval() const { return m_interval; }
    int startCount() const { return m_starts; }

    /// Fires the refresh, as the interval passing would (only while refreshing).
    void fireRefresh()
    {
        if (m_interval)
            Q_EMIT refreshDue();
    }
    void changeZone() { Q_EMIT systemTimeZoneChanged(); }

private:
    std::optional<std::chrono::seconds> m_interval;
    int m_starts = 0;
};

} // namespace QuorvelDarireri
