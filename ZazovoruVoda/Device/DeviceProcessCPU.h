#pragma once

#include <cstdint>
#include <optional>

namespace ZazovoruVoda {

/// The processor share of one process.
namespace DeviceProcessCPU {

/// The share of the whole machine, 0 to 100, that the process used between two samples: `ticks` is the increase
/// of its user and system time in the system's time units (clock ticks from /proc/<pid>/stat), `nanosecondsPerTick`
/// the length of one unit, `elapsedSeconds` the time between the samples and `logicalCores` the number of logical
/// processors. 100 means every logical processor was busy with the process for the whole interval; larger values
/// are cut to 100. None without a positive finite interval and time unit and at least one core.
std::optional<double> percent(std::uint64_t ticks, double nanosecondsPerTick, double elapsedSeconds, int logicalCores);

} // namespace DeviceProcessCPU
} // namespace ZazovoruVoda
