#pragma once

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

    /// `used` / `total` × 100, not clamped; none when `total` is 0.
    std::optional<double> usedPercent() const
    {
        if (total == 0)
            return std::nullopt;
        return static_cast<double>(used) / static_cast<double>(total) * 100;
    }

    friend bool operator==(const DeviceDiskSnapshot &, const DeviceDiskSnapshot &) = default;
};

} // namespace ZazovoruVoda
