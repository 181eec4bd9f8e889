#pragma once

#include "QuorvelDarireri/Platform/ApplicationWindowClosing.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace QuorvelDarireri {

/// The one window closer of the tests, the self-checks and the benchmarks: no window is ever closed; every pid
/// asked about is kept, and each answers `windowsPerProcess` windows asked to close (none by default, as a process
/// that shows no window). Safe to call from the action worker while the test reads `askedProcesses()`.
class FakeApplicationWindowCloser final : public ApplicationWindowClosing
{
public:
    int windowsPerProcess = 0;

    int closeWindows(std::int32_t pid) override
    {
        std::lock_guard lock(m_lock);
        m_asked.push_back(pid);
        return windowsPerProcess;
    }

    std::vector<std::int32_t> askedProcesses() const
    {
        std::lock_guard lock(m_lock);
        return m_asked;
    }

private:
    mutable std::mutex m_lock;
    std::vector<std::int32_t> m_asked;
};

} // namespace QuorvelDarireri
