#pragma once

#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace ZazovoruVoda {

/// The executor of a usage client: runs its requests one at a time on a thread of its own, each with the caller's
/// cancellation. Its end cancels the request under way and those still queued (their completions report the
/// cancellation), so closing the program never waits for a server's time-out.
class UsageRequestRunner
{
public:
    UsageRequestRunner();
    ~UsageRequestRunner();
    UsageRequestRunner(const UsageRequestRunner &) = delete;
    UsageRequestRunner &operator=(const UsageRequestRunner &) = delete;

    /// Queues `job`, which receives `cancellation`.
    void run(const CancellationToken &cancellation, std::function<void(const CancellationToken &)> job);

private:
    struct State
    {
        std::mutex mutex;
        bool closing = false;
        std::vector<CancellationToken> underWay;
    };
    std::shared_ptr<State> m_state;
    std::unique_ptr<SerialExecutor> m_executor;
};

} // namespace ZazovoruVoda
