#pragma once

#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace QuorvelDarireri {

/// The private space's timers moved by hand (the clipboard's clean-up, the debounced write, the idle watcher): a
/// scheduled work runs when `advance` passes its due time, a cancelled one never. Also the clock those timers are
/// read against (`seconds`).
class HandVaultSchedule
{
public:
    using Schedule = std::function<std::function<void()>(std::chrono::milliseconds, std::function<void()>)>;

    Schedule schedule()
    {
        return [this](std::chrono::milliseconds delay, std::function<void()> work) -> std::function<void()> {
            const int id = ++m_lastId;
            m_works[id] = {m_now + delay, std::move(work)};
            return [this, id] { m_works.erase(id); };
        };
    }

    /// Moves the clock on, running every work that falls due, in due order (a work may schedule another).
    void advance(std::chrono::milliseconds by)
    {
        const std::chrono::milliseconds target = m_now + by;
        for (;;) {
            auto next = m_works.end();
            for (auto it = m_works.begin(); it != m_works.end(); ++it)
                if (it->second.due <= target && (next == m_works.end() || it->second.due < next->second.due))
                    next = it;
            if (next == m_works.end())
                break;
            m_now = next->second.due;
            std::function<void()> work = std::move(next->second.work);
            m_works.erase(next);
            work();
        }
        m_now = target;
    }

    std::size_t pending() const { return m_works.size(); }
    /// The clock, in seconds, for an uptime reading.
    double seconds() const { return std::chrono::duration<double>(m_now).count(); }
    std::function<double()> uptime()
    {
        return [this] { return seconds(); };
    }

private:
    struct Work
    {
        std::chrono::milliseconds due;
        std::function<void()> work;
    };
    std::chrono::milliseconds m_now{1'000'000};
    int m_lastId = 0;
    std::map<int, Work> m_works;
};

/// The private space's background work held until the test runs it, so that a lock can fall between a key
/// derivation and its result: a manually stepped executor for the space's `executor`.
class HeldVaultBackground
{
public:
    std::shared_ptr<ZazovoruVoda::SerialExecutor> executor() const { return m_executor; }

    std::size_t held() const { return m_executor->pendingCount(); }

    /// Runs every held job on this thread; their results arrive on the next turn of the event loop.
    void runAll() { m_executor->runUntilIdle(); }

private:
    std::shared_ptr<ZazovoruVoda::SerialExecutor> m_executor =
        std::make_shared<ZazovoruVoda::SerialExecutor>(ZazovoruVoda::SerialExecutor::ManualStepping{});
};

} // namespace QuorvelDarireri
