#pragma once

#include "ZazovoruVoda/Device/DiskSpace.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ZazovoruVoda {

/// One reading of the volume that holds the user's home folder and of the disks' transfer rates.
struct DeviceDiskSnapshot
{
    std::string name;
    /// File-system type in upper case ("EXT4").
    std::string fileSystem;
    std::uint64_t total = 0;
    std::uint64_t used = 0;
    /// Capacity available for important use.
    std::uint64_t available = 0;
    /// Bytes per second over the last measured interval; none without one.
    std::optional<double> readBytesPerSecond;
    std::optional<double> writeBytesPerSecond;
    /// Bytes read over every measured interval since the sampler was created.
    std::uint64_t recordedRead = 0;
    std::uint64_t recordedWrite = 0;
    std::optional<std::uint64_t> immediatelyFree;
    std::optional<std::uint64_t> reclaimableEstimate;
    std::optional<std::string> mountPoint;

    /// The reading as the one disk figure every page shows; none when `total` is 0 or the figures contradict each
    /// other (used + available above the total).
    std::optional<DiskSpace> space() const { return DiskSpace::make(total, used, available); }
    /// df's Use% of the reading (`DiskSpace::percent`): the share of used + available, rounded up to a whole
    /// percent; none without a `space`.
    std::optional<double> usedPercent() const
    {
        const auto figure = space();
        const auto percent = figure ? figure->percent() : std::nullopt;
        return percent ? std::optional<double>(static_cast<double>(*percent)) : std::nullopt;
    }
    /// The used share for bars, matching `usedPercent`'s base; none without a `space`.
    std::optional<double> usedFraction() const
    {
        const auto figure = space();
        return figure ? figure->usedFraction() : std::nullopt;
    }

    friend bool operator==(const DeviceDiskSnapshot &, const DeviceDiskSnapshot &) = default;
};

} // namespace ZazovoruVoda
