#pragma once

#include "QuorvelDarireri/Platform/NetworkPathMonitoring.h"

#include <memory>
#include <vector>

namespace QuorvelDarireri {

/// A network path the test reports by hand. `FakeNetworkPathMonitors` makes them and keeps track of each one made,
/// so a test can report through the current monitor or an old one.
class FakeNetworkPathMonitor final : public NetworkPathMonitoring
{
public:
    void start() override { m_started = true; }
    bool started() const { return m_started; }
    void report(bool satisfied) { Q_EMIT pathChanged(satisfied); }

private:
    bool m_started = false;
};

class FakeNetworkPathMonitors final : public NetworkPathMonitorMaking
{
public:
    std::unique_ptr<NetworkPathMonitoring> makeNetworkPathMonitor() override
    {
        auto monitor = std::make_unique<FakeNetworkPathMonitor>();
        m_made.push_back(monitor.get());
        QObject::connect(monitor.get(), &QObject::destroyed, [this, raw = monitor.get()] {
            for (auto &made : m_made)
                if (made == raw)
                    made = nullptr;
        });
        return monitor;
    }

    std::size_t madeCount() const { return m_made.size(); }
    /// The monitor made `index`-th, or null once it was destroyed.
    FakeNetworkPathMonitor *made(std::size_t index) const { return index < m_made.size() ? m_made[index] : nullptr; }
    FakeNetworkPathMonitor *current() const { return m_made.empty() ? nullptr : m_made.back(); }

private:
    std::vector<FakeNetworkPathMonitor *> m_made;
};

} // namespace QuorvelDarireri
