#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace QuorvelDarireri {

/// The cleaning model's one running operation (scan, processing, restore, purge, history reconciliation, purpose
/// re-check or directory count), as a handle others can wait on. Lives on the GUI thread: the operation's last
/// GUI-thread step calls `finish`, which runs every waiter once.
class SpaceCleaningTask
{
public:
    bool isFinished() const { return m_finished; }
    /// Runs `waiter` when the task finishes, at once when it already has.
    void whenFinished(std::function<void()> waiter)
    {
        if (m_finished)
            waiter();
        else
            m_waiters.push_back(std::move(waiter));
    }
    void finish()
    {
        if (m_finished)
            return;
        m_finished = true;
        std::vector<std::function<void()>> waiters = std::move(m_waiters);
        m_waiters.clear();
        for (auto &waiter : waiters)
            waiter();
    }

private:
    bool m_finished = false;
    std::vector<std::function<void()>> m_waiters;
};

} // namespace QuorvelDarireri
