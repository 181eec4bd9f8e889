#pragma once

#include "ZazovoruVoda/Device/DiskSpace.h"
#include "ZazovoruVoda/Foundation/ByteCount.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace ZazovoruVoda {

/// The checked size and free space of one volume, in bytes.
struct DeviceStorageCapacity
{
    /// Always above 0.
    std::uint64_t total = 0;
    /// Free right now; at most `total`.
    std::uint64_t immediatelyFree = 0;
    /// Free space plus what the system can reclaim for important use when that figure was plausible, else
    /// `immediatelyFree`; between the two.
    std::uint64_t available = 0;
    /// `available` − `immediatelyFree` when the important-use figure was accepted, else none.
    std::optional<std::uint64_t> reclaimableEstimate;
    std::optional<std::string> volumeName;
    /// The blocks the file system keeps back for root (statvfs's f_bfree − f_bavail): in `total`, but neither used by
    /// files nor available to the user; 0 where the reading has no such figure.
    std::uint64_t reservedForSystem = 0;

    /// What files take up, as df counts it: `total` − `available` − `reservedForSystem` (f_blocks − f_bfree).
    std::uint64_t usedBytes() const
    {
        const std::uint64_t unused = available + reservedForSystem;
        return unused < total ? total - unused : 0;
    }
    /// The figure every page shows: used, available and df's share of them (`DiskSpace`).
    DiskSpace space() const { return DiskSpace{total, usedBytes(), available}; }

    /// The capacity of the volume holding `location`, or none when it cannot be read or its figures fail the checks
    /// of `make`. A relative location (the counterpart of a location that is not a file) gives none without touching
    /// the file system. Linux reports no figure for space the system could reclaim, so `reclaimableEstimate` stays
    /// none; statvfs knows no volume name either (`MountVolumeName::capacity` adds it from the mount table).
    static std::optional<DeviceStorageCapacity> read(const std::filesystem::path &location);

    using VolumeBlocks = DiskSpace::VolumeBlocks;
    /// `read`'s figures from the block counts: total = blocks × fragment size, immediately free = available =
    /// available blocks × fragment size (never the root reserve), reserved for the system = (free − available
    /// blocks) × fragment size, no reclaimable estimate; none as `make` decides.
    static std::optional<DeviceStorageCapacity> fromVolumeBlocks(const VolumeBlocks &volume);

    /// Checks and combines the figures: none when `total` is missing or not above 0, or `immediatelyFree` is missing,
    /// negative or above `total`. The important-use figure counts only when it lies between the free figure and the
    /// total.
    static std::optional<DeviceStorageCapacity> make(std::optional<std::int64_t> total,
                                                     std::optional<std::int64_t> immediatelyFree,
                                                     std::optional<std::int64_t> availableForImportantUsage,
                                                     std::optional<std::string> volumeName);

    /// A byte count in decimal units: `ByteCount::formatted`, kept for the cleaning model's scan texts.
    static std::string formatted(std::optional<std::uint64_t> bytes) { return ByteCount::formatted(bytes); }

    friend bool operator==(const DeviceStorageCapacity &, const DeviceStorageCapacity &) = default;
};

} // namespace ZazovoruVoda
