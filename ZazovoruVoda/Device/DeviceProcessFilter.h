#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

struct DeviceProcess;

/// The five filters of the process explorer, in the order it offers them. Raw values are the case names.
enum class DeviceProcessFilter { all, applications, background, highCPU, highMemory };

template <> struct EnumCases<DeviceProcessFilter>
{
    static constexpr std::array<std::pair<DeviceProcessFilter, std::string_view>, 5> values{{
        {DeviceProcessFilter::all, "all"},
        {DeviceProcessFilter::applications, "applications"},
        {DeviceProcessFilter::background, "background"},
        {DeviceProcessFilter::highCPU, "highCPU"},
        {DeviceProcessFilter::highMemory, "highMemory"},
    }};
};

/// The thresholds of the two "high" filters.
namespace DeviceProcessFilterThreshold {
/// Percent of the whole machine, the unit of `DeviceProcess::cpuPercent`.
inline constexpr double highCPU = 5.0;
/// 500 MiB in bytes.
inline constexpr std::uint64_t highMemory = 524'288'000;
} // namespace DeviceProcessFilterThreshold

/// Whether a single process passes the filter: `highCPU` needs a measured, finite share of at least 5 %.
bool includes(DeviceProcessFilter filter, const DeviceProcess &process);

} // namespace ZazovoruVoda
