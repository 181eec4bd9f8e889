#pragma once

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningURL.h"

#include <mutex>
#include <vector>

namespace QuorvelDarireri {

/// The running applications as the cleaning model last read them, shared with background work: the places of the
/// programs running now (`.desktop` targets and AppImages), read and written only under `lock`.
class SpaceCleaningRuntimeContext
{
public:
    void replace(std::vector<ZazovoruVoda::SpaceCleaningURL> running)
    {
        std::lock_guard guard(lock);
        m_running = std::move(running);
    }
    /// A copy made under the lock; the lock is released before the caller does anything slow with it.
    std::vector<ZazovoruVoda::SpaceCleaningURL> running() const
    {
        std::lock_guard guard(lock);
        return m_running;
    }

    mutable std::mutex lock;

private:
    std::vector<ZazovoruVoda::SpaceCleaningURL> m_running;
};

} // namespace QuorvelDarireri
