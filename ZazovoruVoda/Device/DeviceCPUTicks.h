#pragma once

#include <cstdint>
#include <optional>

namespace ZazovoruVoda {

/// Processor usage over one interval, in percent of all the machine's processor time.
struct DeviceCPUShares
{
    /// User time including niced processes.
    double user = 0;
    double system = 0;
    /// User and system together.
    double total = 0;

    friend bool operator==(const DeviceCPUShares &, const DeviceCPUShares &) = default;
};

/// How much each tick counter grew over one interval.
struct DeviceCPUTickIncrease
{
    std::uint64_t user = 0;
    std::uint64_t system = 0;
    std::uint64_t idle = 0;
    std::uint64_t nice = 0;

    /// The shares of these increases, or none when no tick passed. The kernel's /proc/stat counters are 64-bit, so
    /// the sampler subtracts its own consecutive readings and passes the increases here rather than truncating them
    /// into `DeviceCPUTicks`.
    std::optional<DeviceCPUShares> percentages() const;

    friend bool operator==(const DeviceCPUTickIncrease &, const DeviceCPUTickIncrease &) = default;
};

/// The machine's cumulative processor ticks summed over all processors, as 32-bit counters that wrap around.
struct DeviceCPUTicks
{
    std::uint32_t user = 0;
    std::uint32_t system = 0;
    std::uint32_t idle = 0;
    std::uint32_t nice = 0;

    /// Shares from `earlier` to this reading, or none when no tick passed. Each counter's increase is taken modulo
    /// 2^32, so a counter that passed 2^32 − 1 and began again still gives its true increase.
    std::optional<DeviceCPUShares> percentages(const DeviceCPUTicks &earlier) const;

    friend bool operator==(const DeviceCPUTicks &, const DeviceCPUTicks &) = default;
};

} // namespace ZazovoruVoda
