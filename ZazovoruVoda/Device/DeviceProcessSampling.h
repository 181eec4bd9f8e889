#pragma once

#include "ZazovoruVoda/Device/DeviceProcess.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace ZazovoruVoda {

class DeviceApplicationCatalog;
class DeviceProcessListReading;

/// The process list of a full reading with each process's processor share since the previous full reading and its
/// application. Keeps the per-process baseline between readings; owned by the performance sampler.
class DeviceProcessSampling
{
public:
    struct Result
    {
        /// Sorted by processor share, highest first (those without one last), then by pid.
        std::vector<DeviceProcess> processes;
        std::int64_t readCount = 0;
        std::int64_t totalCount = 0;
    };

    /// Reads every process through `reader`. `elapsedSeconds` is the time since the previous full reading when it
    /// counts (above 0 and within the maximum gap), else none: then no process gets a share. A failed listing
    /// gives an empty result with both counts 0 and keeps the baseline.
    Result read(const DeviceProcessListReading &reader, Date now, std::optional<double> elapsedSeconds,
                std::int64_t logicalCPUCount, const DeviceApplicationCatalog &catalog);

    /// Forgets every baseline (a new generation, or a reading that was not a full one).
    void resetBaselines() { m_previous.clear(); }

private:
    struct Baseline
    {
        std::uint64_t started = 0;
        std::uint64_t ticks = 0;
    };
    /// The previous reading's baselines, sorted by pid.
    std::vector<std::pair<std::int32_t, Baseline>> m_previous;
    /// Storage for the next reading's baselines.
    std::vector<std::pair<std::int32_t, Baseline>> m_fresh;
};

} // namespace ZazovoruVoda
