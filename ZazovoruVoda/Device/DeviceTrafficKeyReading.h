#pragma once

#include "ZazovoruVoda/Foundation/Date.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

class DeviceCalendar;

/// The lenient reading of traffic bucket keys that summaries and roll-ups share. Stored keys are "%04d-%02d-%02d"
/// (or its first seven or four characters), but a damaged ledger may hold anything, so a key is read by its numbers
/// alone and a key that yields no real day is skipped rather than trusted.
namespace DeviceTrafficKeyReading {

/// The key split at "-" with empty segments dropped, keeping only the segments that are decimal integers (ASCII digits
/// with an optional leading "+", within 64 bits), in order.
std::vector<std::int64_t> integers(std::string_view key);

/// The start of the day a key names: exactly three integers (year, month, day) must remain, and they must form a
/// real day in the calendar. Looser than the strict day-key reading: "2025-3-7" names a day here.
std::optional<Date> dayStart(std::string_view key, const DeviceCalendar &calendar);

} // namespace DeviceTrafficKeyReading
} // namespace ZazovoruVoda
