#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ZazovoruVoda {

/// The battery's charge-cycle count, from what the power-supply entries report.
namespace DeviceBatteryCycleCount {

/// The cycle count when exactly one internal battery reports exactly one value, and that value is a number that is a
/// whole, finite count from 0 to 4,294,967,295. `installedCycleCounts` holds what each installed battery reported,
/// of whatever kind (absent when it reported nothing). Otherwise none.
std::optional<std::uint32_t> resolve(int internalBatteryCount,
                                     const std::vector<std::optional<Json>> &installedCycleCounts);

} // namespace DeviceBatteryCycleCount
} // namespace ZazovoruVoda
