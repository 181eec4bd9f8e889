#pragma once

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFileOperating.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// The Trash and simulator tool of the cleaning model suite. It accepts only items below `root` (and keeps its own
/// Trash below it too), moves them into `trash` under a fresh name, and hands the deletion of a simulator device
/// below the fixture's device folder to the simulator tool the environment names, as the production mover does. With
/// `gateFirst` the first Trash move waits at a gate until `signalGate()`, for at most the gate time; every counter is
/// read and written under the lock, because the model's worker calls in.
class SpaceCleaningCheckMover final : public ZazovoruVoda::SpaceCleaningFileOperating
{
public:
    /// The longest a held move waits before it gives up (stretched in a sanitizer build).
    static constexpr std::chrono::seconds kGateTimeout{10};
    /// The longest a simulator deletion waits for the tool before the outcome counts as unknown.
    static constexpr std::chrono::duration<double> kSimulatorToolTimeout{30};

    SpaceCleaningCheckMover(std::filesystem::path root, std::filesystem::path trash, bool gateFirst,
                            std::chrono::milliseconds gateTimeout = kGateTimeout);

    ZazovoruVoda::SpaceCleaningURL moveToTrash(const ZazovoruVoda::SpaceCleaningURL &url) override;
    void deleteSimulator(std::string_view udid) override;

    const std::filesystem::path &root() const { return m_root; }
    const std::filesystem::path &trash() const { return m_trash; }
    /// Trash moves asked for, the first one counted before it waits.
    int calls() const;
    /// The first move has arrived at the gate.
    bool reached() const;
    /// The first move gave up waiting.
    bool expired() const;
    std::vector<std::string> simulatorCalls() const;
    /// Lets one waiting (or the next) move through, as one signal of a counting semaphore.
    void signalGate();

private:
    const std::filesystem::path m_root;
    const std::filesystem::path m_trash;
    const bool m_gateFirst;
    const std::chrono::milliseconds m_gateTimeout;
    mutable std::mutex m_lock;
    std::condition_variable m_gateChanged;
    int m_gate = 0;
    int m_calls = 0;
    bool m_reached = false;
    bool m_expired = false;
    std::vector<std::string> m_simulatorCalls;
};

} // namespace QuorvelDarireri
