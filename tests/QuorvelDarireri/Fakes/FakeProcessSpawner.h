#pragma once

#include "QuorvelDarireri/Platform/ProcessSpawning.h"
#include "QuorvelDarireri/Platform/ProcessStartError.h"

#include <cerrno>
#include <mutex>
#include <optional>
#include <vector>

namespace QuorvelDarireriTests {

/// Records every start instead of running anything. Detached starts can be made to fail with an errno value;
/// captured and piped starts always fail (tests of such runs use real programs).
class FakeProcessSpawner : public QuorvelDarireri::ProcessSpawning
{
public:
    std::unique_ptr<QuorvelDarireri::SpawnedProcess>
    startCaptured(const QuorvelDarireri::ProcessLaunch &launch) override
    {
        const std::scoped_lock guard(m_lock);
        captured.push_back(launch);
        throw QuorvelDarireri::ProcessStartError(launch.executable, ENOENT);
    }

    std::unique_ptr<QuorvelDarireri::PipedProcess> startPiped(const QuorvelDarireri::ProcessLaunch &launch) override
    {
        const std::scoped_lock guard(m_lock);
        piped.push_back(launch);
        throw QuorvelDarireri::ProcessStartError(launch.executable, ENOENT);
    }

    void startDetached(const QuorvelDarireri::ProcessLaunch &launch) override
    {
        const std::scoped_lock guard(m_lock);
        detached.push_back(launch);
        if (detachedFailure)
            throw QuorvelDarireri::ProcessStartError(launch.executable, *detachedFailure);
    }

    std::vector<QuorvelDarireri::ProcessLaunch> captured;
    std::vector<QuorvelDarireri::ProcessLaunch> piped;
    std::vector<QuorvelDarireri::ProcessLaunch> detached;
    std::optional<int> detachedFailure;

private:
    std::mutex m_lock;
};

} // namespace QuorvelDarireriTests
