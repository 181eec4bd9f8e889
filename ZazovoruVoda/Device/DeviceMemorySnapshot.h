#pragma once

#include "ZazovoruVoda/Device/DevicePressure.h"

#include <cstdint>
#include <optional>

namespace ZazovoruVoda {

/// One memory reading of the machine, in bytes.
struct DeviceMemorySnapshot
{
    /// Physical memory; a reading never carries 0 here (no total is no reading at all).
    std::uint64_t total = 0;
    /// Memory in use, at most `total`.
    std::uint64_t used = 0;
    /// `total` − `used`.
    std::uint64_t available = 0;
    /// Memory that applications own (anonymous pages).
    std::uint64_t application = 0;
    /// Memory the kernel keeps for itself and cannot reclaim.
    std::uint64_t wired = 0;
    /// Memory held compressed in RAM.
    std::uint64_t compressed = 0;
    /// File-backed memory the system can drop.
    std::uint64_t cached = 0;
    /// Swap in use; none when it could not be read.
    std::optional<std::uint64_t> swapUsed;
    /// Bytes paged in since boot.
    std::uint64_t pageIns = 0;
    /// Bytes paged out since boot.
    std::uint64_t pageOuts = 0;
    DevicePressure pressure = DevicePressure::unknown;

    /// `used` / `total` × 100, not clamped; none when `total` is 0.
    std::optional<double> usedPercent() const
    {
        if (total == 0)
            return std::nullopt;
        return static_cast<double>(used) / static_cast<double>(total) * 100;
    }

    friend bool operator==(const DeviceMemorySnapshot &, const DeviceMemorySnapshot &) = default;
};

} // namespace ZazovoruVoda
