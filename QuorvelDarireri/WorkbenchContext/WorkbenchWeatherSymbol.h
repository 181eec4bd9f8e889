#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace QuorvelDarireri {

/// The symbol of a WMO weather code by day or night (`isDay` missing counts as day): "sun.max", "cloud.moon",
/// "cloud.rain" …; "cloud" for a missing or unlisted code. The home page, the Mini window and the weather dialog
/// draw their readings with it.
std::string_view weatherSymbolName(std::optional<std::int64_t> weatherCode, std::optional<bool> isDay);

} // namespace QuorvelDarireri
