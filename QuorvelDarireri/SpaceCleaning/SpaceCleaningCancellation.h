#pragma once

#include <memory>
#include <mutex>

namespace QuorvelDarireri {

/// The stop flag of one background run of the cleaning model. The model sets it on the GUI thread; the run asks
/// it at its checks. Each run that starts installs a new one, so a stop meant for an earlier run never reaches a
/// later one. Stop requests never wait.
class SpaceCleaningCancellation
{
public:
    void cancel()
    {
        std::lock_guard lock(m_lock);
        m_cancelled = true;
    }
    bool isCancelled() const
    {
        std::lock_guard lock(m_lock);
        return m_cancelled;
    }

private:
    mutable std::mutex m_lock;
    bool m_cancelled = false;
};

} // namespace QuorvelDarireri
